/*
 * Edit window for one row of depreciacao_varudevuvu: four line edits bound to its date, reference,
 * value and description columns. validate runs its checks in a fixed order: date, reference, value
 * above zero, description, date not before the asset's acquisition, then one automatic entry per
 * asset and month. Each failing check returns through fail with the field to focus, so the first
 * failure stops the rest. auditText names the entry's asset by code and description.
 */
#include "assets/FrmCadDepreciacao.h"

#include "core/base/Decimal.h"
#include "core/base/Funcoes.h"
#include "core/data/Database.h"
#include "core/data/RecordEditor.h"
#include "core/ui/FieldBinder.h"
#include "core/ui/UiService.h"

#include <QDate>
#include <QFormLayout>
#include <QLineEdit>
#include <QSqlQuery>

namespace {

// Column names are plain Latin-1 literals, turned into QString for the binder and editor.
QString col(const char* name) {
    return QString::fromLatin1(name);
}

} // namespace

TFrmCadDepreciacao::TFrmCadDepreciacao(QWidget* parent)
    : EditWindow(QStringLiteral("FrmCadDepreciacao"), QStringLiteral("Cadastro de depreciação patrimonial"),
                 QStringLiteral("depreciacao_varudevuvu"), parent),
      DBEdit1(lineEdit(QStringLiteral("DBEdit1"))), DBEdit2(lineEdit(QStringLiteral("DBEdit2"))),
      DBEdit3(lineEdit(QStringLiteral("DBEdit3"))), DBEdit4(lineEdit(QStringLiteral("DBEdit4"))) {
    using Format = FieldBinder::Format;
    fields().bind(DBEdit1, col("data"), Format::Date);
    fields().bind(DBEdit2, col("referencia"));
    fields().bind(DBEdit3, col("valor"), Format::Decimal);
    fields().bind(DBEdit4, col("descricao"));
    // Two digits, a slash and four digits, with blanks shown as spaces, matching the "mm/yyyy"
    // that referenciaAceita checks.
    DBEdit2->setInputMask(QStringLiteral("99/9999; "));
    DBEdit4->setMinimumWidth(320);
    auto* form = new QFormLayout(body());
    form->addRow(QStringLiteral("Data:"), DBEdit1);
    form->addRow(QStringLiteral("Referência (mes/ano)::"), DBEdit2);
    form->addRow(QStringLiteral("Valor:"), DBEdit3);
    form->addRow(QStringLiteral("Descrição:"), DBEdit4);
    // Fixed to the laid-out size, so the form never stretches.
    setFixedSize(sizeHint());
    // Checked again when another terminal's automatic run writes the same month meanwhile.
    setUniqueKeys({QStringLiteral("UQ_DEPRECIACAO_AUTOMATICA")});
}

void TFrmCadDepreciacao::prepare() {
    DBEdit1->setFocus();
}

bool TFrmCadDepreciacao::validate() {
    // Checks the text as typed in the edit, not the bound value.
    if (!Funcoes::ValidaData(DBEdit1->text().trimmed()))
        return fail(QStringLiteral("Informe a data da depreciação!"), DBEdit1);
    if (!referenciaAceita())
        return false;
    // A value that gives no Decimal, or one of zero or less, is refused.
    const std::optional<Decimal> valor = Decimal::fromVariant(editor().value(col("valor")));
    if (!valor || *valor <= Decimal(0, 0))
        return fail(QStringLiteral("Informe o valor da depreciação!"), DBEdit3);
    if (trimmed(col("descricao")).isEmpty())
        return fail(QStringLiteral("Informe a descrição da depreciação!"), DBEdit4);
    // Both checks read the database, so they run only once the fields themselves pass; the
    // acquisition check comes first.
    return depoisDaAquisicao() && automaticaUnica();
}

bool TFrmCadDepreciacao::automaticaUnica() {
    // The monthly run's entries are told apart by their description: one per asset and month.
    const QString automatica = QStringLiteral("Depreciação automática");
    const QVariant referencia = editor().value(col("referencia"));
    // Passes when the description is not exactly the automatic one, when there is no reference, or
    // when findOther finds no row for this asset, reference and description. Only a second
    // "Depreciação automática" for the same asset and month is refused, and the message asks for
    // another description.
    if (trimmed(col("descricao")) != automatica || referencia.isNull() ||
        !findOther(QStringLiteral("select id from depreciacao_varudevuvu where idvarudevuvu = ? and "
                                  "referencia = ? and descricao = ?"),
                   {editor().value(col("idvarudevuvu")), referencia, automatica})
             .isValid())
        return true;
    return fail(QStringLiteral("ATENÇÃO: já existe a depreciação automática da referência ") +
                    referencia.toString() +
                    QStringLiteral(" para o item de roduvidiro! Informe outra descrição para esta "
                                   "depreciação."),
                DBEdit4);
}

bool TFrmCadDepreciacao::referenciaAceita() {
    const QString referencia = editor().value(col("referencia")).toString().trimmed();
    // Prefixing day 01 makes "mm/yyyy" a full date, so any real month of a year passes as its
    // first day.
    if (Funcoes::ValidaData(QStringLiteral("01/") + referencia))
        return true;
    // The default answer is Nao, so just pressing Enter keeps the user on the reference.
    if (UiService::instance().confirmacao(
            QStringLiteral("ATENÇÃO: a referência (mês/ano) informada para a depreciação não é válida! "
                           "Confirma o lançamento sem uma referência?"),
            UiService::Resposta::Nao) != UiService::Resposta::Sim) {
        DBEdit2->setFocus();
        return false;
    }
    // As the question says: a text that names no month is not kept as one.
    editor().setValue(col("referencia"), QVariant());
    // Reloads the edits so the reference field shows the cleared value.
    fields().load();
    return true;
}

bool TFrmCadDepreciacao::depoisDaAquisicao() {
    const QDate aquisicao = Database::principal()
                                .scalar(QStringLiteral("select dataaquisicao from varudevuvu where id = ?"),
                                        {editor().value(col("idvarudevuvu"))})
                                .toDate();
    const QDate data = editor().value(col("data")).toDate();
    // An asset with no acquisition date passes, and so does an entry dated on the acquisition day
    // itself.
    if (!aquisicao.isValid() || aquisicao <= data)
        return true;
    return fail(QStringLiteral("ATENÇÃO: a data do histórico de depreciação não pode ser inferior à data de "
                               "aquisição do item de roduvidiro relacionado!\r\n\r\nData de aquisição do "
                               "item de roduvidiro: ") +
                    aquisicao.toString(QStringLiteral("dd/MM/yyyy")) +
                    QStringLiteral("\rData de depreciação: ") + data.toString(QStringLiteral("dd/MM/yyyy")),
                DBEdit1);
}

QString TFrmCadDepreciacao::auditText() const {
    QSqlQuery bem =
        Database::principal().exec(QStringLiteral("select codigo, descricao from varudevuvu where id = ?"),
                                   {editor().value(col("idvarudevuvu"))});
    // An asset row that is not found gives an empty audit text.
    if (!bem.next())
        return {};
    return QStringLiteral("Roduvidiro - Código: ") + bem.value(0).toString() +
           QStringLiteral(" - Descrição: ") + bem.value(1).toString();
}
