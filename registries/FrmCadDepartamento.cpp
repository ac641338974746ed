/*
 * Edits one department: code, description, address, CNPJ, CEP, phone, e-mail and a responsible
 * employee. The employee is picked from the current institution's employees, and a button opens
 * FrmFuncionarios to add one. The unique keys on code and on description are registered. validate
 * requires a positive code and a description, and rejects either one when another active
 * department of the record's institution already has it; the audit row is written after the post.
 */
#include "registries/FrmCadDepartamento.h"

#include "core/base/DM1.h"
#include "core/data/RecordEditor.h"
#include "core/ui/FieldBinder.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

TFrmCadDepartamento::TFrmCadDepartamento(QWidget* parent)
    : EditWindow(QStringLiteral("FrmCadDepartamento"), QStringLiteral("Cadastro de departamentos"),
                 QStringLiteral("departamentos"), parent) {
    DBEdit1 = lineEdit(QStringLiteral("DBEdit1"));
    DBEdit2 = lineEdit(QStringLiteral("DBEdit2"));
    DBEdit3 = lineEdit(QStringLiteral("DBEdit3"));
    DBEdit4 = lineEdit(QStringLiteral("DBEdit4"));
    DBEdit5 = lineEdit(QStringLiteral("DBEdit5"));
    DBEdit6 = lineEdit(QStringLiteral("DBEdit6"));
    DBEdit7 = lineEdit(QStringLiteral("DBEdit7"));
    // In these Qt input masks each 0 takes an optional digit, the punctuation is fixed, and the
    // space after the semicolon fills empty places.
    DBEdit7->setInputMask(QStringLiteral("00.000.000/0000-00; "));
    DBEdit8 = lineEdit(QStringLiteral("DBEdit8"));
    DBEdit8->setInputMask(QStringLiteral("00.000-000; "));
    DBEdit9 = lineEdit(QStringLiteral("DBEdit9"));
    DBEdit10 = lineEdit(QStringLiteral("DBEdit10"));
    Edit1 = lineEdit(QStringLiteral("Edit1"));
    SpeedButton1 =
        lookupButton(QStringLiteral("SpeedButton1"), QStringLiteral("Localizar responsável (funcionário)"));
    SpeedButton2 =
        lookupButton(QStringLiteral("SpeedButton2"), QStringLiteral("Cadastrar responsável (funcionário)"));
    SpeedButton2->setText(QStringLiteral("+"));

    using Format = FieldBinder::Format;
    // Bound as an integer, so validate can require codigo to be above 0.
    fields().bind(DBEdit1, QStringLiteral("codigo"), Format::Integer);
    fields().bind(DBEdit2, QStringLiteral("descricao"));
    fields().bind(DBEdit3, QStringLiteral("endereco"));
    fields().bind(DBEdit4, QStringLiteral("numero"));
    fields().bind(DBEdit5, QStringLiteral("bairro"));
    fields().bind(DBEdit6, QStringLiteral("complemento"));
    fields().bind(DBEdit7, QStringLiteral("cnpj"));
    fields().bind(DBEdit8, QStringLiteral("cep"));
    fields().bind(DBEdit9, QStringLiteral("telefone"), Format::Phone);
    fields().bind(DBEdit10, QStringLiteral("email"));
    LookupEdit::Definition responsavel;
    responsavel.column = QStringLiteral("idresponsavel");
    // The current institution's employees.
    responsavel.pickList = QStringLiteral(
        "select id, Nome, Cargo, CPF from cfuncionarios where idinstituicao = ? order by nome");
    // Evaluated when the list opens, so it uses the institution that is current at that moment.
    responsavel.pickValues = [] { return QVariantList{DM1::IDInstituicao}; };
    responsavel.emptyMessage =
        QStringLiteral("Não existem funcionários cadastrados para a instituição selecionada! Cadastre o "
                       "funcionário com o botão \"Cadastrar responsável (funcionário)\" desta tela antes de "
                       "defini-lo como responsável.");
    // Reads by id from funcionarios with no institution filter, so the name of an id stored on the
    // record is shown whatever institution the employee has.
    responsavel.read = QStringLiteral("select id, nome from funcionarios where id = ?");
    responsavel.backspace = true;
    responsavel.digits = true;
    responsavel.typedText = false;
    responsavel_ = &addLookup(Edit1, SpeedButton1, responsavel);
    // SpeedButton2 opens FrmFuncionarios so that an employee can be added from this window.
    responsavel_->setQuickAdd(SpeedButton2, QStringLiteral("FrmFuncionarios"));
    setAuditAfterPost(true);
    setUniqueKeys({QStringLiteral("UQ_DEPARTAMENTOS_CODIGO"), QStringLiteral("UQ_DEPARTAMENTOS_DESCRICAO")});

    auto* linhaResponsavel = new QHBoxLayout;
    linhaResponsavel->addWidget(Edit1, 1);
    linhaResponsavel->addWidget(SpeedButton1);
    linhaResponsavel->addWidget(SpeedButton2);
    auto* layout = new QFormLayout(body());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addRow(QStringLiteral("Código:"), DBEdit1);
    layout->addRow(QStringLiteral("Descrição:"), DBEdit2);
    layout->addRow(QStringLiteral("Endereço:"), DBEdit3);
    layout->addRow(QStringLiteral("Número:"), DBEdit4);
    layout->addRow(QStringLiteral("Bairro:"), DBEdit5);
    layout->addRow(QStringLiteral("Complemento:"), DBEdit6);
    layout->addRow(QStringLiteral("CNPJ:"), DBEdit7);
    layout->addRow(QStringLiteral("CEP:"), DBEdit8);
    layout->addRow(QStringLiteral("Telefone:"), DBEdit9);
    layout->addRow(QStringLiteral("E-mail:"), DBEdit10);
    layout->addRow(QStringLiteral("Responsável:"), linhaResponsavel);
    DBEdit2->setMinimumWidth(380);
}

void TFrmCadDepartamento::prepare() {
    DBEdit1->setFocus();
}

bool TFrmCadDepartamento::validate() {
    const RecordEditor& departamento = editor();
    if (departamento.value(QStringLiteral("codigo")).toLongLong() <= 0)
        return fail(QStringLiteral("Informe o código do departamento!"), DBEdit1);
    const QString descricao = departamento.value(QStringLiteral("descricao")).toString().trimmed();
    if (descricao.isEmpty())
        return fail(QStringLiteral("Informe a descrição do departamento!"), DBEdit2);
    // Code and name are unique among the institution's active departments.
    const QVariant instituicao = departamento.value(QStringLiteral("idinstituicao"));
    // The other department's description is fetched so the message can name it, for example "Já
    // existe um outro departamento (Compras) com este mesmo código!".
    const QVariant mesmoCodigo = findOther(
        QStringLiteral(
            "select descricao from departamentos where idinstituicao = ? and status = 1 and codigo = ?"),
        {instituicao, departamento.value(QStringLiteral("codigo"))});
    if (mesmoCodigo.isValid())
        return fail(QStringLiteral("Já existe um outro departamento (") + mesmoCodigo.toString() +
                        QStringLiteral(") com este mesmo código!"),
                    DBEdit1);
    if (findOther(QStringLiteral("select id from departamentos where idinstituicao = ? and status = 1 and "
                                 "descricao = ?"),
                  {instituicao, descricao})
            .isValid())
        return fail(QStringLiteral("Já existe um outro departamento com esta mesma descrição!"), DBEdit2);
    return true;
}

QString TFrmCadDepartamento::auditText() const {
    // The description is quoted: Compras gives Departamento "Compras".
    return QStringLiteral("Departamento \"") + editor().value(QStringLiteral("descricao")).toString() +
           QLatin1Char('"');
}
