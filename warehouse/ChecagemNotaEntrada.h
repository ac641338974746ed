#pragma once

#include <QString>
#include <optional>

class RecordEditor;

// The checks an incoming note's header passes before it is stored, in the order the user meets them.
namespace ChecagemNotaEntrada {

struct Falha {
    QString mensagem;
    QString coluna; // the column whose field takes the focus
};

// The first check the note fails, none when it may be stored. The discount is compared with the total
// the database keeps now (lines may have changed since the note was read); type, number and origin are
// compared with the notes of every institution.
std::optional<Falha> verifica(const RecordEditor& nota);

} // namespace ChecagemNotaEntrada
