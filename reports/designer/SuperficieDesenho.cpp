/*
 * Runs the report designer. It shows a scrolled page of ObjetoDesenho widgets built from the
 * generated report model, a sizer that moves and resizes the selected widget, a combo of the
 * report's objects, and a grid of the selected object's properties with their description. Every
 * change goes through ComandosDesenho to the database. atualiza then rebuilds the whole page,
 * reloads the objects and picks the same object, property and scroll positions again. selecionado_
 * is the state all commands share; abre must run before any command, and fecha drops the page and
 * models while the window stays.
 */
#include "reports/designer/SuperficieDesenho.h"

#include "core/app/Parametros.h"
#include "core/base/AppError.h"
#include "core/base/DM1.h"
#include "core/data/ConsultaLeitura.h"
#include "core/data/Database.h"
#include "core/data/NomesDistintos.h"
#include "core/ui/CursorEspera.h"
#include "core/ui/DialogoPadrao.h"
#include "core/ui/UiService.h"
#include "reports/builder/FuncRelatorios.h"
#include "reports/designer/DesenhoRelatorio.h"
#include "reports/designer/DialogoFonte.h"
#include "reports/designer/FrmEditor.h"
#include "reports/designer/FrmListaRelatorios.h"
#include "reports/designer/FrmMasterDetail.h"
#include "reports/designer/FrmSQL.h"
#include "reports/designer/FrmValPropriedade.h"
#include "reports/designer/ObjetoDesenho.h"
#include "reports/designer/ssControlSizer.h"
#include "reports/engine/ReportLayout.h"
#include "reports/engine/ReportProperties.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QSplitter>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString naoCola = QStringLiteral("O objeto recortado não pode ser colado no objeto selecionado!");

// The properties a click switches between "True" and "False".
bool alternavel(int propriedade) {
    switch (propriedade) {
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 11:
    case 12:
    case 13:
    case 14:
    case 21:
    case 24:
    case 30:
    case 49:
    case 58:
        return true;
    default:
        return false;
    }
}

// Properties 15 to 19 and 45 open the font dialog; editaFonte reads and writes exactly these.
bool daFonte(int propriedade) {
    return (propriedade >= 15 && propriedade <= 19) || propriedade == 45;
}

bool verdadeiro(const std::optional<QByteArray>& valor) {
    // Only a stored text that reads TRUE after trimming, in any case, counts; a missing value is
    // false.
    return valor && QString::fromUtf8(*valor).trimmed().toUpper() == QStringLiteral("TRUE");
}

QByteArray flag(bool ligado) {
    return ligado ? QByteArrayLiteral("True") : QByteArrayLiteral("False");
}

struct Entrada {
    const char* texto;
    int tipo;
};

// Each menu item carries its object type as its Tag; the table order is the menu order.
const Entrada entradas[] = {{"Band", 1},      {"DetailGrid", 2},  {"Group", 3},       {"SubDetail", 4},
                            {"Label", 5},     {"AngleLabel", 6},  {"DBText", 7},      {"Memo", 8},
                            {"DBMemo", 9},    {"RichText", 10},   {"DBRichText", 11}, {"Image", 12},
                            {"DBImage", 13},  {"SystemInfo", 14}, {"Draw", 15},       {"Panel", 16},
                            {"DBResult", 17}, {"Barcode", 18},    {"DBBarcode", 19}};

} // namespace

// fundo_ is built without a parent; the scroll area takes it over in setWidget.
SuperficieDesenho::SuperficieDesenho(QWidget* parent)
    : QWidget(parent), banco_(Database::principal()), comandos_(banco_), area_(new QScrollArea(this)),
      fundo_(new QWidget), sizer_(new TssControlSizer(this)), caixa_(new QComboBox(this)),
      descricao_(new QPlainTextEdit(this)), novo_(new QMenu(this)), menuGrade_(new QMenu(this)) {
    setObjectName(QStringLiteral("Superficie"));
    sizer_->setObjectName(QStringLiteral("ssControlSizer1"));
    sizer_->LimitToParentRect = true;
    // The end of a move and the end of a resize both store the new geometry and redraw.
    connect(sizer_, &TssControlSizer::OnEndMove, this, &SuperficieDesenho::fimDoArrasto);
    connect(sizer_, &TssControlSizer::OnEndSize, this, &SuperficieDesenho::fimDoArrasto);

    area_->setObjectName(QStringLiteral("ScrollBox1"));
    area_->setWidget(fundo_);
    area_->setBackgroundRole(QPalette::Dark);
    caixa_->setObjectName(QStringLiteral("RxDBLookupCombo1"));
    // The combo lists the rows of objetos_; choosing one selects that object by its trimmed name.
    caixa_->setModel(&objetos_);
    connect(caixa_, &QComboBox::activated, this, [this](int linha) {
        ApontaObjeto(objetos_.value(linha, QStringLiteral("nome")).toString().trimmed());
    });
    descricao_->setObjectName(QStringLiteral("DBMemo1"));
    descricao_->setReadOnly(true);
    // The grid shows propriedades_ through the filter, so grid rows are mapped back to model rows
    // wherever values are read.
    filtroPropriedades_.setLista(&propriedades_);
    montaGrade();

    auto* lado = new QWidget(this);
    auto* colunas = new QVBoxLayout(lado);
    colunas->setContentsMargins(0, 0, 0, 0);
    colunas->addWidget(caixa_);
    colunas->addWidget(grade_, 1);
    colunas->addWidget(descricao_);
    auto* divisao = new QSplitter(this);
    divisao->addWidget(area_);
    divisao->addWidget(lado);
    divisao->setStretchFactor(0, 1);
    auto* layout = new QVBoxLayout(this);
    montaBarra();
    // montaBarra must run first, because the toolbar is found by the object name it sets.
    layout->addWidget(findChild<QToolBar*>(QStringLiteral("ToolBar3")));
    layout->addWidget(divisao, 1);
    montaAtalhos();
}

SuperficieDesenho::~SuperficieDesenho() {
    // Detaches the sizer so it does not keep pointing at a page widget.
    sizer_->setControl(nullptr);
}

QAction* SuperficieDesenho::acao(const QString& nome, const QString& texto,
                                 void (SuperficieDesenho::*comando)()) {
    auto* a = new QAction(texto, this);
    a->setObjectName(nome);
    connect(a, &QAction::triggered, this, comando);
    return a;
}

void SuperficieDesenho::botao(QToolBar* barra, QAction* acao, Icones::Icone icone) {
    Icones::aplica(acao, icone);
    barra->addAction(acao);
}

void SuperficieDesenho::montaBarra() {
    using Icones::Icone;
    auto* barra = new QToolBar(this);
    barra->setObjectName(QStringLiteral("ToolBar3"));
    barra->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    botao(barra,
          acao(QStringLiteral("Gerarobjetos1"), QStringLiteral("Gerar objetos"),
               &SuperficieDesenho::GeraObjetos),
          Icone::Gerar);
    novo_->setObjectName(QStringLiteral("PopupMenu1"));
    for (const Entrada& entrada : entradas) {
        const QString texto = QString::fromLatin1(entrada.texto);
        QAction* item = novo_->addAction(texto);
        item->setObjectName(texto + QLatin1Char('1'));
        item->setProperty("Tag", entrada.tipo);
        const int tipo = entrada.tipo;
        // Container types go to AdicionaContainer, which needs no band selected; other types go to
        // AddObjetoPadrao, which requires a Band or DetailGrid.
        connect(item, &QAction::triggered, this, [this, tipo] {
            if (ComandosDesenho::container(tipo))
                AdicionaContainer(tipo);
            else
                AddObjetoPadrao(tipo);
        });
        // A separator after type 4 splits types 1 to 4 from the rest of the menu.
        if (tipo == 4)
            novo_->addSeparator();
    }
    auto* botaoNovo = new QToolButton(barra);
    botaoNovo->setObjectName(QStringLiteral("Novoobjeto1"));
    botaoNovo->setText(QStringLiteral("Novo objeto"));
    botaoNovo->setMenu(novo_);
    // With InstantPopup, a click on the button opens the type menu at once.
    botaoNovo->setPopupMode(QToolButton::InstantPopup);
    Icones::aplica(botaoNovo, Icone::Novo);
    barra->addWidget(botaoNovo);
    botao(barra,
          acao(QStringLiteral("Copiarobjeto1"), QStringLiteral("Copiar objeto"),
               &SuperficieDesenho::CopiaObjeto),
          Icone::Copiar);
    botao(barra,
          acao(QStringLiteral("Recortarobjeto1"), QStringLiteral("Recortar objeto"),
               &SuperficieDesenho::RecortaObjeto),
          Icone::Recortar);
    botao(
        barra,
        acao(QStringLiteral("Colarobjeto1"), QStringLiteral("Colar objeto"), &SuperficieDesenho::ColaObjeto),
        Icone::Colar);
    botao(barra,
          acao(QStringLiteral("Excluirobjeto1"), QStringLiteral("Excluir objeto"),
               &SuperficieDesenho::ExcluiObjeto),
          Icone::Excluir);
    botao(barra,
          acao(QStringLiteral("Exportarrelatrio1"), QStringLiteral("Exportar relatório"),
               &SuperficieDesenho::ExportaRelatorio),
          Icone::Gravar);
    botao(barra,
          acao(QStringLiteral("Visualiarrelatrio1"), QStringLiteral("Visualiar relatório"),
               &SuperficieDesenho::VisualizaRelatorio),
          Icone::Visualizar);
}

void SuperficieDesenho::montaGrade() {
    grade_ = DialogoPadrao::grade(this, filtroPropriedades_);
    grade_->setObjectName(QStringLiteral("DBGrid6"));
    // The value takes the width the name leaves; a longer one is cut with "...".
    grade_->horizontalHeader()->setStretchLastSection(true);
    // Through the filter, a letter or digit typed in the grid becomes an edit of the current
    // property.
    grade_->installEventFilter(this);
    grade_->setContextMenuPolicy(Qt::CustomContextMenu);
    menuGrade_->addAction(acao(QStringLiteral("Editarpropriedade1"), QStringLiteral("Editar propriedade"),
                               &SuperficieDesenho::EditaPropriedade));
    menuGrade_->addAction(acao(QStringLiteral("Excluirpropriedade1"), QStringLiteral("Excluir propriedade"),
                               &SuperficieDesenho::ExcluiPropriedade));
    connect(grade_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& ponto) { menuGrade_->popup(grade_->viewport()->mapToGlobal(ponto)); });
    connect(grade_, &QAbstractItemView::doubleClicked, this, [this] { EditaPropriedade(); });
    // The description under the grid follows the grid's current row.
    connect(grade_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &SuperficieDesenho::mostraDescricao);
}

void SuperficieDesenho::montaAtalhos() {
    const std::pair<QKeySequence, void (SuperficieDesenho::*)()> atalhos[] = {
        {QKeySequence(Qt::Key_Delete), &SuperficieDesenho::ExcluiObjeto},
        {QKeySequence(Qt::CTRL | Qt::Key_C), &SuperficieDesenho::CopiaObjeto},
        {QKeySequence(Qt::CTRL | Qt::Key_X), &SuperficieDesenho::RecortaObjeto},
        {QKeySequence(Qt::CTRL | Qt::Key_V), &SuperficieDesenho::ColaObjeto}};
    for (const auto& [tecla, comando] : atalhos) {
        auto* atalho = new QShortcut(tecla, this);
        // The shortcuts fire only while focus is inside the surface or its children, so Delete and
        // the Ctrl keys are not taken from the rest of the window.
        atalho->setContext(Qt::WidgetWithChildrenShortcut);
        connect(atalho, &QShortcut::activated, this, comando);
    }
}

void SuperficieDesenho::abre(qint64 idRelatorio) {
    idRelatorio_ = idRelatorio;
    // A copy taken from another report is dropped, so a paste cannot cross reports.
    copia_ = 0;
    reconstroi();
    CarregarObjetos();
    // A new report starts scrolled to the top left.
    area_->horizontalScrollBar()->setValue(0);
    area_->verticalScrollBar()->setValue(0);
}

void SuperficieDesenho::fecha() {
    sizer_->setControl(nullptr);
    copia_ = 0;
    // The window stays for its next report: what it drew of this one goes, a widget and rows per object.
    descartaPagina();
    modelo_.reset();
    vazio_.reset();
    objetos_.close();
    propriedades_.close();
    selecionado_ = {};
}

void SuperficieDesenho::descartaPagina() {
    if (pagina_ == nullptr)
        return;
    // Later: the old page may be the one whose mouse event is being handled.
    pagina_->hide();
    // Taken out of fundo_ at once, while deletion waits for the event loop.
    pagina_->setParent(nullptr);
    pagina_->deleteLater();
    pagina_ = nullptr;
}

void SuperficieDesenho::reconstroi() {
    // A page of many objects takes seconds to draw again: the wait shows meanwhile.
    const CursorEspera espera;
    sizer_->setControl(nullptr);
    descartaPagina();
    // The old model goes before the new one is built, not after: a report of many objects is held once.
    modelo_.reset();
    // When there is no model, or the model has no report, an empty report is used instead, so the
    // page always has a root.
    modelo_ = FuncRelatorios::GeraRelatorio(FuncRelatorios::NomeDesenho, idRelatorio_, false);
    const ReportNode* raiz =
        modelo_ != nullptr && modelo_->modelo != nullptr ? modelo_->modelo->report.get() : nullptr;
    if (raiz == nullptr) {
        vazio_ = ReportNode::newReport(FuncRelatorios::NomeDesenho);
        raiz = vazio_.get();
    }
    pagina_ = DesenhoRelatorio::monta(*raiz, fundo_);
    // The page sits 8 px in from the background, which is 16 px larger each way to leave the same
    // border on the far sides.
    pagina_->move(8, 8);
    fundo_->setFixedSize(pagina_->size() + QSize(16, 16));
    // The filters go on after the page is built, on every widget that maps to a report object, so
    // a click on any object reaches eventFilter.
    instalaFiltros(pagina_);
    pagina_->show();
}

void SuperficieDesenho::instalaFiltros(QWidget* widget) {
    widget->installEventFilter(this);
    for (QWidget* filho : widget->findChildren<QWidget*>())
        if (DesenhoRelatorio::objetoDe(filho) != nullptr)
            filho->installEventFilter(this);
}

void SuperficieDesenho::CarregarObjetos() {
    comandos_.garanteRelatorio(idRelatorio_);
    objetos_.open(
        banco_,
        QStringLiteral("select o.id, o.nome, o.idtipo, t.nome as objeto, t.descricao from relobjetos o "
                       "left join reltipoobjeto t on t.id = o.idtipo where o.idrelatorio = ? order by "
                       "o.nome, o.ordem"),
        {idRelatorio_});
    // Column 1 is nome in the query's column order, so the combo shows object names.
    caixa_->setModelColumn(1);
    if (objetos_.hasRows())
        ApontaObjeto(objetos_.value(0, QStringLiteral("nome")).toString().trimmed());
}

void SuperficieDesenho::CarregarPropriedades(qint64 idObjeto) {
    // Picture properties 38 and 44 are listed as "(JPEG)" instead of their bytes; every other
    // value is cast to UTF-8 text. A missing object makes the list be asked for type -1.
    const QVariant tipo =
        banco_.scalar(QStringLiteral("select idtipo from relobjetos where id = ?"), {idObjeto});
    // The names and the values are long texts to the grid: each on one line, cut with "..." when wider
    // than its column.
    propriedades_.open(
        banco_,
        QStringLiteral(
            "select op.idtipopropriedade, cast(t.nome as blob sub_type text character set utf8) as "
            "\"Propriedade\", case when op.idtipopropriedade in (38, "
            "44) "
            "and r.valor is not null then cast('(JPEG)' as blob sub_type text character set utf8) else "
            "cast(r.valor as blob sub_type text character set utf8) end as \"Valor\", t.descricao from "
            "relobjetopropriedade op left join reltipopropriedade t on t.id = op.idtipopropriedade left join "
            "relpropriedades r on r.idtipo = op.idtipopropriedade and r.idobjeto = ? where op.idtipoobjeto = "
            "? "
            "order by t.nome"),
        {idObjeto, tipo.isValid() ? tipo.toInt() : -1});
    // Column 0, the property id, and column 3, its description, are read by name but hidden, which
    // leaves the name and the value on view.
    grade_->setColumnHidden(0, true);
    grade_->setColumnHidden(3, true);
    if (propriedades_.hasRows())
        grade_->setCurrentIndex(filtroPropriedades_.index(0, 1));
    // The description is refreshed here as well, also when the list is empty.
    mostraDescricao();
}

void SuperficieDesenho::mostraDescricao() {
    const QModelIndex atual = grade_->currentIndex();
    descricao_->setPlainText(
        atual.isValid()
            ? propriedades_.value(filtroPropriedades_.mapToSource(atual).row(), QStringLiteral("descricao"))
                  .toString()
            : QString());
}

// -1 means there is no current row; callers treat it as nothing to edit or restore.
int SuperficieDesenho::propriedadeAtual() const {
    const QModelIndex atual = grade_->currentIndex();
    if (!atual.isValid())
        return -1;
    return propriedades_
        .value(filtroPropriedades_.mapToSource(atual).row(), QStringLiteral("idtipopropriedade"))
        .toInt();
}

bool SuperficieDesenho::selecionaPropriedade(int tipo) {
    // -1 from propriedadeAtual is passed straight through; when no row has the id, the current row
    // stays as it was set.
    const int linha = propriedades_.locate(QStringLiteral("idtipopropriedade"), tipo);
    if (linha < 0)
        return false;
    grade_->setCurrentIndex(filtroPropriedades_.mapFromSource(propriedades_.index(linha, 1)));
    return true;
}

ObjetoDesenho* SuperficieDesenho::widgetDe(const ComandosDesenho::Objeto& objeto) const {
    if (pagina_ == nullptr || !objeto.existe())
        return nullptr;
    // Type 0 is the report itself, drawn as the page.
    if (objeto.tipo == 0)
        return pagina_;
    // Other objects are found by object name, which ObjetoDesenho takes from the node's name.
    return pagina_->findChild<ObjetoDesenho*>(objeto.nome);
}

void SuperficieDesenho::ApontaObjeto(const QString& nome) {
    if (nome.trimmed().isEmpty())
        return;
    const ComandosDesenho::Objeto objeto = comandos_.objeto(idRelatorio_, nome.trimmed());
    if (!objeto.existe())
        return;
    // The current property is remembered only when something was selected before, so a new object
    // opens on the same property when it has it.
    const int propriedade = selecionado_.existe() ? propriedadeAtual() : -1;
    selecionado_ = objeto;
    // The report does not move; bands and containers stack, so only their height changes.
    sizer_->setAllowMove(objeto.tipo > 4);
    sizer_->setAllowResize(objeto.tipo > 0);
    sizer_->setControl(widgetDe(objeto));
    // Keeps the combo in step with selections made on the page.
    caixa_->setCurrentIndex(objetos_.locate(QStringLiteral("nome"), objeto.nome));
    CarregarPropriedades(objeto.id);
    selecionaPropriedade(propriedade);
}

void SuperficieDesenho::atualiza(QString nome) {
    // The page drawn again and its object chosen again, under the wait.
    const CursorEspera espera;
    // Everything that reconstroi and the reloads reset is read first: the property, the page
    // scroll and the grid scroll.
    const int propriedade = propriedadeAtual();
    const int h = area_->horizontalScrollBar()->value();
    const int v = area_->verticalScrollBar()->value();
    // The grid stands where it stood, so that the row under the mouse is still the property edited.
    const int rolagemGrade = grade_->verticalScrollBar()->value();
    reconstroi();
    comandos_.garanteRelatorio(idRelatorio_);
    objetos_.refresh();
    caixa_->setModelColumn(1);
    // An empty name, as after a delete, selects the report object.
    if (nome.isEmpty())
        nome = comandos_.relatorio(idRelatorio_).nome;
    // Cleared so that ApontaObjeto does not read a property from the grid about to be reloaded;
    // the saved property is restored just after.
    selecionado_ = {};
    ApontaObjeto(nome);
    selecionaPropriedade(propriedade);
    // The scroll values are set after the reloads, which change the content sizes.
    grade_->verticalScrollBar()->setValue(rolagemGrade);
    area_->horizontalScrollBar()->setValue(h);
    area_->verticalScrollBar()->setValue(v);
}

bool SuperficieDesenho::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grade_ && event->type() == QEvent::KeyPress) {
        const QString texto = static_cast<QKeyEvent*>(event)->text();
        // A single letter or digit opens the editor and is swallowed; arrows and other keys go on
        // to the grid.
        if (texto.size() == 1 && texto.at(0).isLetterOrNumber()) {
            EditaPropriedade();
            return true;
        }
        return false;
    }
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick)
        return false;
    auto* objeto = DesenhoRelatorio::objetoDe(watched);
    const auto* mouse = static_cast<QMouseEvent*>(event);
    // A press on the widget the sizer already holds is not handled here and goes on as usual.
    if (objeto == nullptr || mouse->button() != Qt::LeftButton || objeto == sizer_->Control())
        return false;
    // The press lands on the deepest object under the mouse; the page stands for the report.
    ApontaObjeto(objeto == pagina_ ? comandos_.relatorio(idRelatorio_).nome : objeto->objectName());
    // Selection can fail on an unknown name, so the press goes to the sizer only when the clicked
    // widget became its control; a drag can then start from that same press.
    if (sizer_->Control() == objeto)
        sizer_->press(*mouse);
    // Every left press on an object ends here and is not passed on.
    return true;
}

void SuperficieDesenho::fimDoArrasto() {
    const QWidget* controle = sizer_->Control();
    // The report itself has no geometry to store.
    if (controle == nullptr || selecionado_.tipo == 0)
        return;
    comandos_.gravaGeometria(selecionado_, controle->geometry());
    // The page is rebuilt from the stored values, so what shows is what was saved.
    atualiza(selecionado_.nome);
}

QPoint SuperficieDesenho::posicaoNova(const ComandosDesenho::Objeto& container) const {
    const QPoint canto = pagina_->mapTo(area_->viewport(), QPoint(0, 0));
    // Worked example: with the page's corner at y -200 in the viewport, topo is 100 + 185 = 285; a
    // container 120 px high then brings it to 60, half its height. x is the page's half width
    // minus the page's x in the viewport.
    int topo = -canto.y() / 2 + 185;
    const QWidget* widget = widgetDe(container);
    if (widget != nullptr && widget->height() < topo)
        topo = widget->height() / 2;
    return {pagina_->width() / 2 - canto.x(), topo};
}

void SuperficieDesenho::AddObjetoPadrao(int tipo) {
    // New controls need a Band or DetailGrid (type 1 or 2) selected as their container.
    if (selecionado_.tipo != 1 && selecionado_.tipo != 2) {
        UiService::instance().informacao(
            QStringLiteral("Selecione uma \"Band\" ou \"DetailGrid\" para adicionar o novo objeto!"));
        return;
    }
    const QString nome =
        comandos_.adicionaControle(idRelatorio_, tipo, selecionado_, posicaoNova(selecionado_));
    // An empty name means nothing was added, and the page stays as it is.
    if (!nome.isEmpty())
        atualiza(nome);
}

void SuperficieDesenho::AdicionaContainer(int tipo) {
    const QString nome = comandos_.adicionaContainer(idRelatorio_, tipo, selecionado_);
    if (!nome.isEmpty())
        atualiza(nome);
}

bool SuperficieDesenho::somenteObjeto() const {
    // Copy, cut and delete act on objects only, never on the report.
    return selecionado_.existe() && selecionado_.tipo != 0;
}

void SuperficieDesenho::ExcluiObjeto() {
    if (!somenteObjeto())
        return;
    const QString nome = selecionado_.nome;
    if (UiService::instance().confirmacao(QStringLiteral("Confirma a exclusão do objeto '") + nome +
                                              QStringLiteral("'?"),
                                          UiService::Resposta::Nao) != UiService::Resposta::Sim)
        return;
    comandos_.ExcluirObjeto(idRelatorio_, nome, true);
    // After a delete the selection moves to the report object.
    atualiza({});
}

void SuperficieDesenho::CopiaObjeto() {
    if (!somenteObjeto())
        return;
    // Only the id is kept; nothing is read until the paste.
    copia_ = selecionado_.id;
    recortado_ = false;
}

void SuperficieDesenho::RecortaObjeto() {
    CopiaObjeto();
    // A cut is a copy with recortado_ set, which cola receives; nothing changes before the paste.
    recortado_ = copia_ > 0;
}

void SuperficieDesenho::ColaObjeto() {
    if (copia_ <= 0)
        return;
    const ComandosDesenho::ResultadoColagem resultado =
        comandos_.cola(idRelatorio_, copia_, recortado_, selecionado_);
    if (resultado.estado == ComandosDesenho::Colagem::Recusado) {
        UiService::instance().informacao(naoCola);
        return;
    }
    // Any state other than Colado keeps copia_ and redraws nothing.
    if (resultado.estado != ComandosDesenho::Colagem::Colado)
        return;
    // A paste that went through clears copia_, so each copy or cut pastes once.
    copia_ = 0;
    atualiza(resultado.nome);
}

void SuperficieDesenho::GeraObjetos() {
    UiService& ui = UiService::instance();
    const QString sql = QString::fromUtf8(
        banco_.scalar(QStringLiteral("select sql from relatorios where id = ?"), {idRelatorio_})
            .toByteArray());
    if (sql.trimmed().isEmpty()) {
        ui.informacao(QStringLiteral("A consulta ainda não foi salva!"));
        return;
    }
    const bool temObjetos =
        banco_
            .scalar(QStringLiteral("select first 1 id from relobjetos where idrelatorio = ? and idtipo <> 0"),
                    {idRelatorio_})
            .isValid();
    if (temObjetos &&
        ui.confirmacao(
            QStringLiteral("ATENÇÃO: já existem objetos criados para este relatório! A criação dos objetos "
                           "irá excluir os objetos já existentes!\r\n\r\nConfirma a criação dos objetos?"),
            UiService::Resposta::Nao) != UiService::Resposta::Sim)
        return;
    QString linhas = sql;
    // Carriage returns are stripped so the text splits into clean lines for parameter
    // substitution.
    linhas.remove(QLatin1Char('\r'));
    QList<CampoTabela> campos;
    try {
        // The query, with its parameters replaced, is only described to get its fields; an
        // AppError is shown as an invalid query.
        campos = ConsultaLeitura::descreve(
            banco_,
            FuncDB::SubstituiParametros(linhas.split(QLatin1Char('\n')), true).join(QLatin1Char('\n')));
    } catch (const AppError& erro) {
        ui.mensagem(QStringLiteral("Atenção"), QStringLiteral("Consulta inválida!\r\n\r\n") + erro.message(),
                    UiService::Icone::Atencao);
        return;
    }
    NomesDistintos::distingue(campos);
    if (campos.isEmpty()) {
        ui.informacao(QStringLiteral("A consulta não retornou nenhum campo!"));
        return;
    }
    // The page's root gives the paper and the margins; without a root nothing is generated.
    const ReportNode* raiz =
        modelo_ != nullptr && modelo_->modelo != nullptr ? modelo_->modelo->report.get() : vazio_.get();
    if (raiz == nullptr)
        return;
    const int n = int(campos.size());
    // Each field gets an equal share of the paper width, less the margins and less 12·(n − 2).
    // Worked example: paper 794, margins 76, 4 fields gives 794 − 76 − 24 = 694, so each field is
    // 173 wide.
    const double util = ReportLayout::paperSize(*raiz).width() -
                        ReportLayout::pixels(raiz->margins.left + raiz->margins.right) - (12 * n - 24);
    const QString titulo =
        banco_.scalar(QStringLiteral("select titulo from relatorios where id = ?"), {idRelatorio_})
            .toString();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The wait cursor is restored on every exit, and any exception is still passed on.
    try {
        comandos_.geraObjetos(idRelatorio_, campos, titulo, int(util) / n);
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    ui.informacao(QStringLiteral("Objetos criados com sucesso."));
    atualiza({});
}

void SuperficieDesenho::ExportaRelatorio() {
    TFrmListaRelatorios::ExportaRelatorio(idRelatorio_);
}

void SuperficieDesenho::VisualizaRelatorio() {
    DM1::DataInicial = {};
    // The sizer lets go of its widget during the preview and is given the selection back
    // afterwards.
    sizer_->setControl(nullptr);
    // Checked on the page: a report with no object widgets has nothing to preview.
    if (pagina_ == nullptr || pagina_->findChild<ObjetoDesenho*>() == nullptr) {
        UiService::instance().informacao(QStringLiteral("Não existem objetos a serem exibidos!"));
    } else {
        const QString titulo =
            banco_.scalar(QStringLiteral("select titulo from relatorios where id = ?"), {idRelatorio_})
                .toString();
        const QString nome = FuncRelatorios::NomeValido(titulo);
        FuncRelatorios::GeraRelatorio(
            nome.isEmpty() || nome == FuncRelatorios::NomeDesenho ? QStringLiteral("Relatorio") : nome,
            idRelatorio_, true);
    }
    sizer_->setControl(widgetDe(selecionado_));
}

void SuperficieDesenho::EditaPropriedade() {
    const int propriedade = propriedadeAtual();
    if (!selecionado_.existe() || propriedade < 0)
        return;
    if (sizer_->Control() == nullptr)
        sizer_->setControl(widgetDe(selecionado_));
    // Toggles, font parts, pictures and the file each take their own path; any other property
    // opens an editor, and the page redraws only when the editor stored a value.
    if (alternavel(propriedade)) {
        comandos_.alterna(selecionado_, propriedade);
        atualiza(selecionado_.nome);
    } else if (daFonte(propriedade)) {
        editaFonte();
    } else if (propriedade == 38 || propriedade == 44) {
        editaFigura(propriedade);
    } else if (propriedade == 50) {
        editaArquivo();
    } else if (abreEditor(propriedade)) {
        atualiza(selecionado_.nome);
    }
}

bool SuperficieDesenho::abreEditor(int propriedade) {
    const qint64 id = selecionado_.id;
    switch (propriedade) {
    case 35:
        return TFrmSQL::edita(banco_, id, propriedade, this);
    case 37:
        return TFrmEditor::edita(banco_, id, propriedade, this);
    case TFrmMasterDetail::CamposMestre:
    case TFrmMasterDetail::CamposLigados:
        return TFrmMasterDetail::edita(banco_, id, propriedade, this);
    default:
        // Every other property goes to the generic value editor.
        return TFrmValPropriedade::edita(banco_, id, propriedade, this);
    }
}

void SuperficieDesenho::editaFonte() {
    const qint64 id = selecionado_.id;
    const std::optional<QByteArray> nome = comandos_.valor(id, 17);
    const std::optional<QByteArray> tamanho = comandos_.valor(id, 18);
    const std::optional<QByteArray> cor = comandos_.valor(id, 45);
    // Without a stored name the object keeps its container's font unless a family is picked.
    QFont fonte(nome ? QString::fromUtf8(*nome).trimmed() : QString(),
                tamanho ? QString::fromUtf8(*tamanho).trimmed().toInt() : 10);
    fonte.setBold(verdadeiro(comandos_.valor(id, 15)));
    fonte.setItalic(verdadeiro(comandos_.valor(id, 16)));
    fonte.setUnderline(verdadeiro(comandos_.valor(id, 19)));
    DialogoFonte dialogo(this);
    dialogo.define(fonte,
                   cor ? ReportProperties::colorFromStored(cor->trimmed().toLongLong()) : QColor(Qt::black));
    if (UiService::instance().executaModal(dialogo) != QDialog::Accepted)
        return;
    const QFont escolhida = dialogo.fonte();
    // The five style values are written every time, but the family only when one was chosen, so an
    // empty family keeps the stored one.
    QList<std::pair<int, QByteArray>> linhas = {
        {15, flag(escolhida.bold())},
        {16, flag(escolhida.italic())},
        {19, flag(escolhida.underline())},
        {18, QByteArray::number(escolhida.pointSize())},
        {45, QByteArray::number(ReportProperties::storedFromColor(dialogo.cor()))}};
    if (!escolhida.family().isEmpty())
        linhas.append({17, escolhida.family().toUtf8()});
    // All the rows go in one call to gravaPropriedades.
    comandos_.gravaPropriedades(id, linhas);
    atualiza(selecionado_.nome);
}

void SuperficieDesenho::editaFigura(int propriedade) {
    UiService& ui = UiService::instance();
    const auto arquivo = ui.abrirArquivo(
        QString(), QStringLiteral("JPEG Image File (*.jpg)|*.jpg|JPEG Image File (*.jpeg)|*.jpeg"),
        DM1::Caminho);
    if (!arquivo || arquivo->isEmpty())
        return;
    const QString extensao = QFileInfo(*arquivo).suffix().toLower();
    QFile leitura(*arquivo);
    QByteArray bytes;
    // The file is read only when its extension is jpg or jpeg; any other file leaves the bytes
    // empty, and the check below then fails.
    if ((extensao == QStringLiteral("jpg") || extensao == QStringLiteral("jpeg")) &&
        leitura.open(QIODevice::ReadOnly))
        bytes = leitura.readAll();
    // Named so is not enough: the picture must be one.
    if (QImage::fromData(bytes, "JPEG").isNull()) {
        ui.informacao(QStringLiteral("Somente imagens no formato \"jpg\" ou \"jpeg\" são suportadas!"));
        return;
    }
    gravaEdicao(propriedade, bytes);
}

void SuperficieDesenho::editaArquivo() {
    const auto arquivo = UiService::instance().abrirArquivo(
        QStringLiteral("Localizar relatório"), QStringLiteral("Arquivos de relatório|*.rpt"), DM1::Caminho);
    // The chosen path is stored as UTF-8 text in property 50.
    if (arquivo && !arquivo->isEmpty())
        gravaEdicao(50, arquivo->toUtf8());
}

void SuperficieDesenho::gravaEdicao(int propriedade, const QByteArray& valor) {
    // One property is stored, then the page is redrawn with the object kept selected.
    comandos_.gravaPropriedades(selecionado_.id, {{propriedade, valor}});
    atualiza(selecionado_.nome);
}

void SuperficieDesenho::ExcluiPropriedade() {
    const int propriedade = propriedadeAtual();
    if (!selecionado_.existe() || propriedade < 0)
        return;
    // Only the stored value is removed; the grid row stays, since the list comes from the
    // properties of the object's type.
    comandos_.excluiPropriedade(selecionado_.id, propriedade);
    atualiza(selecionado_.nome);
}
