/*
 * Qt Test suite that drives the department list window and its edit window against an embedded
 * test database, reaching both through the window registry and a scripted UI service that records
 * every message and runs a handler whenever a modal dialog opens. initTestCase opens the database,
 * starts a session for one institution, creates a second institution and registers every window
 * the tests can open. Before each test, init installs a fresh scripted UI, turns off action
 * confirmation and restores the session institution. After each test, cleanup hides both
 * department windows and requires that nothing scripted is still pending. Each test seeds rows
 * with the insert helpers, presses buttons or keys, then compares messages, focus and stored rows.
 * The edit window is registered as a GravacaoConcorrente wrapper, whose hook lets one test insert
 * a rival row after the checks pass and before the write.
 */
#include "core/app/DM.h"
#include "core/base/DM1.h"
#include "core/base/IniFile.h"
#include "core/data/ListModel.h"
#include "core/data/RecordEditor.h"
#include "core/dialogs/FrmConfirmaSenha.h"
#include "core/dialogs/FrmLoc.h"
#include "core/dialogs/FrmLocReg.h"
#include "core/ui/WindowRegistry.h"
#include "registries/FrmCadContaFuncionario.h"
#include "registries/FrmCadDepartamento.h"
#include "registries/FrmCadFuncionario.h"
#include "registries/FrmDepartamentos.h"
#include "registries/FrmFuncionarios.h"
#include "tests/support/GravacaoConcorrente.h"
#include "tests/support/ScriptedUiService.h"
#include "tests/support/SessaoTeste.h"
#include "tests/support/TestDatabase.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

namespace {

using CadDepartamentoConcorrente = GravacaoConcorrente<TFrmCadDepartamento>;

} // namespace

class TestDepartamentos : public QObject {
    Q_OBJECT

private:
    Database& db() { return DM->ZConnection1; }
    WindowRegistry& windows() { return WindowRegistry::instance(); }
    TFrmDepartamentos& lista() {
        return windows().get<TFrmDepartamentos>(QStringLiteral("FrmDepartamentos"));
    }
    // The static_cast only holds because initTestCase registered CadDepartamentoConcorrente, not
    // the plain edit window, under "FrmCadDepartamento".
    CadDepartamentoConcorrente& cad() {
        return static_cast<CadDepartamentoConcorrente&>(
            windows().janela(QStringLiteral("FrmCadDepartamento")));
    }
    QVariant scalar(const QString& sql, const QVariantList& params = {}) { return db().scalar(sql, params); }
    // Text of the latest audit entry, read through the session helper, which the save and delete
    // tests compare with the expected description.
    QString lastAudit() { return SessaoTeste::ultimoAcesso(db()); }
    // Inserts straight into the table and returns the new id from "returning id". A status of 1 is
    // an active department and 0 a deleted one; the tests use 0 to prove that deleted rows never
    // collide.
    qint64 departamento(qint64 instituicao, int codigo, const QString& descricao, int status = 1) {
        return scalar(QStringLiteral(
                          "insert into departamentos (idinstituicao, codigo, descricao, status) values "
                          "(?, ?, ?, ?) returning id"),
                      {instituicao, codigo, descricao, status})
            .toLongLong();
    }
    // The employee always belongs to the current DM1::IDInstituicao. The default empty QVariant is
    // bound as the department, so callers that pass nothing give the employee no department.
    qint64 funcionario(int codigo, const QString& nome, const QVariant& iddepartamento = {}) {
        return scalar(QStringLiteral("insert into funcionarios (idinstituicao, codigo, nome, iddepartamento) "
                                     "values (?, ?, ?, ?) returning id"),
                      {DM1::IDInstituicao, codigo, nome, iddepartamento})
            .toLongLong();
    }
    // Employee links are cleared before the delete, so no employee is left pointing at a removed
    // row. Departments of every institution are removed, including the second one's.
    void semDepartamentos() {
        db().exec(QStringLiteral("update funcionarios set iddepartamento = null"));
        db().exec(QStringLiteral("delete from departamentos"));
    }
    // Opens the edit window on a new department of the current institution, as New does.
    void novo(const QString& codigo, const QString& descricao) {
        // The institution is set on the empty record before the window is shown, and the texts are
        // typed after it, as a user would type them.
        cad().editor().openEmpty();
        cad().editor().setValue(QStringLiteral("idinstituicao"), DM1::IDInstituicao);
        cad().show();
        cad().DBEdit1->setText(codigo);
        cad().DBEdit2->setText(descricao);
    }
    // Descriptions in the list model's current row order, so a sort can be checked as one list
    // comparison.
    QStringList descricoes() {
        QStringList list;
        for (int row = 0; row < lista().list().rowCount(); ++row)
            list << lista().list().value(row, QStringLiteral("descricao")).toString();
        return list;
    }
    // Clicks 5 px inside the left edge of the column's header section, halfway down. The section
    // is found by the model's field index, which is used as the header's logical index.
    void clickTitle(const QString& field) {
        QHeaderView* header = lista().grid()->horizontalHeader();
        const int logical = lista().list().fieldIndex(field);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(logical) + 5, header->height() / 2));
    }

private Q_SLOTS:
    void initTestCase() {
        // The database must be open before SessaoTeste::abre, which writes the session rows and
        // returns the institution id used throughout.
        db().open(base_.embedded());
        instituicao_ = SessaoTeste::abre(db(), folder_.path());
        // A second institution, code 2, whose departments and employees must never appear in or
        // collide with the first institution's.
        outra_ = SessaoTeste::instituicao(db(), 2, QStringLiteral("Câmara Municipal"));
        windows().registra<TFrmConfirmaSenha>(QStringLiteral("FrmConfirmaSenha"));
        windows().registra<TFrmLoc>(QStringLiteral("FrmLoc"));
        windows().registra<TFrmLocReg>(QStringLiteral("FrmLocReg"));
        windows().registra<TFrmDepartamentos>(QStringLiteral("FrmDepartamentos"));
        windows().registra<CadDepartamentoConcorrente>(QStringLiteral("FrmCadDepartamento"));
        windows().registra<TFrmFuncionarios>(QStringLiteral("FrmFuncionarios"));
        windows().registra<TFrmCadFuncionario>(QStringLiteral("FrmCadFuncionario"));
        windows().registra<TFrmCadContaFuncionario>(QStringLiteral("FrmCadContaFuncionario"));
    }
    void init() {
        // A new scripted UI for each test, so no answers, handlers or recorded messages carry over
        // from the previous test.
        ui_ = &ScriptedUiService::install();
        // With confirmation off, delete asks no password. Only the delete test sets it to true.
        DM1::ConfirmaAcao = false;
        // Restored each time because one test sets the institution to 0.
        DM1::IDInstituicao = int(instituicao_);
    }
    void cleanup() {
        for (const QString& name : {QStringLiteral("FrmCadDepartamento"), QStringLiteral("FrmDepartamentos")})
            windows().janela(name).hide();
        // Fails the test if a queued answer or modal handler was never consumed, which means the
        // expected dialog did not open.
        QCOMPARE(ui_->pending(), 0);
    }
    // Windows are destroyed here, once, after all tests. Between tests they are only hidden, so
    // the registry hands out the same instances again.
    void cleanupTestCase() { windows().destroiTodas(); }

    void newProposesTheNextActiveCode_data() {
        QTest::addColumn<QList<int>>("ativos");
        QTest::addColumn<QList<int>>("excluidos");
        QTest::addColumn<QList<int>>("outraInstituicao");
        QTest::addColumn<QString>("proposto");
        // With no rows the proposal is "1". With active codes 1, 2 and 5 it is max + 1 = 6, not
        // count + 1 = 4.
        QTest::newRow("first") << QList<int>{} << QList<int>{} << QList<int>{} << "1";
        QTest::newRow("after the highest") << QList<int>{1, 2, 5} << QList<int>{} << QList<int>{} << "6";
        // The deleted code 9 is higher but ignored, so the proposal stays 6. Code 40 of the other
        // institution is ignored too, giving 3 + 1 = 4.
        QTest::newRow("deleted do not count") << QList<int>{1, 2, 5} << QList<int>{9} << QList<int>{} << "6";
        QTest::newRow("other institution") << QList<int>{3} << QList<int>{} << QList<int>{40} << "4";
    }
    void newProposesTheNextActiveCode() {
        QFETCH(QList<int>, ativos);
        QFETCH(QList<int>, excluidos);
        QFETCH(QList<int>, outraInstituicao);
        QFETCH(QString, proposto);
        semDepartamentos();
        for (int codigo : ativos)
            departamento(instituicao_, codigo, QStringLiteral("Ativo %1").arg(codigo));
        for (int codigo : excluidos)
            departamento(instituicao_, codigo, QStringLiteral("Excluído %1").arg(codigo), 0);
        for (int codigo : outraInstituicao)
            departamento(outra_, codigo, QStringLiteral("Outro %1").arg(codigo));
        QString mostrado;
        // Reads the proposed code while the edit window is open as a modal, then returns 0 as the
        // dialog's result.
        ui_->onModal([&mostrado](QDialog& dialog) {
            mostrado = dialog.findChild<QLineEdit*>(QStringLiteral("DBEdit1"))->text();
            return 0;
        });
        // ToolButton1Click is the list's New command; it opens the edit window that the handler
        // above inspects.
        lista().ToolButton1Click();
        QCOMPARE(mostrado, proposto);
    }

    void checks_data() {
        // altera chooses between editing the stored department "Obras" and typing a new one. An
        // empty message means the save must succeed; focus names the widget that must hold focus
        // after a refusal.
        QTest::addColumn<bool>("altera");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("descricao");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("no code") << false << ""
                                 << "X"
                                 << "Informe o código do departamento!"
                                 << "DBEdit1";
        // Code 0 is refused with the same message as an empty code.
        QTest::newRow("code 0") << false << "0"
                                << "X"
                                << "Informe o código do departamento!"
                                << "DBEdit1";
        QTest::newRow("blank name") << false << "20"
                                    << "   "
                                    << "Informe a descrição do departamento!"
                                    << "DBEdit2";
        QTest::newRow("active code") << false << "1"
                                     << "X"
                                     << "Já existe um outro departamento (Compras) com este mesmo código!"
                                     << "DBEdit1";
        QTest::newRow("active name") << false << "21"
                                     << "Compras"
                                     << "Já existe um outro departamento com esta mesma descrição!"
                                     << "DBEdit2";
        // On edit, the duplicate checks still compare against other rows, but they skip the row
        // being edited, as the "unchanged" row shows.
        QTest::newRow("changed to another's name")
            << true << "2"
            << "Compras"
            << "Já existe um outro departamento com esta mesma descrição!"
            << "DBEdit2";
        QTest::newRow("changed to another's code")
            << true << "1"
            << "Obras"
            << "Já existe um outro departamento (Compras) com este mesmo código!"
            << "DBEdit1";
        QTest::newRow("own name and code unchanged") << true << "2"
                                                     << "Obras"
                                                     << ""
                                                     << "";
        // A deleted department's code and name, and another institution's name, are free to reuse.
        QTest::newRow("deleted code and name") << false << "9"
                                               << "Antigo"
                                               << ""
                                               << "";
        QTest::newRow("name of another institution") << false << "22"
                                                     << "Gabinete"
                                                     << ""
                                                     << "";
        // Apostrophes in the description must save intact.
        QTest::newRow("apostrophe") << false << "23"
                                    << "Sant'Ana d'Oeste"
                                    << ""
                                    << "";
    }
    void checks() {
        QFETCH(bool, altera);
        QFETCH(QString, codigo);
        QFETCH(QString, descricao);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        // Fixture: active 1 and 2, deleted 9, and code 1 in the other institution. The count
        // covers all of them, so only the expected new row changes it.
        semDepartamentos();
        departamento(instituicao_, 1, QStringLiteral("Compras"));
        const qint64 obras = departamento(instituicao_, 2, QStringLiteral("Obras"));
        departamento(instituicao_, 9, QStringLiteral("Antigo"), 0);
        departamento(outra_, 1, QStringLiteral("Gabinete"));
        const int antes = scalar(QStringLiteral("select count(*) from departamentos")).toInt();
        if (altera) {
            QVERIFY(cad().editor().openById(obras));
            cad().editor().edit();
            cad().show();
            cad().DBEdit1->setText(codigo);
            cad().DBEdit2->setText(descricao);
        } else {
            novo(codigo, descricao);
        }
        // Set beforehand so a successful save is seen clearing it, while a refusal leaves it true.
        DM1::Cancelou = true;
        cad().Button1Click();
        if (message.isEmpty()) {
            QCOMPARE(ui_->texts(), QStringList());
            QVERIFY(!DM1::Cancelou);
            QCOMPARE(scalar(QStringLiteral("select count(*) from departamentos")).toInt(),
                     antes + (altera ? 0 : 1));
            // The stored text must equal the typed text with its surrounding spaces removed.
            QCOMPARE(scalar(QStringLiteral("select descricao from departamentos where id = ?"),
                            {cad().editor().id()})
                         .toString(),
                     descricao.trimmed());
        } else {
            QCOMPARE(ui_->texts(), QStringList{message});
            QCOMPARE(ui_->lastMessage().caption, QStringLiteral("Informação"));
            QVERIFY(DM1::Cancelou);
            QVERIFY(cad().isVisible());
            // A refusal moves focus to the field at fault: the code field for code messages and
            // the description field for description messages.
            QCOMPARE(cad().focusWidget()->objectName(), focus);
            QCOMPARE(scalar(QStringLiteral("select count(*) from departamentos")).toInt(), antes);
            // On refusal the edited row keeps its stored description, so nothing was written
            // halfway.
            QCOMPARE(scalar(QStringLiteral("select descricao from departamentos where id = ?"), {obras})
                         .toString(),
                     QStringLiteral("Obras"));
        }
    }

    void aSaveWritesItsTextAfterTheRowAndFormatsThePhone() {
        semDepartamentos();
        lista().show();
        // The handler runs while the edit window that New opened is shown as a modal, so it types
        // into the live window and saves from inside it.
        ui_->onModal(ScriptedUiService::checked([this](QDialog&) {
            cad().DBEdit2->setText(QStringLiteral("Almoxarifado central"));
            cad().DBEdit9->setFocus();
            QTest::keyClicks(cad().DBEdit9, QStringLiteral("4133221100"));
            // editingFinished is emitted by hand to run the format-on-leave step. The ten digits
            // 4133221100 come back as "(41) 3322 1100".
            Q_EMIT cad().DBEdit9->editingFinished();
            QCOMPARE(cad().DBEdit9->text(), QStringLiteral("(41) 3322 1100"));
            // Moves the cursor to the start so the 14 digits fill the field from its first
            // position.
            cad().DBEdit7->home(false);
            QTest::keyClicks(cad().DBEdit7, QStringLiteral("11222333000181"));
            cad().Button1Click();
        }));
        // Set before New so the check below proves the save cleared it.
        DM1::Cancelou = true;
        lista().ToolButton1Click();
        QVERIFY(!DM1::Cancelou);
        QSqlQuery row = db().exec(QStringLiteral(
            "select codigo, status, telefone, cnpj, cep, idinstituicao from departamentos where "
            "descricao = 'Almoxarifado central'"));
        QVERIFY(row.next());
        QCOMPARE(row.value(0).toInt(), 1);
        QCOMPARE(row.value(1).toInt(), 1); // the database's default
        QCOMPARE(row.value(2).toString(), QStringLiteral("(41) 3322 1100"));
        QCOMPARE(row.value(3).toString(), QStringLiteral("11.222.333/0001-81"));
        // The postal code was never typed, so it stays null rather than becoming an empty string.
        QVERIFY(row.value(4).isNull());
        QCOMPARE(row.value(5).toLongLong(), instituicao_);
        QCOMPARE(lastAudit(), QStringLiteral("Departamento \"Almoxarifado central\""));
        QCOMPARE(lista().currentValue(QStringLiteral("descricao")).toString(),
                 QStringLiteral("Almoxarifado central"));
        // After the save the list selects the new row, and the global current department follows
        // that selection.
        QCOMPARE(DM1::IDDepartamento, lista().currentId());
    }

    void anotherTerminalTakingTheCodeGetsTheCheckMessage_data() {
        QTest::addColumn<QString>("descricaoDoOutro");
        QTest::addColumn<int>("codigoDoOutro");
        QTest::addColumn<QString>("message");
        // The other terminal takes code 30, the code being typed, under a different name. The
        // second row takes the name with the free code 31.
        QTest::newRow("code") << "Outro terminal" << 30
                              << "Já existe um outro departamento (Outro terminal) com este mesmo código!";
        QTest::newRow("name") << "Disputado" << 31
                              << "Já existe um outro departamento com esta mesma descrição!";
    }
    void anotherTerminalTakingTheCodeGetsTheCheckMessage() {
        QFETCH(QString, descricaoDoOutro);
        QFETCH(int, codigoDoOutro);
        QFETCH(QString, message);
        semDepartamentos();
        // A second connection to the same embedded database, standing for another workstation
        // whose insert the test connection does not make itself.
        Database outro(QStringLiteral("terminalB"));
        outro.open(base_.embedded());
        novo(QStringLiteral("30"), QStringLiteral("Disputado"));
        // Runs after the window's checks have passed and before its write, so the rival row exists
        // only when the write happens.
        cad().entreChecagemEGravacao = [&] {
            outro.exec(QStringLiteral(
                           "insert into departamentos (idinstituicao, codigo, descricao) values (?, ?, ?)"),
                       {instituicao_, codigoDoOutro, descricaoDoOutro});
        };
        cad().Button1Click();
        QCOMPARE(ui_->texts(), QStringList{message});
        QVERIFY(cad().isVisible());
        // Only the rival's row exists, the window stays open with the check's message, and no
        // audit entry names the department that failed.
        QCOMPARE(scalar(QStringLiteral("select count(*) from departamentos")).toInt(), 1);
        QCOMPARE(scalar(QStringLiteral(
                            "select count(*) from acessos where descricao = 'Departamento \"Disputado\"'"))
                     .toInt(),
                 0);
    }

    void theSortIsRememberedInTheSettingsFile() {
        semDepartamentos();
        // Codes are seeded out of description order, so sorting by code and sorting by description
        // give different lists.
        departamento(instituicao_, 2, QStringLiteral("Alfa"));
        departamento(instituicao_, 1, QStringLiteral("Beta"));
        departamento(instituicao_, 3, QStringLiteral("Alfa 2"));
        IniFile ini(DM1::arquivoIni());
        // With no stored key, the first show sorts by code.
        ini.deleteKey(QStringLiteral("Confir"), QStringLiteral("OrdemDepartamentos"));
        ini.save();
        lista().show();
        QCOMPARE(descricoes(), QStringList({"Beta", "Alfa", "Alfa 2"})); // by codigo
        clickTitle(QStringLiteral("descricao"));
        QCOMPARE(descricoes(), QStringList({"Alfa", "Alfa 2", "Beta"}));
        // Title clicks build a sort list with the latest click first, yet only that first column
        // is written to the settings file.
        clickTitle(QStringLiteral("codigo"));
        QCOMPARE(lista().sortFields(), QStringList({"codigo", "descricao"}));
        QCOMPARE(IniFile(DM1::arquivoIni())
                     .readString(QStringLiteral("Confir"), QStringLiteral("OrdemDepartamentos")),
                 QStringLiteral("codigo"));
        lista().close();
        // The next show sorts by the remembered column alone.
        lista().show();
        clickTitle(QStringLiteral("descricao"));
        lista().close();
        lista().show();
        // After the reopen, the remembered description sort is applied, but the title-click list
        // starts empty again.
        QCOMPARE(lista().sortFields(), QStringList());
        QCOMPARE(descricoes(), QStringList({"Alfa", "Alfa 2", "Beta"}));
        lista().close();
        // A hand-edited key that names no column of the list is not taken.
        IniFile editado(DM1::arquivoIni());
        editado.writeString(QStringLiteral("Confir"), QStringLiteral("OrdemDepartamentos"),
                            QStringLiteral("1; delete from departamentos"));
        editado.save();
        lista().show();
        // The value names no list column, so the list falls back to its order by code.
        QCOMPARE(descricoes(), QStringList({"Beta", "Alfa", "Alfa 2"}));
    }

    void withoutACurrentInstitutionTheListIsEmptyAndNewRefuses() {
        // Seeded for the session institution before the id is cleared, so an empty list shows
        // filtering, not an empty table. Rows left by earlier tests must stay hidden too.
        departamento(instituicao_, 50, QStringLiteral("Invisível"));
        DM1::IDInstituicao = 0;
        lista().show();
        QCOMPARE(
            ui_->texts(),
            QStringList{"ATENÇÃO: não foi selecionada uma instituição! Para exibição, cadastro, alteração ou "
                        "exclusão de departamentos uma instituição deve ser selecionada!"});
        QVERIFY(!lista().hasRows());
        QCOMPARE(DM1::IDDepartamento, qint64(0));
        // Clears the warning shown by the list, so only New's refusal is compared next.
        ui_->clear();
        lista().ToolButton1Click();
        QCOMPARE(ui_->texts(),
                 QStringList{"É necessário definir uma instituição ativa antes de fazer novos cadastros!"});
    }

    void theResponsibleIsPickedAmongTheInstitutionsEmployees() {
        semDepartamentos();
        // With every employee deleted, the pick list has nothing to offer and shows its empty
        // message.
        db().exec(QStringLiteral("delete from funcionarios"));
        novo(QStringLiteral("1"), QStringLiteral("Saúde"));
        // No employee yet: the pick list says so (a letter opens it, with no initial text).
        ui_->onModal(ScriptedUiService::checked([](QDialog& dialog) {
            auto& loc = static_cast<TFrmLoc&>(dialog);
            QVERIFY(loc.MensagemVazia.startsWith(
                QStringLiteral("Não existem funcionários cadastrados para a instituição selecionada!")));
            QCOMPARE(loc.TextoInicial, QString());
            // The pick list reads the cfuncionarios view, filtered by the bound current
            // institution and ordered by name.
            QCOMPARE(loc.SQL, QStringLiteral("select id, Nome, Cargo, CPF from cfuncionarios where "
                                             "idinstituicao = ? order by nome"));
            QCOMPARE(loc.Parametros, QVariantList{DM1::IDInstituicao});
            loc.reject();
        }));
        QTest::keyClick(cad().Edit1, Qt::Key_J);
        // Cancelling the pick list leaves the responsible unset.
        QVERIFY(cad().editor().value(QStringLiteral("idresponsavel")).isNull());
        // One employee in the current institution and one in the other institution.
        const qint64 joana = funcionario(7, QStringLiteral("Joana"));
        db().exec(
            QStringLiteral("insert into funcionarios (idinstituicao, codigo, nome) values (?, 8, 'Joaquim')"),
            {outra_});
        ui_->onModal(ScriptedUiService::checked([](QDialog& dialog) {
            auto& loc = static_cast<TFrmLoc&>(dialog);
            // Another institution's employee is not offered.
            QCOMPARE(loc.lista()->rowCount(), 1);
            loc.Edit1->setText(QStringLiteral("Joana"));
            loc.confirma();
        }));
        // Backspace also opens the pick list. Confirming fills both the stored id and the visible
        // name.
        QTest::keyClick(cad().Edit1, Qt::Key_Backspace);
        QCOMPARE(cad().editor().value(QStringLiteral("idresponsavel")).toLongLong(), joana);
        QCOMPARE(cad().Edit1->text(), QStringLiteral("Joana"));
        cad().Button1Click();
        // The cdepartamentos view shows the responsible's name joined from the stored id.
        QCOMPARE(scalar(QStringLiteral("select responsavel from cdepartamentos where descricao = 'Saúde'"))
                     .toString(),
                 QStringLiteral("Joana"));
    }

    void theResponsibleCanBeAddedOnTheSpot() {
        semDepartamentos();
        novo(QStringLiteral("1"), QStringLiteral("Educação"));
        // The employee edit window comes from the same registry, so the handlers can press its
        // buttons while SpeedButton2 shows it as a modal.
        auto& funcionarios = windows().get<TFrmCadFuncionario>(QStringLiteral("FrmCadFuncionario"));
        // Cancelled: nothing changes.
        ui_->onModal(ScriptedUiService::checked([&funcionarios](QDialog&) { funcionarios.Button2Click(); }));
        cad().SpeedButton2->click();
        QVERIFY(cad().editor().value(QStringLiteral("idresponsavel")).isNull());
        QCOMPARE(cad().Edit1->text(), QString());
        // A check that fails and then a cancel: still nothing.
        ui_->onModal(ScriptedUiService::checked([&funcionarios](QDialog&) {
            // An empty name fails the employee check, which keeps that window open; the cancel
            // that follows closes it without a row.
            funcionarios.DBEdit2->clear();
            funcionarios.Button1Click();
            QVERIFY(funcionarios.isVisible());
            funcionarios.Button2Click();
        }));
        cad().SpeedButton2->click();
        QCOMPARE(ui_->texts(), QStringList{"Informe o nome do funcionário!"});
        // After the employee window is cancelled, DM1::Cancelou stays true and the department's
        // responsible is unchanged.
        QVERIFY(DM1::Cancelou);
        QVERIFY(cad().editor().value(QStringLiteral("idresponsavel")).isNull());
        // Confirmed: the new employee is the responsible.
        ui_->onModal(ScriptedUiService::checked([&funcionarios](QDialog&) {
            funcionarios.DBEdit2->setText(QStringLiteral("Carlos Responsável"));
            funcionarios.Button1Click();
        }));
        cad().SpeedButton2->click();
        // The new employee's id is read back by name, and the department's edit record must hold
        // that same id.
        const qint64 carlos =
            scalar(QStringLiteral("select id from funcionarios where nome = 'Carlos Responsável'"))
                .toLongLong();
        QVERIFY(carlos > 0);
        QCOMPARE(cad().editor().value(QStringLiteral("idresponsavel")).toLongLong(), carlos);
        QCOMPARE(cad().Edit1->text(), QStringLiteral("Carlos Responsável"));
    }

    void deletingADepartmentInUseKeepsItsEmployeesPointingToIt() {
        semDepartamentos();
        db().exec(QStringLiteral("delete from funcionarios"));
        const qint64 obras = departamento(instituicao_, 4, QStringLiteral("Obras"));
        const qint64 ana = funcionario(1, QStringLiteral("Ana"), obras);
        // Turns on confirmation, so delete first opens the password window.
        DM1::ConfirmaAcao = true;
        lista().show();
        QCOMPARE(lista().currentId(), obras);
        // A password not confirmed stops before the question.
        ui_->onModal(ScriptedUiService::checked(
            [](QDialog& dialog) { QCOMPARE(dialog.objectName(), QStringLiteral("FrmConfirmaSenha")); }));
        lista().ToolButton3Click();
        QCOMPARE(ui_->texts(), QStringList());
        // Password, then the question with No as its default.
        ui_->onModal([](QDialog&) -> int {
            DM1::Cancelou = false;
            return 1;
        });
        ui_->answer(UiService::Resposta::Sim);
        lista().ToolButton3Click();
        // messages() records the modal openings as well as texts: the first password window, the
        // second one at index 1, and then the question.
        QCOMPARE(ui_->messages().size(), 3);
        QCOMPARE(ui_->messages().at(1).kind, ScriptedUiService::Kind::Modal);
        QCOMPARE(ui_->lastMessage().text, QStringLiteral("Confirma a exclusão do departamento \"Obras\"?"));
        QCOMPARE(ui_->lastMessage().defaultButton, UiService::Resposta::Nao);
        // Delete sets status to 0 instead of removing the row, which is why the employee still
        // shows the department's name through the view.
        QCOMPARE(scalar(QStringLiteral("select status from departamentos where id = ?"), {obras}).toInt(), 0);
        QCOMPARE(lastAudit(), QStringLiteral("Excluiu departamento \"Obras\""));
        QVERIFY(!lista().hasRows());
        // The employee keeps its department, whose code and name are free again.
        QCOMPARE(
            scalar(QStringLiteral("select departamento from cfuncionarios where id = ?"), {ana}).toString(),
            QStringLiteral("Obras"));
        // The deleted row's code 4 and name are reused without any message; the count stays 3 and
        // exactly one row is active.
        novo(QStringLiteral("4"), QStringLiteral("Obras"));
        cad().Button1Click();
        QCOMPARE(ui_->messages().size(), 3);
        QCOMPARE(scalar(QStringLiteral("select count(*) from departamentos where status = 1")).toInt(), 1);
    }

private:
    // Temporary folder handed to the session, removed when the test object is destroyed.
    QTemporaryDir folder_;
    TestDatabase base_;
    TDM dm_;
    ScriptedUiService* ui_ = nullptr;
    // Id of the session's institution, restored into DM1::IDInstituicao by init.
    qint64 instituicao_ = 0;
    // Id of the second institution, used for rows that must stay invisible.
    qint64 outra_ = 0;
};

QTEST_MAIN(TestDepartamentos)
#include "tst_Departamentos.moc"
