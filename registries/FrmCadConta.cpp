/*
 * Edits one bank account for an owner kind described by a ContasBancarias::Dono. Its table names,
 * view and wording fill the caption, the duplicate check, the audit text and the preferred-account
 * update. The bank is picked from the bancos catalogue into codbanco; branch, type and number are
 * bound fields, and the unique key derived from the owner's table is registered. validate checks
 * each field, then rejects a bank, branch, type and number already stored for anybody of that
 * kind; afterPost clears the preferred mark on the owner's other accounts when this one has it.
 */
#include "registries/FrmCadConta.h"

#include "core/data/Database.h"
#include "core/data/RecordEditor.h"
#include "core/ui/FieldBinder.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

TFrmCadConta::TFrmCadConta(const QString& name, ContasBancarias::Dono dono, QWidget* parent)
    : EditWindow(name, QStringLiteral("Cadastro de contas bancárias do ") + dono.titulo, dono.tabelaAuditoria,
                 parent),
      dono_(std::move(dono)) {
    Edit1 = lineEdit(QStringLiteral("Edit1"));
    QToolButton* SpeedButton1 =
        lookupButton(QStringLiteral("SpeedButton1"), QStringLiteral("Localizar banco"));
    DBEdit1 = lineEdit(QStringLiteral("DBEdit1"));
    DBEdit2 = lineEdit(QStringLiteral("DBEdit2"));
    DBEdit3 = lineEdit(QStringLiteral("DBEdit3"));
    DBCheckBox1 =
        new QCheckBox(QStringLiteral("Utilizar preferencialmente esta conta para pagamentos"), body());
    DBCheckBox1->setObjectName(QStringLiteral("DBCheckBox1"));

    fields().bind(DBEdit1, QStringLiteral("agencia"));
    fields().bind(DBEdit2, QStringLiteral("tipoconta"), FieldBinder::Format::Integer);
    fields().bind(DBEdit3, QStringLiteral("conta"));
    fields().bind(DBCheckBox1, QStringLiteral("pagamentos"));
    // The catalogue's hidden id is the bank's own number, the account's reference.
    LookupEdit::Definition banco;
    banco.column = QStringLiteral("codbanco");
    banco.pickList = QStringLiteral(
        "select codigo as id, codigo as \"Codigo\", descricao as \"Banco\" from bancos order by descricao");
    banco.searchColumn = QStringLiteral("Banco");
    banco.emptyMessage = QStringLiteral("Não existem bancos cadastrados!");
    // The hidden id column has width 0, so the bank code is shown only once, under Codigo.
    banco.widths = {0, 80, 300};
    banco.read = QStringLiteral("select codigo, descricao from bancos where codigo = ?");
    banco_ = &addLookup(Edit1, SpeedButton1, banco);
    // For the employee kind, chaveUnica gives UQ_CONTAS_FUNCIONARIO.
    setUniqueKeys({dono_.chaveUnica()});

    auto* linhaBanco = new QHBoxLayout;
    linhaBanco->addWidget(Edit1, 1);
    linhaBanco->addWidget(SpeedButton1);
    auto* layout = new QFormLayout(body());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addRow(QStringLiteral("Banco:"), linhaBanco);
    layout->addRow(QStringLiteral("Agência:"), DBEdit1);
    layout->addRow(QStringLiteral("Tipo \\ variação da conta:"), DBEdit2);
    layout->addRow(QStringLiteral("Número da conta:"), DBEdit3);
    layout->addRow(DBCheckBox1);
    Edit1->setMinimumWidth(360);
}

void TFrmCadConta::prepare() {
    Edit1->setFocus();
}

bool TFrmCadConta::validate() {
    const RecordEditor& conta = editor();
    // A null or empty bank or type converts to 0 and fails the check.
    if (conta.value(QStringLiteral("codbanco")).toLongLong() <= 0)
        return fail(QStringLiteral("Informe o banco de origem para a conta!"), Edit1);
    if (conta.value(QStringLiteral("agencia")).toString().trimmed().isEmpty())
        return fail(QStringLiteral("Informe o banco de origem para a conta!"), DBEdit1);
    if (conta.value(QStringLiteral("tipoconta")).toLongLong() <= 0)
        return fail(QStringLiteral("Informe o tipo \\ variação da conta!"), DBEdit2);
    if (conta.value(QStringLiteral("conta")).toString().trimmed().isEmpty())
        return fail(QStringLiteral("Informe o número da conta!"), DBEdit3);
    // An account belongs to one person of the kind, whoever it is.
    const QVariant outro = findOther(
        QStringLiteral("select coalesce(") + dono_.colunaNome + QStringLiteral(", '') from ") + dono_.visao +
            QStringLiteral(" where codbanco = ? and agencia = ? and tipoconta = ? "
                           "and conta = ?"),
        {conta.value(QStringLiteral("codbanco")), conta.value(QStringLiteral("agencia")),
         conta.value(QStringLiteral("tipoconta")), conta.value(QStringLiteral("conta"))});
    if (outro.isValid())
        return fail(QStringLiteral("Esta conta já foi adicionada anteriormente para o ") + dono_.nome +
                        QStringLiteral(" \"") + outro.toString() + QStringLiteral("\"!"),
                    Edit1);
    return true;
}

QString TFrmCadConta::auditText() const {
    return QStringLiteral("Conta bancária para ") + dono_.nome + QStringLiteral(" - Conta: ") +
           editor().value(QStringLiteral("conta")).toString() + QStringLiteral(" - ") + dono_.rotulo +
           QStringLiteral(": ") + nomeDono_;
}

void TFrmCadConta::afterPost() {
    // At most one account of an owner is the preferred one.
    if (editor()
            .value(QStringLiteral("pagamentos"))
            .toString()
            .compare(QStringLiteral("True"), Qt::CaseInsensitive) != 0)
        return;
    // For example, owner 5 has accounts 1, 2 and 3, with 2 preferred: saving 3 as preferred sets
    // pagamentos to FALSE on 1 and 2, and 3 keeps its mark.
    Database::principal().exec(QStringLiteral("update ") + dono_.tabela +
                                   QStringLiteral(" set pagamentos = 'FALSE' where ") + dono_.colunaDono +
                                   QStringLiteral(" = ? and id <> ?"),
                               {editor().value(dono_.colunaDono), editor().id()});
}
