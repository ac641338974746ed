#pragma once

#include <QString>

class LockingTransaction;
class RecordEditor;

// Who may use what, and the audit trail of what was done.
namespace Acesso {

inline const QString SemAcessoFuncao = QStringLiteral("Você não tem acesso a esta função!");
inline const QString SemAcessoNivel = QStringLiteral("Você não tem acesso a este nível!");
inline const QString SemSuporteNivel = QStringLiteral("Seu nível de acesso não da suporte a esta função!");

// Whether the logged-in user holds a grant for this control of this window in the running program: the
// grant is for no module or for this one, and the user is bound to no institution (0) or to the current
// one. False at once without a control. Shows nothing: the caller shows its refusal.
bool TemAcesso(const QString& controle, const QString& janela);

// Appends one row to the audit trail, in the caller's transaction when one is open (so a save that fails
// leaves no row). With an editor in insert state the text describes the new row of the table; in edit
// state every column the save writes whose stored value it changes is listed with its value before and
// after, as stored (passwords never); otherwise the trimmed text is written, and an empty one writes nothing.
void GravaAcesso(const QString& texto, const RecordEditor* editor = nullptr, const QString& tabela = {});
// The row of a plain text written in a locking transaction (a stock posting): it stays only if that
// transaction commits.
void GravaAcesso(LockingTransaction& transacao, const QString& texto);

} // namespace Acesso
