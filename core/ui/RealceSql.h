#pragma once

#include <QRegularExpression>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>

// Colours SQL text as it is typed: key words, quoted texts, numbers, comments and the placeholders of
// stored statements ("<IDINSTITUICAO>").
class RealceSql : public QSyntaxHighlighter {
    Q_OBJECT

public:
    explicit RealceSql(QTextDocument* documento);

protected:
    void highlightBlock(const QString& texto) override;

private:
    struct Regra {
        QRegularExpression padrao;
        QTextCharFormat formato;
    };
    QList<Regra> regras_;
    QTextCharFormat comentario_;
};
