/*
 * Edits one row of the instituicoes table. The constructor creates the boxes, binds each to its
 * column with a format, adds two city lookups (city and comarca) and lays everything out on a
 * grid. When the row is saved, validate checks the code, the corporate name, and that the code and
 * document are unique. setFixedColumns marks the row active. afterSave then makes the institution
 * the current one, but only when none is current and it is the only active institution.
 */
#include "registries/FrmCadInstituicao.h"

#include "core/app/DM.h"
#include "core/base/DM1.h"
#include "core/base/Funcoes.h"
#include "core/data/RecordEditor.h"
#include "core/ui/FieldBinder.h"
#include "core/ui/UiService.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

TFrmCadInstituicao::TFrmCadInstituicao(QWidget* parent)
    : EditWindow(QStringLiteral("FrmCadInstituicao"), QStringLiteral("Cadastro de instituições"),
                 QStringLiteral("instituicoes"), parent) {
    DBEdit0 = lineEdit(QStringLiteral("DBEdit0"));
    DBEdit1 = lineEdit(QStringLiteral("DBEdit1"));
    DBEdit2 = lineEdit(QStringLiteral("DBEdit2"));
    DBEdit3 = lineEdit(QStringLiteral("DBEdit3"));
    Edit1 = lineEdit(QStringLiteral("Edit1"));
    Edit2 = lineEdit(QStringLiteral("Edit2"));
    DBEdit4 = lineEdit(QStringLiteral("DBEdit4"));
    DBEdit5 = lineEdit(QStringLiteral("DBEdit5"));
    DBEdit6 = lineEdit(QStringLiteral("DBEdit6"));
    DBEdit7 = lineEdit(QStringLiteral("DBEdit7"));
    DBEdit8 = lineEdit(QStringLiteral("DBEdit8"));
    DBEdit9 = lineEdit(QStringLiteral("DBEdit9"));
    DBEdit10 = lineEdit(QStringLiteral("DBEdit10"));
    DBEdit11 = lineEdit(QStringLiteral("DBEdit11"));
    DBEdit12 = lineEdit(QStringLiteral("DBEdit12"));
    Edit3 = lineEdit(QStringLiteral("Edit3"));
    Edit4 = lineEdit(QStringLiteral("Edit4"));
    SpeedButton1 = lookupButton(QStringLiteral("SpeedButton1"), QStringLiteral("Localizar cidade"));
    SpeedButton2 = lookupButton(QStringLiteral("SpeedButton2"), QStringLiteral("Localizar comarca"));
    // The CEP box takes digits in the pattern 00.000-000, and a space shows each position still to
    // be filled.
    DBEdit8->setInputMask(QStringLiteral("00.000-000; "));

    using Format = FieldBinder::Format;
    fields().bind(DBEdit0, QStringLiteral("codigo"), Format::Integer);
    fields().bind(DBEdit1, QStringLiteral("razao"));
    fields().bind(DBEdit2, QStringLiteral("nome"));
    fields().bind(DBEdit3, QStringLiteral("cnpj"), Format::Digits);
    fields().bind(DBEdit4, QStringLiteral("endereco"));
    fields().bind(DBEdit5, QStringLiteral("numero"), Format::Digits);
    fields().bind(DBEdit6, QStringLiteral("complemento"));
    fields().bind(DBEdit7, QStringLiteral("bairro"));
    fields().bind(DBEdit8, QStringLiteral("cep"));
    fields().bind(DBEdit9, QStringLiteral("telefone"), Format::Phone);
    fields().bind(DBEdit10, QStringLiteral("fax"), Format::Phone);
    fields().bind(DBEdit11, QStringLiteral("email"));
    fields().bind(DBEdit12, QStringLiteral("site"));
    FieldBinder::apostropheToAcute(DBEdit1);
    FieldBinder::apostropheToAcute(DBEdit2);
    // Runs when the user leaves the document box, so the text is reformatted before it is saved.
    connect(DBEdit3, &QLineEdit::editingFinished, this, &TFrmCadInstituicao::formataDocumento);
    // Both lookups read the cidades table and differ only in their boxes and in the column they
    // fill: codcidade for the city, codcomarca for the comarca.
    cidade_ = cidadeLookup(Edit1, SpeedButton1, Edit2, QStringLiteral("codcidade"));
    comarca_ = cidadeLookup(Edit3, SpeedButton2, Edit4, QStringLiteral("codcomarca"));

    auto* grid = new QGridLayout(body());
    grid->setContentsMargins(0, 0, 0, 0);
    int row = 0;
    // Every field ends at grid column 4. A field without a button spans columns 1–4. One with a
    // button takes column 1 and is followed by the button, a "UF:" label and the UF box in columns
    // 2–4. For the Cidade row that gives Edit1, SpeedButton1, "UF:" and Edit2. uf is dereferenced
    // whenever button is given, so it must not be null then.
    auto addRow = [&](const QString& label, QWidget* field, QWidget* button = nullptr,
                      QLineEdit* uf = nullptr) {
        grid->addWidget(new QLabel(label, body()), row, 0);
        grid->addWidget(field, row, 1, 1, button ? 1 : 4);
        if (button != nullptr) {
            grid->addWidget(button, row, 2);
            grid->addWidget(new QLabel(QStringLiteral("UF:"), body()), row, 3);
            grid->addWidget(uf, row, 4);
            uf->setFixedWidth(40);
        }
        ++row;
    };
    addRow(QStringLiteral("Código:"), DBEdit0);
    addRow(QStringLiteral("Razão social:"), DBEdit1);
    addRow(QStringLiteral("Nome fantasia:"), DBEdit2);
    addRow(QStringLiteral("CNPJ\\CPF:"), DBEdit3);
    addRow(QStringLiteral("Cidade:"), Edit1, SpeedButton1, Edit2);
    addRow(QStringLiteral("Endereço:"), DBEdit4);
    addRow(QStringLiteral("Número:"), DBEdit5);
    addRow(QStringLiteral("Complemento:"), DBEdit6);
    addRow(QStringLiteral("Bairro:"), DBEdit7);
    addRow(QStringLiteral("CEP:"), DBEdit8);
    addRow(QStringLiteral("Telefone:"), DBEdit9);
    addRow(QStringLiteral("Fax:"), DBEdit10);
    addRow(QStringLiteral("E-mail:"), DBEdit11);
    addRow(QStringLiteral("Site:"), DBEdit12);
    addRow(QStringLiteral("Comarca:"), Edit3, SpeedButton2, Edit4);
    grid->setColumnMinimumWidth(1, 420);
}

// Builds a lookup over cidades that writes the city code into coluna. The pick list shows code,
// name and UF, and the code column gets width 0. searchColumn must match the "Cidade" alias in
// that select. read fetches one city by its code, and beside carries the UF box that goes with the
// edit.
LookupEdit* TFrmCadInstituicao::cidadeLookup(QLineEdit* edit, QToolButton* busca, QLineEdit* uf,
                                             const QString& coluna) {
    LookupEdit::Definition cidade;
    cidade.column = coluna;
    cidade.pickList =
        QStringLiteral("select codigo as id, Nome as \"Cidade\", UF from cidades order by nome, uf");
    cidade.searchColumn = QStringLiteral("Cidade");
    cidade.widths = {0, 400, 40};
    cidade.read = QStringLiteral("select codigo, nome, uf from cidades where codigo = ?");
    cidade.beside = {uf};
    return &addLookup(edit, busca, cidade);
}

// CNPJ is tried before CPF. Text that passes neither check is only trimmed and left as typed.
void TFrmCadInstituicao::formataDocumento() {
    const QString texto = DBEdit3->text().trimmed();
    if (Funcoes::ValidaCNPJ(texto))
        DBEdit3->setText(Funcoes::FormataCNPJ(texto));
    else if (Funcoes::ValidaCPF(texto))
        DBEdit3->setText(Funcoes::FormataCPF(texto));
    else
        DBEdit3->setText(texto);
}

void TFrmCadInstituicao::prepare() {
    DBEdit0->setFocus();
}

// The checks run in order and stop at the first failure. Each failure returns fail's result with
// the focus on the offending box.
bool TFrmCadInstituicao::validate() {
    if (editor().value(QStringLiteral("codigo")).toLongLong() <= 0)
        return fail(QStringLiteral("Informe o código da instituição!"), DBEdit0);
    if (editor().value(QStringLiteral("razao")).toString().trimmed().isEmpty())
        return fail(QStringLiteral("Informe o nome da instituição!"), DBEdit1);
    // Codes and documents are unique among deleted institutions too.
    const QVariant mesmoCodigo =
        findOther(QStringLiteral("select coalesce(nome, '') from instituicoes where codigo = ?"),
                  {editor().value(QStringLiteral("codigo"))});
    if (mesmoCodigo.isValid())
        return fail(QStringLiteral("Já existe uma instituição (") + mesmoCodigo.toString() +
                        QStringLiteral(") cadastrada com este mesmo código!"),
                    DBEdit0);
    // Institutions without a document do not clash with each other.
    const QString cnpj = editor().value(QStringLiteral("cnpj")).toString();
    // An empty document skips the CNPJ check altogether, so any number of institutions may have
    // none.
    if (cnpj.isEmpty())
        return true;
    const QVariant mesmoCnpj =
        findOther(QStringLiteral("select coalesce(nome, '') from instituicoes where cnpj = ?"), {cnpj});
    if (mesmoCnpj.isValid())
        return fail(QStringLiteral("Já existe uma instituição (") + mesmoCnpj.toString() +
                        QStringLiteral(") cadastrada com este mesmo CNPJ!"),
                    DBEdit3);
    return true;
}

// Status 1 is the value afterSave counts as active.
void TFrmCadInstituicao::setFixedColumns() {
    editor().setValue(QStringLiteral("status"), 1);
}

QString TFrmCadInstituicao::auditText() const {
    return QStringLiteral("Instituições - ") + editor().value(QStringLiteral("nome")).toString();
}

// Example: with no current institution, saving the first one leaves one active row, so it becomes
// current. Once one is current, the first check returns, and later saves change nothing. With no
// current one but two active rows, nothing is chosen either.
void TFrmCadInstituicao::afterSave() {
    if (DM1::IDInstituicao != 0)
        return;
    // The only institution becomes the current one, whichever window created it.
    const int ativas =
        DM->ZConnection1.scalar(QStringLiteral("select count(*) from instituicoes where status = 1")).toInt();
    if (ativas != 1)
        return;
    UiService::instance().informacao(QStringLiteral(
        "A instituição atual será definida como instituição padrão para os demais cadastros."));
    DM1::IDInstituicao = int(editor().id());
    // The panel text uses the corporate name (razao), while auditText uses the trade name (nome).
    Q_EMIT instituicaoSelecionada(QStringLiteral("Instituição: ") +
                                  editor().value(QStringLiteral("razao")).toString());
}
