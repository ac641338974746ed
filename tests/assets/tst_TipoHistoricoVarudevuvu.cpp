/*
 * Tests the asset-history type list and its edit window against an embedded test database reached
 * through the shared data module. The password dialog, the edit window and the list are registered
 * by name once and fetched from the registry on every use. Helpers insert types directly and count
 * the rows in the type and audit tables. Each test starts with a fresh scripted UI, confirmation
 * turned off and both history tables emptied, so no row from one test reaches the next. Edits go
 * through altera or through the list's New: each queues a modal body and then presses the list
 * button that opens the edit window.
 */
#include "assets/DelegateStatusHistorico.h"
#include "assets/FrmCadTipoHistoricoVarudevuvu.h"
#include "assets/FrmTipoHistoricoVarudevuvu.h"
#include "core/app/DM.h"
#include "core/base/DM1.h"
#include "core/data/ListModel.h"
#include "core/data/RecordEditor.h"
#include "core/dialogs/FrmConfirmaSenha.h"
#include "core/ui/DelegateSimNao.h"
#include "core/ui/WindowRegistry.h"
#include "tests/support/ScriptedUiService.h"
#include "tests/support/SessaoTeste.h"
#include "tests/support/TestDatabase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QtTest>

using Resposta = UiService::Resposta;

// The asset-history types: the status box both ways, the list's texts, the checks of a save and the
// list's delete.
class TestTipoHistoricoVarudevuvu : public QObject {
    Q_OBJECT

private:
    Database& db() { return DM->ZConnection1; }
    WindowRegistry& windows() { return WindowRegistry::instance(); }
    TFrmCadTipoHistoricoVarudevuvu& cad() {
        return windows().get<TFrmCadTipoHistoricoVarudevuvu>(QStringLiteral("FrmCadTipoHistoricoVarudevuvu"));
    }
    TFrmTipoHistoricoVarudevuvu& lista() {
        return windows().get<TFrmTipoHistoricoVarudevuvu>(QStringLiteral("FrmTipoHistoricoVarudevuvu"));
    }
    QVariant scalar(const QString& sql, const QVariantList& params = {}) { return db().scalar(sql, params); }
    // Uses RETURNING to get the new id. The status defaults to 0, and a null QVariant stores a
    // null idstatus, which is what the "none kept" row needs.
    qint64 tipo(const QString& descricao, const QVariant& status = 0) {
        return scalar(
                   QStringLiteral("insert into tipo_historico_varudevuvu (descricao, idstatus) values (?, ?) "
                                  "returning id"),
                   {descricao, status})
            .toLongLong();
    }
    int tipos() { return scalar(QStringLiteral("select count(*) from tipo_historico_varudevuvu")).toInt(); }
    int acessos() { return scalar(QStringLiteral("select count(*) from acessos")).toInt(); }
    // "Alterar" of the list on the type; the body acts on the edit window while it shows.
    void altera(qint64 id, const std::function<void(TFrmCadTipoHistoricoVarudevuvu&)>& body) {
        lista().show();
        // Positions the list on the given type so that "Alterar" opens that row rather than
        // whichever one was current.
        lista().refresh(id);
        ui_->onModal(ScriptedUiService::checked(
            [body](QDialog& dialog) { body(static_cast<TFrmCadTipoHistoricoVarudevuvu&>(dialog)); }));
        lista().ToolButton2Click();
    }

private Q_SLOTS:
    void initTestCase() {
        db().open(base_.embedded());
        SessaoTeste::abre(db(), folder_.path(), QStringLiteral("VARUDEVUVU"));
        windows().registra<TFrmConfirmaSenha>(QStringLiteral("FrmConfirmaSenha"));
        windows().registra<TFrmCadTipoHistoricoVarudevuvu>(QStringLiteral("FrmCadTipoHistoricoVarudevuvu"));
        windows().registra<TFrmTipoHistoricoVarudevuvu>(QStringLiteral("FrmTipoHistoricoVarudevuvu"));
    }
    void init() {
        ui_ = &ScriptedUiService::install();
        // With confirmation off, saves and deletes skip the password step; deleteType turns it on
        // for itself and off again at its end.
        DM1::ConfirmaAcao = false;
        // History entries are removed before the types they point at through idtipohistorico.
        db().exec(QStringLiteral("delete from historico_varudevuvu"));
        db().exec(QStringLiteral("delete from tipo_historico_varudevuvu"));
    }
    // Hides the list so that the next test's show() brings it up again.
    void cleanup() { lista().hide(); }
    void cleanupTestCase() { windows().destroiTodas(); }

    // The box shows the stored status, "Não alterar" for none, and a save that leaves it alone keeps
    // the value; an entry picked writes its code.
    void statusBox_data() {
        QTest::addColumn<QVariant>("guardado");
        QTest::addColumn<QString>("mostrado");
        QTest::addColumn<int>("escolha"); // -1: the box is left alone
        QTest::addColumn<QVariant>("gravado");
        // Each of the five codes yields two rows. In the first, a type stored with that code shows
        // the code's text and keeps it when left alone. In the second, a type stored with 0 shows
        // "Não alterar", and picking entry i writes the i-th code.
        for (int i = 0; i < 5; ++i) {
            const int codigo = DelegateStatusHistorico::Codigos().at(i);
            QTest::addRow("%d kept", codigo)
                << QVariant(codigo) << DelegateStatusHistorico::Textos().at(i) << -1 << QVariant(codigo);
            // A stored 0 is not one of the codes, so the box falls back to "Não alterar".
            QTest::addRow("entry %d picked", i) << QVariant(0) << "Não alterar" << i << QVariant(codigo);
        }
        // A null status also shows "Não alterar", and a save that leaves the box alone keeps it
        // null.
        QTest::newRow("none kept") << QVariant() << "Não alterar" << -1 << QVariant();
    }
    void statusBox() {
        QFETCH(QVariant, guardado);
        QFETCH(QString, mostrado);
        QFETCH(int, escolha);
        QFETCH(QVariant, gravado);
        const qint64 id = tipo(QStringLiteral("Revisão"), guardado);
        altera(id, [&](TFrmCadTipoHistoricoVarudevuvu& janela) {
            QCOMPARE(janela.ComboBox1->currentText(), mostrado);
            if (escolha >= 0) {
                janela.ComboBox1->setCurrentIndex(escolha);
                // setCurrentIndex by itself does not emit activated, which Qt sends only on user
                // interaction. The signal is emitted by hand so the window's handler for a user
                // pick runs.
                Q_EMIT janela.ComboBox1->activated(escolha);
            }
            janela.DBEdit1->setText(QStringLiteral("Revisão anual"));
            janela.Button1Click();
        });
        QCOMPARE(scalar(QStringLiteral("select descricao from tipo_historico_varudevuvu")).toString(),
                 QStringLiteral("Revisão anual"));
        const QVariant status = scalar(QStringLiteral("select idstatus from tipo_historico_varudevuvu"));
        // Null-ness is compared separately because a null and a 0 both convert to 0 through toInt.
        QCOMPARE(status.isNull(), gravado.isNull());
        QCOMPARE(status.toInt(), gravado.toInt());
    }

    // The list: flags "Sim" when "TRUE" in any letter case, else "Não"; the status in words, an unknown
    // one as its number.
    void theList_data() {
        QTest::addColumn<QVariant>("flag");
        QTest::addColumn<QString>("texto");
        QTest::newRow("True") << QVariant("True") << "Sim";
        QTest::newRow("TRUE") << QVariant("TRUE") << "Sim";
        QTest::newRow("true") << QVariant("true") << "Sim";
        QTest::newRow("False") << QVariant("False") << "Não";
        QTest::newRow("null") << QVariant() << "Não";
    }
    void theList() {
        QFETCH(QVariant, flag);
        QFETCH(QString, texto);
        // Status 98 is checked further down to read as a word, unlike the unknown code 7.
        const qint64 id = tipo(QStringLiteral("Baixa"), 98);
        QStringList colunas{"departamento", "funcionario", "depreciacao", "valor",
                            "localizacao",  "imagens",     "validade"};
        // The same flag value goes into all seven flag columns, so one row checks each column's
        // delegate for that value.
        for (const QString& coluna : colunas)
            db().exec(QStringLiteral("update tipo_historico_varudevuvu set %1 = ? where id = ?").arg(coluna),
                      {flag, id});
        lista().show();
        ListModel& rows = lista().list();
        QCOMPARE(rows.count(), 1);
        for (const QString& coluna : colunas) {
            const QModelIndex cell = rows.index(0, rows.fieldIndex(coluna));
            // Each flag column must carry the yes/no delegate, and that delegate's texto gives the
            // word the grid shows for the cell.
            auto* simNao =
                qobject_cast<DelegateSimNao*>(lista().grid()->itemDelegateForColumn(cell.column()));
            QVERIFY(simNao != nullptr);
            QCOMPARE(simNao->texto(cell), texto);
        }
        const QModelIndex status = rows.index(0, rows.fieldIndex(QStringLiteral("idstatus")));
        QVERIFY(
            qobject_cast<DelegateStatusHistorico*>(lista().grid()->itemDelegateForColumn(status.column())));
        // EditRole returns the raw stored status rather than the displayed text, so this checks
        // the delegate's own mapping.
        QCOMPARE(DelegateStatusHistorico::Texto(status.data(Qt::EditRole)), QStringLiteral("Inservível"));
        QCOMPARE(DelegateStatusHistorico::Texto(7), QStringLiteral("7"));
    }

    // "Novo" starts with "Não alterar" and every flag off; the checks of "Confirma".
    void save_data() {
        QTest::addColumn<QString>("descricao");
        QTest::addColumn<bool>("novo");
        QTest::addColumn<QString>("message");
        QTest::newRow("new") << "Conserto" << true << "";
        // A description made only of spaces counts as none.
        QTest::newRow("blank") << "   " << true << "Informe a descrição do tipo de histórico!";
        QTest::newRow("another's description")
            << "Revisão" << true
            << "Já existe um outro tipo de histórico cadastrado com esta mesma descrição!";
        // Saving the stored "Revisão" under its own description is not treated as a duplicate.
        QTest::newRow("its own description") << "Revisão" << false << "";
    }
    void save() {
        QFETCH(QString, descricao);
        QFETCH(bool, novo);
        QFETCH(QString, message);
        // This seeded type is both the duplicate that the "another's description" row runs into
        // and the row that the "its own description" row edits.
        const qint64 revisao = tipo(QStringLiteral("Revisão"), 2);
        const int antes = tipos();
        const int auditoria = acessos();
        auto body = [&](TFrmCadTipoHistoricoVarudevuvu& janela) {
            if (novo) {
                QCOMPARE(janela.ComboBox1->currentText(), QStringLiteral("Não alterar"));
                for (QCheckBox* caixa : janela.findChildren<QCheckBox*>())
                    QVERIFY(!caixa->isChecked());
                // Only this box is ticked on a new type; the stored row checked below shows it
                // bound to localizacao, with valor and imagens staying "False".
                janela.DBCheckBox6->setChecked(true);
            }
            janela.DBEdit1->setText(descricao);
            janela.Button1Click();
            // A refused save leaves the focus on the description field.
            if (!message.isEmpty())
                QCOMPARE(janela.focusWidget(), janela.DBEdit1);
        };
        if (novo) {
            lista().show();
            ui_->onModal(ScriptedUiService::checked(
                [body](QDialog& dialog) { body(static_cast<TFrmCadTipoHistoricoVarudevuvu&>(dialog)); }));
            lista().ToolButton1Click();
        } else {
            altera(revisao, body);
        }
        // value(0) is empty when nothing was shown, which matches the rows with no message.
        QCOMPARE(ui_->texts().value(0), message);
        // Only a successful New adds a type; editing "Revisão" under its own name leaves the count
        // unchanged.
        QCOMPARE(tipos(), antes + (novo && message.isEmpty() ? 1 : 0));
        // Each successful save, whether new or edit, writes exactly one audit row; a refused one
        // writes none.
        QCOMPARE(acessos(), auditoria + (message.isEmpty() ? 1 : 0));
        if (novo && message.isEmpty()) {
            QSqlQuery row = db().exec(QStringLiteral("select localizacao, valor, imagens, idstatus from "
                                                     "tipo_historico_varudevuvu where descricao = ?"),
                                      {descricao});
            QVERIFY(row.next());
            // Flags are stored as the text "True"/"False", and "Não alterar" is stored as status
            // 0.
            QCOMPARE(QStringList({row.value(0).toString(), row.value(1).toString(), row.value(2).toString(),
                                  row.value(3).toString()}),
                     QStringList({"True", "False", "False", "0"}));
        }
    }

    // Delete: the password first, then the question with No the default; No deletes nothing, Yes deletes
    // without an audit row; a type that entries use stays, and the user is told why.
    void deleteType() {
        // Turns the password step on so that the delete asks for it before the question.
        DM1::ConfirmaAcao = true;
        const qint64 usado = tipo(QStringLiteral("Conserto"));
        const qint64 livre = tipo(QStringLiteral("Revisão"));
        // The department needs an owning institution; the first one found is enough here.
        const qint64 instituicao = scalar(QStringLiteral("select first 1 id from instituicoes")).toLongLong();
        const qint64 departamento =
            scalar(
                QStringLiteral("insert into departamentos (idinstituicao, codigo, descricao) values (?, 1, "
                               "'Compras') returning id"),
                {instituicao})
                .toLongLong();
        const qint64 item =
            scalar(QStringLiteral("insert into itens (codigo, idtipo, descricao, unidade) values "
                                  "(90, 1, 'Mesa', 'UN') returning id"))
                .toLongLong();
        const qint64 bem =
            scalar(QStringLiteral("insert into varudevuvu (codigo, descricao, iditem, iddepartamento, "
                                  "idlocalizacao, datacadastro, estado) values ('1', 'Mesa', ?, ?, "
                                  "?, '2025-01-02', 1) returning id"),
                   {item, departamento, departamento})
                .toLongLong();
        // This entry refers to "Conserto", which makes it the type that cannot be deleted.
        db().exec(
            QStringLiteral("insert into historico_varudevuvu (idvarudevuvu, idtipohistorico, data) values "
                           "(?, ?, '2025-02-01')"),
            {bem, usado});
        // Accepts the password dialog: it clears Cancelou and returns 1 as the dialog's result. It
        // is queued again before each delete.
        auto senha = [](QDialog&) {
            DM1::Cancelou = false;
            return 1;
        };
        const int auditoria = acessos();
        lista().show();
        lista().refresh(livre);
        ui_->onModal(senha);
        ui_->answer(Resposta::Nao);
        lista().ToolButton3Click();
        // The first message recorded is the password window's name, which shows the password was
        // asked before the question.
        QCOMPARE(ui_->messages().at(0).text, QStringLiteral("FrmConfirmaSenha"));
        QCOMPARE(ui_->lastMessage().text,
                 QStringLiteral("Confirma a exclusão do tipo de históricoi \"Revisão\"?"));
        QCOMPARE(ui_->lastMessage().defaultButton, Resposta::Nao);
        // With No answered, both seeded types remain.
        QCOMPARE(tipos(), 2);
        ui_->onModal(senha);
        ui_->answer(Resposta::Sim);
        lista().ToolButton3Click();
        QCOMPARE(tipos(), 1);
        // A delete that succeeds writes no audit row.
        QCOMPARE(acessos(), auditoria);
        // Empties the recorded messages so that lastMessage below belongs to the third attempt.
        ui_->clear();
        lista().refresh(usado);
        ui_->onModal(senha);
        ui_->answer(Resposta::Sim);
        lista().ToolButton3Click();
        QCOMPARE(tipos(), 1);
        // Only the start is compared, so text after the reason does not matter.
        QVERIFY(ui_->lastMessage().text.startsWith(
            QStringLiteral("O tipo de histórico \"Conserto\" não pode ser excluído: existem históricos de "
                           "roduvidiro deste tipo!")));
        // init clears only types and history, so the asset seeded here is removed by this test
        // itself.
        db().exec(QStringLiteral("delete from historico_varudevuvu"));
        db().exec(QStringLiteral("delete from varudevuvu"));
        DM1::ConfirmaAcao = false;
    }

private:
    QTemporaryDir folder_;
    TestDatabase base_;
    TDM dm_;
    ScriptedUiService* ui_ = nullptr;
};

QTEST_MAIN(TestTipoHistoricoVarudevuvu)
#include "tst_TipoHistoricoVarudevuvu.moc"
