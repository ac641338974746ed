#include "core/app/DM.h"
#include "core/base/AppError.h"
#include "core/base/DM1.h"
#include "core/base/Funcoes.h"
#include "core/data/Database.h"
#include "core/data/ExcecaoBanco.h"
#include "core/data/ListModel.h"
#include "core/data/RecordEditor.h"
#include "core/dialogs/FrmConfirmaSenha.h"
#include "core/dialogs/FrmLoc.h"
#include "core/security/SenhaUsuario.h"
#include "core/ui/WindowRegistry.h"
#include "fleet/FrmCadHistoricoPneu.h"
#include "fleet/FrmCadPneu.h"
#include "fleet/FrmHistoricoPneu.h"
#include "fleet/FrmPneus.h"
#include "tests/support/Acessos.h"
#include "tests/support/EscritaConcorrente.h"
#include "tests/support/GravacaoConcorrente.h"
#include "tests/support/ScriptedUiService.h"
#include "tests/support/SessaoTeste.h"
#include "tests/support/TestDatabase.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSqlQuery>
#include <QToolButton>
#include <QtTest>
#include <chrono>
#include <functional>
#include <future>
#include <thread>

using CadPneuConcorrente = GravacaoConcorrente<TFrmCadPneu>;
using CadEventoConcorrente = GravacaoConcorrente<TFrmCadHistoricoPneu>;

namespace {

QString statusRecusado(const QString& dstatus) {
    return QStringLiteral("ATENÇÃO: o status do pneu selecionado esta definido como \"") + dstatus +
           QStringLiteral("\"! O pneu não pode ser utilizado para este histórico!");
}

QString posicaoOcupada(const QString& codigo) {
    return QStringLiteral("ATENÇÃO: já existe um outro pneu (") + codigo +
           QStringLiteral(") ocupando a posição informada para histórico atual!");
}

QString foraDeOrdem(const QString& data, const QString& dstatus, const QString& tipo) {
    return QStringLiteral("ATENÇÃO: em ") + data + QStringLiteral(" o status do pneu selecionado era \"") +
           dstatus + QStringLiteral("\"! O pneu não pode ser utilizado para o histórico de \"") + tipo +
           QStringLiteral("\" desta data!");
}

const QString mesmoCodigo =
    QStringLiteral("Já existe um outro pneu cadastrado com este mesmo código / identificação!");

} // namespace

// Tyres and their events: the status rule, what the database derives from the events, the free place,
// the fields by type, the code, the deletes and two terminals at once.
class TestPneus : public QObject {
    Q_OBJECT

private:
    Database& db() { return DM->ZConnection1; }
    WindowRegistry& windows() { return WindowRegistry::instance(); }
    CadPneuConcorrente& cadPneu() {
        return static_cast<CadPneuConcorrente&>(windows().janela(QStringLiteral("FrmCadPneu")));
    }
    CadEventoConcorrente& cad() {
        return static_cast<CadEventoConcorrente&>(windows().janela(QStringLiteral("FrmCadHistoricoPneu")));
    }
    TFrmPneus& lista() { return windows().get<TFrmPneus>(QStringLiteral("FrmPneus")); }
    TFrmHistoricoPneu& historico() {
        return windows().get<TFrmHistoricoPneu>(QStringLiteral("FrmHistoricoPneu"));
    }
    QVariant scalar(const QString& sql, const QVariantList& params = {}) { return db().scalar(sql, params); }
    qint64 pneu(const QString& codigo, qint64 inst = 0) {
        return scalar(QStringLiteral(
                          "insert into pneus (idinstituicao, codigo, idtipomarcacao) values (?, ?, 1) "
                          "returning id"),
                      {inst > 0 ? inst : inst_, codigo})
            .toLongLong();
    }
    qint64 evento(qint64 pneu, const QString& data, int tipo, int marcacao = 0, int eixo = 0, int lado = 0,
                  int roda = 0) {
        const QVariant veiculo = tipo <= 3 ? QVariant(caminhao_) : QVariant();
        return scalar(
                   QStringLiteral(
                       "insert into historico_pneu (idpneu, data, idtipo, idveiculo, marcacao, eixo, "
                       "lado, roda, valor, descricao) values (?, ?, ?, ?, ?, ?, ?, ?, 10, 'x') returning id"),
                   {pneu, QDate::fromString(data, Qt::ISODate), tipo, veiculo, marcacao, eixo, lado, roda})
            .toLongLong();
    }
    // What the tyre list reads: status, place, retreads and the markings.
    QString estado(qint64 pneu) {
        QSqlQuery q =
            db().exec(QStringLiteral("select dstatus, veiculo, deixo, dlado, droda, ressolagens, marcacao, "
                                     "marcacaototal from cpneus where id = ?"),
                      {pneu});
        if (!q.next())
            return QStringLiteral("gone");
        QStringList campos;
        for (int i = 0; i < 8; ++i)
            campos << q.value(i).toString();
        return campos.join(QLatin1Char('|'));
    }
    int eventos(qint64 pneu) {
        return scalar(QStringLiteral("select count(*) from historico_pneu where idpneu = ?"), {pneu}).toInt();
    }
    // The event dialog as the event list's New leaves it.
    void novoEvento(qint64 pneu) {
        cad().editor().openEmpty();
        cad().editor().setValue(QStringLiteral("idpneu"), pneu);
        cad().editor().setValue(QStringLiteral("data"), QDate::currentDate());
        for (const char* posicao : {"eixo", "lado", "roda"})
            cad().editor().setValue(QLatin1String(posicao), 0);
        cad().show();
    }
    void abreEvento(qint64 id) {
        cad().hide();
        QVERIFY(cad().editor().openById(id));
        cad().editor().edit();
        cad().show();
    }
    // Fills what the type shows as a user does.
    void preenche(int entrada, int eixo = 2, int lado = 0, int roda = 0) {
        cad().ComboBox1->setCurrentIndex(entrada);
        if (cad().Edit5->isEnabled()) {
            cad().editor().setValue(QStringLiteral("idveiculo"), caminhao_);
            cad().veiculo().display();
        }
        if (cad().DBEdit2->text().isEmpty())
            cad().DBEdit2->setText(QStringLiteral("1000"));
        if (cad().DBEdit3->isEnabled()) {
            cad().DBEdit3->setText(QString::number(eixo));
            cad().ComboBox2->setCurrentIndex(lado - 1);
            cad().ComboBox3->setCurrentIndex(roda - 1);
        }
        cad().DBEdit4->setText(QStringLiteral("150,00"));
        cad().DBMemo1->setPlainText(QStringLiteral("Evento"));
    }
    // Another terminal writes in a transaction of its own that it commits a moment later, while the
    // event window's save runs and waits for it.
    void aoMesmoTempo(const QString& insercao, const QVariantList& valores) {
        std::promise<void> gravou;
        std::thread terminal([&] {
            Database outro(QStringLiteral("terminal ao mesmo tempo"));
            outro.open(base_.embedded());
            outro.beginTransaction();
            outro.exec(insercao, valores);
            gravou.set_value();
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            outro.commit();
            outro.close();
        });
        gravou.get_future().wait();
        cad().Button1Click();
        terminal.join();
    }
    QString foco() { return cad().focusWidget() ? cad().focusWidget()->objectName() : QString(); }

private Q_SLOTS:
    void initTestCase() {
        db().open(base_.embedded());
        inst_ = SessaoTeste::abre(db(), folder_.path(), QStringLiteral("TAVON"));
        outra_ = SessaoTeste::instituicao(db(), 2, QStringLiteral("Câmara"));
        db().exec(QStringLiteral("update usuarios set senha = ? where id = ?"),
                  {SenhaUsuario::Gera(QStringLiteral("segredo")), DM1::IDUsuario});
        windows().registra<TFrmConfirmaSenha>(QStringLiteral("FrmConfirmaSenha"));
        windows().registra<TFrmLoc>(QStringLiteral("FrmLoc"));
        windows().registra<TFrmPneus>(QStringLiteral("FrmPneus"));
        windows().registra<CadPneuConcorrente>(QStringLiteral("FrmCadPneu"));
        windows().registra<TFrmHistoricoPneu>(QStringLiteral("FrmHistoricoPneu"));
        windows().registra<CadEventoConcorrente>(QStringLiteral("FrmCadHistoricoPneu"));
        const qint64 dep =
            scalar(QStringLiteral("insert into departamentos (idinstituicao, codigo, descricao) "
                                  "values (?, 1, 'Obras') returning id"),
                   {inst_})
                .toLongLong();
        caminhao_ = scalar(QStringLiteral("insert into veiculos (iddepartamento, codigo, descricao, idtipo, "
                                          "idtipomarcacao, marcacao) values (?, 1, 'Caminhão', 3, 1, 5000) "
                                          "returning id"),
                           {dep})
                        .toLongLong();
    }
    void init() {
        ui_ = &ScriptedUiService::install();
        DM1::IDInstituicao = int(inst_);
        DM1::ConfirmaAcao = true;
        DM1::Cancelou = true;
        db().exec(QStringLiteral("delete from pneus"));
    }
    void cleanup() {
        cad().hide();
        cadPneu().hide();
        lista().hide();
        QCOMPARE(ui_->pending(), 0);
    }
    void cleanupTestCase() { windows().destroiTodas(); }

    // A new event must suit the tyre's status: an installation an available tyre, a removal an
    // installed one, a retread and a write-off an available one; a repair goes in any status.
    void statusRule_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("entrada");
        QTest::addColumn<QString>("message");
        const QStringList tipos{"install", "removal", "repair", "retread", "write-off"};
        const QList<std::pair<int, QString>> status{{1, "Disponível"}, {2, "Instalado"}, {9, "Baixado"}};
        for (const auto& [codigo, texto] : status) {
            for (int entrada = 0; entrada < 5; ++entrada) {
                const bool aceito =
                    entrada == 2 || (codigo == 1 && entrada != 1) || (codigo == 2 && entrada == 1);
                QTest::addRow("%s on %s", qPrintable(tipos.at(entrada)), qPrintable(texto))
                    << codigo << entrada << (aceito ? QString() : statusRecusado(texto));
            }
        }
    }
    void statusRule() {
        QFETCH(int, status);
        QFETCH(int, entrada);
        QFETCH(QString, message);
        const qint64 id = pneu(QStringLiteral("P1"));
        if (status == 2)
            evento(id, "2026-01-01", 1, 900, 1, 1, 1);
        if (status == 9)
            evento(id, "2026-01-01", 9);
        const int antes = eventos(id);
        novoEvento(id);
        preenche(entrada, 3);
        cad().Button1Click();
        if (message.isEmpty()) {
            QCOMPARE(ui_->texts(), QStringList());
            QVERIFY(!DM1::Cancelou);
            QCOMPARE(eventos(id), antes + 1);
            return;
        }
        QCOMPARE(ui_->texts(), QStringList{message});
        QCOMPARE(foco(), QStringLiteral("ComboBox1"));
        QVERIFY(cad().isVisible());
        QCOMPARE(eventos(id), antes);
    }

    // The database folds the events in their order: an installation places the tyre, a repair changes
    // nothing, a removal takes it off and closes its run, a retread starts the present marking again; the
    // open run counts to the vehicle's present marking (5000).
    void derivation() {
        const qint64 id = pneu(QStringLiteral("P1"));
        QCOMPARE(estado(id), QStringLiteral("Disponível|Estoque||||0|0|0"));
        evento(id, "2026-01-01", 1, 1000, 1, 2, 2);
        QCOMPARE(estado(id), QStringLiteral("Instalado|Caminhão|1|Esquerdo|Externa|0|4000|4000"));
        evento(id, "2026-01-02", 3, 1200, 1, 2, 2);
        QCOMPARE(estado(id), QStringLiteral("Instalado|Caminhão|1|Esquerdo|Externa|0|4000|4000"));
        const qint64 retirada = evento(id, "2026-01-03", 2, 1800, 1, 2, 2);
        QCOMPARE(estado(id), QStringLiteral("Disponível|Estoque||||0|800|800"));
        const qint64 ressolagem = evento(id, "2026-01-04", 4);
        QCOMPARE(estado(id), QStringLiteral("Disponível|Estoque||||1|0|800"));
        const qint64 instalacao = evento(id, "2026-01-05", 1, 4000, 2, 1, 1);
        QCOMPARE(estado(id), QStringLiteral("Instalado|Caminhão|2|Direito|Interna|1|1000|1800"));
        // A retread moved before the first installation is folded in its new place: the present run
        // is no longer cut by it. (A removal moved past the second installation would leave a tyre
        // retreaded and installed again while on the vehicle: refused, theDatabaseKeepsTheOrder.)
        db().exec(QStringLiteral("update historico_pneu set data = '2025-12-31' where id = ?"), {ressolagem});
        QCOMPARE(estado(id), QStringLiteral("Instalado|Caminhão|2|Direito|Interna|1|1800|1800"));
        db().exec(QStringLiteral("delete from historico_pneu where id = ?"), {instalacao});
        db().exec(QStringLiteral("delete from historico_pneu where id = ?"), {retirada});
        QCOMPARE(estado(id), QStringLiteral("Instalado|Caminhão|1|Esquerdo|Externa|1|4000|4000"));
        evento(id, "2026-01-11", 2, 5000, 1, 2, 2);
        evento(id, "2026-01-12", 9);
        QCOMPARE(estado(id), QStringLiteral("Baixado|Baixado||||1|4000|4000"));
    }

    // An event must suit the tyre as it stood on its own date, and must not leave a later event
    // unsuited; one that would come before the state it changes is refused in the database's words and
    // nothing changes. The window's own check reads the present status, so these pass it. The tyre was
    // installed on 10/12 and removed on 20/12 unless the case installs it on 15/12 only.
    void anEventOutOfOrderIsRefused_data() {
        QTest::addColumn<bool>("instalado");
        QTest::addColumn<int>("entrada");
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("depois");
        const QString disponivel = QStringLiteral("Disponível|Estoque||||0|500|500");
        const QString instalado = QStringLiteral("Instalado|Caminhão|1|Direito|Interna|0|4000|4000");
        QTest::newRow("removal before the installation")
            << true << 1 << "14/12/2026"
            << foraDeOrdem(QStringLiteral("14/12/2026"), QStringLiteral("Disponível"),
                           QStringLiteral("Retirada"))
            << instalado;
        QTest::newRow("removal on the installation's day")
            << true << 1 << "15/12/2026" << QString() << QStringLiteral("Disponível|Estoque||||0|4000|4000");
        QTest::newRow("installation while it was on")
            << false << 0 << "15/12/2026"
            << foraDeOrdem(QStringLiteral("15/12/2026"), QStringLiteral("Instalado"),
                           QStringLiteral("Instalação"))
            << disponivel;
        QTest::newRow("installation before the installation")
            << false << 0 << "05/12/2026"
            << foraDeOrdem(QStringLiteral("10/12/2026"), QStringLiteral("Instalado"),
                           QStringLiteral("Instalação"))
            << disponivel;
        QTest::newRow("write-off while it was on")
            << false << 4 << "15/12/2026"
            << foraDeOrdem(QStringLiteral("15/12/2026"), QStringLiteral("Instalado"), QStringLiteral("Baixa"))
            << disponivel;
        QTest::newRow("retread before the installation")
            << false << 3 << "05/12/2026" << QString() << QStringLiteral("Disponível|Estoque||||1|500|500");
    }
    void anEventOutOfOrderIsRefused() {
        QFETCH(bool, instalado);
        QFETCH(int, entrada);
        QFETCH(QString, data);
        QFETCH(QString, message);
        QFETCH(QString, depois);
        const qint64 id = pneu(QStringLiteral("P1"));
        if (instalado) {
            evento(id, "2026-12-15", 1, 1000, 1, 1, 1);
        } else {
            evento(id, "2026-12-10", 1, 1000, 1, 1, 1);
            evento(id, "2026-12-20", 2, 1500, 1, 1, 1);
        }
        const int antes = eventos(id);
        novoEvento(id);
        preenche(entrada, 1, 1, 2);
        cad().DBEdit1->setText(data);
        cad().Button1Click();
        QCOMPARE(ui_->texts(), message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(eventos(id), message.isEmpty() ? antes + 1 : antes);
        QCOMPARE(cad().isVisible(), !message.isEmpty());
        if (!message.isEmpty())
            QCOMPARE(foco(), QStringLiteral("DBEdit1"));
        QCOMPARE(estado(id), depois);
    }

    // The database holds the order alone, as another terminal meets it: a new event and an event moved
    // to another date are refused from their place on; a deletion is not judged.
    void theDatabaseKeepsTheOrder() {
        const qint64 id = pneu(QStringLiteral("P1"));
        const qint64 instalacao = evento(id, "2026-12-10", 1, 1000, 1, 1, 1);
        const qint64 retirada = evento(id, "2026-12-20", 2, 1500, 1, 1, 1);
        const QString antes = estado(id);
        const auto recusa = [&](const std::function<void()>& escrita, const QString& esperada) {
            try {
                escrita();
                QFAIL("the database took it");
            } catch (const AppError& erro) {
                QVERIFY(ExcecaoBanco::levantada(erro, QStringLiteral("E_HISTORICO_PNEU_ORDEM")));
                QCOMPARE(Funcoes::ExtraiMensagem(erro.message()), esperada);
            }
            QCOMPARE(eventos(id), 2);
            QCOMPARE(estado(id), antes);
        };
        recusa([&] { evento(id, "2026-12-09", 2, 900, 1, 1, 1); },
               foraDeOrdem(QStringLiteral("09/12/2026"), QStringLiteral("Disponível"),
                           QStringLiteral("Retirada")));
        // The installation moved past its removal leaves the removal with nothing to take off.
        recusa(
            [&] {
                db().exec(QStringLiteral("update historico_pneu set data = '2026-12-21' where id = ?"),
                          {instalacao});
            },
            foraDeOrdem(QStringLiteral("20/12/2026"), QStringLiteral("Disponível"),
                        QStringLiteral("Retirada")));
        db().exec(QStringLiteral("delete from historico_pneu where id = ?"), {instalacao});
        QCOMPARE(estado(id), QStringLiteral("Disponível|Estoque||||0|0|0"));
        QCOMPARE(
            scalar(QStringLiteral("select count(*) from historico_pneu where id = ?"), {retirada}).toInt(),
            1);
    }

    // A deletion may leave a later event unsuited (an installation after an installation): its
    // description can still be mended, while a change of its date is judged.
    void anEventLeftOddByADeletion() {
        const qint64 id = pneu(QStringLiteral("P1"));
        evento(id, "2026-12-10", 1, 1000, 1, 1, 1);
        const qint64 retirada = evento(id, "2026-12-20", 2, 1500, 1, 1, 1);
        const qint64 segunda = evento(id, "2026-12-25", 1, 1600, 1, 1, 1);
        db().exec(QStringLiteral("delete from historico_pneu where id = ?"), {retirada});
        db().exec(QStringLiteral("update historico_pneu set descricao = 'Corrigido' where id = ?"),
                  {segunda});
        QCOMPARE(
            scalar(QStringLiteral("select descricao from historico_pneu where id = ?"), {segunda}).toString(),
            QStringLiteral("Corrigido"));
        QVERIFY_THROWS_EXCEPTION(
            AppError, db().exec(QStringLiteral("update historico_pneu set data = '2026-12-26' where id = ?"),
                                {segunda}));
    }

    // Deleting the last removal from the event list (password, then the question with No preselected,
    // no audit row) puts the tyre back on its place, and the tyre list shows it.
    void deletingAnEvent() {
        const qint64 id = pneu(QStringLiteral("P1"));
        evento(id, "2026-01-01", 1, 1000, 1, 1, 2);
        const qint64 retirada = evento(id, "2026-01-02", 2, 1500, 1, 1, 2);
        lista().show();
        QCOMPARE(lista().currentValue(QStringLiteral("dstatus")).toString(), QStringLiteral("Disponível"));
        const int auditoria = scalar(QStringLiteral("select count(*) from acessos")).toInt();
        ui_->onModal(ScriptedUiService::checked([&](QDialog&) {
            QCOMPARE(historico().currentId(), retirada);
            ui_->onModal(DigitaSenha(QStringLiteral("segredo")));
            ui_->answer(UiService::Resposta::Sim);
            historico().ToolButton3Click();
            historico().reject();
        }));
        lista().ToolButton6Click();
        QCOMPARE(ui_->messages().at(1).text, QStringLiteral("FrmConfirmaSenha"));
        QCOMPARE(ui_->messages().at(2).text,
                 QStringLiteral("Confirma a exclusão do histórico de pneu selecionado?"));
        QCOMPARE(ui_->messages().at(2).defaultButton, UiService::Resposta::Nao);
        QCOMPARE(eventos(id), 1);
        QCOMPARE(scalar(QStringLiteral("select count(*) from acessos")).toInt(), auditoria);
        QCOMPARE(lista().currentValue(QStringLiteral("dstatus")).toString(), QStringLiteral("Instalado"));
        QCOMPARE(lista().currentValue(QStringLiteral("dlado")).toString(), QStringLiteral("Direito"));
    }

    // An occupied place is refused, naming the tyre there, with the focus on the axle; another side or
    // wheel of the axle is free; a change of an installation does not collide with its own tyre.
    void place() {
        const qint64 primeiro = pneu(QStringLiteral("00000007"));
        const qint64 instalacao = evento(primeiro, "2026-01-01", 1, 1000, 1, 1, 1);
        const qint64 segundo = pneu(QStringLiteral("P2"));
        novoEvento(segundo);
        preenche(0, 1, 1, 1);
        cad().Button1Click();
        QCOMPARE(ui_->texts(), QStringList{posicaoOcupada(QStringLiteral("00000007"))});
        QCOMPARE(foco(), QStringLiteral("DBEdit3"));
        QCOMPARE(eventos(segundo), 0);
        ui_->clear();
        cad().ComboBox3->setCurrentIndex(1);
        cad().Button1Click();
        QCOMPARE(ui_->texts(), QStringList());
        QCOMPARE(estado(segundo), QStringLiteral("Instalado|Caminhão|1|Direito|Externa|0|4000|4000"));

        // The own installation, kept on its place and then moved to the second axle.
        abreEvento(instalacao);
        QVERIFY(!cad().ComboBox1->isEnabled());
        QCOMPARE(cad().ComboBox1->currentText(), QStringLiteral("Instalação"));
        cad().Button1Click();
        QCOMPARE(ui_->texts(), QStringList());
        abreEvento(instalacao);
        cad().DBEdit3->setText(QStringLiteral("2"));
        cad().Button1Click();
        QCOMPARE(ui_->texts(), QStringList());
        QCOMPARE(estado(primeiro), QStringLiteral("Instalado|Caminhão|2|Direito|Interna|0|4000|4000"));
    }

    // The fields each type shows and lets be typed, and the description's size.
    void layoutByType_data() {
        QTest::addColumn<int>("entrada");
        QTest::addColumn<QString>("shown");   // vehicle, marking, axle, side, wheel, value: 1 shown
        QTest::addColumn<QString>("enabled"); // the same, 1 enabled
        QTest::addColumn<int>("memo");
        QTest::newRow("installation") << 0 << "111111"
                                      << "111111" << 153;
        QTest::newRow("removal") << 1 << "111111"
                                 << "010001" << 153;
        QTest::newRow("repair") << 2 << "111111"
                                << "010001" << 153;
        QTest::newRow("retread") << 3 << "000001"
                                 << "000001" << 153;
        QTest::newRow("write-off") << 4 << "000000"
                                   << "000000" << 201;
    }
    void layoutByType() {
        QFETCH(int, entrada);
        QFETCH(QString, shown);
        QFETCH(QString, enabled);
        QFETCH(int, memo);
        novoEvento(pneu(QStringLiteral("P1")));
        cad().ComboBox1->setCurrentIndex(entrada);
        // The type is chosen from the list only: a letter typed does not look an entry up.
        QTest::keyClick(cad().ComboBox1, Qt::Key_B);
        QCOMPARE(cad().ComboBox1->currentIndex(), entrada);
        QString mostrados;
        QString habilitados;
        for (QWidget* campo : QList<QWidget*>{cad().Edit5, cad().DBEdit2, cad().DBEdit3, cad().ComboBox2,
                                              cad().ComboBox3, cad().DBEdit4}) {
            mostrados += campo->isVisible() ? '1' : '0';
            habilitados += campo->isVisible() && campo->isEnabled() ? '1' : '0';
        }
        QCOMPARE(mostrados, shown);
        QCOMPARE(habilitados, enabled);
        QCOMPARE(cad().SpeedButton8->isEnabled(), entrada == 0);
        QCOMPARE(cad().DBMemo1->height(), memo);
        QVERIFY(cad().DBEdit1->isVisible() && cad().ComboBox1->isVisible() && cad().DBMemo1->isVisible());
    }

    // A new removal takes the vehicle, its present marking and the place from the tyre; only the
    // marking can be typed over. A saved write-off shows its type in the disabled box.
    void removalTakesThePlace() {
        const qint64 id = pneu(QStringLiteral("P1"));
        evento(id, "2026-01-01", 1, 1000, 3, 2, 1);
        novoEvento(id);
        cad().ComboBox1->setCurrentIndex(1);
        QCOMPARE(cad().Edit5->text(), QStringLiteral("Caminhão"));
        QCOMPARE(cad().DBEdit2->text(), QStringLiteral("5000"));
        QCOMPARE(cad().DBEdit3->text(), QStringLiteral("3"));
        QCOMPARE(cad().ComboBox2->currentText(), QStringLiteral("Esquerdo"));
        QCOMPARE(cad().ComboBox3->currentText(), QStringLiteral("Interna"));
        cad().DBEdit2->setText(QStringLiteral("6200"));
        cad().DBEdit4->setText(QStringLiteral("10"));
        cad().DBMemo1->setPlainText(QStringLiteral("Retirada"));
        cad().Button1Click();
        QCOMPARE(ui_->texts(), QStringList());
        QCOMPARE(estado(id), QStringLiteral("Disponível|Estoque||||0|5200|5200"));
        QCOMPARE(
            scalar(QStringLiteral("select idveiculo || ':' || eixo || lado || roda from historico_pneu where "
                                  "idtipo = 2"))
                .toString(),
            QString::number(caminhao_) + QStringLiteral(":321"));

        // Written off after the removal, which is dated today.
        const qint64 baixa = evento(id, QDate::currentDate().addDays(1).toString(Qt::ISODate), 9);
        abreEvento(baixa);
        QCOMPARE(cad().ComboBox1->currentText(), QStringLiteral("Baixa"));
        QVERIFY(!cad().ComboBox1->isEnabled());
        QVERIFY(!cad().DBEdit4->isVisible());
    }

    // A letter typed in the vehicle edit opens the institution's vehicles with it; the vehicle chosen
    // proposes its present marking to a new event, never to a saved one.
    void vehiclePickProposesItsMarking() {
        const qint64 id = pneu(QStringLiteral("P1"));
        novoEvento(id);
        cad().ComboBox1->setCurrentIndex(0);
        QString aberta;
        auto escolhe = [&aberta](QDialog& janela) {
            auto& loc = static_cast<TFrmLoc&>(janela);
            aberta = loc.TextoInicial + QLatin1Char('|') + loc.Parametros.value(0).toString();
            loc.confirma();
        };
        ui_->onModal(ScriptedUiService::checked(escolhe));
        QTest::keyClick(cad().Edit5, Qt::Key_C);
        QCOMPARE(aberta, QStringLiteral("c|") + QString::number(inst_));
        QCOMPARE(cad().Edit5->text(), QStringLiteral("Caminhão"));
        QCOMPARE(cad().DBEdit2->text(), QStringLiteral("5000"));

        abreEvento(evento(id, "2026-01-01", 1, 1000, 1, 1, 1));
        ui_->onModal(ScriptedUiService::checked(escolhe));
        cad().SpeedButton8->click();
        QCOMPARE(aberta, QStringLiteral("|") + QString::number(inst_));
        QCOMPARE(cad().DBEdit2->text(), QStringLiteral("1000"));
    }

    // A tyre window left open while an event changes the tyre saves what was typed and leaves what the
    // database derived.
    void savingATyreKeepsWhatTheEventsMade() {
        const qint64 id = pneu(QStringLiteral("P1"));
        QVERIFY(cadPneu().editor().openById(id));
        cadPneu().editor().edit();
        cadPneu().show();
        evento(id, "2026-01-01", 1, 1000, 1, 1, 1);
        cadPneu().DBEdit2->setText(QStringLiteral("Radial"));
        cadPneu().Button1Click();
        QCOMPARE(ui_->texts(), QStringList());
        QCOMPARE(estado(id), QStringLiteral("Instalado|Caminhão|1|Direito|Interna|0|4000|4000"));
        QCOMPARE(scalar(QStringLiteral("select marca from pneus where id = ?"), {id}).toString(),
                 QStringLiteral("Radial"));
    }

    // The checks of the event in their order, each with its field; a marking of 0 is a marking.
    void eventChecks_data() {
        QTest::addColumn<QString>("deixa");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("date") << "semdata"
                              << "Informe a data do histórico!"
                              << "DBEdit1";
        QTest::newRow("impossible date") << "data"
                                         << "Data inválida!"
                                         << "DBEdit1";
        QTest::newRow("type") << "tipo"
                              << "Informe o tipo do histórico!"
                              << "ComboBox1";
        QTest::newRow("vehicle") << "veiculo"
                                 << "Informe o veículo relacionado ao histórico!"
                                 << "Edit5";
        QTest::newRow("marking") << "marcacao"
                                 << "Informe a marcação do veículo no momento em que ocorreu o histórico!"
                                 << "DBEdit2";
        QTest::newRow("axle") << "eixo"
                              << "Informe o eixo onde se encontra o pneu relacionado ao histórico!"
                              << "DBEdit3";
        QTest::newRow("value") << "valor"
                               << "Informe o valor do histórico!"
                               << "DBEdit4";
        QTest::newRow("description") << "descricao"
                                     << "Informe a descrição do histórico!"
                                     << "DBMemo1";
        QTest::newRow("marking 0") << "zero"
                                   << ""
                                   << "";
    }
    void eventChecks() {
        QFETCH(QString, deixa);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        novoEvento(pneu(QStringLiteral("P1")));
        preenche(0, 1, 1, 1);
        if (deixa == QLatin1String("data"))
            cad().DBEdit1->setText(QStringLiteral("31/02/2026"));
        if (deixa == QLatin1String("semdata"))
            cad().DBEdit1->clear();
        if (deixa == QLatin1String("tipo"))
            cad().editor().setValue(QStringLiteral("idtipo"), QVariant());
        if (deixa == QLatin1String("veiculo"))
            cad().editor().setValue(QStringLiteral("idveiculo"), QVariant());
        if (deixa == QLatin1String("marcacao"))
            cad().DBEdit2->clear();
        if (deixa == QLatin1String("zero"))
            cad().DBEdit2->setText(QStringLiteral("0"));
        if (deixa == QLatin1String("eixo"))
            cad().DBEdit3->setText(QStringLiteral("0"));
        if (deixa == QLatin1String("valor"))
            cad().DBEdit4->clear();
        if (deixa == QLatin1String("descricao"))
            cad().DBMemo1->setPlainText(QStringLiteral("   "));
        cad().Button1Click();
        QCOMPARE(ui_->texts(), message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(foco(), focus.isEmpty() ? foco() : focus);
        QCOMPARE(DM1::Cancelou, !message.isEmpty());
    }

    // The code proposed is the highest id of every institution's tyres plus one, as eight digits; a code
    // is unique within its institution only, and an apostrophe is text like any other.
    void codes() {
        db().exec(QStringLiteral("insert into pneus (id, idinstituicao, codigo) values (41, ?, 'X')"),
                  {outra_});
        lista().show();
        ui_->onModal(ScriptedUiService::checked([&](QDialog&) {
            QCOMPARE(cadPneu().DBEdit1->text(), QStringLiteral("00000042"));
            QCOMPARE(cadPneu().DBEdit4->text(), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
            cadPneu().DBEdit1->setText(QStringLiteral("X"));
            cadPneu().Button1Click();
            QCOMPARE(ui_->texts(), QStringList{QStringLiteral("Informe o tipo de marcação do pneu!")});
            cadPneu().ComboBox1->setCurrentIndex(2);
            cadPneu().Button1Click();
        }));
        lista().ToolButton1Click();
        QVERIFY(!DM1::Cancelou);
        QCOMPARE(lista().currentValue(QStringLiteral("codigo")).toString(), QStringLiteral("X"));
        QCOMPARE(scalar(QStringLiteral(
                            "select idtipomarcacao from pneus where idinstituicao = ? and codigo = 'X'"),
                        {inst_})
                     .toInt(),
                 2);

        ui_->clear();
        ui_->onModal(ScriptedUiService::checked([&](QDialog&) {
            cadPneu().DBEdit1->setText(QStringLiteral(" X "));
            cadPneu().ComboBox1->setCurrentIndex(1);
            cadPneu().Button1Click();
            QCOMPARE(ui_->texts(), QStringList{mesmoCodigo});
            QCOMPARE(cadPneu().focusWidget()->objectName(), QStringLiteral("DBEdit1"));
            cadPneu().DBEdit1->setText(QStringLiteral("D'Ávila 1"));
            cadPneu().Button1Click();
        }));
        lista().ToolButton1Click();
        QCOMPARE(lista().currentValue(QStringLiteral("codigo")).toString(), QStringLiteral("D'Ávila 1"));
    }

    // Another terminal takes the code between the checks and the save: the check's message, not the
    // database's.
    void codeTakenMeanwhile() {
        cadPneu().editor().openEmpty();
        cadPneu().editor().setValue(QStringLiteral("idinstituicao"), inst_);
        cadPneu().show();
        cadPneu().DBEdit1->setText(QStringLiteral("A1"));
        cadPneu().ComboBox1->setCurrentIndex(1);
        cadPneu().entreChecagemEGravacao = [this] { pneu(QStringLiteral("A1")); };
        cadPneu().Button1Click();
        QCOMPARE(ui_->texts(), QStringList{mesmoCodigo});
        QVERIFY(cadPneu().isVisible());
        QCOMPARE(scalar(QStringLiteral("select count(*) from pneus")).toInt(), 1);
    }

    // Deleting a tyre asks for the password, then the question with No preselected, writes its audit
    // row and takes the tyre's events with it.
    void deletingATyre() {
        const qint64 id = pneu(QStringLiteral("P9"));
        evento(id, "2026-01-01", 1, 1000, 1, 1, 1);
        lista().show();
        ui_->onModal(DigitaSenha(QStringLiteral("segredo")));
        ui_->answer(UiService::Resposta::Sim);
        lista().ToolButton3Click();
        QCOMPARE(ui_->messages().at(0).text, QStringLiteral("FrmConfirmaSenha"));
        QCOMPARE(ui_->messages().at(1).text, QStringLiteral("Confirma a exclusão do pneu de código \"P9\"?"));
        QCOMPARE(ui_->messages().at(1).defaultButton, UiService::Resposta::Nao);
        QCOMPARE(SessaoTeste::ultimoAcesso(db()), QStringLiteral("Excluiu pneu - Código: P9"));
        QCOMPARE(estado(id), QStringLiteral("gone"));
        QCOMPARE(eventos(id), 0);
        QVERIFY(!lista().hasRows());
    }

    // Two terminals install one tyre, or two tyres on one place, at once: the second is refused with the
    // message its checks give once the first is in.
    void twoTerminals_data() {
        QTest::addColumn<bool>("mesmoPneu");
        QTest::newRow("one tyre twice") << true;
        QTest::newRow("two tyres on one place") << false;
    }
    void twoTerminals() {
        QFETCH(bool, mesmoPneu);
        const qint64 id = pneu(QStringLiteral("P1"));
        const qint64 outro = mesmoPneu ? id : pneu(QStringLiteral("P2"));
        novoEvento(id);
        preenche(0, 1, 1, 1);
        // The same tyre goes on another place of the axle, the other tyre on this one.
        Database terminal(QStringLiteral("outro terminal"));
        terminal.open(base_.embedded());
        cad().entreChecagemEGravacao = [&] {
            terminal.exec(
                QStringLiteral("insert into historico_pneu (idpneu, data, idtipo, idveiculo, marcacao, "
                               "eixo, lado, roda, descricao) values (?, current_date, 1, ?, 900, 1, ?, 1, "
                               "'x')"),
                {outro, caminhao_, mesmoPneu ? 2 : 1});
        };
        cad().Button1Click();
        QCOMPARE(ui_->texts(), QStringList{mesmoPneu ? statusRecusado(QStringLiteral("Instalado"))
                                                     : posicaoOcupada(QStringLiteral("P2"))});
        QVERIFY(cad().isVisible());
        QCOMPARE(scalar(QStringLiteral("select count(*) from historico_pneu")).toInt(), 1);
        terminal.close();
    }

    // Two terminals save an installation of one tyre at the same moment: the second waits for the
    // first on the tyre's row, is refused once the first is in, and shows the status message.
    void simultaneousInstalls() {
        const qint64 id = pneu(QStringLiteral("P1"));
        novoEvento(id);
        preenche(0, 1, 1, 1);
        aoMesmoTempo(
            QStringLiteral("insert into historico_pneu (idpneu, data, idtipo, idveiculo, marcacao, "
                           "eixo, lado, roda, descricao) values (?, current_date, 1, ?, 900, 1, 2, 1, "
                           "'x')"),
            {id, caminhao_});
        QCOMPARE(ui_->texts(), QStringList{statusRecusado(QStringLiteral("Instalado"))});
        QCOMPARE(eventos(id), 1);
        QCOMPARE(estado(id), QStringLiteral("Instalado|Caminhão|1|Esquerdo|Interna|0|4100|4100"));
    }

    // Two terminals remove one tyre at the same moment, the second dated a day before the first: it
    // waits for the first on the tyre's row, folds again with the first's removal, and is refused; the
    // tyre keeps the first removal alone.
    void simultaneousRemovals() {
        const qint64 id = pneu(QStringLiteral("P1"));
        evento(id, "2026-12-15", 1, 1000, 1, 1, 1);
        novoEvento(id);
        preenche(1);
        cad().DBEdit1->setText(QStringLiteral("19/12/2026"));
        aoMesmoTempo(
            QStringLiteral("insert into historico_pneu (idpneu, data, idtipo, idveiculo, marcacao, "
                           "eixo, lado, roda, descricao) values (?, '2026-12-20', 2, ?, 1400, 1, 1, 1, "
                           "'x')"),
            {id, caminhao_});
        QCOMPARE(ui_->texts(), QStringList{statusRecusado(QStringLiteral("Disponível"))});
        QCOMPARE(eventos(id), 2);
        QCOMPARE(estado(id), QStringLiteral("Disponível|Estoque||||0|400|400"));
    }

    // Two terminals write events of one tyre at the same moment, each fine alone but not together, the
    // second while the first has not committed: it cannot read the first's event, so it must wait for the
    // tyre before it judges its own, and is refused, under either isolation the programs write in. The
    // tyre was installed on 05/12 and removed on 20/12; the other terminal installs it again on 21/12 or
    // writes it off that day, while this one installs it on 22/12 or moves the removal past 21/12.
    void simultaneousEventsInTheDatabase_data() {
        QTest::addColumn<bool>("leituraConfirmada");
        QTest::addColumn<bool>("mudanca");
        QTest::addColumn<QString>("depois");
        const QString instalado = QStringLiteral("Instalado|Caminhão|1|Direito|Interna|0|4500|4500");
        const QString baixado = QStringLiteral("Baixado|Baixado||||0|500|500");
        QTest::newRow("two installs, read committed") << true << false << instalado;
        QTest::newRow("two installs, snapshot") << false << false << instalado;
        QTest::newRow("a removal moved, read committed") << true << true << baixado;
        QTest::newRow("a removal moved, snapshot") << false << true << baixado;
    }
    void simultaneousEventsInTheDatabase() {
        QFETCH(bool, leituraConfirmada);
        QFETCH(bool, mudanca);
        QFETCH(QString, depois);
        const qint64 id = pneu(QStringLiteral("P1"));
        evento(id, "2026-12-05", 1, 1000, 1, 1, 1);
        const qint64 retirada = evento(id, "2026-12-20", 2, 1500, 1, 1, 1);
        const QString instala = QStringLiteral(
            "insert into historico_pneu (idpneu, data, idtipo, idveiculo, marcacao, eixo, lado, roda, "
            "descricao) values (?, ?, 1, ?, 1000, 1, ?, 1, 'x')");
        const QString baixa = QStringLiteral(
            "insert into historico_pneu (idpneu, data, idtipo, descricao) values (?, '2026-12-21', 9, 'x')");
        const bool recusada = recusadaAoMesmoTempo(
            base_.embedded(), mudanca ? baixa : instala,
            mudanca ? QVariantList{id} : QVariantList{id, QDate(2026, 12, 21), caminhao_, 1}, [&] {
                if (mudanca)
                    gravaIsolada(db(), leituraConfirmada,
                                 QStringLiteral("update historico_pneu set data = '2026-12-22' where id = ?"),
                                 {retirada});
                else
                    gravaIsolada(db(), leituraConfirmada, instala, {id, QDate(2026, 12, 22), caminhao_, 2});
            });
        QVERIFY(recusada);
        QCOMPARE(eventos(id), 3);
        QCOMPARE(estado(id), depois);
    }

private:
    QTemporaryDir folder_;
    TestDatabase base_;
    TDM dm_;
    ScriptedUiService* ui_ = nullptr;
    qint64 inst_ = 0;
    qint64 outra_ = 0;
    qint64 caminhao_ = 0;
};

QTEST_MAIN(TestPneus)
#include "tst_Pneus.moc"
