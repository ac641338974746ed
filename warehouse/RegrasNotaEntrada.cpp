/*
 * Applies an incoming note's type rules to its editor after each column change and answers which
 * fields are open. campoAlterado forces the access key, discount, origin and payable flag through
 * poe, which writes only a real change. A guard flag keeps the changes the rules make from running
 * the rules again. The static campos maps a type and the electronic flag to field states without
 * touching the note.
 */
#include "warehouse/RegrasNotaEntrada.h"

#include "core/base/Decimal.h"
#include "core/data/RecordEditor.h"

#include <QScopeGuard>
#include <QStringList>

namespace {

// Flags are stored as the texts "True" and "False", the same form eletronica() compares against.
QString booleano(bool valor) {
    return valor ? QStringLiteral("True") : QStringLiteral("False");
}

} // namespace

bool RegrasNotaEntrada::disparaRegras(const QString& coluna) {
    static const QStringList proprias{QStringLiteral("chaveacesso"), QStringLiteral("idorigem"),
                                      QStringLiteral("geraconta"), QStringLiteral("desconto")};
    // A change to one of the rules' own columns runs nothing, whatever its case.
    return !proprias.contains(coluna, Qt::CaseInsensitive);
}

RegrasNotaEntrada::Campos RegrasNotaEntrada::campos(int tipo, bool eletronica) {
    Campos campos;
    switch (tipo) {
    case 0: // stock adjustment: no origin, nothing of an invoice
        // Fields run data, vencimentoSerie, chaveAcesso, desconto, eletronica, origem, geraConta,
        // grava: an adjustment can only be saved.
        campos = {false, false, false, false, false, false, false, true};
        break;
    case 2: // the receiving side of a transfer: shown only
        // Only the due date and series, the electronic flag and the origin are open, and it cannot
        // be saved.
        campos = {false, true, false, false, true, true, false, false};
        break;
    case 3: // return: an employee brings material back
        campos = {true, false, false, false, false, true, false, true};
        break;
    default: // invoice
        // An invoice opens everything, with the access key only when the note is electronic.
        campos.chaveAcesso = eletronica;
    }
    return campos;
}

bool RegrasNotaEntrada::eletronica() const {
    return nota_.value(QStringLiteral("eletronica"))
               .toString()
               .compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0;
}

void RegrasNotaEntrada::poe(const QString& coluna, const QVariant& valor) {
    const QVariant atual = nota_.value(coluna);
    // A null replaced by a value, or a value replaced by null, is always written.
    if (atual.isNull() != valor.isNull())
        return nota_.setValue(coluna, valor);
    if (valor.isNull())
        return;
    // Decimals compare by value, so 0 against 0.00 is no change and no write.
    if (Decimal::holds(atual) || Decimal::holds(valor)) {
        if (Decimal::fromVariant(atual) != Decimal::fromVariant(valor))
            nota_.setValue(coluna, valor);
        return;
    }
    // Other values compare as text, case-insensitively: "true" over "True" is not written.
    if (atual.toString().compare(valor.toString(), Qt::CaseInsensitive) != 0)
        nota_.setValue(coluna, valor);
}

int RegrasNotaEntrada::tipo() const {
    const QVariant tipo = nota_.value(QStringLiteral("idtipo"));
    // An empty type reads as 1, an invoice.
    return tipo.isNull() ? 1 : tipo.toInt();
}

RegrasNotaEntrada::Campos RegrasNotaEntrada::campoAlterado(const QString& coluna, bool geraContaPagar) {
    if (!aplicando_ && disparaRegras(coluna)) {
        aplicando_ = true;
        // The guard clears the flag even when a write throws.
        const auto fim = qScopeGuard([this] { aplicando_ = false; });
        if (!eletronica())
            poe(QStringLiteral("chaveacesso"), QVariant());
        // A note always has a type: none is an invoice.
        if (nota_.value(QStringLiteral("idtipo")).isNull())
            nota_.setValue(QStringLiteral("idtipo"), 1);
        if (tipo() != 1)
            poe(QStringLiteral("desconto"), 0);
        if (tipo() == 0)
            poe(QStringLiteral("idorigem"), 0);
        // The payable flag is rewritten on every run: "True" only for an invoice with the setting
        // on.
        poe(QStringLiteral("geraconta"), booleano(tipo() == 1 && geraContaPagar));
    }
    // The field states are returned even when the rules did not run.
    return campos(tipo(), eletronica());
}
