/*
 * Drives the requisition list, header window and line window as a user would, on an embedded
 * database, with ScriptedUiService answering each question and modal dialog in the order the test
 * queues them. Windows are registered by name once and fetched from WindowRegistry; the header
 * window is registered as GravacaoConcorrente, whose entreChecagemEGravacao hook lets a test act
 * between the save's checks and its write. A second Database connection plays another terminal
 * writing to the same data. Departments, employees, the stockroom and one item are made once and
 * shared, each test clears only the requisitions, and cleanup fails a test that leaves a scripted
 * answer pending.
 */
#include "core/app/DM.h"
#include "core/base/DM1.h"
#include "core/data/Database.h"
#include "core/data/ListModel.h"
#include "core/data/RecordEditor.h"
#include "core/dialogs/FrmConfirmaSenha.h"
#include "core/dialogs/FrmLoc.h"
#include "core/dialogs/FrmLocReg.h"
#include "core/ui/WindowRegistry.h"
#include "registries/FrmCadFuncionario.h"
#include "registries/FrmCadItem.h"
#include "registries/FrmFuncionarios.h"
#include "registries/FrmItens.h"
#include "tests/support/GravacaoConcorrente.h"
#include "tests/support/ScriptedUiService.h"
#include "tests/support/SessaoTeste.h"
#include "tests/support/TestDatabase.h"
#include "warehouse/FrmCadItemRequisicao.h"
#include "warehouse/FrmCadRequisicao.h"
#include "warehouse/FrmRequisicoes.h"

#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

using CadConcorrente = GravacaoConcorrente<TFrmCadRequisicao>;

// The requisition list and windows: numbers, the save's checks, the look-ups' defaults, the status
// rules of change, delete and close, and two terminals at once.
class TestRequisicoes : public QObject {
    Q_OBJECT

private:
    // Uses the global DM's connection.
    Database& db() { return DM->ZConnection1; }
    TFrmRequisicoes& lista() {
        return WindowRegistry::instance().get<TFrmRequisicoes>(QStringLiteral("FrmRequisicoes"));
    }
    // The downcast holds because FrmCadRequisicao is registered as CadConcorrente in initTestCase.
    CadConcorrente& cad() {
        return static_cast<CadConcorrente&>(
            WindowRegistry::instance().get<TFrmCadRequisicao>(QStringLiteral("FrmCadRequisicao")));
    }
    TFrmCadItemRequisicao& linha() {
        return WindowRegistry::instance().get<TFrmCadItemRequisicao>(QStringLiteral("FrmCadItemRequisicao"));
    }
    // Finds an editor by object name; findChild gives null when the window has none.
    QLineEdit* edit(QWidget& janela, const QString& nome) { return janela.findChild<QLineEdit*>(nome); }
    QVariant scalar(const QString& sql, const QVariantList& params = {}) { return db().scalar(sql, params); }
    // Returns the id produced by the statement's returning clause.
    qint64 insere(const QString& sql, const QVariantList& params) { return scalar(sql, params).toLongLong(); }
    // Employees and departments are made in the session institution inst_.
    qint64 funcionario(const QString& nome, const QVariant& departamento) {
        return insere(
            QStringLiteral("insert into funcionarios (idinstituicao, nome, iddepartamento) values (?, ?, "
                           "?) returning id"),
            {inst_, nome, departamento});
    }
    qint64 departamento(const QString& descricao) {
        return insere(
            QStringLiteral("insert into departamentos (idinstituicao, descricao) values (?, ?) returning id"),
            {inst_, descricao});
    }
    // The insert names no status, so the wanted one is written by a second statement; every
    // requisition is in the shared stockroom, requested by Ana, dated 10/05/2024 unless a date is
    // given.
    qint64 requisicao(int numero, int status, const QDate& data = QDate(2024, 5, 10)) {
        const qint64 id = insere(
            QStringLiteral("insert into requisicoes (numero, data, idalmoxarifado, idrequisitante) values "
                           "(?, ?, ?, ?) returning id"),
            {numero, data, almoxarifado_, ana_});
        db().exec(QStringLiteral("update requisicoes set status = ? where id = ?"), {status, id});
        return id;
    }
    int status(qint64 id) {
        return scalar(QStringLiteral("select status from requisicoes where id = ?"), {id}).toInt();
    }
    int acessos() { return scalar(QStringLiteral("select count(*) from acessos")).toInt(); }
    // The pick list's answer: the row beginning with the text typed becomes the choice.
    static ScriptedUiService::ModalHandler escolhe() {
        return ScriptedUiService::checked([](QDialog& loc) { static_cast<TFrmLoc&>(loc).confirma(); });
    }
    // Plays the password dialog: sets DM1::Cancelou to the opposite of confirma and returns 1 when
    // confirmed, 0 otherwise.
    static ScriptedUiService::ModalHandler senha(bool confirma) {
        return [confirma](QDialog&) {
            DM1::Cancelou = !confirma;
            return confirma ? 1 : 0;
        };
    }
    // Shows the list positioned on a requisition and checks that both the current row and the
    // global DM1::IDRequisicao follow it, so the actions below start from that row.
    void mostraLista(qint64 atual) {
        lista().show();
        lista().refresh(atual);
        QCOMPARE(lista().currentId(), atual);
        QCOMPARE(DM1::IDRequisicao, atual);
    }

private Q_SLOTS:
    // Runs once; the rows made here outlive every test, since init deletes only requisitions.
    void initTestCase() {
        db().open(base_.embedded());
        inst_ = SessaoTeste::abre(db(), folder_.path());
        obras_ = departamento(QStringLiteral("Obras"));
        saude_ = departamento(QStringLiteral("Saúde"));
        ana_ = funcionario(QStringLiteral("Ana"), obras_);
        bruno_ = funcionario(QStringLiteral("Bruno"), saude_);
        // Central's responsible is Ana and its department Obras, the defaults lookupDefaults
        // expects from picking it.
        almoxarifado_ =
            insere(QStringLiteral("insert into almoxarifados (idinstituicao, descricao, iddepartamento, "
                                  "idresponsavel) values (?, 'Central', ?, ?) returning id"),
                   {inst_, obras_, ana_});
        // Cola has code 1000; items added later take the highest code plus one.
        cola_ = insere(
            QStringLiteral("insert into itens (codigo, descricao, unidade) values (1000, 'Cola', 'UN') "
                           "returning id"),
            {});
        DM1::CampoPadrao = QStringLiteral("Item");
        // The getters above fetch windows by these same names.
        WindowRegistry& janelas = WindowRegistry::instance();
        janelas.registra<TFrmLoc>(QStringLiteral("FrmLoc"));
        janelas.registra<TFrmLocReg>(QStringLiteral("FrmLocReg"));
        janelas.registra<TFrmConfirmaSenha>(QStringLiteral("FrmConfirmaSenha"));
        janelas.registra<TFrmFuncionarios>(QStringLiteral("FrmFuncionarios"));
        janelas.registra<TFrmCadFuncionario>(QStringLiteral("FrmCadFuncionario"));
        janelas.registra<TFrmItens>(QStringLiteral("FrmItens"));
        janelas.registra<TFrmCadItem>(QStringLiteral("FrmCadItem"));
        janelas.registra<TFrmRequisicoes>(QStringLiteral("FrmRequisicoes"));
        janelas.registra<CadConcorrente>(QStringLiteral("FrmCadRequisicao"));
        janelas.registra<TFrmCadItemRequisicao>(QStringLiteral("FrmCadItemRequisicao"));
    }
    void init() {
        // A fresh scripted service per test, so queued answers and recorded messages start empty.
        ui_ = &ScriptedUiService::install();
        // Off by default; closeByStatus turns it on to get the question and the password.
        DM1::ConfirmaAcao = false;
        DM1::IDInstituicao = int(inst_);
        db().exec(QStringLiteral("delete from requisicoes"));
    }
    // Hides the windows so the next test finds them closed, then fails the test if any queued
    // answer or handler was never used.
    void cleanup() {
        linha().hide();
        cad().hide();
        lista().hide();
        QCOMPARE(ui_->pending(), 0);
    }
    // Destroys the registered windows once all tests are done.
    void cleanupTestCase() { WindowRegistry::instance().destroiTodas(); }

    // Open, attended and refused requisitions close after the question and the password, with the audit
    // row; a No or a cancelled password changes nothing; a closed one is only listed again.
    void closeByStatus_data() {
        QTest::addColumn<int>("inicial");
        QTest::addColumn<QString>("resposta");
        QTest::addColumn<int>("final");
        QTest::newRow("open") << 1 << "sim" << 99;
        QTest::newRow("attended") << 2 << "sim" << 99;
        QTest::newRow("refused") << 3 << "sim" << 99;
        // No answers the question, so no password handler is queued.
        QTest::newRow("no") << 1 << "nao" << 1;
        // Yes to the question, then the password dialog is cancelled.
        QTest::newRow("password cancelled") << 2 << "senha" << 2;
        // An already closed requisition gets no question at all, hence the empty answer.
        QTest::newRow("closed") << 99 << "" << 99;
    }
    void closeByStatus() {
        QFETCH(int, inicial);
        QFETCH(QString, resposta);
        QFETCH(int, final);
        // A second requisition, number 7, gives the list another row the current one must not move
        // to.
        requisicao(7, 1);
        const qint64 id = requisicao(8, inicial);
        mostraLista(id);
        const int antes = acessos();
        // Turns the question and password on for this test only.
        DM1::ConfirmaAcao = true;
        if (!resposta.isEmpty())
            ui_->answer(resposta == QStringLiteral("nao") ? UiService::Resposta::Nao
                                                          : UiService::Resposta::Sim);
        if (resposta != QStringLiteral("nao") && !resposta.isEmpty())
            ui_->onModal(senha(resposta == QStringLiteral("sim")));
        // F4 on the grid closes the current requisition.
        QTest::keyClick(lista().grid(), Qt::Key_F4);

        QCOMPARE(status(id), final);
        // After the action the list still sits on the same row, and its status column shows the
        // stored value.
        QCOMPARE(lista().currentId(), id);
        QCOMPARE(lista().currentValue(QStringLiteral("status")).toInt(), final);
        if (resposta.isEmpty()) {
            QCOMPARE(ui_->messages().size(), 0);
        } else {
            QCOMPARE(ui_->messages().first().text,
                     QStringLiteral("Confirma o encerramento da requisição \"8\"?"));
            // No is the default button of the question.
            QCOMPARE(ui_->messages().first().defaultButton, UiService::Resposta::Nao);
        }
        // One audit row only when the status changed.
        QCOMPARE(acessos(), antes + (final == inicial ? 0 : 1));
        if (final != inicial)
            QCOMPARE(SessaoTeste::ultimoAcesso(db()), QStringLiteral("Encerrou requisição - Requisição: 8"));
    }

    // Only an open requisition is deleted, with its lines, after the password and the question.
    void deleteByStatus_data() {
        QTest::addColumn<int>("inicial");
        QTest::addColumn<QString>("cstatus");
        QTest::newRow("open") << 1 << "Aberta";
        QTest::newRow("attended") << 2 << "Atendida";
        QTest::newRow("refused") << 3 << "Recusada";
        QTest::newRow("closed") << 99 << "Encerrada";
    }
    void deleteByStatus() {
        QFETCH(int, inicial);
        QFETCH(QString, cstatus);
        const qint64 id = requisicao(9, inicial);
        // A line is added so the delete can be shown to take the lines too.
        db().exec(
            QStringLiteral("insert into itens_requisicao (idrequisicao, iditem, quantidade, valor) values "
                           "(?, ?, 1, 2)"),
            {id, cola_});
        mostraLista(id);
        // Only the open one reaches the question; the others stop at the warning, and an answer
        // queued for them would stay pending and fail cleanup.
        if (inicial == 1)
            ui_->answer(UiService::Resposta::Sim);
        lista().ToolButton3Click();
        if (inicial != 1) {
            // The warning names the status by its text, as given in the data column.
            QCOMPARE(ui_->texts(),
                     QStringList{QStringLiteral("ATENÇÃO: o status desta requisição esta definido "
                                                "como \"") +
                                 cstatus +
                                 QStringLiteral("\"! Esta requisição não pode mais ser excluída!")});
            QCOMPARE(status(id), inicial);
            return;
        }
        QCOMPARE(ui_->lastMessage().text, QStringLiteral("Confirma a exclusão da requisição \"9\"?"));
        QCOMPARE(ui_->lastMessage().defaultButton, UiService::Resposta::Nao);
        // The requisition row is gone, so scalar gives a null value.
        QVERIFY(scalar(QStringLiteral("select id from requisicoes where id = ?"), {id}).isNull());
        QCOMPARE(scalar(QStringLiteral("select count(*) from itens_requisicao where idrequisicao = ?"), {id})
                     .toInt(),
                 0);
        // The audit row names the number, the stockroom and the requester.
        QCOMPARE(SessaoTeste::ultimoAcesso(db()),
                 QStringLiteral("Excluiu requisição \"9\" - Almoxarifado: Central - Requisitante: Ana"));
    }

    // The status that counts is the stored one: a requisition another terminal linked to a purchase order
    // after the list was read is not deleted.
    void deleteRefusedWhenLinkedElsewhere() {
        const qint64 id = requisicao(14, 1);
        mostraLista(id);
        // Another terminal's link, written after the list read status 1.
        db().exec(QStringLiteral("update requisicoes set status = 2 where id = ?"), {id});
        lista().ToolButton3Click();
        QCOMPARE(ui_->texts(),
                 QStringList{"ATENÇÃO: o status desta requisição esta definido como \"Atendida\"! "
                             "Esta requisição não pode mais ser excluída!"});
        // The requisition stays attended.
        QCOMPARE(status(id), 2);
    }

    // A requisition that is no longer open opens read-only: the warning, Confirma and the line buttons
    // disabled; an open one opens with everything enabled.
    void readOnlyUnlessOpen_data() {
        QTest::addColumn<int>("inicial");
        QTest::addColumn<QString>("aviso");
        QTest::newRow("open") << 1 << "";
        QTest::newRow("attended") << 2 << "Atendida";
        QTest::newRow("refused") << 3 << "Recusada";
        QTest::newRow("closed") << 99 << "Encerrada";
    }
    void readOnlyUnlessOpen() {
        QFETCH(int, inicial);
        QFETCH(QString, aviso);
        const qint64 id = requisicao(10, inicial);
        mostraLista(id);
        // The handler runs while the header window is modal, so every check happens with it open.
        ui_->onModal(ScriptedUiService::checked([this, aviso](QDialog& janela) {
            const QStringList esperado{
                QStringLiteral("ATENÇÃO: o status desta requisição esta definido como \"") + aviso +
                QStringLiteral("\"! Esta requisição não pode mais ser alterada!")};
            // An open requisition gets no message.
            QCOMPARE(ui_->texts(), aviso.isEmpty() ? QStringList() : esperado);
            // Confirma and the three line buttons are enabled only for an open requisition.
            for (const char* botao : {"Button1", "Button3", "Button4", "Button5"})
                QCOMPARE(janela.findChild<QPushButton*>(QLatin1String(botao))->isEnabled(), aviso.isEmpty());
            // The look-up editors show the stockroom's and requester's names whatever the status.
            QCOMPARE(edit(janela, QStringLiteral("Edit1"))->text(), QStringLiteral("Central"));
            QCOMPARE(edit(janela, QStringLiteral("Edit2"))->text(), QStringLiteral("Ana"));
        }));
        // F2 opens the current requisition in the header window.
        QTest::keyClick(lista().grid(), Qt::Key_F2);
    }

    // Another terminal closes the requisition while this one edits its header: the header's save writes
    // only the date changed here, and the requisition stays closed.
    void closedElsewhereWhileEditing() {
        const qint64 id = requisicao(11, 1);
        mostraLista(id);
        // A separate named connection on the same embedded database, acting as another terminal.
        Database outro(QStringLiteral("outro terminal"));
        outro.open(base_.embedded());
        ui_->onModal(ScriptedUiService::checked([&](QDialog&) {
            // Runs while the window is open, after it has read the header as open.
            outro.exec(QStringLiteral("update requisicoes set status = 99 where id = ?"), {id});
            // Only the date is changed here.
            edit(cad(), QStringLiteral("DBEdit2"))->setText(QStringLiteral("20/06/2024"));
            cad().Button1Click();
        }));
        lista().ToolButton2Click();
        // The save did not write back the open status it had read.
        QCOMPARE(status(id), 99);
        QCOMPARE(scalar(QStringLiteral("select data from requisicoes where id = ?"), {id}).toDate(),
                 QDate(2024, 6, 20));
    }

    // Two terminals propose the same number: the one that saves second gets the check's message, whether
    // the other saved before its checks or between its checks and its save; nothing is written twice.
    void sameNumberOnTwoTerminals_data() {
        QTest::addColumn<bool>("entreChecagemEGravacao");
        QTest::newRow("before the checks") << false;
        QTest::newRow("between the checks and the save") << true;
    }
    void sameNumberOnTwoTerminals() {
        QFETCH(bool, entreChecagemEGravacao);
        // Number 4 exists, so the new window proposes 5.
        requisicao(4, 1);
        lista().show();
        Database outro(QStringLiteral("outro terminal"));
        outro.open(base_.embedded());
        // The other terminal's insert of number 5 by Bruno on 02/04/2024, the details the message
        // must name.
        auto outroSalva = [&] {
            outro.exec(QStringLiteral(
                           "insert into requisicoes (numero, data, idalmoxarifado, idrequisitante) values "
                           "(5, '2024-04-02', ?, ?)"),
                       {almoxarifado_, bruno_});
        };
        ui_->onModal(ScriptedUiService::checked([&](QDialog&) {
            // The window proposes 5 and today's date.
            QCOMPARE(edit(cad(), QStringLiteral("DBEdit1"))->text(), QStringLiteral("5"));
            QCOMPARE(edit(cad(), QStringLiteral("DBEdit2"))->text(),
                     QDate::currentDate().toString("dd/MM/yyyy"));
            cad().editor().setValue(QStringLiteral("idalmoxarifado"), almoxarifado_);
            cad().editor().setValue(QStringLiteral("idrequisitante"), ana_);
            // With the hook, the other terminal's insert lands after this save's checks pass and
            // before its write.
            if (entreChecagemEGravacao)
                cad().entreChecagemEGravacao = outroSalva;
            else
                outroSalva();
            cad().Button1Click();
            // The refusal keeps the window open.
            QVERIFY(cad().isVisible());
        }));
        // Opens the header window for a new requisition.
        lista().ToolButton1Click();
        QCOMPARE(ui_->texts(),
                 QStringList{"Já existe uma outra requisição utilizando este mesmo código/número (5) "
                             "feita em 02/04/2024 por Bruno destinada ao almoxarifado Central!"});
        // Only the other terminal's row holds number 5.
        QCOMPARE(scalar(QStringLiteral("select count(*) from requisicoes where numero = 5")).toInt(), 1);
    }

    // The number proposed counts within the institution; the check spans every institution.
    void numberUniqueOverInstitutions() {
        requisicao(1, 1);
        const qint64 outra = SessaoTeste::instituicao(db(), 2, QStringLiteral("Câmara"));
        // Switches the session to the second institution, which has no requisitions of its own.
        DM1::IDInstituicao = int(outra);
        lista().show();
        // The list shows only the current institution's requisitions, here none.
        QCOMPARE(lista().list().rowCount(), 0);
        ui_->onModal(ScriptedUiService::checked([&](QDialog&) {
            // Proposed 1, since number 1 exists only in the other institution.
            QCOMPARE(cad().editor().value(QStringLiteral("numero")).toInt(), 1);
            cad().editor().setValue(QStringLiteral("idalmoxarifado"), almoxarifado_);
            cad().editor().setValue(QStringLiteral("idrequisitante"), bruno_);
            cad().Button1Click();
            QCOMPARE(ui_->texts(),
                     QStringList{"Já existe uma outra requisição utilizando este mesmo código/número "
                                 "(1) feita em 10/05/2024 por Ana destinada ao almoxarifado Central!"});
            // After the refusal the focus is back on the number.
            QCOMPARE(cad().focusWidget(), edit(cad(), QStringLiteral("DBEdit1")));
            edit(cad(), QStringLiteral("DBEdit1"))->setText(QStringLiteral("2"));
            cad().Button1Click();
            // An accepted save closes the window.
            QVERIFY(!cad().isVisible());
        }));
        lista().ToolButton1Click();
        // One requisition in each institution.
        QCOMPARE(scalar(QStringLiteral("select count(*) from requisicoes")).toInt(), 2);
    }

    // The save's checks in their order, each with its message and the focus on its field.
    void saveChecks_data() {
        QTest::addColumn<QString>("numero");
        QTest::addColumn<QString>("data");
        QTest::addColumn<bool>("almoxarifado");
        QTest::addColumn<bool>("requisitante");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("foco");
        // With everything empty only the first failing check's message appears, so each save
        // reports one message.
        QTest::newRow("no number") << ""
                                   << "" << false << false << "Informe o código/número da requisição"
                                   << "DBEdit1";
        // Zero counts as no number.
        QTest::newRow("zero") << "0"
                              << "01/02/2024" << true << true << "Informe o código/número da requisição"
                              << "DBEdit1";
        // With stockroom and requester missing too, the date is still checked first.
        QTest::newRow("no date") << "3"
                                 << "" << false << false << "Informe a data da requisição"
                                 << "DBEdit2";
        // 31/02/2024 is not a real date.
        QTest::newRow("bad date") << "3"
                                  << "31/02/2024" << true << true << "Data inválida!"
                                  << "DBEdit2";
        QTest::newRow("no stockroom")
            << "3"
            << "01/02/2024" << false << true << "Informe o almoxarifado ao qual se destina a requisição"
            << "Edit1";
        QTest::newRow("no requester")
            << "3"
            << "01/02/2024" << true << false << "Informe o responsável pela requisição"
            << "Edit2";
    }
    void saveChecks() {
        QFETCH(QString, numero);
        QFETCH(QString, data);
        QFETCH(bool, almoxarifado);
        QFETCH(bool, requisitante);
        QFETCH(QString, mensagem);
        QFETCH(QString, foco);
        // A new empty record in the header window, shown without the list.
        cad().editor().openEmpty();
        cad().show();
        // Number and date are typed into their editors; stockroom and requester ids are set
        // straight in the record.
        edit(cad(), QStringLiteral("DBEdit1"))->setText(numero);
        edit(cad(), QStringLiteral("DBEdit2"))->setText(data);
        if (almoxarifado)
            cad().editor().setValue(QStringLiteral("idalmoxarifado"), almoxarifado_);
        if (requisitante)
            cad().editor().setValue(QStringLiteral("idrequisitante"), ana_);
        cad().Button1Click();
        // Exactly one message per save.
        QCOMPARE(ui_->texts(), QStringList{mensagem});
        QCOMPARE(cad().focusWidget()->objectName(), foco);
        // No row was written.
        QCOMPARE(scalar(QStringLiteral("select count(*) from requisicoes")).toInt(), 0);
    }

    // Picking a stockroom fills the requester and the department still empty with its responsible
    // employee and its department; picking a requester fills an empty department with theirs.
    void lookupDefaults_data() {
        QTest::addColumn<bool>("requisitanteAntes");
        QTest::addColumn<QString>("escolha");
        QTest::addColumn<QString>("requisitante");
        QTest::addColumn<QString>("departamento");
        // Picking Central fills Ana and Obras.
        QTest::newRow("stockroom first") << false << "almoxarifado"
                                         << "Ana"
                                         << "Obras";
        // Bruno picked first brings Saúde; picking the stockroom afterwards leaves both as they
        // were.
        QTest::newRow("stockroom after requester") << true << "almoxarifado"
                                                   << "Bruno"
                                                   << "Saúde";
        // Bruno alone brings his department Saúde.
        QTest::newRow("requester") << false << "requisitante"
                                   << "Bruno"
                                   << "Saúde";
    }
    void lookupDefaults() {
        QFETCH(bool, requisitanteAntes);
        QFETCH(QString, escolha);
        QFETCH(QString, requisitante);
        QFETCH(QString, departamento);
        cad().editor().openEmpty();
        cad().show();
        if (requisitanteAntes) {
            // A key typed in a look-up editor opens the pick list, and escolhe confirms the row
            // starting with it: B for Bruno, C for Central.
            ui_->onModal(escolhe());
            QTest::keyClick(edit(cad(), QStringLiteral("Edit2")), 'B');
        }
        ui_->onModal(escolhe());
        if (escolha == QStringLiteral("almoxarifado"))
            QTest::keyClick(edit(cad(), QStringLiteral("Edit1")), 'C');
        else
            QTest::keyClick(edit(cad(), QStringLiteral("Edit2")), 'B');
        QCOMPARE(edit(cad(), QStringLiteral("Edit2"))->text(), requisitante);
        QCOMPARE(edit(cad(), QStringLiteral("Edit3"))->text(), departamento);
        // The record holds the department's id, not only its text.
        QCOMPARE(cad().editor().value(QStringLiteral("iddepartamento")).toLongLong(),
                 departamento == QStringLiteral("Obras") ? obras_ : saude_);
    }

    // A requester registered through the quick add becomes the requester and always brings their own
    // department, even over one already chosen (none when they have none).
    void quickAddRequester_data() {
        QTest::addColumn<bool>("comDepartamento");
        QTest::addColumn<QString>("departamento");
        QTest::newRow("with a department") << true << "Saúde";
        QTest::newRow("without") << false << "";
    }
    void quickAddRequester() {
        QFETCH(bool, comDepartamento);
        QFETCH(QString, departamento);
        // The counter survives across data rows, giving each run a new name, since employees stay
        // between tests.
        static int novos = 0;
        const QString nome = QStringLiteral("Carla ") + QString::number(++novos);
        cad().editor().openEmpty();
        cad().show();
        ui_->onModal(escolhe());
        // The stockroom is picked first, so a department, Obras, is already chosen.
        QTest::keyClick(edit(cad(), QStringLiteral("Edit1")), 'C');
        QCOMPARE(edit(cad(), QStringLiteral("Edit3"))->text(), QStringLiteral("Obras"));
        ui_->onModal(ScriptedUiService::checked([&](QDialog& janela) {
            // Fills the quick registration's name and department; an empty QVariant leaves the
            // employee without one.
            auto& funcionario = static_cast<EditWindow&>(janela);
            edit(janela, QStringLiteral("DBEdit2"))->setText(nome);
            funcionario.editor().setValue(QStringLiteral("iddepartamento"),
                                          comDepartamento ? QVariant(saude_) : QVariant());
            funcionario.Button1Click();
        }));
        // SpeedButton3 opens the quick employee registration.
        cad().findChild<QToolButton*>(QStringLiteral("SpeedButton3"))->click();
        QCOMPARE(edit(cad(), QStringLiteral("Edit2"))->text(), nome);
        // The department is replaced by the new employee's, or emptied when they have none.
        QCOMPARE(edit(cad(), QStringLiteral("Edit3"))->text(), departamento);
        // The requester is the id of the new employee's row.
        QCOMPARE(cad().editor().value(QStringLiteral("idrequisitante")),
                 scalar(QStringLiteral("select id from funcionarios where nome = ?"), {nome}));
    }

    // The line window's checks: the item, the quantity, and an item already on the requisition (No as
    // default keeps it off).
    void lineChecks() {
        const qint64 id = requisicao(12, 1);
        // Lixa takes the highest code plus one, so it never clashes with Cola.
        const qint64 item =
            insere(QStringLiteral("insert into itens (codigo, descricao, unidade) values ((select "
                                  "coalesce(max(codigo), 0) + 1 from itens), 'Lixa', 'FL') returning id"),
                   {});
        // An existing line for Lixa, so adding it again triggers the duplicate question.
        db().exec(QStringLiteral(
                      "insert into itens_requisicao (idrequisicao, iditem, quantidade) values (?, ?, 1)"),
                  {id, item});
        linha().editor().openEmpty();
        // Ties the line window to the requisition's id and to the number its texts show.
        linha().setDocumento(id, QStringLiteral("12"));
        linha().show();
        // No item yet, so the first check fails.
        linha().Button1Click();
        QCOMPARE(ui_->texts(), QStringList{QStringLiteral("Informe o item a ser requisitado!")});
        linha().editor().setValue(QStringLiteral("iditem"), item);
        // Refreshes the item look-up, whose Edit2 shows the unit.
        linha().item().display();
        QCOMPARE(edit(linha(), QStringLiteral("Edit2"))->text(), QStringLiteral("FL"));
        // A zero quantity is refused and the focus goes to the quantity.
        edit(linha(), QStringLiteral("DBEdit1"))->setText(QStringLiteral("0"));
        linha().Button1Click();
        QCOMPARE(ui_->texts().last(), QStringLiteral("Informe a quantidade a ser requisitada!"));
        QCOMPARE(linha().focusWidget(), edit(linha(), QStringLiteral("DBEdit1")));
        edit(linha(), QStringLiteral("DBEdit1"))->setText(QStringLiteral("3"));
        // No to the duplicate question sends the focus back to the item and writes nothing.
        ui_->answer(UiService::Resposta::Nao);
        linha().Button1Click();
        QCOMPARE(
            ui_->lastMessage().text,
            QStringLiteral(
                "O item \"Lixa\" já foi adicionado anteriormente a esta requisição! Adicionar novamente?"));
        QCOMPARE(ui_->lastMessage().defaultButton, UiService::Resposta::Nao);
        QCOMPARE(linha().focusWidget(), edit(linha(), QStringLiteral("Edit1")));
        QCOMPARE(scalar(QStringLiteral("select count(*) from itens_requisicao")).toInt(), 1);
        // Yes writes a second line of Lixa.
        ui_->answer(UiService::Resposta::Sim);
        linha().Button1Click();
        QCOMPARE(scalar(QStringLiteral("select count(*) from itens_requisicao")).toInt(), 2);
        // The audit row names the requisition and the item.
        QCOMPARE(SessaoTeste::ultimoAcesso(db()).contains(QStringLiteral("Requisição 12 - Item Lixa")), true);
    }

    // "Cadastrar item" registers an item and takes it as the line's, with its unit.
    void quickAddItem() {
        const qint64 id = requisicao(15, 1);
        linha().editor().openEmpty();
        linha().setDocumento(id, QStringLiteral("15"));
        linha().show();
        // Fills the item registration window with a description and unit.
        ui_->onModal(ScriptedUiService::checked([this](QDialog& janela) {
            edit(janela, QStringLiteral("DBEdit2"))->setText(QStringLiteral("Areia fina"));
            edit(janela, QStringLiteral("DBEdit3"))->setText(QStringLiteral("M3"));
            ui_->answer(UiService::Resposta::Nao); // no pictures now
            static_cast<EditWindow&>(janela).Button1Click();
        }));
        // SpeedButton2 opens the quick item registration.
        linha().findChild<QToolButton*>(QStringLiteral("SpeedButton2"))->click();
        QCOMPARE(edit(linha(), QStringLiteral("Edit1"))->text(), QStringLiteral("Areia fina"));
        QCOMPARE(edit(linha(), QStringLiteral("Edit2"))->text(), QStringLiteral("M3"));
        // The line holds the new item's id.
        QCOMPARE(linha().editor().value(QStringLiteral("iditem")),
                 scalar(QStringLiteral("select id from itens where descricao = 'Areia fina'")));
    }

    // Entering the value proposes the item's latest incoming unit value by note date, not by entry
    // order, only while the value is empty or zero.
    void presumedValue() {
        const qint64 item =
            insere(QStringLiteral("insert into itens (codigo, descricao, unidade) values ((select "
                                  "coalesce(max(codigo), 0) + 1 from itens), 'Brita', 'M3') returning id"),
                   {});
        // Writes an incoming note on the given date with one line of the item, quantity 1, at the
        // given value as numeric(18,4).
        auto nota = [&](const QDate& data, int numero, const QString& valor) {
            const qint64 id = insere(
                QStringLiteral("insert into notas_entrada (idtipo, idalmoxarifado, idorigem, numero, data) "
                               "values (0, ?, 0, ?, ?) returning id"),
                {almoxarifado_, numero, data});
            db().exec(
                QStringLiteral("insert into itens_nota_entrada (idnotaentrada, iditem, quantidade, valor) "
                               "values (?, ?, 1, cast(? as numeric(18,4)))"),
                {id, item, valor});
        };
        // The March note is entered first and the January one second: the latest by date is 80,
        // though 50 was entered later.
        nota(QDate(2024, 3, 1), 901, QStringLiteral("80"));
        nota(QDate(2024, 1, 1), 902, QStringLiteral("50"));
        const qint64 id = requisicao(13, 1);
        linha().editor().openEmpty();
        linha().setDocumento(id, QStringLiteral("13"));
        linha().show();
        // With no item yet nothing is proposed.
        linha().DBEdit2Enter();
        QCOMPARE(edit(linha(), QStringLiteral("DBEdit2"))->text(), QString()); // no item yet
        linha().editor().setValue(QStringLiteral("iditem"), item);
        edit(linha(), QStringLiteral("DBEdit2"))->setText(QStringLiteral("12,5"));
        // A value already typed is kept.
        linha().DBEdit2Enter();
        QCOMPARE(edit(linha(), QStringLiteral("DBEdit2"))->text(), QStringLiteral("12,5"));
        edit(linha(), QStringLiteral("DBEdit2"))->setText(QStringLiteral("0"));
        edit(linha(), QStringLiteral("DBEdit2"))->setFocus();
        // Zero counts as empty, so March's 80 is proposed, shown with four decimals and a comma.
        linha().DBEdit2Enter();
        QCOMPARE(edit(linha(), QStringLiteral("DBEdit2"))->text(), QStringLiteral("80,0000"));
        // The notes are removed here, since init clears only requisitions.
        db().exec(QStringLiteral("delete from notas_entrada"));
    }

private:
    QTemporaryDir folder_;
    TestDatabase base_;
    TDM dm_;
    // Set in each init from ScriptedUiService::install.
    ScriptedUiService* ui_ = nullptr;
    // Ids created in initTestCase and shared by all tests.
    qint64 inst_ = 0;
    qint64 obras_ = 0;
    qint64 saude_ = 0;
    qint64 ana_ = 0;
    qint64 bruno_ = 0;
    qint64 almoxarifado_ = 0;
    qint64 cola_ = 0;
};

// Qt Test runs the slots in declaration order, each data row as its own run.
QTEST_MAIN(TestRequisicoes)
#include "tst_Requisicoes.moc"
