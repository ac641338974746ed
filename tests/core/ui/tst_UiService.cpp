/*
 * Checks the service through which the programs show message boxes, input boxes, file dialogs and
 * modal windows. UiService::instance() gives the installed service, or one built by the factory
 * set with setPadrao. cleanup clears the installed one, so each test starts on the Qt service
 * unless it installs the scripted one. The scripted service records each request and answers from
 * a queue filled beforehand. The Qt service shows real Qt dialogs. A ModalDriver answers those
 * dialogs by running its queued whenShown handlers, in order, on each modal window as it appears.
 * The same CasoCaixa rows drive both services, so both must agree on captions, icons, buttons and
 * default answers.
 */
#include "core/ui/QtUiService.h"
#include "core/ui/UiService.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/ScriptedUiService.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

using Icone = UiService::Icone;
using Botoes = UiService::Botoes;
using Resposta = UiService::Resposta;

// QFETCH and the data columns need these enum types registered as metatypes.
Q_DECLARE_METATYPE(UiService::Icone)
Q_DECLARE_METATYPE(UiService::Botoes)
Q_DECLARE_METATYPE(UiService::Resposta)

namespace {

// Each kind of box the programs show, asked through the service's own helpers.
enum class Caixa { Informacao, Erro, Atencao, Confirmacao, ConfirmacaoTodos, ConexaoPerdida, SimNaoCancelar };

// Asks for one kind of box through the helper the programs call. The three notices give back no
// answer here, so Ok stands for it, matching the Ok rows of boxes_data.
Resposta pede(UiService& ui, Caixa caixa, const QString& texto, Resposta padrao) {
    switch (caixa) {
    case Caixa::Informacao:
        ui.informacao(texto);
        return Resposta::Ok;
    case Caixa::Erro:
        ui.erro(texto);
        return Resposta::Ok;
    case Caixa::Atencao:
        ui.atencao(texto);
        return Resposta::Ok;
    case Caixa::Confirmacao:
        return ui.confirmacao(texto, padrao);
    case Caixa::ConfirmacaoTodos:
        return ui.confirmacaoTodos(texto, padrao);
    case Caixa::ConexaoPerdida:
        // ConexaoPerdida passes no button set, and its rows expect Sim and Não, so that set is
        // what pergunta uses when none is given.
        return ui.pergunta(QStringLiteral("Conexão perdida"), texto, Icone::Informacao, padrao);
    case Caixa::SimNaoCancelar:
        return ui.pergunta(QStringLiteral("Informação"), texto, Icone::Informacao, padrao,
                           Botoes::SimNaoCancelar);
    }
    // Reached only for a value outside the enum.
    return Resposta::Ok;
}

// Maps the service's icon to the QMessageBox icon the Qt box is expected to show. Nenhum gives
// NoIcon.
QMessageBox::Icon iconeQt(Icone icone) {
    switch (icone) {
    case Icone::Informacao:
        return QMessageBox::Information;
    case Icone::Pergunta:
        return QMessageBox::Question;
    case Icone::Atencao:
        return QMessageBox::Warning;
    case Icone::Erro:
        return QMessageBox::Critical;
    case Icone::Nenhum:
        break;
    }
    return QMessageBox::NoIcon;
}

QString textoBotao(Resposta r) {
    switch (r) {
    case Resposta::Ok:
        return QStringLiteral("OK");
    case Resposta::Sim:
        return QStringLiteral("Sim");
    case Resposta::Nao:
        return QStringLiteral("Não");
    case Resposta::SimParaTodos:
        return QStringLiteral("Todos");
    case Resposta::Cancelar:
        return QStringLiteral("Cancelar");
    }
    return {};
}

// One box case: which box to ask for, its default answer, the answer to give, and the caption,
// icon and button set expected.
struct CasoCaixa {
    Caixa caixa;
    Resposta padrao;
    Resposta escolha;
    QString titulo;
    Icone icone;
    Botoes botoes;
};

// A window with a field and a confirm button that refuses an empty field with a message, the way the
// programs' edit windows do.
class JanelaTeste : public QDialog {
public:
    // The object name and title are what the scripted service records for a modal window: the
    // title as its caption and the object name as its text.
    JanelaTeste() {
        setObjectName(QStringLiteral("FrmTeste"));
        setWindowTitle(QStringLiteral("Teste"));
        auto* layout = new QVBoxLayout(this);
        edit_ = new QLineEdit(this);
        edit_->setObjectName(QStringLiteral("Edit1"));
        auto* confirma = new QPushButton(QStringLiteral("Confirma"), this);
        confirma->setObjectName(QStringLiteral("Button1"));
        layout->addWidget(edit_);
        layout->addWidget(confirma);
        // The message goes through UiService::instance(), so the nested box reaches whichever
        // service is installed, scripted or Qt.
        connect(confirma, &QPushButton::clicked, this, [this] {
            if (edit_->text().isEmpty())
                UiService::instance().informacao(QStringLiteral("Informe o nome!"));
            else
                accept();
        });
    }
    QString nome() const { return edit_->text(); }
    // Counts show events, so tests can check that each run of the window shows it once.
    int vezesMostrada = 0;

protected:
    void showEvent(QShowEvent* event) override {
        ++vezesMostrada;
        QDialog::showEvent(event);
    }

private:
    QLineEdit* edit_;
};

// Types a name into a file dialog's name box, as the user would.
void digita(QWidget* dialogo, const QString& nome) {
    if (auto* edit = ModalDriver::child<QLineEdit>(dialogo, QStringLiteral("fileNameEdit")))
        edit->setText(nome);
}

} // namespace

// CasoCaixa is used as a data column, so it needs a metatype. The declaration has to be at global
// scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(CasoCaixa)

class TestUiService : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // What the programs' application does at start: the Qt boxes are the default.
    void initTestCase() {
        // The factory only builds the default. setInstanceHandsBackThePrevious shows instance()
        // using it again once nothing is installed.
        UiService::setPadrao([] { return std::make_unique<QtUiService>(); });
    }

    // Drops any service a test installed, so the next test's instance() goes back to the factory.
    void cleanup() { UiService::setInstance(nullptr); }

    void boxes_data() {
        QTest::addColumn<CasoCaixa>("caso");
        // For plain notices the default and the answer are both Ok, and no answer is queued.
        QTest::newRow("informacao") << CasoCaixa{Caixa::Informacao, Resposta::Ok,      Resposta::Ok,
                                                 "Informação",      Icone::Informacao, Botoes::Ok};
        QTest::newRow("erro") << CasoCaixa{Caixa::Erro, Resposta::Ok, Resposta::Ok,
                                           "Erro",      Icone::Erro,  Botoes::Ok};
        QTest::newRow("atencao") << CasoCaixa{Caixa::Atencao, Resposta::Ok,   Resposta::Ok,
                                              "Atenção",      Icone::Atencao, Botoes::Ok};
        QTest::newRow("confirmacao nao padrao") << CasoCaixa{
            Caixa::Confirmacao, Resposta::Nao, Resposta::Sim, "Confirmação", Icone::Pergunta, Botoes::SimNao};
        QTest::newRow("confirmacao sim padrao") << CasoCaixa{
            Caixa::Confirmacao, Resposta::Sim, Resposta::Nao, "Confirmação", Icone::Pergunta, Botoes::SimNao};
        QTest::newRow("sim para todos")
            << CasoCaixa{Caixa::ConfirmacaoTodos, Resposta::Nao,   Resposta::SimParaTodos,
                         "Confirmação",           Icone::Pergunta, Botoes::SimNaoTodos};
        QTest::newRow("conexao perdida")
            << CasoCaixa{Caixa::ConexaoPerdida, Resposta::Sim,     Resposta::Nao,
                         "Conexão perdida",     Icone::Informacao, Botoes::SimNao};
        QTest::newRow("sim nao cancelar")
            << CasoCaixa{Caixa::SimNaoCancelar, Resposta::Nao,     Resposta::Cancelar,
                         "Informação",          Icone::Informacao, Botoes::SimNaoCancelar};
    }

    // The scripted service records what the box would show and gives the queued answer.
    void boxes() {
        QFETCH(CasoCaixa, caso);
        ScriptedUiService& ui = ScriptedUiService::install();
        // Only questions take a queued answer. pending() returning 0 at the end proves the answer
        // was used up.
        if (caso.botoes != Botoes::Ok)
            ui.answer(caso.escolha);
        // The text carries markup-like signs, quotes and accents, which must reach the record
        // unchanged.
        const QString texto = QStringLiteral("Texto <|com|> sinais \"e\" acentuação");

        QCOMPARE(pede(UiService::instance(), caso.caixa, texto, caso.padrao), caso.escolha);

        // Exactly one request was recorded for one call.
        QCOMPARE(ui.messages().size(), 1);
        const ScriptedUiService::Record m = ui.lastMessage();
        QCOMPARE(m.kind, ScriptedUiService::Kind::Message);
        QCOMPARE(m.caption, caso.titulo);
        QCOMPARE(m.text, texto);
        QCOMPARE(m.icon, caso.icone);
        QCOMPARE(m.buttons, caso.botoes);
        QCOMPARE(m.defaultButton, caso.padrao);
        QCOMPARE(ui.pending(), 0);
    }

    // The Qt service shows a real box: caption, icon, Portuguese buttons and the default button are
    // what the programs ask for, and the button clicked is the answer.
    void qtBoxes_data() { boxes_data(); }
    void qtBoxes() {
        QFETCH(CasoCaixa, caso);
        const QString texto = QStringLiteral("Valor <IDREF> não encontrado!");
        QStringList esperados;
        // UiService::respostas gives the answers a button set offers. Both lists are sorted
        // because only qtTodosEmOrdem checks the order.
        for (Resposta r : UiService::respostas(caso.botoes))
            esperados << textoBotao(r);
        esperados.sort();

        ModalDriver driver;
        driver.whenShown([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            QVERIFY(box);
            QCOMPARE(box->windowTitle(), caso.titulo);
            QCOMPARE(box->text(), texto);
            // Plain text, so "<IDREF>" is shown as written and not taken as markup.
            QCOMPARE(box->textFormat(), Qt::PlainText);
            QCOMPARE(box->icon(), iconeQt(caso.icone));
            QStringList textos;
            for (QAbstractButton* b : box->buttons())
                textos << b->text();
            textos.sort();
            QCOMPARE(textos, esperados);
            QVERIFY(box->defaultButton());
            QCOMPARE(box->defaultButton()->text(), textoBotao(caso.padrao));
            // Clicking the button with the expected label makes the box return that answer.
            ModalDriver::click(box, textoBotao(caso.escolha));
        });
        QCOMPARE(pede(UiService::instance(), caso.caixa, texto, caso.padrao), caso.escolha);
        // done() must confirm the handler was used. Any failures the driver gathered become the
        // message.
        QVERIFY2(driver.done(), qPrintable(driver.failures().join(QLatin1Char('\n'))));
    }

    // The question that may answer for the rest shows "Sim", "Não" and "Todos" in this order.
    void qtTodosEmOrdem() {
        ModalDriver driver;
        QStringList textos;
        driver.whenShown([&](QWidget* w) {
            QList<QAbstractButton*> botoes = qobject_cast<QMessageBox*>(w)->buttons();
            // buttons() does not give the on-screen order, so they are sorted by their left edge
            // on the screen.
            std::sort(botoes.begin(), botoes.end(), [](const QAbstractButton* a, const QAbstractButton* b) {
                return a->mapToGlobal(QPoint()).x() < b->mapToGlobal(QPoint()).x();
            });
            for (const QAbstractButton* b : botoes)
                textos << b->text();
            ModalDriver::click(w, QStringLiteral("Todos"));
        });
        QCOMPARE(UiService::instance().confirmacaoTodos(QStringLiteral("Substituir?"), Resposta::Sim),
                 Resposta::SimParaTodos);
        QVERIFY2(driver.done(), qPrintable(driver.failures().join(QLatin1Char('\n'))));
        QCOMPARE(textos,
                 (QStringList{QStringLiteral("Sim"), QStringLiteral("Não"), QStringLiteral("Todos")}));
    }

    // Esc on a question answers No (or Cancel where there is one), never Yes.
    void qtEscape_data() {
        QTest::addColumn<Botoes>("botoes");
        QTest::addColumn<Resposta>("esperada");
        QTest::newRow("sim nao") << Botoes::SimNao << Resposta::Nao;
        QTest::newRow("sim nao todos") << Botoes::SimNaoTodos << Resposta::Nao;
        QTest::newRow("sim nao cancelar") << Botoes::SimNaoCancelar << Resposta::Cancelar;
    }
    void qtEscape() {
        QFETCH(Botoes, botoes);
        QFETCH(Resposta, esperada);
        ModalDriver driver;
        // The handler only sends Esc to the box, and the answer must follow from the button set
        // alone.
        driver.whenShown([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
        QCOMPARE(UiService::instance().pergunta(QStringLiteral("Confirmação"), QStringLiteral("Excluir?"),
                                                Icone::Pergunta, Resposta::Sim, botoes),
                 esperada);
        QVERIFY2(driver.done(), qPrintable(driver.failures().join(QLatin1Char('\n'))));
    }

    void scriptedAnswersInOrder() {
        ScriptedUiService& ui = ScriptedUiService::install();
        UiService& service = UiService::instance();
        // Each kind of request takes the next queued answer of its own kind: a button, a typed
        // text, a chosen path, a cancel and a handler for a modal window.
        ui.answer(Resposta::Sim);
        ui.type(QStringLiteral("segredo"));
        ui.choose(QStringLiteral("/tmp/Compras.rel"));
        ui.cancel();
        // The handler finds the window's children by object name, fills the field and confirms.
        // The click calls accept(), and the result of 742 is Accepted even though the handler
        // returns Rejected.
        ui.onModal([](QDialog& d) {
            ModalDriver::child<QLineEdit>(&d, QStringLiteral("Edit1"))->setText(QStringLiteral("Ana"));
            ModalDriver::child<QPushButton>(&d, QStringLiteral("Button1"))->click();
            return int(QDialog::Rejected);
        });

        service.informacao(QStringLiteral("Início"));
        QCOMPARE(service.confirmacao(QStringLiteral("Continuar?"), Resposta::Nao), Resposta::Sim);
        QCOMPARE(service.inputSenha(QStringLiteral("Informe a senha"), QStringLiteral("Senha:")),
                 std::optional<QString>(QStringLiteral("segredo")));
        QCOMPARE(service.abrirArquivo(QStringLiteral("Abrir"), QStringLiteral("Relatórios|*.rel|"),
                                      QStringLiteral("/tmp")),
                 std::optional<QString>(QStringLiteral("/tmp/Compras.rel")));
        // The queued cancel answers the folder request, so it gives no path.
        QCOMPARE(service.selecionarPasta(QStringLiteral("Selecione a pasta de destino do arquivo:"), {}),
                 std::nullopt);
        JanelaTeste janela;
        QCOMPARE(service.executaModal(janela), int(QDialog::Accepted));
        QCOMPARE(janela.nome(), QStringLiteral("Ana"));
        // The scripted service shows the window once for the handler and hides it afterwards.
        QCOMPARE(janela.vezesMostrada, 1);
        QVERIFY(!janela.isVisible());

        using K = ScriptedUiService::Kind;
        QList<K> kinds;
        QStringList captions;
        for (const auto& r : ui.messages()) {
            kinds << r.kind;
            captions << r.caption;
        }
        QCOMPARE(kinds, (QList<K>{K::Message, K::Message, K::Password, K::OpenFile, K::Folder, K::Modal}));
        // A modal window is recorded under its title, "Teste".
        QCOMPARE(captions, (QStringList{"Informação", "Confirmação", "Informe a senha", "Abrir",
                                        "Selecione a pasta de destino do arquivo:", "Teste"}));
        // The filter is recorded in the programs' pipe form, before any conversion to Qt's form.
        QCOMPARE(ui.messages().at(3).filter, QStringLiteral("Relatórios|*.rel|"));
        QCOMPARE(ui.lastMessage().text, QStringLiteral("FrmTeste"));
        // texts() lists only message texts, not the input, file, folder or modal requests.
        QCOMPARE(ui.texts(), (QStringList{"Início", "Continuar?"}));
        QCOMPARE(ui.pending(), 0);
    }

    // A box asked for by a scripted window goes to the service too, in the order it comes.
    void scriptedModalAsksNestedBox() {
        ScriptedUiService& ui = ScriptedUiService::install();
        ui.onModal([](QDialog& d) {
            ModalDriver::child<QPushButton>(&d, QStringLiteral("Button1"))->click();
            return int(QDialog::Rejected);
        });
        JanelaTeste janela;
        QCOMPARE(UiService::instance().executaModal(janela), int(QDialog::Rejected));
        QCOMPARE(ui.texts(), QStringList{QStringLiteral("Informe o nome!")});
        // The modal request is recorded before the nested message it caused.
        QCOMPARE(ui.messages().first().kind, ScriptedUiService::Kind::Modal);
    }

    void unansweredFailsClearly_data() {
        QTest::addColumn<bool>("queueWrongKind");
        QTest::newRow("nothing queued") << false;
        QTest::newRow("answer of another kind") << true;
    }
    void unansweredFailsClearly() {
        QFETCH(bool, queueWrongKind);
        ScriptedUiService& ui = ScriptedUiService::install();
        // A queued typed text does not answer a Yes/No question, so the question stays unanswered.
        if (queueWrongKind)
            ui.type(QStringLiteral("texto"));
        // The scripted service reports a failure of its own for the unanswered question. The
        // expected-failure mark covers it, and Continue lets the throw and the record still be
        // checked.
        QEXPECT_FAIL("", "the scripted service fails the running test", Continue);
        QVERIFY_THROWS_EXCEPTION(ScriptedUiService::Unanswered,
                                 ui.confirmacao(QStringLiteral("Excluir o registro?"), Resposta::Nao));
        // The question is recorded even though it got no answer.
        QCOMPARE(ui.lastMessage().text, QStringLiteral("Excluir o registro?"));
    }

    void scriptedButtonMustBelongToTheBox() {
        ScriptedUiService& ui = ScriptedUiService::install();
        // SimParaTodos is not a button of a plain Yes/No box, so it cannot answer this one.
        ui.answer(Resposta::SimParaTodos);
        QEXPECT_FAIL("", "a plain Yes/No box has no yes-to-all", Continue);
        QVERIFY_THROWS_EXCEPTION(ScriptedUiService::Unanswered,
                                 ui.confirmacao(QStringLiteral("Substituir?"), Resposta::Sim));
    }

    // Through the Qt service: the window's button asks a nested box that the driver answers, then the
    // same single-instance window is executed again and answered anew.
    void driverFollowsNestedAndRepeatedWindows() {
        // The handlers run in the order the windows appear: the window, its nested notice, the
        // same window again, then the window on its second run.
        JanelaTeste janela;
        ModalDriver driver;
        // Confirming with the field empty makes the window ask its "Informe o nome!" notice.
        driver.whenShown([](QWidget* w) { ModalDriver::click(w, QStringLiteral("Confirma")); });
        driver.whenShown([](QWidget* w) {
            QCOMPARE(w->windowTitle(), QStringLiteral("Informação"));
            ModalDriver::click(w, QStringLiteral("OK"));
        });
        // After the notice closes the window is still open. This handler reaches it on the same
        // run, fills the name and confirms.
        driver.whenShown([](QWidget* w) {
            ModalDriver::child<QLineEdit>(w, QStringLiteral("Edit1"))->setText(QStringLiteral("Bia"));
            ModalDriver::click(w, QStringLiteral("Confirma"));
        });
        driver.whenShown([](QWidget* w) { ModalDriver::click(w, QStringLiteral("Confirma")); });
        QCOMPARE(UiService::instance().executaModal(janela), int(QDialog::Accepted));
        QCOMPARE(janela.nome(), QStringLiteral("Bia"));
        QCOMPARE(UiService::instance().executaModal(janela), int(QDialog::Accepted));
        // Two runs mean two shows. The handlers that answered the nested notice did not count as a
        // show of the window.
        QCOMPARE(janela.vezesMostrada, 2);
        QVERIFY2(driver.done(), qPrintable(driver.failures().join(QLatin1Char('\n'))));
    }

    // A window nobody answers is rejected after the time-out instead of hanging the test.
    void driverRejectsUnansweredWindow() {
        JanelaTeste janela;
        // No handler is queued, so the driver's time-out must reject the window.
        ModalDriver driver(200);
        QEXPECT_FAIL("", "the driver fails the running test", Continue);
        // exec() is called directly, without the service, so only the driver ends the window.
        QCOMPARE(janela.exec(), int(QDialog::Rejected));
        QCOMPARE(driver.failures().size(), 1);
        // The failure names the window by its object name.
        QVERIFY(driver.failures().first().contains(QStringLiteral("FrmTeste")));
    }

    void qtInput_data() {
        QTest::addColumn<bool>("senha");
        QTest::addColumn<bool>("confirma");
        QTest::newRow("texto") << false << true;
        QTest::newRow("texto cancelado") << false << false;
        QTest::newRow("senha") << true << true;
    }
    void qtInput() {
        QFETCH(bool, senha);
        QFETCH(bool, confirma);
        ModalDriver driver;
        driver.whenShown([&](QWidget* w) {
            auto* dialogo = qobject_cast<QInputDialog*>(w);
            QVERIFY(dialogo);
            QCOMPARE(dialogo->windowTitle(), QStringLiteral("Informe a senha"));
            QCOMPARE(dialogo->labelText(), QStringLiteral("Recurso protegido!"));
            QCOMPARE(dialogo->textEchoMode(), senha ? QLineEdit::Password : QLineEdit::Normal);
            // The password box starts empty, and the text box starts with the given default.
            QCOMPARE(dialogo->textValue(), senha ? QString() : QStringLiteral("padrão"));
            // A value with a quote must come back exactly as typed.
            dialogo->setTextValue(QStringLiteral("x'y"));
            ModalDriver::click(w, confirma ? QStringLiteral("OK") : QStringLiteral("Cancelar"));
        });
        UiService& ui = UiService::instance();
        const auto titulo = QStringLiteral("Informe a senha");
        const auto prompt = QStringLiteral("Recurso protegido!");
        const std::optional<QString> resposta =
            senha ? ui.inputSenha(titulo, prompt) : ui.inputBox(titulo, prompt, QStringLiteral("padrão"));
        // Cancelling gives no value at all, not an empty string.
        QCOMPARE(resposta, confirma ? std::optional<QString>(QStringLiteral("x'y")) : std::nullopt);
        QVERIFY2(driver.done(), qPrintable(driver.failures().join(QLatin1Char('\n'))));
    }

    void qtFiles() {
        QTemporaryDir dir;
        QFile existente(dir.filePath(QStringLiteral("Estoque.rel")));
        QVERIFY(existente.open(QIODevice::WriteOnly));
        existente.close();
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("BACKUP")));
        UiService& ui = UiService::instance();

        ModalDriver driver;
        driver.whenShown([&](QWidget* w) {
            auto* dialogo = qobject_cast<QFileDialog*>(w);
            QVERIFY(dialogo);
            QCOMPARE(dialogo->windowTitle(), QStringLiteral("Abrir relatório"));
            // The programs' filter "Relatórios|*.rel; *.REL|" reaches the dialog in Qt's form.
            QCOMPARE(dialogo->nameFilters(), QStringList{QStringLiteral("Relatórios (*.rel *.REL)")});
            digita(w, existente.fileName());
            ModalDriver::click(w, QStringLiteral("Abrir"));
        });
        QCOMPARE(ui.abrirArquivo(QStringLiteral("Abrir relatório"),
                                 QStringLiteral("Relatórios|*.rel; *.REL|"), dir.path()),
                 std::optional<QString>(existente.fileName()));

        // An existing file is proposed and taken without the dialog's own overwrite question.
        driver.whenShown([](QWidget* w) { ModalDriver::click(w, QStringLiteral("Salvar")); });
        // The proposed name Estoque.rel is joined to the starting folder, giving the path of the
        // existing file.
        QCOMPARE(ui.salvarArquivo(QStringLiteral("Salvar"), {}, dir.path(), QStringLiteral("Estoque.rel")),
                 std::optional<QString>(existente.fileName()));

        driver.whenShown([&](QWidget* w) {
            QCOMPARE(w->windowTitle(),
                     QStringLiteral("Selecione a pasta de destino dos backups automáticos"));
            // Typing the full path of BACKUP selects that folder.
            digita(w, dir.filePath(QStringLiteral("BACKUP")));
            ModalDriver::click(w, QStringLiteral("Selecionar"));
        });
        QCOMPARE(ui.selecionarPasta(QStringLiteral("Selecione a pasta de destino dos backups automáticos"),
                                    dir.path()),
                 std::optional<QString>(dir.filePath(QStringLiteral("BACKUP"))));

        driver.whenShown([](QWidget* w) { ModalDriver::click(w, QStringLiteral("Cancelar")); });
        // Cancelling the folder dialog gives no path.
        QCOMPARE(ui.selecionarPasta(QStringLiteral("Pasta"), dir.path()), std::nullopt);
        QVERIFY2(driver.done(), qPrintable(driver.failures().join(QLatin1Char('\n'))));
    }

    void filtros_data() {
        QTest::addColumn<QString>("filtro");
        QTest::addColumn<QString>("esperado");
        // The programs' filters are name|patterns| pairs. Each pair becomes "name (patterns)".
        QTest::newRow("um") << "Banco de dados Access|*.mdb|"
                            << "Banco de dados Access (*.mdb)";
        // The "; " between patterns becomes a single space.
        QTest::newRow("varios padroes") << "Banco de dados Firebir|*.FDB; *.GDB|"
                                        << "Banco de dados Firebir (*.FDB *.GDB)";
        // Pairs are joined by ";;", and the last pair may lack its closing '|'.
        QTest::newRow("dois filtros") << "Arquivos CSV|*.csv|Todos|*.*"
                                      << "Arquivos CSV (*.csv);;Todos (*.*)";
        // A filter already in Qt's form passes through unchanged.
        QTest::newRow("ja no formato do Qt") << "Imagens (*.jpg *.bmp)"
                                             << "Imagens (*.jpg *.bmp)";
        QTest::newRow("vazio") << ""
                               << "";
    }
    void filtros() {
        QFETCH(QString, filtro);
        QFETCH(QString, esperado);
        QCOMPARE(QtUiService::filtroQt(filtro), esperado);
    }

    void setInstanceHandsBackThePrevious() {
        auto* scripted = new ScriptedUiService;
        // cleanup left nothing installed, so there is no previous service to hand back. The new
        // unique_ptr takes ownership of scripted.
        QCOMPARE(UiService::setInstance(std::unique_ptr<UiService>(scripted)), nullptr);
        QCOMPARE(&UiService::instance(), scripted);
        // Ownership returns to the caller, and scripted is deleted when previous goes out of
        // scope.
        std::unique_ptr<UiService> previous = UiService::setInstance(nullptr);
        QCOMPARE(previous.get(), scripted);
        // With nothing installed, instance() builds a QtUiService from the factory set in
        // initTestCase.
        QVERIFY(dynamic_cast<QtUiService*>(&UiService::instance()));
    }
};

// The Qt service shows real widgets, so the test needs a full widget application.
QTEST_MAIN(TestUiService)
#include "tst_UiService.moc"
