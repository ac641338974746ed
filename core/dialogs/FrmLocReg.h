#pragma once

#include <QDialog>
#include <QPointer>

class ListModel;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;

// The type-to-locate box of the list windows, shown without blocking. The caller sets Consulta (its
// list), Grade (the grid showing it; a sorting proxy between them is fine, as long as it keeps the
// list's columns) and TextoInicial (the key typed in the grid), then calls show(). Each change of the
// text moves the grid's cursor to the first row whose chosen column begins with it, case ignored.
class TFrmLocReg : public QDialog {
    Q_OBJECT

public:
    explicit TFrmLocReg(QWidget* parent = nullptr);

    QPointer<ListModel> Consulta;
    QPointer<QTableView> Grade;
    // The field searched; empty: the first column offered.
    QString Campo;
    QString TextoInicial;

    QComboBox* ComboBox1;
    QLineEdit* Edit1;
    QPushButton* Button1; // OK

public Q_SLOTS:
    void setVisible(bool visible) override;
    void done(int resultado) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void preencheColunas();
    void escolheColuna(int indice);
    void localiza();
    QString nomeCampo(int coluna) const;
};
