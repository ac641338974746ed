/*
 * Qt Test cases that drive the asset-history entry window, the history list window and the asset
 * window against a test database opened once in initTestCase. The helpers insert departments,
 * history types, assets and entries straight through SQL, and read the asset's location and status
 * back from cvarudevuvu, so each case compares what a window does with what the database ends up
 * holding. Before each case, init installs the scripted UI service that queues answers to
 * questions and records the texts shown, and empties the entry, type, depreciation and asset
 * tables. The institution, three departments, item and employee made in initTestCase stay for the
 * whole run. codigo_ keeps counting across cases, so each asset gets a new code.
 */
#include "assets/FrmCadHistoricoVarudevuvu.h"
#include "assets/FrmCadVarudevuvu.h"
#include "assets/FrmHistorico.h"
#include "core/app/DM.h"
#include "core/base/AppError.h"
#include "core/base/DM1.h"
#include "core/data/Database.h"
#include "core/data/ExcecaoBanco.h"
#include "core/data/ListModel.h"
#include "core/data/RecordEditor.h"
#include "core/dialogs/FrmConfirmaSenha.h"
#include "core/dialogs/FrmLoc.h"
#include "core/ui/WindowRegistry.h"
#include "core/windows/ListWindow.h"
#include "registries/Imagens.h"
#include "reports/builder/FuncRelatorios.h"
#include "reports/builder/RelatorioPreparado.h"
#include "reports/builder/ServicosRelatorios.h"
#include "tests/support/EscritaConcorrente.h"
#include "tests/support/ScriptedUiService.h"
#include "tests/support/SessaoTeste.h"
#include "tests/support/TestDatabase.h"

#include <QBuffer>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

using Resposta = UiService::Resposta;

// The asset history: the entry window's layout and checks, what the database does to the asset from
// the entries, the list's New and Delete, the location look-up, the pictures' print and the history
// page of the asset window.
class TestHistoricoVarudevuvu : public QObject {
    Q_OBJECT

private:
    // Every helper and case goes through this one connection, which initTestCase opens on the
    // embedded test database.
    Database& db() { return DM->ZConnection1; }
    WindowRegistry& windows() { return WindowRegistry::instance(); }
    // The name looked up here must match the one passed to registra in initTestCase; the same
    // holds for the two accessors below.
    TFrmCadHistoricoVarudevuvu& cad() {
        return windows().get<TFrmCadHistoricoVarudevuvu>(QStringLiteral("FrmCadHistoricoVarudevuvu"));
    }
    Roduvidiro::TFrmHistorico& lista() {
        return windows().get<Roduvidiro::TFrmHistorico>(QStringLiteral("FrmHistorico"));
    }
    TFrmCadVarudevuvu& bemCad() {
        return windows().get<TFrmCadVarudevuvu>(QStringLiteral("FrmCadVarudevuvu"));
    }
    // The insert helpers pair this with "returning id" and convert what comes back with toLongLong
    // to get the new row's id.
    QVariant scalar(const QString& sql, const QVariantList& params = {}) { return db().scalar(sql, params); }
    // Returns the new department's id; codigo is the department's number within the institution.
    qint64 departamento(qint64 instituicao, int codigo, const QString& descricao) {
        return scalar(QStringLiteral(
                          "insert into departamentos (idinstituicao, codigo, descricao) values (?, ?, "
                          "?) returning id"),
                      {instituicao, codigo, descricao})
            .toLongLong();
    }
    // A type with these flags ("validade departamento ..."), and this status effect.
    qint64 tipo(const QString& descricao, const QStringList& flags, int status = 0) {
        // The order of todas must follow the column order of the insert after descricao and
        // idstatus, because each flag's "True" or "False" is appended in this order. For example,
        // flags {"valor"} gives descricao, status, then False five times, True, False. A flag not
        // in todas is ignored.
        const QStringList todas{"validade",    "departamento", "funcionario", "localizacao",
                                "depreciacao", "valor",        "imagens"};
        QVariantList valores{descricao, status};
        for (const QString& flag : todas)
            valores << (flags.contains(flag) ? QStringLiteral("True") : QStringLiteral("False"));
        return scalar(QStringLiteral("insert into tipo_historico_varudevuvu (descricao, idstatus, validade, "
                                     "departamento, funcionario, localizacao, depreciacao, valor, imagens) "
                                     "values (?, ?, ?, ?, ?, ?, ?, ?, ?) returning id"),
                      valores)
            .toLongLong();
    }
    // The asset's owning department and its location are both set to dep: compras_ unless dono is
    // positive. The code is the pre-incremented counter, so the first asset of the run gets "1".
    // Acquisition is null unless given, the acquisition value is 1000 and the status is the one
    // passed.
    qint64 bem(int status = 1, const QVariant& aquisicao = QVariant(), qint64 dono = 0) {
        const qint64 dep = dono > 0 ? dono : compras_;
        return scalar(QStringLiteral("insert into varudevuvu (codigo, descricao, iditem, iddepartamento, "
                                     "idlocalizacao, datacadastro, dataaquisicao, valoraquisicao, status, "
                                     "estado) values (?, 'Mesa', ?, ?, ?, '2025-01-02', ?, 1000, ?, 1) "
                                     "returning id"),
                      {QString::number(++codigo_), item_, dep, dep, aquisicao, status})
            .toLongLong();
    }
    // Every entry gets the description 'Feito'; location, depreciation and value stay null unless
    // given. When the database refuses the row, the failure arrives as an AppError, which effects
    // catches.
    qint64 entrada(qint64 idBem, qint64 idTipo, const QString& data, const QVariant& local = QVariant(),
                   const QVariant& depreciacao = QVariant(), const QVariant& valor = QVariant()) {
        return scalar(
                   QStringLiteral("insert into historico_varudevuvu (idvarudevuvu, idtipohistorico, data, "
                                  "descricao, idlocalizacao, depreciacao, valor) values (?, ?, ?, 'Feito', "
                                  "?, ?, ?) returning id"),
                   {idBem, idTipo, data, local, depreciacao, valor})
            .toLongLong();
    }
    // Location and status of the asset: "Compras 1".
    QString situacao(qint64 idBem) {
        // Location and status are joined by one space. An asset with no row in cvarudevuvu gives
        // an empty string.
        QSqlQuery row =
            db().exec(QStringLiteral("select localizacao, status from cvarudevuvu where id = ?"), {idBem});
        return row.next() ? row.value(0).toString() + QLatin1Char(' ') + row.value(1).toString() : QString();
    }
    // The entry window on a new entry of the asset, shown; the type picked when given.
    void novaEntrada(qint64 idBem, qint64 idTipo = 0) {
        // The record is opened empty before the asset and date are set, so nothing from a previous
        // case stays in the editor.
        RecordEditor& editor = cad().editor();
        editor.openEmpty();
        editor.setValue(QStringLiteral("idvarudevuvu"), idBem);
        editor.setValue(QStringLiteral("data"), QDate(2025, 6, 10));
        cad().show();
        // With idTipo 0 no type is picked, which is what the "sem tipo" save case relies on.
        if (idTipo > 0)
            escolhe(idTipo);
    }
    void escolhe(qint64 idTipo) {
        // findData returns -1 for an id not in the combo, and setCurrentIndex(-1) then clears the
        // choice.
        cad().RxDBLookupCombo1->setCurrentIndex(cad().RxDBLookupCombo1->findData(idTipo));
    }
    // Counts entries of every asset. Since init empties the table, this is the number written
    // during the current case.
    int entradas() { return scalar(QStringLiteral("select count(*) from historico_varudevuvu")).toInt(); }

private Q_SLOTS:
    void initTestCase() {
        // The connection must be open before SessaoTeste::abre and the inserts below use it.
        db().open(base_.embedded());
        // Returns the institution's id, which the departments, the employee and DM1::IDInstituicao
        // in init use.
        instituicao_ = SessaoTeste::abre(db(), folder_.path(), QStringLiteral("VARUDEVUVU"));
        compras_ = departamento(instituicao_, 10, QStringLiteral("Compras"));
        gabinete_ = departamento(instituicao_, 11, QStringLiteral("Gabinete"));
        almoxarifado_ = departamento(instituicao_, 12, QStringLiteral("Almoxarifado"));
        // The single item every asset made by bem refers to.
        item_ = scalar(QStringLiteral("insert into itens (codigo, idtipo, descricao, unidade) values (50, 1, "
                                      "'Cadeira', 'UN') returning id"))
                    .toLongLong();
        // The employee belongs to Compras; save sets it as the entry's idfuncionario.
        funcionario_ = scalar(QStringLiteral("insert into funcionarios (idinstituicao, nome, iddepartamento) "
                                             "values (?, 'Ana', ?) returning id"),
                              {instituicao_, compras_})
                           .toLongLong();
        // Each window is registered under the name its accessor looks up. FrmConfirmaSenha and
        // FrmLoc have no accessor and are reached only through the dialogs they open.
        windows().registra<TFrmConfirmaSenha>(QStringLiteral("FrmConfirmaSenha"));
        windows().registra<TFrmLoc>(QStringLiteral("FrmLoc"));
        windows().registra<Roduvidiro::TFrmHistorico>(QStringLiteral("FrmHistorico"));
        windows().registra<TFrmCadHistoricoVarudevuvu>(QStringLiteral("FrmCadHistoricoVarudevuvu"));
        windows().registra<TFrmCadVarudevuvu>(QStringLiteral("FrmCadVarudevuvu"));
    }
    void init() {
        // ui_ is pointed again before each case and each data row, so the queued answers and the
        // texts read belong to the service installed for this case.
        ui_ = &ScriptedUiService::install();
        // Reset to false; newAndDeleteFromTheList and theAssetPage turn it on themselves before
        // deleting.
        DM1::ConfirmaAcao = false;
        // Restored because locationLookupLeavesOutThePresentOne switches to another institution.
        DM1::IDInstituicao = int(instituicao_);
        // Entries go first, before the types and assets they name. Departments, item and employee
        // are left in place for the whole run.
        db().exec(QStringLiteral("delete from historico_varudevuvu"));
        db().exec(QStringLiteral("delete from tipo_historico_varudevuvu"));
        db().exec(QStringLiteral("delete from depreciacao_varudevuvu"));
        db().exec(QStringLiteral("delete from varudevuvu"));
    }
    void cleanup() {
        // The windows are hidden rather than destroyed, so the next case finds them hidden.
        // aBackdatedEntryIsRefused checks visibility.
        for (QWidget* janela : {static_cast<QWidget*>(&cad()), static_cast<QWidget*>(&lista()),
                                static_cast<QWidget*>(&bemCad())})
            janela->hide();
    }
    // Only here are the registered windows destroyed.
    void cleanupTestCase() { windows().destroiTodas(); }

    // The first page from the type's flags: the description's height, the rows' places, where the
    // value stands, and the pictures page.
    void layout_data() {
        QTest::addColumn<QStringList>("flags");
        QTest::addColumn<int>("memo");
        QTest::addColumn<QList<int>>("linhas"); // the department, employee and location rows' tops, -1 hidden
        QTest::addColumn<QPoint>("valor");      // the value label's place; (-1, -1) hidden
        QTest::addColumn<bool>("imagens");
        // With no flags the description takes 313 pixels. Each row shown takes 48 away: 265 with
        // one row, and 121 with the four rows of the next case (313 − 4 × 48). The last row shown
        // sits at 348 and the rows before it step up by 48: 300, 252, 204.
        QTest::newRow("no flags") << QStringList() << 313 << QList<int>{-1, -1, -1} << QPoint(-1, -1)
                                  << false;
        QTest::newRow("all four rows") << QStringList{"departamento", "funcionario", "localizacao", "valor"}
                                       << 121 << QList<int>{204, 252, 300} << QPoint(16, 348) << false;
        QTest::newRow("value alone") << QStringList{"valor"} << 265 << QList<int>{-1, -1, -1}
                                     << QPoint(16, 348) << false;
        // The value shares the depreciation's row, moved right to x 160. The description stays at
        // 265, as with one row.
        QTest::newRow("value beside the depreciation")
            << QStringList{"valor", "depreciacao", "imagens"} << 265 << QList<int>{-1, -1, -1}
            << QPoint(160, 348) << true;
        // The location row alone drops to 348. The validity flag does not change the description's
        // height.
        QTest::newRow("location only") << QStringList{"localizacao", "validade"} << 265
                                       << QList<int>{-1, -1, 348} << QPoint(-1, -1) << false;
    }
    void layout() {
        QFETCH(QStringList, flags);
        QFETCH(int, memo);
        QFETCH(QList<int>, linhas);
        QFETCH(QPoint, valor);
        QFETCH(bool, imagens);
        // A new asset and a new type for each data row; init has emptied both tables before it.
        novaEntrada(bem(), tipo(QStringLiteral("Tipo"), flags));
        TFrmCadHistoricoVarudevuvu& janela = cad();
        QCOMPARE(janela.DBMemo1->height(), memo);
        // The pairs are in the order of the linhas column: department, employee, location.
        const QList<std::pair<QLabel*, QLineEdit*>> rows{
            {janela.Label5, janela.Edit2}, {janela.Label6, janela.Edit3}, {janela.Label7, janela.Edit4}};
        for (int i = 0; i < 3; ++i) {
            // Only the edit's hidden state is compared. The label and the edit are placed only
            // when the row shows, with the edit 16 pixels below its label.
            QCOMPARE(rows.at(i).second->isHidden(), linhas.at(i) < 0);
            if (linhas.at(i) >= 0) {
                QCOMPARE(rows.at(i).first->y(), linhas.at(i));
                QCOMPARE(rows.at(i).second->y(), linhas.at(i) + 16);
            }
        }
        // DBEdit5 is the value edit, and Label9 is the label whose position is compared.
        QCOMPARE(janela.DBEdit5->isHidden(), valor.x() < 0);
        if (valor.x() >= 0)
            QCOMPARE(janela.Label9->pos(), valor);
        QCOMPARE(janela.DBEdit4->isHidden(), !flags.contains("depreciacao"));
        QCOMPARE(janela.DBEdit3->isHidden(), !flags.contains("validade"));
        // Tab 1 is the pictures page.
        QCOMPARE(janela.PageControl1->isTabVisible(1), imagens);
    }

    // The checks of "Confirma" in their order, the questions with their answers, and whether the entry
    // is written.
    void save_data() {
        // save reads caso to decide which field to leave out or fill wrongly; the row's title is
        // only its name.
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QList<Resposta>>("respostas");
        QTest::addColumn<QString>("mensagem"); // the last box shown; empty: none
        QTest::addColumn<bool>("gravado");
        using L = QList<Resposta>;
        const QString depreciacao =
            "ATENÇÃO: o valor da depreciação não foi informado! Continuar sem esta informação?";
        const QString mesmoDia = "ATENÇÃO: já existe um outro histórico para este item de roduvidiro, deste "
                                 "mesmo tipo nesta mesma data! Confirma o novo histórico?";
        // Everything filled and no question asked: saved with no message.
        QTest::newRow("complete") << "completo" << L{} << QString() << true;
        QTest::newRow("no date") << "sem data" << L{} << "Informe a data do histórico!" << false;
        QTest::newRow("no type") << "sem tipo" << L{} << "Informe o tipo de histórico!" << false;
        QTest::newRow("blank description")
            << "sem descrição" << L{} << "Informe a descrição de histórico!" << false;
        QTest::newRow("no department")
            << "sem departamento" << L{} << "Informe o departamento relacionado ao histórico!" << false;
        QTest::newRow("no employee") << "sem funcionário" << L{}
                                     << "Informe o funcionário relacionado ao histórico!" << false;
        QTest::newRow("no location")
            << "sem localização" << L{}
            << "Informe o departamento para onde será redirecionado o item de roduvidiro "
               "relacionado ao histórico!"
            << false;
        // Answering No to the depreciation question stops the save, so that question is the last
        // text.
        QTest::newRow("no depreciation, No") << "sem depreciação" << L{Resposta::Nao} << depreciacao << false;
        // Both values are left empty: the first Yes answers the depreciation question and the
        // second the value question, which is then the last text, and the entry is saved.
        QTest::newRow("no depreciation nor value, Yes twice")
            << "sem valores" << L{Resposta::Sim, Resposta::Sim}
            << "ATENÇÃO: o valor do histórico não foi informado! Continuar sem esta informação?" << true;
        // save first writes an entry of the same type on the date novaEntrada uses, so the new one
        // falls on the same day.
        QTest::newRow("same type same day, No") << "mesmo dia" << L{Resposta::Nao} << mesmoDia << false;
        QTest::newRow("same type same day, Yes") << "mesmo dia" << L{Resposta::Sim} << mesmoDia << true;
        // save sets the acquisition one day after the entry's date for this case; the dates in the
        // message follow that.
        QTest::newRow("before the acquisition")
            << "antes da aquisição" << L{}
            << "ATENÇÃO: a data do histórico não pode ser inferior à data de aquisição do item de roduvidiro "
               "relacionado!\r\rData de aquisição do item de roduvidiro: 11/06/2025\rData do histórico: "
               "10/06/2025"
            << false;
        // Every other case also has the acquisition on the entry's date, so the same day passes.
        QTest::newRow("on the acquisition day") << "dia da aquisição" << L{} << QString() << true;
        // A negative value is not a value left out: no question, and nothing stored.
        QTest::newRow("negative depreciation")
            << "depreciação -1,00" << L{} << "O valor da depreciação não pode ser negativo!" << false;
        QTest::newRow("negative value")
            << "valor negativo" << L{} << "O valor do histórico não pode ser negativo!" << false;
        // The asset of 1000,00 with a residual value of 100,00 may lose 900,00.
        QTest::newRow("depreciation past the residual value")
            << "depreciação 99999999999,99" << L{}
            << "ATENÇÃO: a depreciação informada deixaria o valor atual do item de roduvidiro abaixo do "
               "valor "
               "residual! A depreciação pode ser de no máximo 900,00!"
            << false;
        // Exactly 900,00 brings the value down to the residual and is allowed, so the limit is
        // inclusive.
        QTest::newRow("depreciation down to the residual value")
            << "depreciação 900,00" << L{} << QString() << true;
    }
    void save() {
        QFETCH(QString, caso);
        QFETCH(QList<Resposta>, respostas);
        QFETCH(QString, mensagem);
        QFETCH(bool, gravado);
        // Only the "antes da aquisição" case uses the later day. Every other case has the
        // acquisition on the same day as the date novaEntrada sets.
        const QString aquisicao = caso == "antes da aquisição" ? "2025-06-11" : "2025-06-10";
        const qint64 idBem = bem(1, aquisicao);
        // The residual of 100 against the acquisition value of 1000 gives the 900,00 limit the
        // depreciation cases check.
        db().exec(QStringLiteral("update varudevuvu set valorresidual = 100 where id = ?"), {idBem});
        const qint64 completo = tipo(QStringLiteral("Completo"),
                                     {"departamento", "funcionario", "localizacao", "depreciacao", "valor"});
        // The earlier entry for "mesmo dia" is written before antes is counted, so only the saved
        // entry counts against gravado.
        if (caso == "mesmo dia")
            entrada(idBem, completo, QStringLiteral("2025-06-10"));
        const int antes = entradas();
        novaEntrada(idBem, caso == "sem tipo" ? 0 : completo);
        TFrmCadHistoricoVarudevuvu& janela = cad();
        RecordEditor& editor = janela.editor();
        // Three blanks count as no description.
        janela.DBMemo1->setPlainText(caso == "sem descrição" ? QStringLiteral("   ")
                                                             : QStringLiteral("Conserto"));
        // Clearing the date edit is what leaves the date out, even though novaEntrada set it in
        // the editor.
        if (caso == "sem data")
            janela.DBEdit1->clear();
        if (caso != "sem departamento")
            editor.setValue(QStringLiteral("iddepartamento"), compras_);
        if (caso != "sem funcionário")
            editor.setValue(QStringLiteral("idfuncionario"), funcionario_);
        if (caso != "sem localização")
            editor.setValue(QStringLiteral("idlocalizacao"), gabinete_);
        // mid(12) drops "depreciação " (eleven letters and a space), so "depreciação -1,00" types
        // "-1,00". Every other case types 10,50, with a comma as the decimal mark.
        if (caso != "sem depreciação" && caso != "sem valores")
            janela.DBEdit4->setText(caso.startsWith("depreciação ") ? caso.mid(12) : QStringLiteral("10,50"));
        if (caso != "sem valores")
            janela.DBEdit5->setText(caso == "valor negativo" ? QStringLiteral("-1,00")
                                                             : QStringLiteral("250,00"));
        // Answers are queued in the order the questions are expected.
        for (Resposta resposta : respostas)
            ui_->answer(resposta);
        // Gravar returns whether the entry was written.
        QCOMPARE(janela.Gravar(), gravado);
        // No queued answer may be left over, so the save must ask exactly as many questions as the
        // row scripts.
        QCOMPARE(ui_->pending(), 0);
        // Only the last text shown is compared. For "sem valores" that is the second question.
        QCOMPARE(ui_->texts().isEmpty() ? QString() : ui_->texts().constLast(), mensagem);
        QCOMPARE(entradas(), antes + (gravado ? 1 : 0));
        // A refused save must leave the window on its first page.
        if (!gravado)
            QCOMPARE(janela.PageControl1->currentIndex(), 0);
    }

    // What the entries do to their asset: the latest entry naming a location places it (else its owning
    // department), the latest with an effect other than 0 sets its status (else 1); a deleted asset stays
    // deleted. Steps: "date effect location" adds an entry, "delete" deletes the latest one added,
    // "edit" changes the first one's description.
    void effects_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("passos");
        QTest::addColumn<QString>("esperada");
        QTest::newRow("a location moves the asset")
            << 1 << QStringList{"2025-05-01 0 Gabinete"} << "Gabinete 1";
        QTest::newRow("effect 98 sets it") << 1 << QStringList{"2025-05-01 98 -"} << "Compras 98";
        // The first entry sets status 2 without a location. The second names Almoxarifado with
        // effect 0, which leaves the status at 2.
        QTest::newRow("effect 0 leaves it")
            << 1 << QStringList{"2025-05-01 2 -", "2025-05-02 0 Almoxarifado"} << "Almoxarifado 2";
        // Deleting the entry with effect 98 and Almoxarifado leaves the first one to set both:
        // Gabinete and 2.
        QTest::newRow("deleting the latest restores the previous")
            << 1 << QStringList{"2025-05-01 2 Gabinete", "2025-05-02 98 Almoxarifado", "delete"}
            << "Gabinete 2";
        QTest::newRow("deleting every entry: owning department, active")
            << 1 << QStringList{"2025-05-01 98 Gabinete", "delete"} << "Compras 1";
        QTest::newRow("an older entry edited changes nothing")
            << 1 << QStringList{"2025-05-01 2 Gabinete", "2025-05-02 98 Almoxarifado", "edit"}
            << "Almoxarifado 98";
        // The later entry already sets both location and status, so an earlier-dated entry that
        // would set either is refused.
        QTest::newRow("an older date written later is refused")
            << 1 << QStringList{"2025-05-02 98 Almoxarifado", "!2025-05-01 2 Gabinete"} << "Almoxarifado 98";
        QTest::newRow("an older location written later is refused")
            << 1 << QStringList{"2025-05-02 0 Almoxarifado", "!2025-05-01 0 Gabinete"} << "Almoxarifado 1";
        // The earlier entry sets neither, so there is nothing to conflict and it is written
        // without changing the result.
        QTest::newRow("an older entry that sets neither is taken")
            << 1 << QStringList{"2025-05-02 98 Almoxarifado", "2025-05-01 0 -"} << "Almoxarifado 98";
        // The later entry sets only the location, so the earlier one may still set the status, 2.
        QTest::newRow("an older status beside a later location is taken")
            << 1 << QStringList{"2025-05-02 0 Almoxarifado", "2025-05-01 2 -"} << "Almoxarifado 2";
        QTest::newRow("a deleted asset stays deleted")
            << 0 << QStringList{"2025-05-01 1 Gabinete"} << "Gabinete 0";
    }
    void effects() {
        QFETCH(int, status);
        QFETCH(QStringList, passos);
        QFETCH(QString, esperada);
        const qint64 idBem = bem(status);
        const QHash<QString, QVariant> locais{
            {"Gabinete", gabinete_}, {"Almoxarifado", almoxarifado_}, {"-", QVariant()}};
        QList<qint64> ids;
        for (const QString& passo : passos) {
            if (passo == "delete") {
                // takeLast also drops the id from ids, so a second "delete" would target the entry
                // added before it.
                db().exec(QStringLiteral("delete from historico_varudevuvu where id = ?"), {ids.takeLast()});
                continue;
            }
            if (passo == "edit") {
                // The first entry added is the oldest one in every row that edits.
                db().exec(
                    QStringLiteral("update historico_varudevuvu set descricao = 'Revisto' where id = ?"),
                    {ids.constFirst()});
                continue;
            }
            // "!": the database refuses the entry, which would change nothing.
            const bool recusada = passo.startsWith(QLatin1Char('!'));
            const QStringList partes = passo.mid(recusada ? 1 : 0).split(QLatin1Char(' '));
            // The step's second word is the status effect.
            const int efeito = partes.at(1).toInt();
            // A type already made with this effect is reused, so steps with the same effect share
            // one type. When the lookup yields no id, one is made.
            qint64 idTipo =
                scalar(QStringLiteral("select id from tipo_historico_varudevuvu where idstatus = ?"),
                       {efeito})
                    .toLongLong();
            if (idTipo <= 0)
                idTipo = tipo(QStringLiteral("Efeito %1").arg(efeito), {}, efeito);
            try {
                // The third word picks the location from locais; an unknown word would give a null
                // location like "-".
                ids << entrada(idBem, idTipo, partes.at(0), locais.value(partes.at(2)));
                // Reaching this line on a step marked "!" fails the case, because the database
                // should have refused it.
                QVERIFY(!recusada);
            } catch (const AppError& erro) {
                // An unexpected refusal fails here with the error's message.
                QVERIFY2(recusada, qPrintable(erro.message()));
                // The refusal must be the named database exception, not any other failure.
                QVERIFY(ExcecaoBanco::levantada(erro, QStringLiteral("E_HISTORICO_VARUDEVUVU_ORDEM")));
            }
        }
        QCOMPARE(situacao(idBem), esperada);
    }

    // An entry dated before a later one that already sets what it sets would change nothing: the
    // dialog tells the database's refusal on the date and keeps the entry; on the later date it is saved
    // and moves the asset.
    void aBackdatedEntryIsRefused_data() {
        QTest::addColumn<QStringList>("flags");
        QTest::addColumn<int>("efeito");
        QTest::addColumn<QString>("depois");
        QTest::newRow("transfer") << QStringList{"localizacao"} << 0 << "Gabinete 98";
        QTest::newRow("status effect") << QStringList() << 2 << "Almoxarifado 2";
    }
    void aBackdatedEntryIsRefused() {
        QFETCH(QStringList, flags);
        QFETCH(int, efeito);
        QFETCH(QString, depois);
        const qint64 idBem = bem();
        // The existing entry sets the location to Almoxarifado and the status to 98, on a date
        // later than the one novaEntrada sets.
        entrada(idBem, tipo(QStringLiteral("Transferência"), {"localizacao"}, 98),
                QStringLiteral("2025-06-20"), almoxarifado_);
        // The new entry is dated before the existing one. In the "transfer" row it sets a location
        // with effect 0; in the "status effect" row it sets only the status, 2.
        novaEntrada(idBem, tipo(QStringLiteral("Novo"), flags, efeito));
        cad().DBMemo1->setPlainText(QStringLiteral("Levado"));
        if (flags.contains("localizacao"))
            cad().editor().setValue(QStringLiteral("idlocalizacao"), gabinete_);
        // Button1Click is the confirm button. Unlike Gravar it shows the refusal and keeps the
        // window open.
        cad().Button1Click();
        QCOMPARE(ui_->texts(),
                 QStringList{"ATENÇÃO: o histórico \"Transferência\" de 20/06/2025 já define a "
                             "localização ou o status do item de roduvidiro! A data do histórico "
                             "não pode ser anterior a 20/06/2025!"});
        QVERIFY(cad().isVisible());
        // Focus goes back to the date edit, the field to correct.
        QCOMPARE(cad().focusWidget(), static_cast<QWidget*>(cad().DBEdit1));
        QCOMPARE(entradas(), 1);
        QCOMPARE(situacao(idBem), QStringLiteral("Almoxarifado 98"));
        // Cleared so the second attempt is compared against its own texts only.
        ui_->clear();
        // The date of the existing entry itself is accepted, so an equal date does not count as
        // earlier.
        cad().DBEdit1->setText(QStringLiteral("20/06/2025"));
        cad().Button1Click();
        QCOMPARE(ui_->texts(), QStringList());
        // A successful confirm closes the window.
        QVERIFY(!cad().isVisible());
        QCOMPARE(entradas(), 2);
        // "transfer" keeps status 98 from the earlier entry and moves the asset to Gabinete.
        // "status effect" keeps Almoxarifado and sets 2.
        QCOMPARE(situacao(idBem), depois);
    }

    // Two terminals write transfers of one asset at the same moment, each fine alone but not together,
    // the second while the first has not committed: the other terminal moves the asset on 20/06, while
    // this one moves it on 15/06, or moves its transfer of 10/06 back to 05/06. The second cannot read
    // the first's entry, so it must wait for the asset before it judges its own, and is refused, under
    // either isolation the programs write in.
    void simultaneousTransfers_data() {
        QTest::addColumn<bool>("leituraConfirmada");
        QTest::addColumn<bool>("mudanca");
        QTest::newRow("two entries, read committed") << true << false;
        QTest::newRow("two entries, snapshot") << false << false;
        QTest::newRow("an entry moved, read committed") << true << true;
        QTest::newRow("an entry moved, snapshot") << false << true;
    }
    void simultaneousTransfers() {
        QFETCH(bool, leituraConfirmada);
        QFETCH(bool, mudanca);
        const qint64 idBem = bem();
        const qint64 transferencia = tipo(QStringLiteral("Transferência"), {"localizacao"});
        // Only the "moved" rows write an earlier transfer to Gabinete; its id is what this
        // terminal's update moves.
        const qint64 movida =
            mudanca ? entrada(idBem, transferencia, QStringLiteral("2025-06-10"), gabinete_) : 0;
        const int antes = entradas();
        // Both terminals insert through this statement, with only the date and location differing.
        const QString insercao = QStringLiteral(
            "insert into historico_varudevuvu (idvarudevuvu, idtipohistorico, data, descricao, "
            "idlocalizacao) values (?, ?, ?, 'Feito', ?)");
        // The other terminal's insert (the later date, to Almoxarifado) is given with the embedded
        // database's address. The lambda is this terminal's write, made through db() with the
        // isolation leituraConfirmada picks. The case passes only if the call returns true.
        QVERIFY(recusadaAoMesmoTempo(
            base_.embedded(), insercao, {idBem, transferencia, QDate(2025, 6, 20), almoxarifado_}, [&] {
                if (mudanca)
                    gravaIsolada(
                        db(), leituraConfirmada,
                        QStringLiteral("update historico_varudevuvu set data = '2025-06-05' where id = ?"),
                        {movida});
                else
                    gravaIsolada(db(), leituraConfirmada, insercao,
                                 {idBem, transferencia, QDate(2025, 6, 15), gabinete_});
            }));
        // Exactly one of the two writes stands. In the "moved" rows antes already includes the
        // earlier transfer.
        QCOMPARE(entradas(), antes + 1);
        // Both transfer types have effect 0, so the status stays 1 and only the location tells
        // which write stood.
        QCOMPARE(situacao(idBem), QStringLiteral("Almoxarifado 1"));
    }

    // An entry keeps the status effect its type had when it was written; the type changed later
    // rewrites no history.
    void theEntryKeepsItsEffect() {
        const qint64 idBem = bem();
        const qint64 baixa = tipo(QStringLiteral("Baixa"), {}, 99);
        const qint64 id = entrada(idBem, baixa, QStringLiteral("2025-05-01"));
        // The type's effect changes after the entry was written.
        db().exec(QStringLiteral("update tipo_historico_varudevuvu set idstatus = 2 where id = ?"), {baixa});
        // Editing the entry afterwards must not pick up the type's new effect.
        db().exec(QStringLiteral("update historico_varudevuvu set descricao = 'Revisto' where id = ?"), {id});
        QCOMPARE(
            scalar(QStringLiteral("select idstatus from historico_varudevuvu where id = ?"), {id}).toInt(),
            99);
        QCOMPARE(situacao(idBem), QStringLiteral("Compras 99"));
    }

    // The entries' depreciation adds to the asset's, with the depreciation entries'; their value (what
    // they cost) leaves the current value alone.
    void depreciation() {
        const qint64 idBem = bem();
        const qint64 conserto = tipo(QStringLiteral("Conserto"), {"depreciacao", "valor"});
        // A depreciation row of 50 beside the entries.
        db().exec(QStringLiteral("insert into depreciacao_varudevuvu (idvarudevuvu, data, referencia, valor) "
                                 "values (?, '2025-05-01', '05/2025', 50)"),
                  {idBem});
        // The entry's depreciation is 100 and its value 300, with no location.
        const qint64 id = entrada(idBem, conserto, QStringLiteral("2025-05-02"), QVariant(), 100, 300);
        auto valores = [&] {
            QSqlQuery row = db().exec(
                QStringLiteral("select valordepreciacao, valoratual from varudevuvu where id = ?"), {idBem});
            row.next();
            return row.value(0).toString() + QLatin1Char(' ') + row.value(1).toString();
        };
        // 50 + 100 = 150 of depreciation, and 1000 − 150 = 850; the value of 300 plays no part.
        QCOMPARE(valores(), QStringLiteral("150 850"));
        db().exec(QStringLiteral("update historico_varudevuvu set depreciacao = 120 where id = ?"), {id});
        // After the edit to 120: 50 + 120 = 170, and 1000 − 170 = 830.
        QCOMPARE(valores(), QStringLiteral("170 830"));
        db().exec(QStringLiteral("delete from historico_varudevuvu where id = ?"), {id});
        // With the entry gone, only the depreciation row's 50 remains: 950.
        QCOMPARE(valores(), QStringLiteral("50 950"));
    }

    // Choosing another type empties what it does not ask for: a location chosen under the first type
    // moves nothing once the entry is saved under a type without one.
    void aTypeChangeClearsHiddenFields() {
        const qint64 idBem = bem();
        const qint64 mudanca = tipo(QStringLiteral("Mudança"), {"localizacao", "valor"});
        const qint64 revisao = tipo(QStringLiteral("Revisão"), {});
        novaEntrada(idBem, mudanca);
        cad().editor().setValue(QStringLiteral("idlocalizacao"), gabinete_);
        cad().DBEdit5->setText(QStringLiteral("80,00"));
        cad().DBMemo1->setPlainText(QStringLiteral("Revisão geral"));
        // The new type asks for nothing, so the location and value already typed must be emptied.
        escolhe(revisao);
        // Enter takes the choice and goes on to the date.
        cad().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&cad()));
        cad().RxDBLookupCombo1->setFocus();
        QTest::keyClick(cad().RxDBLookupCombo1, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), cad().DBEdit1);
        QTest::keyClick(cad().DBEdit1, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), cad().DBMemo1);
        // Edit4 is the location row's edit, hidden under the new type.
        QVERIFY(cad().Edit4->isHidden());
        // The description is not one of the fields emptied by the type change.
        QCOMPARE(cad().DBMemo1->toPlainText(), QStringLiteral("Revisão geral"));
        QVERIFY(cad().Gravar());
        QSqlQuery row =
            db().exec(QStringLiteral("select idlocalizacao, valor, descricao from historico_varudevuvu"));
        QVERIFY(row.next());
        // Both the location and the value were stored as null, and so the asset stays in its
        // owning department with status 1.
        QVERIFY(row.value(0).isNull());
        QVERIFY(row.value(1).isNull());
        QCOMPARE(row.value(2).toString(), QStringLiteral("Revisão geral"));
        QCOMPARE(situacao(idBem), QStringLiteral("Compras 1"));
    }

    // "Novo": no asset refuses; an unserviceable or written-off asset asks first, naming its status (No
    // opens nothing); an asset in maintenance asks nothing.
    void newEntry_data() {
        QTest::addColumn<int>("status"); // -1: no asset chosen
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("no asset") << -1
                                  << "Selecione um item de roduvidiro antes de adicionar novos históricos!";
        // The status name in the message comes from the asset's status 98.
        QTest::newRow("98")
            << 98
            << "ATENÇÃO: o status do item de roduvidiro \"Mesa\" esta definido como \"Inservível\"! "
               "Confirma o lançamento de um novo histórico para o item selecionado?";
        QTest::newRow("99")
            << 99
            << "ATENÇÃO: o status do item de roduvidiro \"Mesa\" esta definido como \"Baixado\"! "
               "Confirma o lançamento de um novo histórico para o item selecionado?";
        // Status 2 asks nothing and opens the window at once.
        QTest::newRow("2") << 2 << QString();
    }
    void newEntry() {
        QFETCH(int, status);
        QFETCH(QString, mensagem);
        // The list works on this asset. 0 stands for no asset chosen.
        DM1::IDVarudevuvu = status < 0 ? 0 : bem(status);
        // Statuses 98 and 99 ask first, and No stops before the window opens.
        if (status >= 98)
            ui_->answer(Resposta::Nao);
        // Only when no message is expected should the entry window open. Its check requires the
        // asset's "code - Mesa" caption, its id and today's date.
        if (mensagem.isEmpty())
            ui_->onModal(ScriptedUiService::checked([](QDialog& dialog) {
                auto& janela = static_cast<TFrmCadHistoricoVarudevuvu&>(dialog);
                QVERIFY(janela.Edit1->text().endsWith(QStringLiteral(" - Mesa")));
                QCOMPARE(janela.editor().value(QStringLiteral("idvarudevuvu")).toLongLong(),
                         DM1::IDVarudevuvu);
                QCOMPARE(janela.editor().value(QStringLiteral("data")).toDate(), QDate::currentDate());
            }));
        // ToolButton1Click is the list's New.
        lista().ToolButton1Click();
        QCOMPARE(ui_->pending(), 0);
        QCOMPARE(ui_->texts().isEmpty() ? QString() : ui_->texts().constFirst(), mensagem);
        // Cancelou ends true in every row: refused, declined, or the window closed without saving.
        QVERIFY(DM1::Cancelou);
        QCOMPARE(entradas(), 0);
    }

    // From the list: a new entry saved with its location moves the asset and shows in the list; Delete
    // asks (Yes the default), then the password, deletes the entry with its pictures and no audit row,
    // and the asset goes back to its owning department.
    void newAndDeleteFromTheList() {
        const qint64 idBem = bem();
        const qint64 mudanca = tipo(QStringLiteral("Mudança"), {"localizacao", "imagens"});
        DM1::IDVarudevuvu = idBem;
        lista().show();
        // The list's caption is the asset's code followed by " - Mesa".
        QCOMPARE(lista().Edit1->text(),
                 scalar(QStringLiteral("select codigo from varudevuvu where id = ?"), {idBem}).toString() +
                     QStringLiteral(" - Mesa"));
        // The scripted entry window picks the type, fills the description and location, and
        // confirms.
        ui_->onModal(ScriptedUiService::checked([&](QDialog&) {
            escolhe(mudanca);
            cad().DBMemo1->setPlainText(QStringLiteral("Para o gabinete"));
            cad().editor().setValue(QStringLiteral("idlocalizacao"), gabinete_);
            cad().Button1Click();
        }));
        lista().ToolButton1Click();
        QVERIFY(!DM1::Cancelou);
        // The saved entry shows in the list at once.
        QCOMPARE(lista().list().count(), 1);
        QCOMPARE(situacao(idBem), QStringLiteral("Gabinete 1"));
        const qint64 id = lista().currentId();
        // A picture row is attached so the delete can be seen to remove it with the entry.
        db().exec(
            QStringLiteral("insert into imagens_historico_varudevuvu (idhistoricovarudevuvu, imagem, ext) "
                           "values (?, 'x', '.jpg')"),
            {id});
        // Counted before the delete, which must add no row.
        const int acessos = scalar(QStringLiteral("select count(*) from acessos")).toInt();
        // Turns on the password step that init left off.
        DM1::ConfirmaAcao = true;
        // Yes to the delete question.
        ui_->answer(Resposta::Sim);
        // Stands in for the password dialog: it clears Cancelou and returns 1.
        ui_->onModal([](QDialog&) {
            DM1::Cancelou = false;
            return 1;
        });
        lista().ToolButton3Click();
        // The delete question is the second-to-last message recorded, and its default button must
        // be Yes.
        QCOMPARE(ui_->messages().at(ui_->messages().size() - 2).defaultButton, Resposta::Sim);
        QVERIFY(!DM1::Cancelou);
        QCOMPARE(entradas(), 0);
        QCOMPARE(scalar(QStringLiteral("select count(*) from imagens_historico_varudevuvu")).toInt(), 0);
        QCOMPARE(scalar(QStringLiteral("select count(*) from acessos")).toInt(), acessos);
        QCOMPARE(situacao(idBem), QStringLiteral("Compras 1"));
        QCOMPARE(lista().list().count(), 0);
    }

    // The new location is looked for among the institution's other departments: with only the asset's
    // own department, the list is empty and says so.
    void locationLookupLeavesOutThePresentOne() {
        // A second institution whose only department is the asset's own.
        const qint64 outra = SessaoTeste::instituicao(db(), 7, QStringLiteral("Câmara"));
        const qint64 unico = departamento(outra, 1, QStringLiteral("Plenário"));
        // The window looks among the departments of DM1::IDInstituicao, so it is switched; init
        // restores it.
        DM1::IDInstituicao = int(outra);
        novaEntrada(bem(1, QVariant(), unico), tipo(QStringLiteral("Mudança"), {"localizacao"}));
        int linhas = -1;
        ui_->onModal(ScriptedUiService::checked([&](QDialog& dialog) {
            // Counts the look-up's rows and closes it without a choice.
            linhas = static_cast<TFrmLoc&>(dialog).lista()->count();
            dialog.reject();
        }));
        // SpeedButton3 opens the location look-up.
        cad().SpeedButton3->click();
        QCOMPARE(linhas, 0);
        // contains is used, so the message may come before or after other texts.
        QVERIFY(ui_->texts().contains(QStringLiteral("Não existem departamentos cadastrados para a "
                                                     "instituição atual deiferente da localização atual do "
                                                     "item\\roduvidiro!")));
    }

    // Pictures: refused for an entry not saved yet; an entry's picture is printed through the program's
    // report "Imagem Histórico Roduvidiro", which reads it by IDRef.
    void pictures() {
        const qint64 idBem = bem();
        const qint64 foto = tipo(QStringLiteral("Foto"), {"imagens"});
        novaEntrada(idBem, foto);
        // The entry is still new, so adding a picture is refused with one message.
        cad().TabSheet2->Adicionar();
        QCOMPARE(ui_->texts(),
                 QStringList{"É necessário confirmar o cadastro do roduvidiro antes de adicionar "
                             "imagens!"});
        // Hidden before the saved entry is opened in the same window below.
        cad().hide();
        const qint64 id = entrada(idBem, foto, QStringLiteral("2025-05-01"));
        // A 4×4 red image encoded as PNG in memory gives the picture row real image bytes.
        QImage imagem(4, 4, QImage::Format_RGB32);
        imagem.fill(Qt::red);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        imagem.save(&buffer, "PNG");
        const qint64 idImagem =
            scalar(QStringLiteral("insert into imagens_historico_varudevuvu "
                                  "(idhistoricovarudevuvu, imagem, ext) values (?, ?, '.png') "
                                  "returning id"),
                   {id, png})
                .toLongLong();
        QStringList mostrados;
        // The services the program registers when it starts; the test's preview records what shows.
        ServicosRelatorios::registra();
        // The preview records each report's title and requires the prepared report to hold at
        // least one page set.
        FuncRelatorios::defineVisualizador([&](const RelatorioPreparado& r) {
            mostrados << r.titulo;
            QVERIFY(!r.relatorios.empty());
        });
        // The report's heading names the institution.
        db().exec(QStringLiteral("delete from configuracoes where modulo = 'VARUDEVUVU'"));
        // The header holds the placeholders <NomeInstituicao> and <CNPJInstituicao>.
        db().exec(QStringLiteral("insert into configuracoes (modulo, nome, cnpj, cabecalho) values "
                                 "('VARUDEVUVU', 'Prefeitura', '12.345.678/0001-95', ?)"),
                  {QByteArray("{\\rtf1 <NomeInstituicao> <CNPJInstituicao>}")});
        // The saved entry is opened for editing and shown, which shows the pictures tab and sets
        // DM1::IDRef.
        cad().editor().openById(id);
        cad().editor().edit();
        cad().show();
        QVERIFY(cad().PageControl1->isTabVisible(1));
        // DM1::IDRef is the id the report reads the picture by, here the only picture's id.
        QCOMPARE(DM1::IDRef, idImagem);
        cad().TabSheet2->Imprimir();
        // The viewer captures mostrados, a local, by reference, so it is cleared before the case
        // ends. The two ListWindow hooks are left unset for the cases after.
        FuncRelatorios::defineVisualizador({});
        ListWindow::runReport = nullptr;
        ListWindow::loadReportsMenu = nullptr;
        // The only text is the earlier refusal, so printing showed no message.
        QCOMPARE(ui_->texts().size(), 1);
        QCOMPARE(mostrados, QStringList{"Imagem Histórico Roduvidiro"});
    }

    // The asset window's history page runs the list's commands for its asset: a new asset is refused
    // until saved; a saved entry shows in the page and the asset's new location at once.
    void theAssetPage() {
        const qint64 idBem = bem();
        const qint64 mudanca = tipo(QStringLiteral("Mudança"), {"localizacao"});
        // A new, unsaved asset; its history button stays enabled but refuses.
        bemCad().editor().openEmpty();
        bemCad().show();
        QVERIFY(bemCad().Button10->isEnabled());
        bemCad().Button10->click();
        QCOMPARE(ui_->texts(),
                 QStringList{"Selecione um item de roduvidiro antes de adicionar novos históricos!"});
        bemCad().hide();
        // The saved asset is opened for editing, so the page works on its id.
        bemCad().editor().openById(idBem);
        bemCad().editor().edit();
        bemCad().show();
        // The scripted entry window moves the asset to Almoxarifado and confirms.
        ui_->onModal(ScriptedUiService::checked([&](QDialog&) {
            escolhe(mudanca);
            cad().DBMemo1->setPlainText(QStringLiteral("Para o almoxarifado"));
            cad().editor().setValue(QStringLiteral("idlocalizacao"), almoxarifado_);
            cad().Button1Click();
        }));
        bemCad().Button10->click();
        // The page's grid shows the new entry at once.
        QCOMPARE(bemCad().DBGrid2->model()->rowCount(), 1);
        // Edit4 shows the asset's new location by name, and the editor holds its id.
        QCOMPARE(bemCad().Edit4->text(), QStringLiteral("Almoxarifado"));
        QCOMPARE(bemCad().editor().value(QStringLiteral("idlocalizacao")).toLongLong(), almoxarifado_);
        // Nothing of the asset was written by the page: the window still holds the row for its own save.
        QVERIFY(bemCad().editor().isEdit());
        // Yes to the delete question, then the scripted password dialog accepts.
        ui_->answer(Resposta::Sim);
        ui_->onModal([](QDialog&) {
            DM1::Cancelou = false;
            return 1;
        });
        DM1::ConfirmaAcao = true;
        // Button12 is the page's Delete; with the entry gone the asset goes back to its owning
        // department.
        bemCad().Button12->click();
        QCOMPARE(bemCad().DBGrid2->model()->rowCount(), 0);
        QCOMPARE(bemCad().Edit4->text(), QStringLiteral("Compras"));
    }

private:
    // The folder SessaoTeste::abre is given when the session opens.
    QTemporaryDir folder_;
    // Supplies the embedded database address used by initTestCase and by the other terminal in
    // simultaneousTransfers.
    TestDatabase base_;
    TDM dm_;
    // Set in init for each case; null before the first one.
    ScriptedUiService* ui_ = nullptr;
    // Set once in initTestCase; init copies it into DM1::IDInstituicao before each case.
    qint64 instituicao_ = 0;
    // Compras is the owning department of every asset bem makes unless dono is given.
    qint64 compras_ = 0;
    qint64 gabinete_ = 0;
    qint64 almoxarifado_ = 0;
    qint64 item_ = 0;
    qint64 funcionario_ = 0;
    // Never reset, so asset codes stay distinct across cases even though init deletes the assets.
    int codigo_ = 0;
};

// Creates the application and runs the private slots in order. The .moc include is needed because
// the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestHistoricoVarudevuvu)
#include "tst_HistoricoVarudevuvu.moc"
