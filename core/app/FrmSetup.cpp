/*
 * Settings dialog with five tabs: organisation row, database connection, automatic backup, general
 * options, and report header, footer and coat of arms. FormShow fills the boxes from DM1's session
 * fields and from DM's TConfiguracoes row, reopening the row when needed. Confirma first tries a
 * changed connection through conecta, validates every tab, and writes the row with an audit entry
 * in one transaction. Only then does it copy the boxes into the session and the settings file and
 * reconnect. Header and footer bytes live in cabecalho_ and rodape_, shared by one rich-text
 * editor, and done drops unsaved row changes.
 */
#include "core/app/FrmSetup.h"

#include "core/app/Aplicacao.h"
#include "core/app/DM.h"
#include "core/app/FuncDB.h"
#include "core/base/AppError.h"
#include "core/base/DM1.h"
#include "core/base/Funcoes.h"
#include "core/base/IniFile.h"
#include "core/base/Seguranca.h"
#include "core/base/Win1252.h"
#include "core/data/RecordEditor.h"
#include "core/data/Transaction.h"
#include "core/dialogs/FrmLoc.h"
#include "core/richtext/RtfReader.h"
#include "core/richtext/RtfWriter.h"
#include "core/security/Acesso.h"
#include "core/ui/ComboSoLista.h"
#include "core/ui/DialogoPadrao.h"
#include "core/ui/FieldBinder.h"
#include "core/ui/HeadingPanel.h"
#include "core/ui/Icones.h"
#include "core/ui/KeyNavigation.h"
#include "core/ui/UiService.h"
#include "core/ui/WindowRegistry.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString config = QStringLiteral("Config");
// validaCabecalho requires both markers as visible header text and inserts whichever is missing.
const QString marcaNome = QStringLiteral("<NomeInstituicao>");
const QString marcaCnpj = QStringLiteral("<CNPJInstituicao>");

// The fleet program has neither payables nor outgoing values; the asset register has its own check
// boxes and keeps a money precision of 0.
bool armazem() {
    // True for every module except these two, so any other module code gets the payables and
    // outgoing-value boxes.
    return DM1::Modulo != QStringLiteral("TAVON") && DM1::Modulo != QStringLiteral("VARUDEVUVU");
}
bool patrimonio() {
    return DM1::Modulo == QStringLiteral("VARUDEVUVU");
}

// A maximo of 0 or less keeps QLineEdit's default length limit.
QLineEdit* caixa(QWidget* pai, const QString& nome, int maximo = 0) {
    auto* campo = new QLineEdit(pai);
    campo->setObjectName(nome);
    if (maximo > 0)
        campo->setMaxLength(maximo);
    return campo;
}

QCheckBox* marca(QWidget* pai, const QString& nome, const QString& texto) {
    auto* campo = new QCheckBox(texto, pai);
    campo->setObjectName(nome);
    return campo;
}

QComboBox* lista(QWidget* pai, const QString& nome, const QStringList& itens) {
    auto* campo = new QComboBox(pai);
    campo->setObjectName(nome);
    campo->addItems(itens);
    return campo;
}

// The pair has no parent until a layout row adopts it; zero margins keep the box aligned with the
// form's other fields.
QWidget* comBotao(QLineEdit* campo, QPushButton* botao) {
    auto* par = new QWidget;
    auto* layout = new QHBoxLayout(par);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(campo, 1);
    layout->addWidget(botao);
    return par;
}

QString aparado(const QLineEdit* campo) {
    return campo->text().trimmed();
}

// A masked box stores what it shows, literals included, once a digit was typed; an untouched mask is
// no value.
QString textoCampo(const QLineEdit* campo) {
    if (campo->inputMask().isEmpty())
        return campo->text();
    // For the CEP mask an untouched box shows "  .   -   " with no digit and gives an empty
    // string, while a filled "12.345-678" is kept with its dot and dash.
    return Funcoes::SoNumeros(campo->displayText()).isEmpty() ? QString() : campo->displayText().trimmed();
}

// What a reader of the rich text sees.
QString textoVisivel(const QByteArray& rtf) {
    // Bytes that are not RTF are read as Windows-1252, as mostraEditor shows them, so the marker
    // check tests what the editor displayed.
    if (!RtfReader::isRtf(rtf))
        return Win1252::toUnicode(rtf);
    QTextDocument documento;
    RtfReader::read(rtf, documento);
    return documento.toPlainText();
}

bool saida(QEvent* evento) {
    if (evento->type() != QEvent::FocusOut)
        return false;
    // Another window taking the focus (a message box) is not leaving the box.
    const Qt::FocusReason motivo = static_cast<QFocusEvent*>(evento)->reason();
    // Any other focus loss, such as Tab or a click elsewhere in the dialog, counts as leaving and
    // runs the exit checks in eventFilter.
    return motivo != Qt::ActiveWindowFocusReason && motivo != Qt::PopupFocusReason;
}

// The returned lambda copies the window pointer and the handler, so it stays valid after connect
// returns; each call runs the handler inside TAplicacao::protege for this window.
template <class Funcao> auto protegido(QObject* janela, Funcao funcao) {
    return [janela, funcao] { TAplicacao::protege(janela, funcao); };
}

} // namespace

TFrmSetup::TFrmSetup(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmSetup"));
    setWindowTitle(QStringLiteral("Configurações do sistema"));
    Panel1 = new HeadingPanel(QStringLiteral("Configurações do sistema"), this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // The Aba constants used with setCurrentIndex and widget() name tab positions, so the order of
    // these addTab calls must stay in step with them.
    PageControl1->addTab(montaInstituicao(), QStringLiteral("Instituição"));
    PageControl1->addTab(montaBanco(), QStringLiteral("Banco de dados"));
    PageControl1->addTab(montaBackup(), QStringLiteral("Backup"));
    PageControl1->addTab(montaGerais(), QStringLiteral("Configurações gerais"));
    PageControl1->addTab(montaRelatorios(), QStringLiteral("Relatórios"));
    Button1 = DialogoPadrao::botao(this, QStringLiteral("Button1"), QStringLiteral("Confirma"));
    Button2 = DialogoPadrao::botao(this, QStringLiteral("Button2"), QStringLiteral("Cancela"));

    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(Button1);
    botoes->addWidget(Button2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Panel1);
    layout->addWidget(PageControl1);
    layout->addLayout(botoes);
    // The dialog takes its layout's size and cannot be resized by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Keyboard navigation is installed only on the organisation and connection tabs.
    KeyNavigation::install(PageControl1->widget(AbaInstituicao));
    KeyNavigation::install(PageControl1->widget(AbaBanco));

    // Button3, the SpeedButtons and CheckBox1 exist only once the monta calls above have run, so
    // these connects must come after them.
    connect(Button1, &QPushButton::clicked, this, protegido(this, [this] { Button1Click(); }));
    connect(Button2, &QPushButton::clicked, this, protegido(this, [this] { Button2Click(); }));
    connect(Button3, &QPushButton::clicked, this, protegido(this, [this] { Button3Click(); }));
    connect(SpeedButton1, &QPushButton::clicked, this, protegido(this, [this] { SpeedButton1Click(); }));
    connect(SpeedButton2, &QPushButton::clicked, this, protegido(this, [this] { SpeedButton2Click(); }));
    connect(SpeedButton3, &QPushButton::clicked, this, protegido(this, [this] { SpeedButton3Click(); }));
    connect(CheckBox1, &QCheckBox::clicked, this, [this] { CheckBox1Click(); });
    connect(ComboBox2, &QComboBox::activated, this, [this] { ComboBox2Change(); });
    // Each visit to the reports tab redraws the coat of arms scaled to the label and brings the
    // toolbar in line with the editor's cursor.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int aba) {
        if (aba == AbaRelatorios) {
            mostraBrasao();
            sincronizaBarra();
        }
    });
}

QWidget* TFrmSetup::montaInstituicao() {
    auto* pagina = new QWidget;
    pagina->setObjectName(QStringLiteral("TabSheet1"));
    DBEdit1 = caixa(pagina, QStringLiteral("DBEdit1"), 100);
    DBEdit2 = caixa(pagina, QStringLiteral("DBEdit2"), 18);
    DBEdit3 = caixa(pagina, QStringLiteral("DBEdit3"), 50);
    DBEdit4 = caixa(pagina, QStringLiteral("DBEdit4"), 10);
    DBEdit5 = caixa(pagina, QStringLiteral("DBEdit5"), 50);
    DBEdit6 = caixa(pagina, QStringLiteral("DBEdit6"), 20);
    Edit1 = caixa(pagina, QStringLiteral("Edit1"));
    DBEdit7 = caixa(pagina, QStringLiteral("DBEdit7"));
    DBEdit8 = caixa(pagina, QStringLiteral("DBEdit8"));
    DBEdit9 = caixa(pagina, QStringLiteral("DBEdit9"));
    DBEdit10 = caixa(pagina, QStringLiteral("DBEdit10"), 50);
    DBEdit11 = caixa(pagina, QStringLiteral("DBEdit11"), 50);
    // A space is each mask's blank character, so an untouched box shows only spaces and the
    // literals.
    DBEdit7->setInputMask(QStringLiteral("##.###-###; "));
    DBEdit8->setInputMask(QStringLiteral("(##) #### ####; "));
    DBEdit9->setInputMask(QStringLiteral("(##) #### ####; "));
    // Nothing is typed into the city box: eventFilter turns a printable key or Backspace into the
    // city search, and codCidade_ holds the stored value.
    Edit1->setReadOnly(true);
    Edit1->installEventFilter(this);
    // Pairs each box with its column of the settings row. carregaLinha, valida and gravaLinha all
    // walk this list, so a text field added here is loaded, checked and saved with the rest.
    camposTexto_ = {{DBEdit1, QStringLiteral("NOME")},     {DBEdit2, QStringLiteral("CNPJ")},
                    {DBEdit3, QStringLiteral("ENDERECO")}, {DBEdit4, QStringLiteral("NUMERO")},
                    {DBEdit5, QStringLiteral("BAIRRO")},   {DBEdit6, QStringLiteral("COMPLEMENTO")},
                    {DBEdit7, QStringLiteral("CEP")},      {DBEdit8, QStringLiteral("TELEFONE")},
                    {DBEdit9, QStringLiteral("FAX")},      {DBEdit10, QStringLiteral("EMAIL")},
                    {DBEdit11, QStringLiteral("SITE")}};
    for (const CampoTexto& campo : camposTexto_)
        if (campo.campo->inputMask().isEmpty())
            FieldBinder::trimOnLeave(campo.campo);
    // The filter lets eventFilter check and format the document number when the box loses focus.
    FieldBinder::digitsOnly(DBEdit2);
    DBEdit2->installEventFilter(this);

    auto* layout = new QFormLayout(pagina);
    layout->addRow(QStringLiteral("Nome:"), DBEdit1);
    layout->addRow(QStringLiteral("CNPJ \\ CPF:"), DBEdit2);
    layout->addRow(QStringLiteral("Endereço:"), DBEdit3);
    layout->addRow(QStringLiteral("Número:"), DBEdit4);
    layout->addRow(QStringLiteral("Bairro:"), DBEdit5);
    layout->addRow(QStringLiteral("Complemento:"), DBEdit6);
    layout->addRow(QStringLiteral("Cidade:"), Edit1);
    layout->addRow(QStringLiteral("CEP:"), DBEdit7);
    layout->addRow(QStringLiteral("Telefone:"), DBEdit8);
    layout->addRow(QStringLiteral("Fax:"), DBEdit9);
    layout->addRow(QStringLiteral("E-mail:"), DBEdit10);
    layout->addRow(QStringLiteral("Site:"), DBEdit11);
    return pagina;
}

QWidget* TFrmSetup::montaBanco() {
    auto* pagina = new QWidget;
    pagina->setObjectName(QStringLiteral("TabSheet2"));
    Edit2 = caixa(pagina, QStringLiteral("Edit2"));
    // Five digits cover every port number.
    Edit3 = caixa(pagina, QStringLiteral("Edit3"), 5);
    Edit4 = caixa(pagina, QStringLiteral("Edit4"));
    SpeedButton1 = DialogoPadrao::botao(pagina, QStringLiteral("SpeedButton1"), QStringLiteral("Localizar"));
    CheckBox1 = marca(pagina, QStringLiteral("CheckBox1"), QStringLiteral("Utilizar usuário e senha padrão"));
    Edit5 = caixa(pagina, QStringLiteral("Edit5"));
    Edit6 = caixa(pagina, QStringLiteral("Edit6"));
    Edit6->setEchoMode(QLineEdit::Password);
    Button3 = DialogoPadrao::botao(pagina, QStringLiteral("Button3"), QStringLiteral("Conectar"));
    FieldBinder::digitsOnly(Edit3);

    auto* layout = new QFormLayout(pagina);
    layout->addRow(QStringLiteral("Servidor:"), Edit2);
    layout->addRow(QStringLiteral("Porta:"), Edit3);
    layout->addRow(QStringLiteral("Banco de dados:"), comBotao(Edit4, SpeedButton1));
    layout->addRow(CheckBox1);
    layout->addRow(QStringLiteral("Usuário:"), Edit5);
    layout->addRow(QStringLiteral("Senha:"), Edit6);
    layout->addRow(Button3);
    return pagina;
}

QWidget* TFrmSetup::montaBackup() {
    auto* pagina = new QWidget;
    pagina->setObjectName(QStringLiteral("TabSheet3"));
    GroupBox1 = new QGroupBox(QStringLiteral(" Backup automático: "), pagina);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    CheckBox2 = marca(GroupBox1, QStringLiteral("CheckBox2"),
                      QStringLiteral("Ativar backup automático ao sair do sistema"));
    Edit7 = caixa(GroupBox1, QStringLiteral("Edit7"));
    SpeedButton2 =
        DialogoPadrao::botao(GroupBox1, QStringLiteral("SpeedButton2"), QStringLiteral("Localizar"));
    auto* grupo = new QFormLayout(GroupBox1);
    grupo->addRow(CheckBox2);
    grupo->addRow(QStringLiteral("Caminho:"), comBotao(Edit7, SpeedButton2));
    auto* layout = new QVBoxLayout(pagina);
    layout->addWidget(GroupBox1);
    layout->addStretch();
    return pagina;
}

QWidget* TFrmSetup::montaGerais() {
    auto* pagina = new QWidget;
    pagina->setObjectName(QStringLiteral("TabSheet4"));
    // Two digits at most; the filter runs DBEdit12Exit when focus leaves.
    DBEdit12 = caixa(pagina, QStringLiteral("DBEdit12"), 2);
    FieldBinder::digitsOnly(DBEdit12);
    DBEdit12->installEventFilter(this);
    ComboBox1 = lista(pagina, QStringLiteral("ComboBox1"),
                      {QStringLiteral("Código"), QStringLiteral("Código de barras"), QStringLiteral("Item")});
    ComboSoLista::instala(ComboBox1);
    CheckBox3 = marca(pagina, QStringLiteral("CheckBox3"), QStringLiteral("Exibir mensagens de erros"));
    CheckBox4 = marca(pagina, QStringLiteral("CheckBox4"),
                      QStringLiteral("Gerar contas a pagar para notas de entrada"));
    CheckBox5 = marca(pagina, QStringLiteral("CheckBox5"),
                      QStringLiteral("Permitir alteração no valor de saída de itens"));
    // Its text is chosen per module by aplicaVariante on every showing.
    CheckBox6 = marca(pagina, QStringLiteral("CheckBox6"), QString());
    CheckBox7 = marca(pagina, QStringLiteral("CheckBox7"),
                      QStringLiteral("Executar depreciação automática de roduvidiro ao logar no sistema"));
    auto* layout = new QFormLayout(pagina);
    layout->addRow(QStringLiteral("Casas decimais para valores monetários: "), DBEdit12);
    layout->addRow(QStringLiteral("Campo padrão para pesquisa de itens:"), ComboBox1);
    for (QCheckBox* check : {CheckBox3, CheckBox4, CheckBox5, CheckBox6, CheckBox7})
        layout->addRow(check);
    return pagina;
}

QToolButton* TFrmSetup::botaoFormato(const QString& nome, const QString& texto, const QString& dica,
                                     Icones::Icone icone, bool marcavel) {
    auto* botao = new QToolButton(ToolBar1);
    botao->setObjectName(nome);
    botao->setText(texto);
    botao->setToolTip(dica);
    botao->setCheckable(marcavel);
    // The picture in place of the letters, which stay when the theme has none.
    Icones::aplica(botao, icone, Qt::ToolButtonIconOnly);
    ToolBar1->addWidget(botao);
    return botao;
}

QWidget* TFrmSetup::montaRelatorios() {
    auto* pagina = new QWidget;
    pagina->setObjectName(QStringLiteral("TabSheet5"));
    GroupBox2 = new QGroupBox(QStringLiteral(" Cabeçalho / rodapé: "), pagina);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    ComboBox2 = lista(GroupBox2, QStringLiteral("ComboBox2"),
                      {QStringLiteral("Cabeçalho"), QStringLiteral("Rodapé")});
    ComboSoLista::instala(ComboBox2);
    ToolBar1 = new QToolBar(GroupBox2);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolButton1 = botaoFormato(QStringLiteral("ToolButton1"), QStringLiteral("N"), QStringLiteral("Negrito"),
                               Icones::Icone::Negrito, true);
    ToolButton2 = botaoFormato(QStringLiteral("ToolButton2"), QStringLiteral("I"), QStringLiteral("Itálico"),
                               Icones::Icone::Italico, true);
    ToolButton3 = botaoFormato(QStringLiteral("ToolButton3"), QStringLiteral("S"),
                               QStringLiteral("Sublinhado"), Icones::Icone::Sublinhado, true);
    ToolBar1->addSeparator();
    ToolButton4 = botaoFormato(QStringLiteral("ToolButton4"), QStringLiteral("Esq"),
                               QStringLiteral("Alinhar à esquerda"), Icones::Icone::AlinharEsquerda, true);
    ToolButton5 = botaoFormato(QStringLiteral("ToolButton5"), QStringLiteral("Cen"),
                               QStringLiteral("Centralizar"), Icones::Icone::Centralizar, true);
    ToolButton6 = botaoFormato(QStringLiteral("ToolButton6"), QStringLiteral("Dir"),
                               QStringLiteral("Alinhar à direita"), Icones::Icone::AlinharDireita, true);
    ToolBar1->addSeparator();
    ToolButton7 = botaoFormato(QStringLiteral("ToolButton7"), QStringLiteral("Cor"), QStringLiteral("Cor"),
                               Icones::Icone::Cor, false);
    ComboBox3 = lista(ToolBar1, QStringLiteral("ComboBox3"), {});
    ComboBox3->setToolTip(QStringLiteral("Fonte"));
    ComboBox3->setMinimumContentsLength(16);
    ToolBar1->addWidget(ComboBox3);
    QStringList tamanhos;
    // The size box is editable and takes up to three digits; a typed size applies on Enter through
    // returnPressed, and NoInsert keeps it out of the list.
    for (int tamanho : {2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 28, 32, 38, 42, 48, 56, 72})
        tamanhos << QString::number(tamanho);
    ComboBox4 = lista(ToolBar1, QStringLiteral("ComboBox4"), tamanhos);
    ComboBox4->setToolTip(QStringLiteral("Tamanho da Fonte"));
    ComboBox4->setEditable(true);
    ComboBox4->setInsertPolicy(QComboBox::NoInsert);
    // The pattern also accepts an empty text, which the size handler ignores because toInt gives
    // 0.
    ComboBox4->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,3}")), ComboBox4));
    ToolBar1->addWidget(ComboBox4);
    RichEdit1 = new QTextEdit(GroupBox2);
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    RichEdit1->setMinimumSize(520, 120);
    RichEdit1->installEventFilter(this);

    auto* exibir = new QHBoxLayout;
    exibir->addWidget(new QLabel(QStringLiteral("Exibir:"), GroupBox2));
    exibir->addWidget(ComboBox2);
    exibir->addStretch();
    auto* texto = new QVBoxLayout(GroupBox2);
    texto->addLayout(exibir);
    texto->addWidget(ToolBar1);
    texto->addWidget(RichEdit1);

    GroupBox3 = new QGroupBox(QStringLiteral(" Brasão: "), pagina);
    GroupBox3->setObjectName(QStringLiteral("GroupBox3"));
    DBCheckBox1 = marca(GroupBox3, QStringLiteral("DBCheckBox1"),
                        QStringLiteral("Utilizar brasão (logomarca) nos relatórios"));
    ComboBox5 =
        lista(GroupBox3, QStringLiteral("ComboBox5"),
              {QStringLiteral("À esquerda"), QStringLiteral("Ao centro"), QStringLiteral("À direita")});
    ComboSoLista::instala(ComboBox5);
    Image1 = new QLabel(GroupBox3);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(64, 64);
    Image1->setFrameShape(QFrame::StyledPanel);
    Image1->setAlignment(Qt::AlignCenter);
    SpeedButton3 =
        DialogoPadrao::botao(GroupBox3, QStringLiteral("SpeedButton3"), QStringLiteral("Localizar"));
    auto* opcoes = new QFormLayout;
    opcoes->addRow(DBCheckBox1);
    opcoes->addRow(QStringLiteral("Alinhamento do brasão:"), ComboBox5);
    auto* brasao = new QHBoxLayout(GroupBox3);
    brasao->addLayout(opcoes, 1);
    brasao->addWidget(Image1);
    brasao->addWidget(SpeedButton3, 0, Qt::AlignBottom);

    auto* layout = new QVBoxLayout(pagina);
    layout->addWidget(GroupBox2);
    layout->addWidget(GroupBox3);

    connect(ToolButton1, &QToolButton::clicked, this, [this] {
        // DemiBold or heavier counts as bold: the button then sets Normal, and otherwise Bold.
        const bool negrito = RichEdit1->currentCharFormat().fontWeight() >= QFont::DemiBold;
        formata([negrito](QTextCharFormat& f) { f.setFontWeight(negrito ? QFont::Normal : QFont::Bold); });
    });
    connect(ToolButton2, &QToolButton::clicked, this, [this] {
        formata(
            [this](QTextCharFormat& f) { f.setFontItalic(!RichEdit1->currentCharFormat().fontItalic()); });
    });
    connect(ToolButton3, &QToolButton::clicked, this, [this] {
        formata([this](QTextCharFormat& f) {
            f.setFontUnderline(!RichEdit1->currentCharFormat().fontUnderline());
        });
    });
    // Each alignment button sets the paragraph alignment and then updates the checked state of all
    // three.
    const std::pair<QToolButton*, Qt::Alignment> alinhamentos[] = {
        {ToolButton4, Qt::AlignLeft}, {ToolButton5, Qt::AlignHCenter}, {ToolButton6, Qt::AlignRight}};
    for (const auto& [botao, alinhamento] : alinhamentos)
        connect(botao, &QToolButton::clicked, this, [this, alinhamento = alinhamento] {
            RichEdit1->setAlignment(alinhamento);
            sincronizaBarra();
        });
    connect(ToolButton7, &QToolButton::clicked, this, protegido(this, [this] { escolheCor(); }));
    connect(ComboBox3, &QComboBox::activated, this, [this] {
        if (ComboBox3->currentIndex() >= 0)
            formata([this](QTextCharFormat& f) { f.setFontFamilies(QStringList{ComboBox3->currentText()}); });
    });
    // Text that is not a positive number, such as an empty box or 0, is ignored.
    auto tamanho = [this] {
        const int pontos = ComboBox4->currentText().toInt();
        if (pontos > 0)
            formata([pontos](QTextCharFormat& f) { f.setFontPointSize(pontos); });
    };
    connect(ComboBox4, &QComboBox::activated, this, tamanho);
    // Enter in the editable box emits returnPressed rather than activated, so both signals apply
    // the size.
    connect(ComboBox4->lineEdit(), &QLineEdit::returnPressed, this, tamanho);
    // Changes made while mostraEditor loads a text do not count; editorAlterado_ decides whether
    // guardaEditor rewrites the stored bytes.
    connect(RichEdit1->document(), &QTextDocument::contentsChanged, this, [this] {
        if (!carregandoEditor_)
            editorAlterado_ = true;
    });
    // Both signals keep the toolbar matching the character format at the cursor.
    connect(RichEdit1, &QTextEdit::currentCharFormatChanged, this, [this] { sincronizaBarra(); });
    connect(RichEdit1, &QTextEdit::cursorPositionChanged, this, [this] { sincronizaBarra(); });
    return pagina;
}

// Applied on every showing, since DM1::Modulo decides which check boxes exist and what CheckBox6
// says.
void TFrmSetup::aplicaVariante() {
    CheckBox4->setVisible(armazem());
    CheckBox5->setVisible(armazem());
    CheckBox7->setVisible(patrimonio());
    CheckBox6->setText(
        patrimonio()
            ? QStringLiteral(
                  "Solicitar confirmação de senha para operações importanes como exclusões de informações")
            : QStringLiteral(
                  "Solicitar confirmação de senha para ações importantes como a exclusão de informações"));
}

void TFrmSetup::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only a show the program requests reloads the boxes; a spontaneous one, such as a restore
    // from minimised, keeps what was typed.
    if (!event->spontaneous())
        FormShow();
}

void TFrmSetup::FormShow() {
    // Cleared so that only a connection made during this showing makes salva log the user off.
    conexaoAlterada_ = false;
    aplicaVariante();
    if (DM != nullptr && DM->ZConnection1.isOpen()) {
        const RecordEditor* linha = DM->TConfiguracoes.get();
        try {
            // A row already in edit or insert state is left as it is; otherwise AbreConfiguracao
            // is called to provide one. Its failure only leaves the row tabs disabled.
            if (linha == nullptr || !(linha->isEdit() || linha->isInsert()))
                FuncDB::AbreConfiguracao();
        } catch (const AppError&) {
            // Shown without the row; the connection tab can still mend that.
        }
    }
    // The installed font families are listed once and kept for later showings.
    if (ComboBox3->count() == 0)
        ComboBox3->addItems(QFontDatabase::families());
    carregaSessao();
    carregaLinha();
    // Without a connection the organisation's data cannot be read: the connection is what to mend.
    PageControl1->setCurrentIndex(conectado() ? AbaInstituicao : AbaBanco);
    (conectado() ? DBEdit1 : Edit4)->setFocus();
}

void TFrmSetup::carregaSessao() {
    Edit2->setText(DM1::Servidor);
    Edit4->setText(DM1::PathBanco);
    Edit3->setText(QString::number(DM1::Porta));
    Edit7->setText(DM1::PathBackupAutomatico);
    CheckBox1->setChecked(DM1::LoginPadrao);
    CheckBox2->setChecked(DM1::BackupAutomatico);
    CheckBox3->setChecked(DM1::ExibeErros);
    CheckBox4->setChecked(DM1::GeraContaPagar);
    CheckBox5->setChecked(DM1::AlteraValorSaida);
    CheckBox6->setChecked(DM1::ConfirmaAcao);
    CheckBox7->setChecked(DM1::DepreciacaoAutomatica);
    // setChecked does not emit clicked, so the user and password rule is applied here by hand.
    CheckBox1Click();
    const int campo = ComboBox1->findText(DM1::CampoPadrao);
    // A stored field name that is not in the list falls back to "Item".
    ComboBox1->setCurrentIndex(campo >= 0 ? campo : ComboBox1->findText(QStringLiteral("Item")));
}

bool TFrmSetup::conectado() const {
    // Connected means an open connection and a settings row that is not inactive; the row tabs are
    // enabled only in that case.
    return DM != nullptr && DM->ZConnection1.isOpen() && DM->TConfiguracoes &&
           DM->TConfiguracoes->state() != RecordEditor::State::Inactive;
}

void TFrmSetup::carregaLinha() {
    // Without a row, every row box gets an empty value.
    const RecordEditor* linha = conectado() ? DM->TConfiguracoes.get() : nullptr;
    habilitaLinha(linha != nullptr);
    auto valor = [linha](const QString& coluna) { return linha ? linha->value(coluna) : QVariant(); };
    for (const CampoTexto& campo : camposTexto_)
        campo.campo->setText(valor(campo.coluna).toString());
    codCidade_ = valor(QStringLiteral("CODCIDADE"));
    mostraCidade();
    const QVariant decimais = valor(QStringLiteral("DECIMALMONETARIO"));
    // A null precision shows as an empty box rather than 0.
    DBEdit12->setText(decimais.isNull() ? QString() : QString::number(decimais.toInt()));
    // Only the text "True", in any case, ticks the box; gravaLinha writes "True" or "False".
    DBCheckBox1->setChecked(
        valor(QStringLiteral("USABRASAO")).toString().compare(QStringLiteral("True"), Qt::CaseInsensitive) ==
        0);
    bool numero = false;
    const int posicao = valor(QStringLiteral("POSICAOBRASAO")).toInt(&numero);
    // An unknown position is "À esquerda", and saving stores it as 0.
    ComboBox5->setCurrentIndex(numero && posicao >= 0 && posicao <= 2 ? posicao : 0);
    cabecalho_ = valor(QStringLiteral("CABECALHO")).toByteArray();
    // A connected row with a blank header gets the default one with both markers, so it passes
    // validaCabecalho unchanged; the footer has no default.
    if (linha != nullptr && cabecalho_.trimmed().isEmpty())
        cabecalho_ = cabecalhoPadrao();
    rodape_ = valor(QStringLiteral("RODAPE")).toByteArray();
    brasao_ = valor(QStringLiteral("BRASAO")).toByteArray();
    // The editor always starts on the header after a load.
    ComboBox2->setCurrentIndex(0);
    editorColuna_ = 0;
    mostraEditor();
    mostraBrasao();
}

void TFrmSetup::habilitaLinha(bool habilitada) {
    // The whole organisation tab and the row-bound parts of two other tabs; the connection, backup
    // and option boxes stay usable without a row.
    for (QWidget* parte : {PageControl1->widget(AbaInstituicao), static_cast<QWidget*>(DBEdit12),
                           static_cast<QWidget*>(GroupBox2), static_cast<QWidget*>(GroupBox3)})
        parte->setEnabled(habilitada);
}

// RTF with the organisation-name marker in bold and the CNPJ marker on the next line, the two
// markers validaCabecalho requires.
QByteArray TFrmSetup::cabecalhoPadrao() {
    return QByteArrayLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1046{\\fonttbl{\\f0\\fnil\\fcharset0 "
                             "Arial;}{\\f1\\fnil MS Sans Serif;}}\r\n"
                             "\\viewkind4\\uc1\\pard\\b\\fs16 <NomeInstituicao>\\b0\r\n"
                             "\\par <CNPJInstituicao>\\f1\r\n"
                             "\\par }");
}

// ---- The organisation

void TFrmSetup::DBEdit2Exit() {
    const QString texto = aparado(DBEdit2);
    // The text is tried as a CNPJ first, then as a CPF; anything that is neither shows the warning
    // and clears the box.
    if (Funcoes::ValidaCNPJ(texto)) {
        DBEdit2->setText(Funcoes::FormataCNPJ(texto));
    } else if (Funcoes::ValidaCPF(texto)) {
        DBEdit2->setText(Funcoes::FormataCPF(texto));
    } else {
        UiService::instance().informacao(QStringLiteral("ATENÇÃO: número de documento inválido!"));
        DBEdit2->clear();
    }
}

void TFrmSetup::mostraCidade() {
    const qint64 codigo = codCidade_.toLongLong();
    // A null code or one below 1, or no open connection, leaves the city box empty.
    if (codCidade_.isNull() || codigo < 1 || DM == nullptr || !DM->ZConnection1.isOpen()) {
        Edit1->clear();
        return;
    }
    QSqlQuery cidade =
        DM->ZConnection1.exec(QStringLiteral("select nome, uf from cidades where codigo = ?"), {codigo});
    Edit1->setText(cidade.next()
                       ? cidade.value(0).toString() + QStringLiteral(" / ") + cidade.value(1).toString()
                       : QString());
}

void TFrmSetup::escolheCidade(const QString& texto) {
    // The search window comes from the registry, so its SQL, search column, widths and starting
    // text are set again on each call.
    auto& loc = WindowRegistry::instance().get<TFrmLoc>(QStringLiteral("FrmLoc"));
    // Set before the search so that, unless the search clears it, the city stays as it was.
    DM1::Cancelou = true;
    if (patrimonio()) {
        // Searched by the code column first.
        loc.SQL =
            QStringLiteral("select codigo as ID, codigo as \"Código\", nome as \"Cidade\", UF from cidades "
                           "order by uf, nome");
    } else {
        loc.SQL =
            QStringLiteral("select codigo as ID, nome as \"Cidade\", UF from cidades order by uf, nome");
        loc.Campo = QStringLiteral("Cidade");
        DM1::ColunasLoc[0].largura = 0;
        DM1::ColunasLoc[1].largura = 400;
        DM1::ColunasLoc[2].largura = 40;
    }
    // The key that opened the search becomes its starting text; Backspace starts it empty.
    loc.TextoInicial = texto;
    UiService::instance().executaModal(loc);
    if (DM1::Cancelou)
        return;
    codCidade_ = loc.IDSelecionado;
    mostraCidade();
}

// ---- The connection

void TFrmSetup::SpeedButton1Click() {
    // The dialog opens in the folder of the path already typed.
    const auto arquivo = UiService::instance().abrirArquivo(
        QStringLiteral("Abrir"), QStringLiteral("Base de dados|*.fdb; *.gdb; *.fb"),
        QFileInfo(aparado(Edit4)).absolutePath());
    if (arquivo)
        Edit4->setText(*arquivo);
}

void TFrmSetup::CheckBox1Click() {
    const bool padrao = CheckBox1->isChecked();
    Edit5->setEnabled(!padrao);
    Edit6->setEnabled(!padrao);
    // The built-in pair is never shown, nor copied into the settings file from here.
    const bool sessaoPadrao = DM1::UsuarioBanco == Seguranca::usuarioPadrao();
    // With the box unticked and the session using the built-in pair, both boxes stay empty and
    // must be filled before validaConexao passes.
    Edit5->setText(padrao || sessaoPadrao ? QString() : DM1::UsuarioBanco);
    Edit6->setText(padrao || sessaoPadrao ? QString() : DM1::SenhaBanco);
}

void TFrmSetup::Button3Click() {
    if (validaConexao())
        conecta();
}

// The connection the boxes describe differs from the one in use, or there is none.
bool TFrmSetup::conexaoDiferente() const {
    // Without a connection any settings count as different, so Confirma always connects first.
    if (!conectado())
        return true;
    const ConnectionSettings& atual = DM->ZConnection1.settings();
    const bool padrao = CheckBox1->isChecked();
    // A changed server, port, path, user or password is enough; with the default box ticked the
    // built-in pair is compared instead of the boxes.
    return atual.server.trimmed() != aparado(Edit2) || atual.port != Edit3->text().toInt() ||
           atual.path != aparado(Edit4) ||
           atual.user != (padrao ? Seguranca::usuarioPadrao() : aparado(Edit5)) ||
           atual.password != (padrao ? Seguranca::senhaPadrao() : aparado(Edit6));
}

bool TFrmSetup::conecta() {
    // The session values are kept so that a failed attempt can restore them.
    const QString servidor = DM1::Servidor;
    const QString path = DM1::PathBanco;
    const int porta = DM1::Porta;
    const QString usuario = DM1::UsuarioBanco;
    const QString senha = DM1::SenhaBanco;
    const bool estavaConectado = DM->ZConnection1.isOpen();
    DM1::Servidor = aparado(Edit2);
    DM1::PathBanco = aparado(Edit4);
    DM1::Porta = Edit3->text().toInt();
    // The pair that Confirma would save is the one tried.
    DM1::UsuarioBanco = CheckBox1->isChecked() ? Seguranca::usuarioPadrao() : aparado(Edit5);
    DM1::SenhaBanco = CheckBox1->isChecked() ? Seguranca::senhaPadrao() : aparado(Edit6);
    // An attachment the database let in but then refused (a session key it does not take) is no
    // connection: ConectaBanco says whether it connected.
    if (FuncDB::ConectaBanco() && DM->ZConnection1.isOpen()) {
        UiService::instance().informacao(QStringLiteral("Conexão estabelecida com sucesso."));
        // The row is reloaded from the new database, and conexaoAlterada_ tells salva to log the
        // user off.
        carregaLinha();
        conexaoAlterada_ = true;
        return true;
    }
    // ConectaBanco closed the previous connection before trying: it comes back, with the row, and
    // what was typed in the window stays.
    DM1::Servidor = servidor;
    DM1::PathBanco = path;
    DM1::Porta = porta;
    DM1::UsuarioBanco = usuario;
    DM1::SenhaBanco = senha;
    // The old connection is restored only if there was one; the boxes keep the failed values for
    // correction.
    if (estavaConectado)
        FuncDB::ConectaBanco();
    habilitaLinha(conectado());
    PageControl1->setCurrentIndex(AbaBanco);
    return false;
}

// ---- Backup

void TFrmSetup::SpeedButton2Click() {
    const auto pasta = UiService::instance().selecionarPasta(
        QStringLiteral("Selecione a pasta de destino dos backups automáticos"), Edit7->text());
    if (!pasta)
        return;
    // The path always ends with a slash: "C:/copias" is stored as "C:/copias/".
    Edit7->setText(pasta->endsWith(QLatin1Char('/')) ? *pasta : *pasta + QLatin1Char('/'));
}

// ---- General options

void TFrmSetup::DBEdit12Exit() {
    // Outside the asset module, an empty or zero precision becomes 2 when the box is left.
    if (!patrimonio() && DBEdit12->text().toInt() == 0)
        DBEdit12->setText(QStringLiteral("2"));
}

// ---- Header and footer

void TFrmSetup::ComboBox2Change() {
    // The shown text is stored first, or a switch would lose its edits.
    guardaEditor();
    // Any index other than 1 selects the header.
    editorColuna_ = ComboBox2->currentIndex() == 1 ? 1 : 0;
    mostraEditor();
}

void TFrmSetup::mostraEditor() {
    const QByteArray& texto = editorColuna_ == 0 ? cabecalho_ : rodape_;
    carregandoEditor_ = true;
    RichEdit1->clear();
    if (RtfReader::isRtf(texto))
        RtfReader::read(texto, *RichEdit1->document());
    else
        RichEdit1->setPlainText(Win1252::toUnicode(texto));
    carregandoEditor_ = false;
    editorAlterado_ = false;
    sincronizaBarra();
}

// An unchanged text keeps its bytes as read.
void TFrmSetup::guardaEditor() {
    if (!editorAlterado_)
        return;
    (editorColuna_ == 0 ? cabecalho_ : rodape_) = RtfWriter::write(*RichEdit1->document());
    editorAlterado_ = false;
}

// cabecalho and rodape take in the editor's edits only when the editor shows that text, so either
// can be called in any order before saving.
QByteArray TFrmSetup::cabecalho() {
    if (editorColuna_ == 0)
        guardaEditor();
    return cabecalho_;
}

QByteArray TFrmSetup::rodape() {
    if (editorColuna_ == 1)
        guardaEditor();
    return rodape_;
}

void TFrmSetup::formata(const std::function<void(QTextCharFormat&)>& muda) {
    // The format starts empty, so the merge changes only the properties the callback set.
    QTextCharFormat formato;
    muda(formato);
    RichEdit1->mergeCurrentCharFormat(formato);
    sincronizaBarra();
}

void TFrmSetup::escolheCor() {
    // The dialog starts on the colour at the cursor.
    QColorDialog dialogo(RichEdit1->currentCharFormat().foreground().color(), this);
    dialogo.setObjectName(QStringLiteral("ColorDialog1"));
    dialogo.setOption(QColorDialog::DontUseNativeDialog);
    if (UiService::instance().executaModal(dialogo) != QDialog::Accepted ||
        !dialogo.selectedColor().isValid())
        return;
    const QColor cor = dialogo.selectedColor();
    formata([cor](QTextCharFormat& f) { f.setForeground(cor); });
}

int TFrmSetup::indiceFonte(const QString& familia) {
    // An empty family gives -1, which leaves no font selected.
    if (familia.isEmpty())
        return -1;
    const int indice = ComboBox3->findText(familia, Qt::MatchFixedString);
    if (indice >= 0)
        return indice;
    // A font the text names and this computer lacks (the header's Arial): listed all the same, in its
    // place, so that the box shows what the text asks for.
    int lugar = 0;
    while (lugar < ComboBox3->count() &&
           QString::compare(ComboBox3->itemText(lugar), familia, Qt::CaseInsensitive) < 0)
        ++lugar;
    ComboBox3->insertItem(lugar, familia);
    return lugar;
}

void TFrmSetup::sincronizaBarra() {
    const QTextCharFormat formato = RichEdit1->currentCharFormat();
    const QStringList familias = formato.fontFamilies().toStringList();
    const QString familia = familias.isEmpty() ? formato.font().family() : familias.first();
    // When the character format has no size of its own, the size of its resolved font is used.
    const qreal pontos = formato.fontPointSize() > 0 ? formato.fontPointSize() : formato.font().pointSizeF();
    // The blockers stop these updates from coming back as format changes.
    const QSignalBlocker fonte(ComboBox3);
    const QSignalBlocker tamanho(ComboBox4);
    ComboBox3->setCurrentIndex(indiceFonte(familia));
    ComboBox4->setEditText(pontos > 0 ? QString::number(qRound(pontos)) : QString());
    ToolButton1->setChecked(formato.fontWeight() >= QFont::DemiBold);
    ToolButton2->setChecked(formato.fontItalic());
    ToolButton3->setChecked(formato.fontUnderline());
    // Left is checked whenever neither centre nor right is, which covers a justified paragraph
    // too.
    const Qt::Alignment alinhamento = RichEdit1->alignment() & Qt::AlignHorizontal_Mask;
    ToolButton5->setChecked(alinhamento & Qt::AlignHCenter);
    ToolButton6->setChecked(alinhamento & Qt::AlignRight);
    ToolButton4->setChecked(!ToolButton5->isChecked() && !ToolButton6->isChecked());
}

// ---- Coat of arms

void TFrmSetup::mostraBrasao() {
    QPixmap imagem;
    // Empty bytes, or bytes no image reader accepts, clear the picture.
    if (brasao_.isEmpty() || !imagem.loadFromData(brasao_)) {
        Image1->clear();
        return;
    }
    Image1->setPixmap(imagem.scaled(Image1->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void TFrmSetup::SpeedButton3Click() {
    UiService& ui = UiService::instance();
    const auto arquivo = ui.abrirArquivo(
        QStringLiteral("Abrir"),
        QStringLiteral("JPEG Image File (*.jpg)|*.jpg|JPEG Image File (*.jpeg)|*.jpeg"), DM1::Caminho);
    // Cancelling the file dialog also offers to remove an existing coat of arms.
    if (!arquivo) {
        if (!brasao_.isEmpty() && ui.confirmacao(QStringLiteral("Excluir o brasão existente?"),
                                                 UiService::Resposta::Sim) == UiService::Resposta::Sim) {
            brasao_.clear();
            mostraBrasao();
        }
        return;
    }
    const QString extensao = QFileInfo(*arquivo).suffix().toLower();
    // Only the extension is checked, in any case; the decode below must still succeed.
    if (extensao != QStringLiteral("jpg") && extensao != QStringLiteral("jpeg")) {
        ui.informacao(QStringLiteral("Somente imagens do tipo \"JPG\" podem ser utilizadas!"));
        return;
    }
    QImageReader leitor(*arquivo);
    const QImage imagem = leitor.read();
    // The image is decoded to check it and read its size, but the file's own bytes are stored, not
    // a re-encoded copy.
    QFile origem(*arquivo);
    if (imagem.isNull() || !origem.open(QIODevice::ReadOnly)) {
        ui.informacao(QStringLiteral("Erro ao tentar importar a imagem!\n\n") +
                      (imagem.isNull() ? leitor.errorString() : origem.errorString()));
        return;
    }
    // A 64 by 48 image asks because of its width; 60 by 60 does not ask.
    if (imagem.width() > 60 || imagem.height() > 60) {
        const QString pergunta = QStringLiteral("A imagem selecionada tem uma resolução de ") +
                                 QString::number(imagem.width()) + QStringLiteral(" X ") +
                                 QString::number(imagem.height()) +
                                 QStringLiteral("! Uma imagem ideal para a logomarca deve ter uma resolução "
                                                "próxima de 60 X 60! Continuar?");
        if (ui.confirmacao(pergunta, UiService::Resposta::Sim) != UiService::Resposta::Sim)
            return;
    }
    brasao_ = origem.readAll();
    mostraBrasao();
}

// ---- Confirma and Cancela

bool TFrmSetup::falha(const QString& mensagem, int aba, QWidget* foco) {
    // Always returns false, so a check can end with "return falha(...)" and show the message on
    // the right tab.
    UiService::instance().informacao(mensagem);
    PageControl1->setCurrentIndex(aba);
    if (foco != nullptr)
        foco->setFocus();
    return false;
}

bool TFrmSetup::validaConexao() {
    // An empty server is the embedded engine, which opens a file of this computer.
    if (aparado(Edit2).isEmpty() && !QFileInfo(aparado(Edit4)).isFile())
        return falha(QStringLiteral("Informe o nome do servidor de banco de dados!"), AbaBanco, Edit2);
    // Only an empty port is refused; 0 passes.
    if (Edit3->text().isEmpty())
        return falha(QStringLiteral("Informe a porta de acesso ao servidor!"), AbaBanco, Edit3);
    if (aparado(Edit4).isEmpty())
        return falha(QStringLiteral("Informe o caminho no servidor para o banco de dados!"), AbaBanco, Edit4);
    if (Edit5->isEnabled() && aparado(Edit5).isEmpty())
        return falha(QStringLiteral("Informe o nome de usuário para logar no servidor!"), AbaBanco, Edit5);
    if (Edit6->isEnabled() && aparado(Edit6).isEmpty())
        return falha(QStringLiteral("Informe a senha de usuário para logar no servidor!"), AbaBanco, Edit6);
    return true;
}

bool TFrmSetup::valida() {
    if (aparado(DBEdit1).isEmpty())
        return falha(QStringLiteral("Informe o nome do instituição!"), AbaInstituicao, DBEdit1);
    if (!Funcoes::ValidaCNPJ(DBEdit2->text()) && !Funcoes::ValidaCPF(DBEdit2->text()))
        return falha(QStringLiteral("Informe um CPF \\ CNPJ válido!"), AbaInstituicao, DBEdit2);
    // The registries refuse a half-typed postal code or phone number: none is stored here either.
    for (const CampoTexto& campo : camposTexto_) {
        // incompleteMask returns a message for a half-filled mask and an empty text otherwise.
        const QString recusa = FieldBinder::incompleteMask(*campo.campo);
        if (!recusa.isEmpty())
            return falha(recusa, AbaInstituicao, campo.campo);
    }
    // The connection boxes are checked again even when Confirma did not connect.
    if (!validaConexao())
        return false;
    if (CheckBox2->isChecked() && aparado(Edit7).isEmpty())
        return falha(QStringLiteral("Selecione a pasta de destino para os backups automáticos!"), AbaBackup,
                     Edit7);
    if (ComboBox1->currentText().trimmed().isEmpty())
        return falha(QStringLiteral("Informe o campo padrão para pesquisa de itens!"), AbaGerais, ComboBox1);
    // The header comes last because a failure there switches the editor and edits its text.
    return validaCabecalho();
}

bool TFrmSetup::validaCabecalho() {
    const QString texto = textoVisivel(cabecalho());
    QString mensagem;
    if (texto.trimmed().isEmpty())
        mensagem = QStringLiteral("Defina o cabeçalho para os relatórios!");
    else if (!texto.contains(marcaNome))
        mensagem = QStringLiteral("O nome da instituição deve ser visível no cabeçalho dos relatórios!");
    else if (!texto.contains(marcaCnpj))
        mensagem = QStringLiteral("O CNPJ da instituição deve ser visível no cabeçalho dos relatórios!");
    else
        return true;
    // The remedy goes into the header, whichever text the editor showed.
    if (editorColuna_ != 0) {
        ComboBox2->setCurrentIndex(0);
        // ComboBox2Change stores the footer's edits before the editor loads the header.
        ComboBox2Change();
    }
    falha(mensagem, AbaRelatorios, RichEdit1);
    if (texto.trimmed().isEmpty())
        RichEdit1->setPlainText(marcaNome + QLatin1Char('\n') + marcaCnpj);
    else
        RichEdit1->insertPlainText(texto.contains(marcaNome) ? marcaCnpj : marcaNome);
    return false;
}

void TFrmSetup::Button1Click() {
    // New connection settings are tried first, as Conectar does: nothing is saved for a database that
    // cannot be reached, and the row saved is the one of the database the program goes on with.
    if (conexaoDiferente() && !(validaConexao() && conecta()))
        return;
    if (!valida())
        return;
    salva();
}

void TFrmSetup::salva() {
    // The settings file and the session follow the row: a row the database refused leaves them as they
    // were, so the next start does not go to a database where nothing was saved.
    try {
        // Commit is reached only after post and the audit row succeed.
        RecordEditor& linha = *DM->TConfiguracoes;
        Transaction transacao(DM->ZConnection1);
        gravaLinha(linha);
        linha.post();
        Acesso::GravaAcesso(QStringLiteral("Alterou configurações do sistema"));
        transacao.commit();
    } catch (AppError& erro) {
        // The error is marked for the user and rethrown to the protege wrapper around Confirma, so
        // nothing after the block runs.
        erro.paraUsuario();
        throw;
    }
    // The session goes first, then the file, and the reconnect below uses the saved values.
    gravaSessao();
    gravaIni();
    if (!FuncDB::ConectaBanco()) {
        // ConectaBanco told why; the window stays for the connection to be mended.
        PageControl1->setCurrentIndex(AbaBanco);
        return;
    }
    // Cleared only once the reconnect succeeded, after which the dialog is accepted.
    DM1::Cancelou = false;
    // A user of another database must log in again; who logged in counts, with or without a current
    // institution.
    if (conexaoAlterada_ && (DM1::IDUsuario > 0 || DM1::IDInstituicao > 0))
        fazLogoff();
    accept();
}

void TFrmSetup::gravaSessao() {
    DM1::Servidor = aparado(Edit2);
    DM1::PathBanco = aparado(Edit4);
    DM1::LoginPadrao = CheckBox1->isChecked();
    // The built-in pair goes into the session whenever the default box is ticked.
    DM1::UsuarioBanco = DM1::LoginPadrao ? Seguranca::usuarioPadrao() : aparado(Edit5);
    DM1::SenhaBanco = DM1::LoginPadrao ? Seguranca::senhaPadrao() : aparado(Edit6);
    DM1::PathBackupAutomatico = Edit7->text();
    DM1::Porta = Edit3->text().toInt();
    DM1::BackupAutomatico = CheckBox2->isChecked();
    // Options hidden for the module keep their session values.
    if (armazem()) {
        DM1::GeraContaPagar = CheckBox4->isChecked();
        DM1::AlteraValorSaida = CheckBox5->isChecked();
    }
    DM1::ExibeErros = CheckBox3->isChecked();
    DM1::ConfirmaAcao = CheckBox6->isChecked();
    DM1::CampoPadrao = ComboBox1->currentText();
    if (patrimonio())
        DM1::DepreciacaoAutomatica = CheckBox7->isChecked();
}

void TFrmSetup::gravaIni() const {
    IniFile ini(DM1::arquivoIni());
    // It holds the database password.
    ini.setOwnerOnly(true);
    ini.writeString(config, QStringLiteral("Servidor"), aparado(Edit2));
    ini.writeString(config, QStringLiteral("PathBanco"), aparado(Edit4));
    // With the default pair ticked no User or Pass key is written, and keys already in the file
    // are left as they are.
    if (!CheckBox1->isChecked()) {
        ini.writeString(config, QStringLiteral("User"), aparado(Edit5));
        // The password is stored scrambled with the settings-file key, never as typed.
        ini.writeString(config, QStringLiteral("Pass"),
                        Seguranca::embaralhaSenha(aparado(Edit6), Seguranca::chaveIni()));
    }
    ini.writeInteger(config, QStringLiteral("Port"), Edit3->text().toInt());
    ini.writeString(config, QStringLiteral("PathBackupAutomatico"), Edit7->text());
    ini.writeBool(config, QStringLiteral("BackupAutomatico"), CheckBox2->isChecked());
    ini.writeBool(config, QStringLiteral("LoginPadrao"), CheckBox1->isChecked());
    ini.writeBool(config, QStringLiteral("ExibeErros"), CheckBox3->isChecked());
    if (armazem()) {
        ini.writeBool(config, QStringLiteral("GeraContaPagar"), CheckBox4->isChecked());
        ini.writeBool(config, QStringLiteral("AlteraValorSaida"), CheckBox5->isChecked());
    }
    ini.writeString(config, QStringLiteral("CampoPadrao"), ComboBox1->currentText());
    ini.writeBool(config, QStringLiteral("ConfirmaAcao"), CheckBox6->isChecked());
    if (patrimonio())
        ini.writeBool(config, QStringLiteral("DepreciacaoAutomatica"), CheckBox7->isChecked());
    ini.save();
}

void TFrmSetup::gravaLinha(RecordEditor& linha) {
    // Empty text or bytes are stored as null rather than as empty values.
    auto texto = [](const QString& valor) { return valor.isEmpty() ? QVariant() : QVariant(valor); };
    auto bytes = [](const QByteArray& valor) { return valor.isEmpty() ? QVariant() : QVariant(valor); };
    for (const CampoTexto& campo : camposTexto_)
        linha.setValue(campo.coluna, texto(textoCampo(campo.campo)));
    linha.setValue(QStringLiteral("CODCIDADE"), codCidade_);
    linha.setValue(QStringLiteral("DECIMALMONETARIO"),
                   DBEdit12->text().isEmpty() ? QVariant() : QVariant(DBEdit12->text().toInt()));
    linha.setValue(QStringLiteral("USABRASAO"),
                   DBCheckBox1->isChecked() ? QStringLiteral("True") : QStringLiteral("False"));
    // The alignment index, 0 to 2, is stored as the position.
    linha.setValue(QStringLiteral("POSICAOBRASAO"), ComboBox5->currentIndex());
    linha.setValue(QStringLiteral("BRASAO"), bytes(brasao_));
    linha.setValue(QStringLiteral("CABECALHO"), bytes(cabecalho()));
    linha.setValue(QStringLiteral("RODAPE"), bytes(rodape()));
    // The row is stamped with the running module.
    linha.setValue(QStringLiteral("MODULO"), DM1::Modulo);
}

// The main window's log-off: its login button and nothing else enabled.
void TFrmSetup::fazLogoff() {
    UiService::instance().informacao(QStringLiteral("Será necessário fazer login no sistema novamente!"));
    WindowRegistry& janelas = WindowRegistry::instance();
    // Without a main window only the message is shown.
    if (!janelas.existe(QStringLiteral("Form1")))
        return;
    QWidget& principal = janelas.janela(QStringLiteral("Form1"));
    const QString login = QStringLiteral("Login [F1]");
    // ToolButton1 may be an action or a button, so each is looked up and updated if present.
    if (auto* acao = principal.findChild<QAction*>(QStringLiteral("ToolButton1")))
        acao->setText(login);
    if (auto* botao = principal.findChild<QAbstractButton*>(QStringLiteral("ToolButton1")))
        botao->setText(login);
    // Called by name through the meta-object, so DesabilitaTudo must be a slot or invokable of the
    // main window.
    QMetaObject::invokeMethod(&principal, "DesabilitaTudo");
}

void TFrmSetup::Button2Click() {
    // A program already ending is not asked whether to end.
    if (!DM1::Terminando && aparado(DBEdit1).isEmpty()) {
        // The programs cannot work without a configured organisation.
        if (UiService::instance().confirmacao(
                QStringLiteral("O nome da instituição não foi informado! Finalizar a aplicação?"),
                UiService::Resposta::Sim) != UiService::Resposta::Sim)
            return;
        TAplicacao::termina();
    }
    // Tells the code that opened the dialog that nothing was confirmed.
    DM1::Cancelou = true;
    // The base reject is called directly, because the override below would call back into this
    // method.
    QDialog::reject();
}

void TFrmSetup::reject() {
    // Escape and closing the window both arrive here, so they get the same check as Cancela.
    Button2Click();
}

void TFrmSetup::done(int resultado) {
    // A save that failed half-way leaves nothing in the row.
    try {
        // Runs after an accept too, when no column is changed; a reopen that fails is ignored so
        // that the dialog still closes.
        if (conectado() && !DM->TConfiguracoes->changedColumns().isEmpty())
            FuncDB::AbreConfiguracao();
    } catch (const AppError&) {
    }
    QDialog::done(resultado);
}

bool TFrmSetup::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto == Edit1 && evento->type() == QEvent::KeyPress && conectado()) {
        const auto* tecla = static_cast<QKeyEvent*>(evento);
        // One printable character or Backspace opens the city search; other keys such as Tab pass
        // through.
        const bool caractere = tecla->text().size() == 1 && tecla->text().at(0).isPrint();
        if (caractere || tecla->key() == Qt::Key_Backspace) {
            TAplicacao::protege(this, [&] { escolheCidade(caractere ? tecla->text() : QString()); });
            return true;
        }
    }
    // Escape inside the editor is consumed so that it does not reach the dialog as Cancela.
    if (objeto == RichEdit1 && evento->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(evento)->key() == Qt::Key_Escape)
        return true;
    // Focus lost while the dialog is hidden runs no exit check.
    if (isVisible() && saida(evento)) {
        if (objeto == DBEdit2)
            DBEdit2Exit();
        else if (objeto == DBEdit12)
            DBEdit12Exit();
    }
    return QDialog::eventFilter(objeto, evento);
}
