/*
 * Runs the editor dialog for one text property of one report object. The constructor builds the
 * actions, menus and toolbar, loads the stored value into RichEdit1, fills "Auto texto" with the
 * report query's field names, and then syncs the toolbar with the cursor. Formatting commands
 * merge a character format through aplica, and atualizaBarra mirrors the cursor's format back into
 * the combos and checkable actions after each format or cursor change. SalvarClick writes the
 * database and sets gravou_, which edita returns once the modal run ends. abre and SalvarcomoClick
 * move the text to and from files and never touch the database.
 */
#include "reports/designer/FrmEditor.h"

#include "core/base/DM1.h"
#include "core/base/Win1252.h"
#include "core/richtext/RtfReader.h"
#include "core/richtext/RtfWriter.h"
#include "core/ui/UiService.h"
#include "reports/designer/CamposConsulta.h"
#include "reports/designer/EditorRichText.h"
#include "reports/designer/LocalizarTexto.h"
#include "reports/designer/ObjetoRelatorio.h"

#include <QActionGroup>
#include <QColorDialog>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QMenuBar>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Sizes offered by ComboBox2; because the combo is editable, other sizes can be typed, and its
// handler drops anything that is not a positive number.
const QStringList tamanhos = {
    QStringLiteral("8"),  QStringLiteral("10"), QStringLiteral("12"), QStringLiteral("14"),
    QStringLiteral("16"), QStringLiteral("18"), QStringLiteral("20"), QStringLiteral("22"),
    QStringLiteral("24"), QStringLiteral("28"), QStringLiteral("32"), QStringLiteral("38"),
    QStringLiteral("42"), QStringLiteral("48"), QStringLiteral("56"), QStringLiteral("72")};

// Text files come as UTF-8 or, failing that, as Windows-1252.
QString textoDeArquivo(const QByteArray& bytes) {
    // Invalid UTF-8 bytes decode to replacement characters, so re-encoding no longer matches the
    // input. For example, a lone 0xE9 comes back as three bytes, which sends the file to
    // Windows-1252.
    const QString utf8 = QString::fromUtf8(bytes);
    return utf8.toUtf8() == bytes ? utf8 : Win1252::toUnicode(bytes);
}

} // namespace

// The order matters: carrega needs RichEdit1 and Salvar1 from monta, preencheAutoTexto needs
// Autotexto1, and atualizaBarra runs last so the toolbar shows the loaded text's format.
TFrmEditor::TFrmEditor(Database& banco, qint64 idObjeto, int idTipoPropriedade, QWidget* parent)
    : QDialog(parent), banco_(banco), objeto_(std::make_unique<ObjetoRelatorio>(banco, idObjeto)),
      tipo_(idTipoPropriedade) {
    monta();
    carrega();
    preencheAutoTexto();
    atualizaBarra();
    RichEdit1->setFocus();
}

TFrmEditor::~TFrmEditor() = default;

// The dialog lives on the stack for the modal run. The result is true if SalvarClick ran at least
// once, even if later edits were closed without saving.
bool TFrmEditor::edita(Database& banco, qint64 idObjeto, int idTipoPropriedade, QWidget* parent) {
    TFrmEditor janela(banco, idObjeto, idTipoPropriedade, parent);
    UiService::instance().executaModal(janela);
    return janela.gravou();
}

// Actions are parented to the dialog, so they are destroyed with it.
QAction* TFrmEditor::acao(const QString& nome, const QString& texto, bool marcavel) {
    auto* a = new QAction(texto, this);
    a->setObjectName(nome);
    a->setCheckable(marcavel);
    return a;
}

void TFrmEditor::monta() {
    setObjectName(QStringLiteral("FrmEditor"));
    setWindowTitle(QStringLiteral("Editor de Textos"));
    RichEdit1 = new EditorRichText(this);
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    RichEdit1->setAcceptRichText(true);
    RichEdit1->setContextMenuPolicy(Qt::CustomContextMenu);

    Abrir1 = acao(QStringLiteral("Abrir1"), QStringLiteral("Abrir"));
    Salvar1 = acao(QStringLiteral("Salvar1"), QStringLiteral("Salvar"));
    Salvar1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    Salvarcomo1 = acao(QStringLiteral("Salvarcomo1"), QStringLiteral("Salvar como"));
    Sair1 = acao(QStringLiteral("Sair1"), QStringLiteral("Sair"));
    Copiar1 = acao(QStringLiteral("Copiar1"), QStringLiteral("Copiar"));
    Copiar1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    Colar1 = acao(QStringLiteral("Colar1"), QStringLiteral("Colar"));
    Colar1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
    Localizar1 = acao(QStringLiteral("Localizar1"), QStringLiteral("Localizar"));
    Localizar1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    Selecionartudo1 = acao(QStringLiteral("Selecionartudo1"), QStringLiteral("Selecionar tudo"));
    Selecionartudo1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    Negrito1 = acao(QStringLiteral("Negrito1"), QStringLiteral("N"), true);
    Italico1 = acao(QStringLiteral("Italico1"), QStringLiteral("I"), true);
    Sublinhado1 = acao(QStringLiteral("Sublinhado1"), QStringLiteral("S"), true);
    Esquerda1 = acao(QStringLiteral("Esquerda1"), QStringLiteral("Esquerda"), true);
    Centro1 = acao(QStringLiteral("Centro1"), QStringLiteral("Centro"), true);
    Direita1 = acao(QStringLiteral("Direita1"), QStringLiteral("Direita"), true);
    // A QActionGroup is exclusive by default, so checking one alignment unchecks the other two.
    auto* alinhamentos = new QActionGroup(this);
    for (QAction* a : {Esquerda1, Centro1, Direita1})
        alinhamentos->addAction(a);
    Cor1 = acao(QStringLiteral("Cor1"), QStringLiteral("Cor"));

    // The layout must exist before montaMenus, which casts layout() to set the menu bar.
    auto* layout = new QVBoxLayout(this);
    montaMenus();
    layout->addWidget(montaBarra());
    layout->addWidget(RichEdit1);
    resize(760, 520);

    connect(Abrir1, &QAction::triggered, this, &TFrmEditor::AbrirClick);
    connect(Salvar1, &QAction::triggered, this, &TFrmEditor::SalvarClick);
    connect(Salvarcomo1, &QAction::triggered, this, &TFrmEditor::SalvarcomoClick);
    // Sair just rejects, and anything not saved with Salvar is dropped.
    connect(Sair1, &QAction::triggered, this, &TFrmEditor::reject);
    connect(Copiar1, &QAction::triggered, RichEdit1, &QTextEdit::copy);
    connect(Colar1, &QAction::triggered, RichEdit1, &QTextEdit::paste);
    connect(Localizar1, &QAction::triggered, this, &TFrmEditor::LocalizarClick);
    connect(Selecionartudo1, &QAction::triggered, RichEdit1, &QTextEdit::selectAll);
    // triggered carries the action's new checked state, so the same handler turns bold on or off.
    connect(Negrito1, &QAction::triggered, this, [this](bool marcado) {
        QTextCharFormat formato;
        formato.setFontWeight(marcado ? QFont::Bold : QFont::Normal);
        aplica(formato);
    });
    connect(Italico1, &QAction::triggered, this, [this](bool marcado) {
        QTextCharFormat formato;
        formato.setFontItalic(marcado);
        aplica(formato);
    });
    connect(Sublinhado1, &QAction::triggered, this, [this](bool marcado) {
        QTextCharFormat formato;
        formato.setFontUnderline(marcado);
        aplica(formato);
    });
    connect(Esquerda1, &QAction::triggered, this, [this] { alinha(Qt::AlignLeft); });
    connect(Centro1, &QAction::triggered, this, [this] { alinha(Qt::AlignHCenter); });
    connect(Direita1, &QAction::triggered, this, [this] { alinha(Qt::AlignRight); });
    connect(Cor1, &QAction::triggered, this, &TFrmEditor::escolheCor);
    // Both signals are needed: moving into another paragraph can change the alignment without
    // changing the character format.
    connect(RichEdit1, &QTextEdit::currentCharFormatChanged, this, &TFrmEditor::atualizaBarra);
    connect(RichEdit1, &QTextEdit::cursorPositionChanged, this, &TFrmEditor::atualizaBarra);
    // Salvar is enabled only while the document is modified; carrega, abre and SalvarClick clear
    // that flag.
    connect(RichEdit1->document(), &QTextDocument::modificationChanged, Salvar1, &QAction::setEnabled);
    // The context menu offers only the three alignment actions.
    connect(RichEdit1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& ponto) { PopupMenu1->popup(RichEdit1->mapToGlobal(ponto)); });
}

void TFrmEditor::montaMenus() {
    auto* barra = new QMenuBar(this);
    barra->addMenu(QStringLiteral("Arquivo"))->addActions({Abrir1, Salvar1, Salvarcomo1, Sair1});
    barra->addMenu(QStringLiteral("Editar"))->addActions({Copiar1, Colar1, Localizar1, Selecionartudo1});
    Autotexto1 = barra->addMenu(QStringLiteral("Inserir"))->addMenu(QStringLiteral("Auto texto"));
    Autotexto1->setObjectName(QStringLiteral("Autotexto1"));
    QMenu* justificar = barra->addMenu(QStringLiteral("Formatar"))->addMenu(QStringLiteral("Justificar"));
    justificar->addActions({Esquerda1, Centro1, Direita1});
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->addActions({Esquerda1, Centro1, Direita1});
    // This relies on layout() being the QVBoxLayout created in monta.
    static_cast<QVBoxLayout*>(layout())->setMenuBar(barra);
}

QWidget* TFrmEditor::montaBarra() {
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setToolTip(QStringLiteral("Fonte"));
    ComboBox1->setEditable(true);
    // With NoInsert, a typed font or size is applied through textActivated but never added to the
    // list.
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->addItems(QFontDatabase::families());
    ComboBox1->setMinimumWidth(180);
    ComboBox2 = new QComboBox(this);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->setEditable(true);
    ComboBox2->setInsertPolicy(QComboBox::NoInsert);
    ComboBox2->addItems(tamanhos);
    ComboBox2->setCurrentText(QStringLiteral("10"));
    connect(ComboBox1, &QComboBox::textActivated, this, [this](const QString& fonte) {
        QTextCharFormat formato;
        formato.setFontFamilies({fonte});
        aplica(formato);
    });
    connect(ComboBox2, &QComboBox::textActivated, this, [this](const QString& tamanho) {
        bool numero = false;
        const double pontos = tamanho.toDouble(&numero);
        // Input such as "abc" or "0" leaves the text unchanged.
        if (!numero || pontos <= 0)
            return;
        QTextCharFormat formato;
        formato.setFontPointSize(pontos);
        aplica(formato);
    });

    auto* barra = new QToolBar(this);
    barra->setToolButtonStyle(Qt::ToolButtonTextOnly);
    barra->addActions({Abrir1, Salvar1});
    barra->addSeparator();
    barra->addActions({Negrito1, Italico1, Sublinhado1});
    barra->addSeparator();
    barra->addActions({Esquerda1, Centro1, Direita1, Cor1});
    barra->addSeparator();
    barra->addWidget(ComboBox1);
    barra->addWidget(ComboBox2);
    barra->addAction(Localizar1);
    return barra;
}

// The stored text: rich text when it is rich text, plain text otherwise.
void TFrmEditor::carrega() {
    // Text without a size of its own is of size 10, the size list's first choice after 8.
    QFont padrao = RichEdit1->document()->defaultFont();
    padrao.setPointSize(10);
    RichEdit1->document()->setDefaultFont(padrao);
    // The content decides the format, not the object's type: a stored value that is RTF loads as
    // rich text, and anything else is read as UTF-8 with no Windows-1252 fallback.
    const QByteArray valor = objeto_->valor(tipo_);
    if (RtfReader::isRtf(valor))
        RtfReader::read(valor, *RichEdit1->document());
    else
        RichEdit1->setPlainText(QString::fromUtf8(valor));
    RichEdit1->document()->setModified(false);
    // This is set explicitly because modificationChanged fires only when the flag changes, and
    // actions start out enabled.
    Salvar1->setEnabled(false);
}

void TFrmEditor::preencheAutoTexto() {
    // Clearing first keeps a repeated call from duplicating entries; with no query, the menu stays
    // empty.
    Autotexto1->clear();
    const QString sql = objeto_->sqlRelatorio();
    if (sql.trimmed().isEmpty())
        return;
    for (const QString& campo : CamposConsulta::nomesOuAviso(banco_, sql)) {
        // The field name is wrapped in angle brackets, so a field "A&B" shows as "<A&&B>" in the
        // menu but inserts "<A&B>".
        const QString marca = QLatin1Char('<') + campo + QLatin1Char('>');
        // "&" would mark a shortcut letter in the entry's caption.
        QAction* entrada =
            Autotexto1->addAction(QString(marca).replace(QLatin1Char('&'), QLatin1String("&&")));
        // marca is captured by value, so each entry inserts its own mark.
        connect(entrada, &QAction::triggered, this, [this, marca] { RichEdit1->insertPlainText(marca); });
    }
}

void TFrmEditor::atualizaBarra() {
    const QTextCharFormat formato = RichEdit1->currentCharFormat();
    const QFont fonte = formato.font();
    // The blockers keep the combos' signals quiet while they are set from the cursor's format.
    const QSignalBlocker bloqueio1(ComboBox1);
    const QSignalBlocker bloqueio2(ComboBox2);
    ComboBox1->setCurrentText(fonte.family());
    // For example, 10.5 points shows as "10.5" and 10 points as "10".
    ComboBox2->setCurrentText(QString::number(fonte.pointSizeF()));
    Negrito1->setChecked(fonte.bold());
    Italico1->setChecked(fonte.italic());
    Sublinhado1->setChecked(fonte.underline());
    const Qt::Alignment alinhamento = RichEdit1->alignment() & Qt::AlignHorizontal_Mask;
    Centro1->setChecked(alinhamento == Qt::AlignHCenter);
    Direita1->setChecked(alinhamento == Qt::AlignRight);
    // Left is checked whenever neither centre nor right is, so justified text also shows as left.
    Esquerda1->setChecked(!Centro1->isChecked() && !Direita1->isChecked());
}

void TFrmEditor::aplica(const QTextCharFormat& formato) {
    // Only the properties set in formato are merged, and focus goes back to the text after a
    // toolbar or combo click.
    RichEdit1->mergeCurrentCharFormat(formato);
    RichEdit1->setFocus();
}

void TFrmEditor::alinha(Qt::Alignment alinhamento) {
    // atualizaBarra is called directly because a change of alignment moves neither the cursor nor
    // the character format.
    RichEdit1->setAlignment(alinhamento);
    atualizaBarra();
}

void TFrmEditor::escolheCor() {
    QColorDialog Caixa(RichEdit1->textColor(), this);
    Caixa.setObjectName(QStringLiteral("Caixa"));
    if (UiService::instance().executaModal(Caixa) != QDialog::Accepted)
        return;
    QTextCharFormat formato;
    // If the dialog reports no valid selected colour, the colour it currently shows is used
    // instead.
    formato.setForeground(Caixa.selectedColor().isValid() ? Caixa.selectedColor() : Caixa.currentColor());
    aplica(formato);
}

void TFrmEditor::AbrirClick() {
    const auto arquivo = UiService::instance().abrirArquivo(
        QStringLiteral("Abrir"),
        QStringLiteral("Arquivos Rich Text Format|*.rtf|Arquivos do Word|*.doc|Arquivos texto|*.txt "),
        DM1::Caminho);
    if (arquivo)
        abre(*arquivo);
}

// A failed open reports the file's path and leaves the current text untouched.
bool TFrmEditor::abre(const QString& arquivo) {
    QFile entrada(arquivo);
    if (!entrada.open(QIODevice::ReadOnly)) {
        UiService::instance().informacao(QStringLiteral("Não foi possível abrir o arquivo ") + arquivo +
                                         QLatin1Char('.'));
        return false;
    }
    const QByteArray bytes = entrada.readAll();
    // A ".txt" suffix decides by name alone; any other file must pass the content check, so a
    // ".doc" that is really RTF still loads.
    if (QFileInfo(arquivo).suffix().compare(QLatin1String("txt"), Qt::CaseInsensitive) == 0) {
        RichEdit1->setPlainText(textoDeArquivo(bytes));
    } else if (!RtfReader::isRtf(bytes)) {
        // A document of a word processor in its own format would show as rubbish.
        UiService::instance().informacao(QStringLiteral("O arquivo não está no formato RTF!"));
        return false;
    } else {
        RtfReader::read(bytes, *RichEdit1->document());
    }
    // The loaded text counts as unmodified, so Salvar stays disabled and nothing reaches the
    // database until the user edits it.
    RichEdit1->document()->setModified(false);
    atualizaBarra();
    return true;
}

// Always writes RTF, whatever the object's type. It does not touch the database or the modified
// flag.
void TFrmEditor::SalvarcomoClick() {
    auto arquivo = UiService::instance().salvarArquivo(
        QStringLiteral("Salvar modelo"), QStringLiteral("Arquivos RTF|*.rtf"), DM1::Caminho, {});
    if (!arquivo)
        return;
    // For example, "modelo" becomes "modelo.rtf", while "modelo.txt" keeps its suffix but still
    // holds RTF.
    if (QFileInfo(*arquivo).suffix().isEmpty())
        *arquivo += QStringLiteral(".rtf");
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves an existing file as it was.
    QSaveFile saida(*arquivo);
    if (!saida.open(QIODevice::WriteOnly) || saida.write(RtfWriter::write(*RichEdit1->document())) < 0 ||
        !saida.commit())
        UiService::instance().informacao(QStringLiteral("Não foi possível gravar o arquivo ") + *arquivo +
                                         QLatin1Char('.'));
}

// A memo keeps only the plain text; a rich text keeps its formatting.
void TFrmEditor::SalvarClick() {
    // tipo() is the object's kind, which picks the encoding; tipo_ is the property the value is
    // written to.
    const QByteArray valor = objeto_->tipo() == TipoRichText ? RtfWriter::write(*RichEdit1->document())
                                                             : RichEdit1->toPlainText().toUtf8();
    objeto_->grava(tipo_, valor);
    gravou_ = true;
    // Clearing the flag disables Salvar until the next edit.
    RichEdit1->document()->setModified(false);
}

void TFrmEditor::LocalizarClick() {
    // The find window is created on first use and reused afterwards.
    if (!localizar_)
        localizar_ = new LocalizarTexto(*RichEdit1);
    localizar_->show();
    localizar_->raise();
}
