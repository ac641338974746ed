#pragma once

#include <QObject>
#include <QStringList>

class QLineEdit;

// Completion from the values in use: when the box gets the focus it loads the distinct values of a
// column and selects its text; on each released letter key it proposes the first value that begins with
// what was typed (case ignored), with the proposed tail selected, so that typing goes on over it.
class CompletaTexto : public QObject {
    Q_OBJECT

public:
    // sql: the values in use, in the order proposed ("select unidade from itens where status=1 group by
    // unidade order by unidade"); it runs each time the box gets the focus.
    CompletaTexto(QLineEdit* campo, const QString& sql, QObject* parent = nullptr);

    const QStringList& valores() const { return valores_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void carrega();
    void completa();

    QLineEdit* campo_;
    QString sql_;
    QStringList valores_;
};
