#pragma once

#include <QString>

class RecordEditor;

// What an incoming note's type decides on its window: which fields are open and the values it forces
// (the access key goes with the electronic flag, an adjustment has no origin, only an invoice has a
// discount, and only an invoice generates a payable, as the program's setting says).
class RegrasNotaEntrada {
public:
    // Which of the note window's fields may be edited.
    struct Campos {
        bool data = true;
        bool vencimentoSerie = true; // "Vencimento:" and "Série:"
        bool chaveAcesso = true;
        bool desconto = true;
        bool eletronica = true;
        bool origem = true; // the origin edit and its two buttons
        bool geraConta = true;
        bool grava = true; // "Confirma" and the line buttons
        bool operator==(const Campos&) const = default;
    };

    explicit RegrasNotaEntrada(RecordEditor& nota) : nota_(nota) {}

    // Runs after a change of one column of the note, by the user or by the program. The columns the
    // rules set themselves run nothing, and nor does a change the rules make while they run (the
    // re-run after an empty type became an invoice is part of the run). For an invoice the payable
    // flag goes back to the setting at every other change: a user who wants another value sets it
    // last. Answers the fields' state for the note's type.
    Campos campoAlterado(const QString& coluna, bool geraContaPagar);

    // The fields' state of a type, without changing anything (a note being shown).
    static Campos campos(int tipo, bool eletronica);
    // Whether a change of this column runs the rules.
    static bool disparaRegras(const QString& coluna);

private:
    void poe(const QString& coluna, const QVariant& valor);
    bool eletronica() const;
    int tipo() const;

    RecordEditor& nota_;
    bool aplicando_ = false;
};
