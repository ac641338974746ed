#pragma once

#include <QString>

// A field of a table file: its name, kind, size and whether it must hold a value.
struct CampoTabela {
    enum class Tipo {
        Texto,
        Inteiro16,
        Inteiro32,
        Inteiro64,
        Real,
        Decimal,
        Data,
        Hora,
        DataHora,
        Booleano,
        Memo,
        Blob
    };

    QString nome;
    Tipo tipo = Tipo::Texto;
    int tamanho = 0;  // characters of a text, digits of a decimal
    int decimais = 0; // decimal places of a decimal
    bool obrigatorio = false;

    // The kind's name in the file (fieldtype) and back; nothing for a kind this module does not know.
    QString tipoArquivo() const;
    static bool tipoDeArquivo(const QString& fieldtype, const QString& subtipo, Tipo& tipo);
};
