#pragma once

#include "core/data/CampoTabela.h"

#include <QByteArray>
#include <QList>
#include <QVariant>

// The line that a row makes in a TXT or CSV export, in Windows-1252 and ended by CR LF: each field's
// text as the program shows values (dates "dd/mm/yyyy", decimals with ","), CR LF inside a value as one
// blank, other line breaks taken out, the separator inside a value as one blank, an empty value as one
// blank, and the separator after each written field but the query's last. Fields whose name begins with
// "COMP_" are left out. What depends only on the fields is worked out once, when the source opens; a row then
// costs one pass over its values.
class LinhaTexto {
public:
    LinhaTexto(const QList<CampoTabela>& campos, const QString& separador);

    // Appends the row's line to saida.
    void acrescenta(const QVariantList& valores, QByteArray& saida) const;
    bool complementar(int campo) const { return campos_.at(campo).complementar; }

private:
    struct Campo {
        bool complementar = false;
        int escala = -1; // decimal places of a decimal field
    };

    void valor(const QVariant& valor, const Campo& campo, QByteArray& saida) const;
    void texto(QStringView texto, QByteArray& saida) const;
    bool trocado(char16_t c) const { return troca_ && (c == trocados_[0] || c == trocados_[1]); }

    QList<Campo> campos_;
    QByteArray separador_;
    QString separadorTexto_;
    // The separator's one character (in both cases) when it is to be replaced inside values.
    bool troca_ = false;
    char16_t trocados_[2] = {0, 0};
    bool trocaTexto_ = false; // a separator of more characters: replaced as text
};
