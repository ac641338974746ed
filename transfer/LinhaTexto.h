#pragma once

#include "core/data/CampoTabela.h"
#include "core/data/ConsultaLeitura.h"

#include <QByteArray>
#include <QList>
#include <QVariant>

// The line that a row makes in a TXT or CSV export, in Windows-1252 and ended by CR LF: each field's
// text as the program shows values (dates "dd/mm/yyyy", decimals with ","), CR LF inside a value as one
// blank, other line breaks taken out, the separator inside a value as one blank, an empty value as one
// blank, and the separator after each written field but the query's last. Fields whose name begins with
// "COMP_" are left out. What depends only on the fields is worked out once, when the source opens; a row then
// costs one pass over its values.
// A CSV line keeps every value whole so that the file reads back as it went out: a value that holds the
// separator, a double quote or a line break, or starts with a double quote, goes between double quotes
// with its own quotes doubled; the others are written as in a TXT line. A double keeps every digit that
// tells it apart (1,0e-300 and not 0).
class LinhaTexto {
public:
    enum class Formato { Txt, Csv };
    LinhaTexto(const QList<CampoTabela>& campos, const QString& separador, Formato formato = Formato::Txt);

    // Appends the row's line to saida.
    void acrescenta(const QVariantList& valores, QByteArray& saida) const;
    // The same for the query's current row, read where it stands: the common kinds need no QVariant.
    void acrescenta(const ConsultaLeitura& consulta, QByteArray& saida) const;
    bool complementar(int campo) const { return campos_.at(campo).complementar; }

private:
    struct Campo {
        bool complementar = false;
        int escala = -1; // decimal places of a decimal field
    };

    // The line from each field's writer, with the blanks, quotes and separators around.
    template <typename Escreve> void monta(QByteArray& saida, Escreve&& escreve) const;
    // A value as the database holds it; false for one that only escreve() writes.
    bool escreveBruto(const ConsultaLeitura::Bruto& valor, const Campo& campo, QByteArray& saida) const;
    void escreve(const QVariant& valor, const Campo& campo, QByteArray& saida) const;
    void texto(QStringView texto, QByteArray& saida) const;
    // Puts the value written from inicio between quotes when the CSV rule asks for it.
    void protege(QByteArray& saida, qsizetype inicio) const;
    bool trocado(char16_t c) const { return troca_ && (c == trocados_[0] || c == trocados_[1]); }

    QList<Campo> campos_;
    QByteArray separador_;
    QString separadorTexto_;
    // The separator's one character (in both cases) when it is to be replaced inside values.
    bool troca_ = false;
    char16_t trocados_[2] = {0, 0};
    bool trocaTexto_ = false; // a separator of more characters: replaced as text
    bool csv_ = false;
};
