/*
 * Edits one row of the itens table on two tabs: the item's data and its pictures. The constructor
 * builds the data page, binds its boxes and sets up the group lookup with quick add, the unit
 * completer and the type list. prepare loads the type and the pictures for the row shown. validate
 * checks the required fields and uniqueness among active items. For a new item, Button1Click saves
 * and can keep the window open on the saved row so pictures can be added. salvo_ carries "saved"
 * through to done, which clears Cancelou again.
 */
#include "registries/FrmCadItem.h"

#include "core/base/DM1.h"
#include "core/data/RecordEditor.h"
#include "core/ui/ComboSoLista.h"
#include "core/ui/CompletaTexto.h"
#include "core/ui/FieldBinder.h"
#include "core/ui/UiService.h"
#include "registries/FrmCoringa.h"
#include "registries/Imagens.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

TFrmCadItem::TFrmCadItem(QWidget* parent)
    : EditWindow(QStringLiteral("FrmCadItem"), QStringLiteral("Cadastro de itens"), QStringLiteral("itens"),
                 parent),
      PageControl1(new QTabWidget(body())) {
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // Pictures are kept in imagens_itens and linked to the item through iditem.
    TabImagens = new Imagens({QStringLiteral("imagens_itens"), QStringLiteral("iditem"),
                              QStringLiteral("item"), QString(), false});
    TabImagens->setObjectName(QStringLiteral("TabImagens"));
    // Pictures go only to an item already in the database; nothing saves it from here.
    TabImagens->donoGravado = [this] {
        if (!editor().isInsert())
            return true;
        TabImagens->avisaDonoNovo();
        return false;
    };
    TabImagens->idDono = [this] { return editor().id(); };
    TabImagens->nomeDono = [this] { return editor().value(QStringLiteral("descricao")).toString(); };
    // dadosItem creates every box that the binds, the lookup and the connections below use, so it
    // must run before them.
    PageControl1->addTab(dadosItem(), QStringLiteral("Dados do item"));
    PageControl1->addTab(TabImagens, QStringLiteral("Imagens do item"));
    auto* layout = new QVBoxLayout(body());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PageControl1);

    using Format = FieldBinder::Format;
    fields().bind(DBEdit1, QStringLiteral("codigo"), Format::Integer);
    fields().bind(DBEdit2, QStringLiteral("descricao"));
    fields().bind(DBEdit3, QStringLiteral("unidade"));
    fields().bind(DBEdit4, QStringLiteral("estoquemin"), Format::Decimal);
    fields().bind(DBEdit5, QStringLiteral("estoquemax"), Format::Decimal);
    fields().bind(DBEdit6, QStringLiteral("codigobarras"));
    fields().bind(DBEdit7, QStringLiteral("aplicacao"));
    fields().bind(DBEdit8, QStringLiteral("localizacao"));
    fields().bind(DBMemo1, QStringLiteral("obs"));

    LookupEdit::Definition grupo;
    grupo.column = QStringLiteral("idtipogrupoitens");
    grupo.pickList =
        QStringLiteral("select id, descricao as \"Grupo\" from tipo_grupo_itens order by descricao");
    grupo.searchColumn = QStringLiteral("Grupo");
    grupo.emptyMessage =
        QStringLiteral("Não existem grupos de itens cadastrados! Clique no botão \"cadastrar "
                       "grupo\" na tela de cadastro de itens");
    grupo.read = QStringLiteral("select id, descricao from tipo_grupo_itens where id = ?");
    // Leaving the pick list without a choice takes the group away.
    grupo.cancelledValue = QVariant(QMetaType::fromType<int>());
    grupo.backspace = true;
    grupo.digits = true;
    // The key only opens the list, which shows every group.
    grupo.typedText = false;
    grupo_ = &addLookup(EditGrupo, SpeedButton1, grupo);
    TFrmCoringa::QuickAdd(*grupo_, SpeedButton2, TFrmCoringa::GruposItens);

    // Suggests the units already used by active items, each one once because of the group by.
    completaUnidade_ = new CompletaTexto(
        DBEdit3,
        QStringLiteral("select unidade from itens where status = 1 group by unidade order by unidade"), this);
    // The list position itself is stored: 0 material de consumo, 1 bem permanente, 2 serviço.
    // Reordering or inserting items changes what stored values mean.
    connect(ComboBox1, &QComboBox::activated, this,
            [this](int indice) { editor().setValue(QStringLiteral("idtipo"), indice); });
    // The type is chosen from its list only.
    ComboSoLista::instala(ComboBox1);
}

QWidget* TFrmCadItem::dadosItem() {
    auto* pagina = new QWidget;
    DBEdit1 = lineEdit(QStringLiteral("DBEdit1"), pagina);
    ComboBox1 = new QComboBox(pagina);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItems({QStringLiteral("Material de consumo"), QStringLiteral("Bem permanente (roduvidiro)"),
                         QStringLiteral("Serviço")});
    EditGrupo = lineEdit(QStringLiteral("EditGrupo"), pagina);
    SpeedButton1 =
        lookupButton(QStringLiteral("SpeedButton1"), QStringLiteral("Localizar grupo de itens"), pagina);
    SpeedButton2 =
        lookupButton(QStringLiteral("SpeedButton2"), QStringLiteral("Cadastrar grupo de itens"), pagina);
    SpeedButton2->setText(QStringLiteral("+"));
    DBEdit2 = lineEdit(QStringLiteral("DBEdit2"), pagina);
    DBEdit3 = lineEdit(QStringLiteral("DBEdit3"), pagina);
    DBEdit4 = lineEdit(QStringLiteral("DBEdit4"), pagina);
    DBEdit5 = lineEdit(QStringLiteral("DBEdit5"), pagina);
    DBEdit6 = lineEdit(QStringLiteral("DBEdit6"), pagina);
    DBEdit7 = lineEdit(QStringLiteral("DBEdit7"), pagina);
    DBEdit8 = lineEdit(QStringLiteral("DBEdit8"), pagina);
    DBMemo1 = new QPlainTextEdit(pagina);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    DBMemo1->setTabChangesFocus(true);

    auto* linhaGrupo = new QHBoxLayout;
    linhaGrupo->addWidget(EditGrupo, 1);
    linhaGrupo->addWidget(SpeedButton1);
    linhaGrupo->addWidget(SpeedButton2);
    auto* form = new QFormLayout(pagina);
    form->addRow(QStringLiteral("Código:"), DBEdit1);
    form->addRow(QStringLiteral("Tipo:"), ComboBox1);
    form->addRow(QStringLiteral("Grupo:"), linhaGrupo);
    form->addRow(QStringLiteral("Descrição:"), DBEdit2);
    form->addRow(QStringLiteral("Unidade / medida:"), DBEdit3);
    form->addRow(QStringLiteral("Estoque mínimo:"), DBEdit4);
    form->addRow(QStringLiteral("Estoque máximo:"), DBEdit5);
    form->addRow(QStringLiteral("Código de barras:"), DBEdit6);
    form->addRow(QStringLiteral("Aplicação:"), DBEdit7);
    form->addRow(QStringLiteral("Localização:"), DBEdit8);
    form->addRow(QStringLiteral("Observações:"), DBMemo1);
    DBEdit2->setMinimumWidth(400);
    return pagina;
}

void TFrmCadItem::prepare() {
    // Each row shown starts as not saved, so done only keeps Cancelou cleared after a save in this
    // session.
    salvo_ = false;
    const QVariant tipo = editor().value(QStringLiteral("idtipo"));
    // A null type becomes -1, no selection, which validate then rejects. Otherwise the stored
    // idtipo is used as the list position.
    ComboBox1->setCurrentIndex(tipo.isNull() ? -1 : tipo.toInt());
    // A new item opens its picture tab with id 0, since it has no row yet.
    TabImagens->abre(editor().isInsert() ? 0 : editor().id());
    PageControl1->setCurrentIndex(0);
    DBEdit1->setFocus();
}

// Switches to the first tab so the box that gets the focus is visible.
bool TFrmCadItem::falha(const QString& message, QWidget* focus) {
    PageControl1->setCurrentIndex(0);
    return fail(message, focus);
}

bool TFrmCadItem::validate() {
    RecordEditor& item = editor();
    if (item.value(QStringLiteral("codigo")).toLongLong() <= 0)
        return falha(QStringLiteral("Informe o código do item!"), DBEdit1);
    if (ComboBox1->currentIndex() < 0)
        return falha(QStringLiteral("Informe o tipo do item!"), ComboBox1);
    // Compared and stored without the blanks around them, whether or not the boxes were left.
    const QString descricao = trimmed(QStringLiteral("descricao"));
    const QString unidade = trimmed(QStringLiteral("unidade"));
    if (descricao.isEmpty())
        return falha(QStringLiteral("Informe a descrição do item!"), DBEdit2);
    if (unidade.isEmpty())
        return falha(QStringLiteral("Informe a unidade/medida do item!"), DBEdit3);
    // Deleted items do not count: their codes and descriptions may be taken again.
    const QVariant mesmoCodigo =
        findOther(QStringLiteral("select descricao from itens where status = 1 and codigo = ?"),
                  {item.value(QStringLiteral("codigo"))});
    if (mesmoCodigo.isValid())
        return falha(QStringLiteral("ATENÇÃO: já existe um item (") + mesmoCodigo.toString() +
                         QStringLiteral(") cadastrado anteriormente com este mesmo código!"),
                     DBEdit2);
    // Two active items clash only when both their description and their unit match after trimming.
    // "Parafuso" in "un" and "Parafuso" in "cx" may coexist.
    if (findOther(
            QStringLiteral("select descricao from itens where status = 1 and descricao = ? and unidade = ?"),
            {descricao, unidade})
            .isValid())
        return falha(QStringLiteral("ATENÇÃO: já existe um item cadastrado anteriormente com esta mesma "
                                    "descrição e unidade/medida!"),
                     DBEdit2);
    return true;
}

// The audit entry takes the description as it stands in the box.
QString TFrmCadItem::auditText() const {
    return DBEdit2->text();
}

void TFrmCadItem::Button1Click() {
    // Read before save, so the branch below follows the state the window was opened in.
    const bool novo = editor().isInsert();
    if (!save())
        return;
    salvo_ = true;
    // Cleared right after the save, whether the window then closes or stays open.
    DM1::Cancelou = false;
    if (!novo) {
        accept();
        return;
    }
    // The window may stay open on the saved item, for its pictures; a further "Confirma" saves it again.
    editor().edit();
    // The tab is reopened with the new id, so pictures can now attach to the item.
    TabImagens->abre(editor().id());
    const QString pergunta = QStringLiteral("Adicionar imagens ao item \"") +
                             editor().value(QStringLiteral("descricao")).toString() + QStringLiteral("\"?");
    // The default answer is No, in which case the window closes as it would for an existing item.
    if (UiService::instance().confirmacao(pergunta, UiService::Resposta::Nao) == UiService::Resposta::Sim) {
        PageControl1->setCurrentWidget(TabImagens);
        return;
    }
    accept();
}

void TFrmCadItem::done(int result) {
    // The base class closes first. Then, if this session saved, Cancelou is cleared again, so a
    // new item that was saved and then closed from the picture tab still counts as saved.
    EditWindow::done(result);
    if (salvo_)
        DM1::Cancelou = false;
    salvo_ = false;
}
