/*
 * Checks the header of an incoming note held in a RecordEditor and returns the first failure, with
 * its message and the column to focus. verifica runs in a fixed order: closed status, type,
 * number, date, stockroom, then the origin for types 1 and 3. Next it checks the discount against
 * the stored total, and finally whether another note has the same type, number and origin. Only
 * the last two query the main database; the others read the editor's values alone.
 */
#include "warehouse/ChecagemNotaEntrada.h"

#include "core/base/Decimal.h"
#include "core/data/Database.h"
#include "core/data/RecordEditor.h"

#include <QDate>

namespace ChecagemNotaEntrada {

namespace {

// A whole-number column that holds nothing reads as -1: below every valid value.
qint64 inteiro(const RecordEditor& nota, const QString& coluna) {
    const QVariant valor = nota.value(coluna);
    // An empty number reads as -1 and fails the "< 0" check, while 0 passes it.
    return valor.isNull() ? -1 : valor.toLongLong();
}

Decimal decimal(const RecordEditor& nota, const QString& coluna) {
    // A null or unreadable value counts as zero.
    return Decimal::fromVariant(nota.value(coluna)).value_or(Decimal());
}

// The total the database keeps from the note's lines; a note not stored yet has none.
Decimal total(const RecordEditor& nota) {
    // A note being inserted has a total of zero, so any positive discount on it fails.
    if (nota.isInsert())
        return Decimal();
    return Decimal::fromVariant(
               Database::principal().scalar(QStringLiteral("select valor from notas_entrada where id = ?"),
                                            {nota.id()}))
        .value_or(Decimal());
}

std::optional<QDate> dataDeOutra(const RecordEditor& nota) {
    // Looks for another note with the same type, number and origin. When the note is being edited,
    // its own id is left out, so it never matches itself. An invalid result means no row was
    // found.
    QString sql = QStringLiteral("select first 1 data from notas_entrada where idtipo = ? and numero = ? and "
                                 "idorigem = ?");
    QVariantList valores{nota.value(QStringLiteral("idtipo")), nota.value(QStringLiteral("numero")),
                         nota.value(QStringLiteral("idorigem"))};
    if (!nota.isInsert()) {
        sql += QStringLiteral(" and id <> ?");
        valores << nota.id();
    }
    const QVariant data = Database::principal().scalar(sql, valores);
    if (!data.isValid())
        return std::nullopt;
    return data.toDate();
}

} // namespace

std::optional<Falha> verifica(const RecordEditor& nota) {
    // A closed note (status 9) is refused before any field is checked.
    if (inteiro(nota, QStringLiteral("status")) == 9)
        return Falha{QStringLiteral("Esta nota já foi encerrada e não pode ser alterada!"),
                     QStringLiteral("idtipo")};
    const qint64 tipo = inteiro(nota, QStringLiteral("idtipo"));
    if (tipo < 0)
        return Falha{QStringLiteral("Informe o tipo da nota de entrada"), QStringLiteral("idtipo")};
    if (inteiro(nota, QStringLiteral("numero")) < 0)
        return Falha{QStringLiteral("Informe o número \\ código da nota de entrada"),
                     QStringLiteral("numero")};
    if (nota.value(QStringLiteral("data")).isNull())
        return Falha{QStringLiteral("Informe a data da nota de entrada"), QStringLiteral("data")};
    // No stockroom has id 0: it would only come back as the database's refusal.
    if (inteiro(nota, QStringLiteral("idalmoxarifado")) <= 0)
        return Falha{QStringLiteral("Informe o almoxarifado de destino para a nota de entrada"),
                     QStringLiteral("idalmoxarifado")};
    const qint64 origem = inteiro(nota, QStringLiteral("idorigem"));
    // Type 1 needs a supplier and type 3 an employee; every other type may have no origin.
    if (tipo == 1 && origem <= 0)
        return Falha{QStringLiteral("Informe o fornecedor da nota de entrada"), QStringLiteral("idorigem")};
    // A return names the employee who brought the material back (the database refuses it otherwise).
    if (tipo == 3 && origem <= 0)
        return Falha{QStringLiteral("Informe o funcionário que fez a devolução!"),
                     QStringLiteral("idorigem")};
    const Decimal desconto = decimal(nota, QStringLiteral("desconto"));
    // A discount of zero or less skips the query for the total.
    if (desconto > Decimal() && total(nota) < desconto)
        return Falha{QStringLiteral("O valor do desconto não pode ser superior ao valor da própria nota!"),
                     QStringLiteral("desconto")};
    // The date of the note that already exists is shown as dd/mm/yyyy in the message.
    if (const std::optional<QDate> data = dataDeOutra(nota))
        return Falha{QStringLiteral("Já existe uma nota fiscal cadastrada em \"") +
                         data->toString(QStringLiteral("dd/MM/yyyy")) +
                         QStringLiteral("\" deste mesmo tipo e com este mesmo número \\ código!"),
                     QStringLiteral("numero")};
    return std::nullopt;
}

} // namespace ChecagemNotaEntrada
