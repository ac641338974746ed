/*
 * Edits one vehicle or piece of equipment on two tabs: general data bound to veiculos columns, and
 * an image tab run by Imagens for the same row. The constructor builds the page, binds fields,
 * adds completers and upper-casing, and lookups wires the department, supplier and invoice
 * pickers. prepare reloads the combos and the images for the row shown. validate checks required
 * fields, year ranges and duplicates within the department's institution, and switches to the
 * first tab so the widget it focuses can be seen. Gravar saves and keeps the row open for editing,
 * so images can be attached to its id.
 */
#include "fleet/FrmCadVeiculos.h"

#include "core/base/DM1.h"
#include "core/data/RecordEditor.h"
#include "core/dialogs/FrmLoc.h"
#include "core/ui/CompletaTexto.h"
#include "core/ui/FieldBinder.h"
#include "core/ui/WindowRegistry.h"
#include "core/windows/LookupCombo.h"
#include "registries/Imagens.h"

#include <QComboBox>
#include <QDate>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Plates and chassis numbers are written in capitals, whatever is typed.
void maiusculas(QLineEdit* campo) {
    // textEdited fires only for typing by the user, so the setText here does not fire it again;
    // the comparison skips a setText that would change nothing.
    QObject::connect(campo, &QLineEdit::textEdited, campo, [campo](const QString& texto) {
        if (texto != texto.toUpper())
            campo->setText(texto.toUpper());
    });
}

QString completa(const QString& coluna) {
    // Gives the distinct non-null values of a veiculos column in sorted order for a completer; the
    // column name fills all three %1 places.
    return QStringLiteral("select %1 from veiculos where not %1 is null group by %1 order by %1").arg(coluna);
}

Imagens::Dono donoVeiculo() {
    Imagens::Dono dono(QStringLiteral("imagens_veiculo"), QStringLiteral("idveiculo"),
                       QStringLiteral("veículo"), QStringLiteral("Imagem veículo"), true);
    dono.palavraCadastrou = QStringLiteral("veiculo");
    return dono;
}

} // namespace

TFrmCadVeiculos::TFrmCadVeiculos(QWidget* parent)
    : EditWindow(QStringLiteral("FrmCadVeiculos"), QStringLiteral("Cadastro de veículos e equipamentos"),
                 QStringLiteral("veiculos"), parent),
      PageControl1(new QTabWidget(body())) {
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // Created without a parent; addTab below makes the tab widget its parent.
    imagens_ = new Imagens(donoVeiculo());
    imagens_->setObjectName(QStringLiteral("TabImagens"));
    // The vehicle is saved first, and a failed check adds nothing.
    imagens_->donoGravado = [this] { return Gravar(false); };
    // The image tab reads the owner's id and name through these callbacks when it needs them, so
    // it sees the row now in the editor.
    imagens_->idDono = [this] { return editor().id(); };
    imagens_->nomeDono = [this] { return editor().value(QStringLiteral("descricao")).toString(); };
    // dadosGerais creates every field widget, so it must run before the bindings, completers and
    // lookups below use them.
    PageControl1->addTab(dadosGerais(), QStringLiteral("Dados gerais"));
    PageControl1->addTab(imagens_, QStringLiteral("Imagens"));
    auto* layout = new QVBoxLayout(body());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PageControl1);

    using Format = FieldBinder::Format;
    fields().bind(DBEdit1, QStringLiteral("codigo"), Format::Integer);
    fields().bind(DBEdit2, QStringLiteral("codigovarudevuvu"));
    fields().bind(DBEdit3, QStringLiteral("descricao"));
    fields().bind(DBEdit4, QStringLiteral("marca"));
    fields().bind(DBEdit5, QStringLiteral("modelo"));
    fields().bind(DBEdit6, QStringLiteral("cor"));
    fields().bind(DBEdit7, QStringLiteral("anofabricacao"), Format::Integer);
    fields().bind(DBEdit8, QStringLiteral("anomodelo"), Format::Integer);
    fields().bind(DBEdit9, QStringLiteral("placa"));
    fields().bind(DBEdit10, QStringLiteral("chassi"));
    fields().bind(DBEdit11, QStringLiteral("renavan"), Format::Digits);
    fields().bind(DBEdit12, QStringLiteral("numeroserie"));
    fields().bind(DBEdit13, QStringLiteral("tanque"), Format::Integer);
    fields().bind(DBEdit14, QStringLiteral("dataaquisicao"), Format::Date);
    fields().bind(DBEdit15, QStringLiteral("valoraquisicao"), Format::Decimal);
    fields().bind(DBMemo1, QStringLiteral("obs"));
    // Years are capped at four digits and the tank at three; the year range is checked in
    // validate.
    for (QLineEdit* ano : {DBEdit7, DBEdit8})
        ano->setMaxLength(4);
    DBEdit13->setMaxLength(3);
    maiusculas(DBEdit9);
    maiusculas(DBEdit10);
    // Only the brand completer is kept, for completaMarca(); the model and colour completers live
    // on as children of the window.
    completaMarca_ = new CompletaTexto(DBEdit4, completa(QStringLiteral("marca")), this);
    new CompletaTexto(DBEdit5, completa(QStringLiteral("modelo")), this);
    new CompletaTexto(DBEdit6, completa(QStringLiteral("cor")), this);
    // The item index: 1 Km, 2 Horas; the empty first item is refused by the checks.
    connect(ComboBox1, &QComboBox::currentIndexChanged, this,
            [this](int indice) { editor().setValue(QStringLiteral("idtipomarcacao"), qMax(indice, 0)); });
    // Needs Edit1 to Edit3 and the speed buttons that dadosGerais created.
    lookups();
    setUniqueKeys({QStringLiteral("UQ_VEICULOS_CODIGO"), QStringLiteral("UQ_VEICULOS_DESCRICAO")});
}

QWidget* TFrmCadVeiculos::dadosGerais() {
    auto* pagina = new QWidget;
    DBEdit1 = lineEdit(QStringLiteral("DBEdit1"), pagina);
    DBEdit2 = lineEdit(QStringLiteral("DBEdit2"), pagina);
    Edit1 = lineEdit(QStringLiteral("Edit1"), pagina);
    SpeedButton1 =
        lookupButton(QStringLiteral("SpeedButton1"), QStringLiteral("Localizar departamento"), pagina);
    SpeedButton2 =
        lookupButton(QStringLiteral("SpeedButton2"), QStringLiteral("Adicionar departamento"), pagina);
    DBEdit3 = lineEdit(QStringLiteral("DBEdit3"), pagina);
    // Bound to idtipo; its rows are loaded when prepare calls load, not here.
    DBLookupCombo1 =
        new LookupCombo(editor(), QStringLiteral("idtipo"),
                        QStringLiteral("select id, descricao from tipo_veiculo order by descricao"), pagina);
    DBLookupCombo1->setObjectName(QStringLiteral("DBLookupCombo1"));
    DBEdit4 = lineEdit(QStringLiteral("DBEdit4"), pagina);
    DBEdit5 = lineEdit(QStringLiteral("DBEdit5"), pagina);
    DBEdit6 = lineEdit(QStringLiteral("DBEdit6"), pagina);
    DBEdit7 = lineEdit(QStringLiteral("DBEdit7"), pagina);
    DBEdit8 = lineEdit(QStringLiteral("DBEdit8"), pagina);
    DBEdit9 = lineEdit(QStringLiteral("DBEdit9"), pagina);
    DBEdit10 = lineEdit(QStringLiteral("DBEdit10"), pagina);
    DBEdit11 = lineEdit(QStringLiteral("DBEdit11"), pagina);
    DBEdit12 = lineEdit(QStringLiteral("DBEdit12"), pagina);
    ComboBox1 = new QComboBox(pagina);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // The empty first item keeps index 0 for "not set".
    ComboBox1->addItems({QString(), QStringLiteral("Km"), QStringLiteral("Horas")});
    DBLookupCombo2 = new LookupCombo(
        editor(), QStringLiteral("idtipocombustivel"),
        QStringLiteral("select id, descricao from tipo_combustivel order by descricao"), pagina);
    DBLookupCombo2->setObjectName(QStringLiteral("DBLookupCombo2"));
    DBEdit13 = lineEdit(QStringLiteral("DBEdit13"), pagina);
    DBEdit14 = lineEdit(QStringLiteral("DBEdit14"), pagina);
    DBEdit15 = lineEdit(QStringLiteral("DBEdit15"), pagina);
    Edit2 = lineEdit(QStringLiteral("Edit2"), pagina);
    SpeedButton3 =
        lookupButton(QStringLiteral("SpeedButton3"), QStringLiteral("Localizar fornecedor"), pagina);
    SpeedButton4 =
        lookupButton(QStringLiteral("SpeedButton4"), QStringLiteral("Adicionar fornecedor"), pagina);
    Edit3 = lineEdit(QStringLiteral("Edit3"), pagina);
    SpeedButton5 =
        lookupButton(QStringLiteral("SpeedButton5"), QStringLiteral("Localizar nota fiscal"), pagina);
    // The "+" buttons are wired to quick add in lookups.
    for (QToolButton* adiciona : {SpeedButton2, SpeedButton4})
        adiciona->setText(QStringLiteral("+"));
    DBMemo1 = new QPlainTextEdit(pagina);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    // Tab moves focus onward instead of typing a tab character into the notes.
    DBMemo1->setTabChangesFocus(true);
    DBMemo1->setFixedHeight(60);

    // Puts the edit, stretched, beside its pick button and an optional add button; the invoice row
    // has no add button.
    auto linha = [](QLineEdit* edit, QToolButton* localiza, QToolButton* adiciona = nullptr) {
        auto* caixa = new QHBoxLayout;
        caixa->addWidget(edit, 1);
        caixa->addWidget(localiza);
        if (adiciona != nullptr)
            caixa->addWidget(adiciona);
        return caixa;
    };
    auto* esquerda = new QFormLayout;
    esquerda->addRow(QStringLiteral("Código:"), DBEdit1);
    esquerda->addRow(QStringLiteral("Código patrimonial:"), DBEdit2);
    esquerda->addRow(QStringLiteral("Departamento:"), linha(Edit1, SpeedButton1, SpeedButton2));
    esquerda->addRow(QStringLiteral("Descrição (ex: modelo/placa):"), DBEdit3);
    esquerda->addRow(QStringLiteral("Tipo de veículo:"), DBLookupCombo1);
    esquerda->addRow(QStringLiteral("Marca:"), DBEdit4);
    esquerda->addRow(QStringLiteral("Modelo:"), DBEdit5);
    esquerda->addRow(QStringLiteral("Cor predominante:"), DBEdit6);
    esquerda->addRow(QStringLiteral("Ano Fabricação:"), DBEdit7);
    esquerda->addRow(QStringLiteral("Ano modelo:"), DBEdit8);
    auto* direita = new QFormLayout;
    direita->addRow(QStringLiteral("Placa:"), DBEdit9);
    direita->addRow(QStringLiteral("Chassi:"), DBEdit10);
    direita->addRow(QStringLiteral("Renavam:"), DBEdit11);
    direita->addRow(QStringLiteral("Número de série:"), DBEdit12);
    direita->addRow(QStringLiteral("Tipo marcação:"), ComboBox1);
    direita->addRow(QStringLiteral("Tipo combustível:"), DBLookupCombo2);
    direita->addRow(QStringLiteral("Capaci. tanque:"), DBEdit13);
    direita->addRow(QStringLiteral("Data de aquisição:"), DBEdit14);
    direita->addRow(QStringLiteral("Valor de aquisição:"), DBEdit15);
    direita->addRow(QStringLiteral("Fornecedor:"), linha(Edit2, SpeedButton3, SpeedButton4));
    direita->addRow(QStringLiteral("Nota fiscal:"), linha(Edit3, SpeedButton5));
    auto* colunas = new QHBoxLayout;
    colunas->addLayout(esquerda);
    colunas->addLayout(direita);
    auto* layout = new QVBoxLayout(pagina);
    layout->addLayout(colunas);
    auto* obs = new QFormLayout;
    obs->addRow(QStringLiteral("Observações:"), DBMemo1);
    layout->addLayout(obs);
    DBEdit3->setMinimumWidth(300);
    return pagina;
}

// Wires the three pickers to Edit1, Edit2 and Edit3: department, supplier, and invoice filtered by
// the chosen supplier.
void TFrmCadVeiculos::lookups() {
    LookupEdit::Definition departamento;
    departamento.column = QStringLiteral("iddepartamento");
    // The pick list starts on the current department.
    departamento.picker = [this](const QString& typed) {
        // Setting IDSelecionado on the shared FrmLoc before escolhe makes the list open on the
        // current department. Only departments with status 1 of the current institution are
        // offered.
        auto& loc = WindowRegistry::instance().get<TFrmLoc>(QStringLiteral("FrmLoc"));
        loc.IDSelecionado = editor().value(QStringLiteral("iddepartamento")).toLongLong();
        return TFrmLoc::escolhe(
            {QStringLiteral("select id, descricao as \"Departamento\", codigo as \"Código\" "
                            "from departamentos where status=1 and idinstituicao = ? order "
                            "by descricao"),
             {DM1::IDInstituicao},
             QStringLiteral("Departamento"),
             QStringLiteral("Não existem \"Departamentos\" cadastrados!"),
             {0, 400, 150},
             {},
             typed});
    };
    // A vehicle may still point to a deleted department.
    departamento.read = QStringLiteral("select id, case when status = 0 then 'Departamento excluido [' || "
                                       "descricao || ']' else descricao end from departamentos where id = ?");
    departamento.backspace = true;
    departamento_ = &addLookup(Edit1, SpeedButton1, departamento);
    departamento_->setQuickAdd(SpeedButton2, QStringLiteral("FrmDepartamentos"));

    LookupEdit::Definition fornecedor;
    fornecedor.column = QStringLiteral("idfornecedor");
    fornecedor.pickList = QStringLiteral(
        "select id, razao as \"Fornecedor\", CNPJ, cidade as \"Cidade\" from cfornecedores order by razao");
    fornecedor.searchColumn = QStringLiteral("Fornecedor");
    fornecedor.emptyMessage = QStringLiteral("Não existem fornecedores cadastrados!");
    fornecedor.widths = {0, 350, 150, 350};
    fornecedor.read = QStringLiteral("select id, razao from fornecedores where id = ?");
    fornecedor.backspace = true;
    fornecedor_ = &addLookup(Edit2, SpeedButton3, fornecedor);
    fornecedor_->setQuickAdd(SpeedButton4, QStringLiteral("FrmFornecedores"));

    // The invoices of the supplier chosen, or of every supplier while there is none.
    LookupEdit::Definition nota;
    nota.column = QStringLiteral("idnota");
    // With no supplier the parameter is null and coalesce compares idorigem with itself, so every
    // type 1 invoice is listed.
    nota.pickList = QStringLiteral(
        "select id, numero as \"Número\", data as \"Data\", origem as \"Fornecedor\" from cnotas_entrada "
        "where idtipo=1 and idorigem = coalesce(cast(? as integer), idorigem) order by numero");
    nota.pickValues = [this] { return QVariantList{editor().value(QStringLiteral("idfornecedor"))}; };
    nota.searchColumn = QStringLiteral("Número");
    nota.emptyMessage =
        QStringLiteral("Não existem notas fiscais cadastradas para o fornecedor selecionado.");
    nota.widths = {0, 120, 70, 450};
    nota.read = QStringLiteral("select id, numero from notas_entrada where id = ?");
    nota.backspace = true;
    nota.digits = true;
    nota_ = &addLookup(Edit3, SpeedButton5, nota);
}

void TFrmCadVeiculos::prepare() {
    // Always opens on the general tab.
    PageControl1->setCurrentIndex(0);
    // Both combos reload their rows before the row's values are shown.
    DBLookupCombo1->load();
    DBLookupCombo2->load();
    {
        // The empty first item for a marking type not set or not of the list.
        const QSignalBlocker bloqueio(ComboBox1);
        const QVariant tipo = editor().value(QStringLiteral("idtipomarcacao"));
        const int indice = tipo.isNull() ? 0 : tipo.toInt();
        // For example, a stored 2 shows "Horas", and null, 0 or 3 shows the empty item.
        ComboBox1->setCurrentIndex(indice > 0 && indice < ComboBox1->count() ? indice : 0);
    }
    // A new vehicle has no id yet, so the image tab opens for 0.
    imagens_->abre(editor().isInsert() ? 0 : editor().id());
    DBEdit1->setFocus();
}

bool TFrmCadVeiculos::falha(const QString& message, QWidget* focus) {
    // Every checked field sits on the general tab, so it is shown before fail focuses the widget.
    PageControl1->setCurrentIndex(0);
    return fail(message, focus);
}

bool TFrmCadVeiculos::anoAceito(const QString& coluna) const {
    // Left empty, or a year a vehicle can have: none before motor vehicles were made in numbers, and a
    // model year at most one ahead of the calendar.
    const QVariant ano = editor().value(coluna);
    // With the current year Y, the accepted range is 1900 to Y + 1; text that is not a number
    // reads as 0 and is refused.
    return ano.isNull() || (ano.toInt() >= 1900 && ano.toInt() <= QDate::currentDate().year() + 1);
}

bool TFrmCadVeiculos::validate() {
    const RecordEditor& veiculo = editor();
    // The code must be a positive number; null or text reads as 0 and is refused.
    if (veiculo.value(QStringLiteral("codigo")).toLongLong() <= 0)
        return falha(QStringLiteral("Informe o código do veículo ou equipamento!"), DBEdit1);
    const QVariant departamento = veiculo.value(QStringLiteral("iddepartamento"));
    // The department is required before the duplicate checks, which use it to find the
    // institution.
    if (departamento.toLongLong() <= 0)
        return falha(QStringLiteral("Informe o departamento (centro de custos) do veículo ou equipamento!"),
                     Edit1);
    const QString descricao = trimmed(QStringLiteral("descricao"));
    if (descricao.isEmpty())
        return falha(QStringLiteral("Informe a descrição do veículo ou equipamento!"), DBEdit3);
    if (veiculo.value(QStringLiteral("idtipo")).toLongLong() <= 0)
        return falha(QStringLiteral("Informe o tipo de veículo ou equipamento!"), DBLookupCombo1);
    // Index 0, the empty item, is stored as 0 and refused here.
    if (veiculo.value(QStringLiteral("idtipomarcacao")).toInt() <= 0)
        return falha(QStringLiteral("Informe o tipo de marcação do veículo ou equipamento!"), ComboBox1);
    if (!anoAceito(QStringLiteral("anofabricacao")))
        return falha(QStringLiteral("Informe um ano de fabricação válido!"), DBEdit7);
    if (!anoAceito(QStringLiteral("anomodelo")))
        return falha(QStringLiteral("Informe um ano de modelo válido!"), DBEdit8);
    // Among the active vehicles of the department's institution, as the database's keys compare them.
    const QString daInstituicao = QStringLiteral(
        "select id from veiculos where status = 1 and idinstituicao = (select idinstituicao from "
        "departamentos where id = ?) and ");
    // The department id fills the subquery's parameter and the value fills the second one; a
    // duplicate description is reported before a duplicate code.
    if (findOther(daInstituicao + QStringLiteral("descricao = ?"), {departamento, descricao}).isValid())
        return falha(
            QStringLiteral("Já existe um outro veículo ou equipamento com esta mesma descrição! A "
                           "descrição deve ser exclusiva e individual de forma a identificar o veículo!"),
            DBEdit3);
    if (findOther(daInstituicao + QStringLiteral("codigo = ?"),
                  {departamento, veiculo.value(QStringLiteral("codigo"))})
            .isValid())
        return falha(
            QStringLiteral("Já existe um outro veículo ou equipamento com este mesmo código! O código "
                           "deve ser exclusivo e individual de forma a identificar o veículo!"),
            DBEdit1);
    return true;
}

QString TFrmCadVeiculos::auditText() const {
    return editor().value(QStringLiteral("descricao")).toString();
}

// With fechando false, as the image tab calls it, the saved row goes back into edit mode and the
// images reopen with the saved row's id. When the window is closing, neither step is taken.
bool TFrmCadVeiculos::Gravar(bool fechando) {
    if (!save())
        return false;
    if (!fechando) {
        editor().edit();
        imagens_->abre(editor().id());
    }
    return true;
}
