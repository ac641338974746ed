/*
 * Edits one stop of a route, as a row of itens_rota tied to its route through idrota. The
 * constructor binds the description and the distance and lays them out as a form. validate
 * requires a description, a positive distance and no other stop of the same route with that
 * description. When a new stop is saved, setFixedColumns puts it after the route's last one, and
 * the audit text is the stop's description.
 */
#include "fleet/FrmCadItemRota.h"

#include "core/base/Decimal.h"
#include "core/data/Database.h"
#include "core/data/RecordEditor.h"
#include "core/ui/FieldBinder.h"

#include <QFormLayout>
#include <QLineEdit>

TFrmCadItemRota::TFrmCadItemRota(QWidget* parent)
    : LinhaDocumentoWindow(QStringLiteral("FrmCadItemRota"), QStringLiteral("Cadastro de rotas"),
                           QStringLiteral("itens_rota"), QStringLiteral("idrota"), parent) {
    DBEdit1 = lineEdit(QStringLiteral("DBEdit1"));
    DBEdit2 = lineEdit(QStringLiteral("DBEdit2"));
    fields().bind(DBEdit1, QStringLiteral("descricao"));
    fields().bind(DBEdit2, QStringLiteral("distancia"), FieldBinder::Format::Decimal);
    // The named unique constraint also catches a duplicate description that the check in validate
    // did not see.
    setUniqueKeys({QStringLiteral("UQ_ITENS_ROTA_DESCRICAO")});
    auto* layout = new QFormLayout(body());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addRow(QStringLiteral("Descrição:"), DBEdit1);
    layout->addRow(QStringLiteral("Distância (em Km):"), DBEdit2);
    DBEdit1->setMinimumWidth(320);
}

void TFrmCadItemRota::prepare() {
    DBEdit1->setFocus();
}

bool TFrmCadItemRota::validate() {
    const QString descricao = trimmed(QStringLiteral("descricao"));
    if (descricao.isEmpty())
        return fail(QStringLiteral("Informe a descrição do item da rota!"), DBEdit1);
    const std::optional<Decimal> distancia =
        Decimal::fromVariant(editor().value(QStringLiteral("distancia")));
    // An empty, unreadable, zero or negative distance fails.
    if (!distancia || *distancia <= Decimal())
        return fail(QStringLiteral("Informe a distância do item atual para o item anterior (em Km)!"),
                    DBEdit2);
    if (findOther(QStringLiteral("select id from itens_rota where idrota = ? and descricao = ?"),
                  {editor().value(QStringLiteral("idrota")), descricao})
            .isValid())
        return fail(QStringLiteral("Já existe um item para esta mesma rota com esta descrição!"), DBEdit1);
    return true;
}

void TFrmCadItemRota::setFixedColumns() {
    // Only a new stop gets an ordem; an edited stop keeps its place. Example: a route with orders
    // 1, 2 and 5 gives 6, and an empty route gives coalesce(null, 0) + 1 = 1.
    if (editor().isInsert())
        editor().setValue(
            QStringLiteral("ordem"),
            Database::principal()
                .scalar(QStringLiteral("select coalesce(max(ordem), 0) + 1 from itens_rota where idrota = ?"),
                        {editor().value(QStringLiteral("idrota"))})
                .toInt());
}

QString TFrmCadItemRota::auditText() const {
    return editor().value(QStringLiteral("descricao")).toString();
}
