/*
 * Edits a SQL text property of a report object, runs the query into a grid, stores the text and
 * copies it with its parameters expanded. The constructor loads the stored text into the editor
 * and clears its modified flag. ExecutarClick validates the lines, expands the parameters and has
 * mostraLinhas fill the model that DBGrid1 shows. Each outcome is prepended to Memo1 through
 * anota. SalvarClick writes the raw text through ObjetoRelatorio::grava and sets gravou_, which
 * edita returns after the modal run.
 */
#include "reports/designer/FrmSQL.h"

#include "core/app/Parametros.h"
#include "core/base/AppError.h"
#include "core/base/DM1.h"
#include "core/base/ValueText.h"
#include "core/data/ConsultaLeitura.h"
#include "core/data/Database.h"
#include "core/ui/EditorSql.h"
#include "core/ui/UiService.h"
#include "reports/designer/ObjetoRelatorio.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Every CR is removed before splitting on LF. For example, "a\r\nb" gives ["a","b"], and a
// trailing newline gives a last empty line.
QStringList linhasDe(const QString& texto) {
    QString sql = texto;
    sql.remove(QLatin1Char('\r'));
    return sql.split(QLatin1Char('\n'));
}

// A cell on one line: the grid cuts it where the column ends.
QString celula(const QVariant& valor) {
    QString texto = ValueText::of(valor);
    // CRLF is replaced before the single characters so that it becomes one space, not two:
    // "a\r\nb" gives "a b".
    texto.replace(QLatin1String("\r\n"), QLatin1String(" "));
    texto.replace(QLatin1Char('\n'), QLatin1Char(' '));
    texto.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return texto;
}

} // namespace

TFrmSQL::TFrmSQL(Database& banco, qint64 idObjeto, int idTipoPropriedade, QWidget* parent)
    : QDialog(parent), banco_(banco), objeto_(std::make_unique<ObjetoRelatorio>(banco, idObjeto)),
      tipo_(idTipoPropriedade), linhas_(new QStandardItemModel(this)) {
    monta();
    DBAdvMemo1->setPlainText(objeto_->texto(tipo_));
    // Loading the text must not count as an edit, so the flag is cleared after setPlainText.
    DBAdvMemo1->setModificado(false);
}

TFrmSQL::~TFrmSQL() = default;

bool TFrmSQL::edita(Database& banco, qint64 idObjeto, int idTipoPropriedade, QWidget* parent) {
    // The window lives on the stack, and gravou() is read after executaModal returns.
    TFrmSQL janela(banco, idObjeto, idTipoPropriedade, parent);
    UiService::instance().executaModal(janela);
    return janela.gravou();
}

// Parented to the dialog, which owns and frees each action.
QAction* TFrmSQL::acao(const QString& nome, const QString& texto) {
    auto* a = new QAction(texto, this);
    a->setObjectName(nome);
    return a;
}

void TFrmSQL::monta() {
    setObjectName(QStringLiteral("FrmSQL"));
    setWindowTitle(QStringLiteral("SQL"));
    DBAdvMemo1 = new EditorSql(this);
    DBAdvMemo1->setObjectName(QStringLiteral("DBAdvMemo1"));
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(linhas_);
    // The grid is read-only and does not wrap. Each row is one line high (font height plus 6 px),
    // which matches the one-line cells that celula builds.
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setWordWrap(false);
    DBGrid1->setTextElideMode(Qt::ElideRight);
    DBGrid1->verticalHeader()->setDefaultSectionSize(DBGrid1->fontMetrics().height() + 6);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);

    ToolButton1 = acao(QStringLiteral("ToolButton1"), QStringLiteral("     Excutar [F9]    "));
    ToolButton2 = acao(QStringLiteral("ToolButton2"), QStringLiteral("Salvar"));
    ToolButton3 = acao(QStringLiteral("ToolButton3"), QStringLiteral("ClipBoard"));
    ToolButton4 = acao(QStringLiteral("ToolButton4"), QStringLiteral("Sair"));
    Executar1 = acao(QStringLiteral("Executar1"), QStringLiteral("Executar"));
    Executar1->setShortcut(Qt::Key_F9);
    Salvar1 = acao(QStringLiteral("Salvar1"), QStringLiteral("Salvar"));
    Salvar1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    Sair1 = acao(QStringLiteral("Sair1"), QStringLiteral("Sair"));
    // The toolbar and the menu share the slots. Only the menu actions carry the shortcuts: F9 on
    // Executar1 and Ctrl+S on Salvar1.
    for (QAction* a : {ToolButton1, Executar1})
        connect(a, &QAction::triggered, this, &TFrmSQL::ExecutarClick);
    for (QAction* a : {ToolButton2, Salvar1})
        connect(a, &QAction::triggered, this, &TFrmSQL::SalvarClick);
    connect(ToolButton3, &QAction::triggered, this, &TFrmSQL::ClipBoardClick);
    for (QAction* a : {ToolButton4, Sair1})
        connect(a, &QAction::triggered, this, &TFrmSQL::reject);

    auto* menu = new QMenuBar(this);
    QMenu* consulta = menu->addMenu(QStringLiteral("Consulta"));
    consulta->addActions({Executar1, Salvar1, Sair1});
    auto* barra = new QToolBar(this);
    barra->setToolButtonStyle(Qt::ToolButtonTextOnly);
    barra->addActions({ToolButton1, ToolButton2, ToolButton3, ToolButton4});
    auto* divisao = new QSplitter(Qt::Vertical, this);
    divisao->addWidget(DBAdvMemo1);
    divisao->addWidget(DBGrid1);
    divisao->addWidget(Memo1);
    // The splitter shares its height 3:3:1 among the editor, the grid and the messages.
    divisao->setStretchFactor(0, 3);
    divisao->setStretchFactor(1, 3);
    divisao->setStretchFactor(2, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(menu);
    layout->addWidget(barra);
    layout->addWidget(divisao);
    resize(760, 560);
}

// Only what the validation takes runs.
void TFrmSQL::ExecutarClick() {
    // Validation and expansion both work on the lines left after removing CR.
    const QStringList linhas = linhasDe(DBAdvMemo1->toPlainText());
    if (!FuncDB::ValidaConsulta(linhas)) {
        UiService::instance().informacao(QStringLiteral("Erro ao validar a consulta!"));
        return;
    }
    // A prompt the user cancels leaves an empty statement, which runs and says why it cannot.
    const QStringList expandido = FuncDB::SubstituiParametros(linhas, false);
    try {
        const int lidas = mostraLinhas(expandido.join(QLatin1Char('\n')));
        anota(QStringLiteral("Comando executado com sucesso. ") + QString::number(lidas) +
              QStringLiteral(" registros retornados."));
    } catch (const AppError& erro) {
        // Part of a result would pass for the whole of it.
        linhas_->clear();
        anota(erro.message());
    }
}

int TFrmSQL::mostraLinhas(const QString& sql) {
    // The model is cleared first, so the columns of an earlier result do not stay when the new
    // query has fewer.
    linhas_->clear();
    ConsultaLeitura consulta(banco_.leitura(), sql, ConsultaLeitura::Comandos::SoConsultas);
    QStringList titulos;
    for (const CampoTabela& campo : consulta.campos())
        titulos << campo.nome;
    // The headers are set from the query's fields before any row is read, so a query with no rows
    // still shows its columns and returns 0.
    linhas_->setColumnCount(int(titulos.size()));
    linhas_->setHorizontalHeaderLabels(titulos);
    int lidas = 0;
    while (consulta.proxima()) {
        QList<QStandardItem*> itens;
        for (const QVariant& valor : consulta.linha())
            itens << new QStandardItem(celula(valor));
        // Each row is appended as soon as it is read. That is why the catch in ExecutarClick
        // clears the model when a later row fails.
        linhas_->appendRow(itens);
        ++lidas;
    }
    return lidas;
}

void TFrmSQL::anota(const QString& mensagem) {
    const QString anteriores = Memo1->toPlainText();
    // The newest message goes on top with a blank line under it. After two runs the memo reads
    // "msg2\n\nmsg1\n\n".
    Memo1->setPlainText(mensagem + QLatin1Char('\n') + QLatin1Char('\n') + anteriores);
}

void TFrmSQL::SalvarClick() {
    // The text is stored as typed, unexpanded, and an empty text is stored as well.
    objeto_->grava(tipo_, DBAdvMemo1->toPlainText().toUtf8());
    DBAdvMemo1->setModificado(false);
    // gravou_ stays true even if the dialog is left with Sair afterwards, so the caller still
    // rebuilds.
    gravou_ = true;
    UiService::instance().informacao(QStringLiteral("Consulta salva com sucesso."));
}

void TFrmSQL::ClipBoardClick() {
    const QString texto = DBAdvMemo1->toPlainText();
    if (texto.trimmed().isEmpty()) {
        UiService::instance().informacao(QStringLiteral("A consulta ainda não foi gerada!"));
        return;
    }
    // The start date in DM1 is cleared before expanding here; ExecutarClick does not clear it.
    DM1::DataInicial = QDateTime();
    const QStringList expandido = FuncDB::SubstituiParametros(linhasDe(texto), false);
    // An empty expansion leaves the clipboard as it was.
    if (!expandido.isEmpty())
        QGuiApplication::clipboard()->setText(expandido.join(QLatin1Char('\n')));
}

void TFrmSQL::keyPressEvent(QKeyEvent* event) {
    // Escape counts when no modifier other than the keypad one is held. If the editor's
    // fechaDialogos returns true, the dialog stays open. The early return keeps QDialog from
    // handling Escape a second time.
    if (event->key() == Qt::Key_Escape && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (!DBAdvMemo1->fechaDialogos())
            reject();
        return;
    }
    QDialog::keyPressEvent(event);
}
