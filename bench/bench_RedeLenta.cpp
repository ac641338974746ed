// A terminal on a slow network: the paths a user waits on, run against a Firebird server of
// scripts/fbserver through a TCP proxy of this program on 127.0.0.1 that holds each packet back for a
// delay in each direction. Each path runs at no delay and at 25 ms each way, three times each in turns;
// its round trips are the exchanges the proxy counted (a request after an answer), checked against the
// extra time divided by 50 ms.

#include "core/app/DM.h"
#include "core/base/AppError.h"
#include "core/base/DM1.h"
#include "core/base/Decimal.h"
#include "core/base/Seguranca.h"
#include "core/data/Database.h"
#include "core/data/ListModel.h"
#include "core/data/RecordEditor.h"
#include "core/dialogs/FrmConfirmaSenha.h"
#include "core/dialogs/FrmLoc.h"
#include "core/dialogs/FrmLocReg.h"
#include "core/ui/WindowRegistry.h"
#include "registries/FrmCadInstituicao.h"
#include "registries/FrmInstituicoes.h"
#include "tests/support/BenchSupport.h"
#include "tests/support/DadosEstoque.h"
#include "tests/support/EventoMouse.h"
#include "tests/support/ScriptedUiService.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestServer.h"
#include "warehouse/Estoque.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QTableView>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextStream>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <deque>
#include <functional>
#include <vector>

namespace {

constexpr int delayMs = 25;
const int turns = BenchSupport::turns(3);
// The proxy serves this program's few attachments only.
constexpr int maxConnections = 32;

// One attachment through the proxy: what each side sent, held until its time is due.
class Link : public QObject {
public:
    Link(QTcpSocket* client, quint16 serverPort, const std::atomic<int>& delay, std::atomic<int>& exchanges,
         QObject* parent)
        : QObject(parent), client_(client), delay_(delay), exchanges_(exchanges) {
        client_->setParent(this);
        server_ = new QTcpSocket(this);
        for (QTcpSocket* socket : {client_, server_})
            socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        timer_.setSingleShot(true);
        timer_.setTimerType(Qt::PreciseTimer);
        connect(&timer_, &QTimer::timeout, this, &Link::deliver);
        connect(client_, &QTcpSocket::readyRead, this, [this] { take(client_, true); });
        connect(server_, &QTcpSocket::readyRead, this, [this] { take(server_, false); });
        connect(client_, &QTcpSocket::disconnected, this, &QObject::deleteLater);
        connect(server_, &QTcpSocket::disconnected, this, &QObject::deleteLater);
        server_->connectToHost(QHostAddress::LocalHost, serverPort);
        clock_.start();
    }

    // The sockets go with the link: what they signal while going reaches nothing.
    ~Link() override {
        client_->disconnect(this);
        server_->disconnect(this);
    }

private:
    struct Packet {
        qint64 due;
        bool up;
        QByteArray bytes;
    };

    void take(QTcpSocket* from, bool up) {
        queue_.push_back({clock_.elapsed() + delay_.load(), up, from->readAll()});
        if (!timer_.isActive())
            deliver();
    }

    void deliver() {
        while (!queue_.empty() && queue_.front().due <= clock_.elapsed()) {
            Packet& packet = queue_.front();
            // A request that follows an answer (or opens the attachment) starts a round trip.
            if (packet.up && !lastUp_)
                ++exchanges_;
            lastUp_ = packet.up;
            (packet.up ? server_ : client_)->write(packet.bytes);
            queue_.pop_front();
        }
        if (!queue_.empty())
            timer_.start(int(qMax<qint64>(0, queue_.front().due - clock_.elapsed())));
    }

    QTcpSocket* client_;
    QTcpSocket* server_;
    const std::atomic<int>& delay_;
    std::atomic<int>& exchanges_;
    std::deque<Packet> queue_;
    QTimer timer_;
    QElapsedTimer clock_;
    bool lastUp_ = false;
};

// Listens on 127.0.0.1 in a thread of its own, so that the program's blocking calls do not stop it.
class Proxy {
public:
    explicit Proxy(quint16 serverPort) {
        listener_.setMaxPendingConnections(maxConnections);
        QObject::connect(&listener_, &QTcpServer::newConnection, &listener_, [this, serverPort] {
            while (QTcpSocket* client = listener_.nextPendingConnection()) {
                if (++accepted_ > maxConnections)
                    client->deleteLater();
                else
                    new Link(client, serverPort, delay, exchanges, &links_);
            }
        });
        listener_.moveToThread(&thread_);
        links_.moveToThread(&thread_);
        thread_.start();
        QMetaObject::invokeMethod(
            &listener_, [this] { listener_.listen(QHostAddress::LocalHost, 0); },
            Qt::BlockingQueuedConnection);
        port_ = listener_.serverPort();
    }
    ~Proxy() {
        QMetaObject::invokeMethod(
            &listener_,
            [this] {
                listener_.close();
                qDeleteAll(links_.children());
            },
            Qt::BlockingQueuedConnection);
        thread_.quit();
        thread_.wait();
    }
    quint16 port() const { return port_; }

    std::atomic<int> delay{0};
    std::atomic<int> exchanges{0};

private:
    QThread thread_;
    QTcpServer listener_;
    // The attachments through the proxy, and nothing else.
    QObject links_;
    quint16 port_ = 0;
    int accepted_ = 0;
};

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

struct Figures {
    double loopback = 0;
    double delayed = 0;
    double trips = 0;
};

// Runs the path `turns` times at each delay, in turns; `path` returns the seconds and the exchanges of
// the part it measures (the part may be smaller than the call, as a save inside its window).
Figures measure(Proxy& proxy, const std::function<std::pair<double, int>()>& path) {
    std::vector<double> loopback, delayed, trips;
    for (int i = 0; i < turns; ++i) {
        proxy.delay = 0;
        loopback.push_back(path().first);
        proxy.delay = delayMs;
        const auto [seconds, exchanges] = path();
        delayed.push_back(seconds);
        trips.push_back(exchanges);
    }
    return {median(loopback), median(delayed), median(trips)};
}

// Seconds and exchanges of one piece of work.
std::pair<double, int> timed(Proxy& proxy, const std::function<void()>& work) {
    const int before = proxy.exchanges;
    QElapsedTimer clock;
    clock.start();
    work();
    return {clock.nsecsElapsed() / 1e9, proxy.exchanges - before};
}

void report(const QString& what, const Figures& f, int goal) {
    const double byTime = (f.delayed - f.loopback) / (2 * delayMs / 1000.0);
    QTextStream out(stdout);
    out << what << ": " << QString::number(f.loopback, 'f', 3) << " s on loopback, "
        << QString::number(f.delayed, 'f', 3) << " s at " << delayMs
        << " ms each way, round trips by the time " << QString::number(byTime, 'f', 1)
        << ", counted by the proxy, ratio " << QString::number(f.trips, 'f', 0);
    if (goal > 0)
        out << " (goal at most " << goal << ") " << BenchSupport::verdict(f.trips, goal);
    else
        out << " (no goal)";
    out << "\n";
}

void registerWindows(WindowRegistry& windows) {
    windows.registra<TFrmConfirmaSenha>(QStringLiteral("FrmConfirmaSenha"));
    windows.registra<TFrmLoc>(QStringLiteral("FrmLoc"));
    windows.registra<TFrmLocReg>(QStringLiteral("FrmLocReg"));
    windows.registra<TFrmInstituicoes>(QStringLiteral("FrmInstituicoes"));
    windows.registra<TFrmCadInstituicao>(QStringLiteral("FrmCadInstituicao"));
}

// The edit window opened from the list as a user does it: a double click on the current row, up to the
// window shown (and left).
std::pair<double, int> doubleClick(Proxy& proxy, TFrmInstituicoes& lista, ScriptedUiService& ui) {
    QTableView* grade = lista.grid();
    const QRect linha = grade->visualRect(grade->currentIndex());
    return timed(proxy, [&] {
        ui.onModal([](QDialog&) { return 0; });
        // As the window system sends a double click: press, release, double click, release.
        for (const QEvent::Type tipo : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                                        QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease})
            EventoMouse::envia(grade->viewport(), tipo, linha.center());
    });
}

// The list shown on its current institution, its rows before it placed.
void showList(TFrmInstituicoes& lista) {
    lista.show();
    QElapsedTimer waited;
    waited.start();
    while (lista.list().rowsBeforePending() && waited.elapsed() < 60000)
        QApplication::processEvents();
    lista.grab();
}

const QString firstOpenOption = QStringLiteral("--primeira-abertura");

// A fresh program (this benchmark run again with firstOpenOption, the server's port, the database, the
// delay, the institution and the user): it connects through a proxy of its own, opens the institutions
// list and opens the edit window by a double click, the first since it started; it prints the seconds
// and the round trips of the double click.
int firstOpenInFreshProcess(QApplication& app) {
    const QStringList args = app.arguments();
    const qsizetype at = args.indexOf(firstOpenOption);
    if (at < 0 || at + 5 >= args.size())
        return 2;
    QTemporaryDir folder;
    DM1::Caminho = folder.path() + QLatin1Char('/');
    DM1::Modulo = QStringLiteral("MIREL");
    DM1::IDInstituicao = args.at(at + 4).toInt();
    DM1::IDUsuario = args.at(at + 5).toInt();
    DM1::NomeUsuario = QStringLiteral("admin");
    TestDatabase::useSecrets();
    Proxy proxy(args.at(at + 1).toUShort());
    proxy.delay = args.at(at + 3).toInt();
    ConnectionSettings remote;
    remote.server = QStringLiteral("127.0.0.1");
    remote.port = proxy.port();
    remote.path = args.at(at + 2);
    remote.user = Seguranca::usuarioPadrao();
    remote.password = Seguranca::senhaPadrao();
    TDM dm;
    dm.Conecta(remote);
    ScriptedUiService& ui = ScriptedUiService::install();
    WindowRegistry& windows = WindowRegistry::instance();
    registerWindows(windows);
    auto& lista = windows.get<TFrmInstituicoes>(QStringLiteral("FrmInstituicoes"));
    showList(lista);
    const auto [seconds, exchanges] = doubleClick(proxy, lista, ui);
    const bool opened = ui.pending() == 0;
    windows.destroiTodas();
    dm.ZConnection1.close();
    if (!opened)
        return 1;
    QTextStream(stdout) << seconds << ' ' << exchanges << '\n';
    return 0;
}

// Runs the first open in a fresh process `turns` times at each delay, in turns.
Figures measureFirstOpen(quint16 serverPort, const QString& database, qint64 instituicao) {
    std::vector<double> loopback, delayed, trips;
    for (int i = 0; i < turns; ++i) {
        for (const int delay : {0, delayMs}) {
            QProcess child;
            child.start(QCoreApplication::applicationFilePath(),
                        {firstOpenOption, QString::number(serverPort), database, QString::number(delay),
                         QString::number(instituicao), QString::number(DM1::IDUsuario)});
            if (!child.waitForFinished(300000) || child.exitCode() != 0)
                throw AppError(QStringLiteral("the fresh program did not open the edit window: ") +
                               QString::fromLocal8Bit(child.readAllStandardError()));
            const QStringList figures =
                QString::fromLatin1(child.readAllStandardOutput()).split(QLatin1Char(' '));
            (delay == 0 ? loopback : delayed).push_back(figures.value(0).toDouble());
            if (delay != 0)
                trips.push_back(figures.value(1).toInt());
        }
    }
    return {median(loopback), median(delayed), median(trips)};
}

} // namespace

int main(int argc, char** argv) {
    BenchSupport::prepareEnvironment();
    QApplication app(argc, argv);
    if (app.arguments().contains(firstOpenOption))
        return firstOpenInFreshProcess(app);
    QTemporaryDir folder;
    DM1::Caminho = folder.path() + QLatin1Char('/');
    DM1::Modulo = QStringLiteral("MIREL");
    TestDatabase base;
    TDM dm;
    Database& db = dm.ZConnection1;

    // The institution, the user holding every function, the stock to post, made on the embedded engine;
    // and 100,000 more institutions, so that the list can open on one at its top and on one in the middle
    // of its order (by name).
    const int instituicoes = BenchSupport::rows(100000, 200);
    qint64 instituicao = 0, item = 0, primeira = 0, doMeio = 0;
    QList<qint64> notas;
    {
        Database local(QStringLiteral("preparo"));
        local.open(base.embedded());
        DadosEstoque dados(local);
        instituicao = dados.instituicao;
        item = dados.parafuso;
        dados.entrada(dados.notaEntrada(dados.central), item, QStringLiteral("1000"), QStringLiteral("2.5"));
        local.exec(
            QStringLiteral("execute block as declare i integer = 1; begin while (i <= %1) do begin "
                           "insert into instituicoes (codigo, razao, nome) values (:i + 1, 'Instituição "
                           "' || lpad(:i, 6, '0'), 'Instituição ' || lpad(:i, 6, '0')); i = i + 1; end "
                           "end")
                .arg(instituicoes));
        auto porNome = [&](int i) {
            return local
                .scalar(QStringLiteral("select id from instituicoes where nome = ?"),
                        {QStringLiteral("Instituição %1").arg(i, 6, 10, QLatin1Char('0'))})
                .toLongLong();
        };
        primeira = porNome(1);
        doMeio = porNome(instituicoes / 2);
        for (int i = 0; i < 4 * turns; ++i)
            notas << dados.notaSaida(dados.central);
        DM1::IDUsuario =
            local
                .scalar(QStringLiteral("insert into usuarios (modulo, usuario, nome, idinstituicao) "
                                       "values ('MIREL', 'admin', 'Administrador', 0) returning id"))
                .toInt();
        local.exec(
            QStringLiteral("insert into niveis_acesso (modulo, idusuario, idnivelacesso) select 'MIREL', "
                           "?, id from tipo_nivel_acesso where modulo = 'MIREL'"),
            {DM1::IDUsuario});
    }
    DM1::NomeUsuario = QStringLiteral("admin");
    DM1::IDInstituicao = int(instituicao);

    TestServer server;
    Proxy proxy(quint16(server.port()));
    const ConnectionSettings remote = base.overTcp(proxy.port());
    ScriptedUiService& ui = ScriptedUiService::install();
    WindowRegistry& windows = WindowRegistry::instance();
    registerWindows(windows);

    // Each path runs once before it is measured: what a connection learns once is learnt.
    // A program connects once, at start-up, with no attachment before it; connecting again (after a
    // restore) also closes the attachment it had, shown apart.
    auto reconnectPath = [&] { return timed(proxy, [&] { dm.Conecta(remote); }); };
    auto connectPath = [&] {
        db.close();
        return timed(proxy, [&] { dm.Conecta(remote); });
    };
    connectPath();
    const Figures connectFigures = measure(proxy, connectPath);
    const Figures reconnectFigures = measure(proxy, reconnectPath);

    // The list opens on the current institution.
    auto& lista = windows.get<TFrmInstituicoes>(QStringLiteral("FrmInstituicoes"));
    // rowsBefore: what is measured is not the first screen but what follows it, the rows before the
    // current institution counted and put in front of it.
    auto listOn = [&](qint64 current, bool rowsBefore) {
        return [&, current, rowsBefore] {
            lista.hide();
            DM1::IDInstituicao = int(current);
            const auto screen = timed(proxy, [&] {
                lista.show();
                QApplication::processEvents();
                lista.grab();
            });
            const auto placed = timed(proxy, [&] {
                QElapsedTimer waited;
                waited.start();
                while (lista.list().rowsBeforePending() && waited.elapsed() < 60000)
                    QApplication::processEvents();
                lista.grab();
            });
            if (lista.currentId() != current || lista.list().rowsBeforePending())
                throw AppError(QStringLiteral("the list did not open on the current institution"));
            DM1::IDInstituicao = int(instituicao);
            return rowsBefore ? placed : screen;
        };
    };
    listOn(primeira, false)();
    const Figures listFigures = measure(proxy, listOn(primeira, false));
    const Figures deepFigures = measure(proxy, listOn(doMeio, false));
    const Figures placedFigures = measure(proxy, listOn(doMeio, true));

    // The first edit window a program opens costs more than the next ones (what it learns once): measured
    // apart, each time in a fresh program; then the next ones in this one.
    const Figures firstClickFigures = measureFirstOpen(quint16(server.port()), base.path(), instituicao);
    auto click = [&] { return doubleClick(proxy, lista, ui); };
    click();
    if (ui.pending() != 0)
        throw AppError(QStringLiteral("the double click did not open the edit window"));
    const Figures clickFigures = measure(proxy, click);
    lista.hide();

    // The edit window as the list opens it on a row; the save changes one field.
    auto& cad = windows.get<TFrmCadInstituicao>(QStringLiteral("FrmCadInstituicao"));
    auto openRow = [&](const std::function<void(QDialog&)>& inside) {
        return timed(proxy, [&] {
            ui.onModal([&](QDialog& dialog) {
                inside(dialog);
                return 0;
            });
            cad.editor().openById(instituicao);
            cad.editor().edit();
            ui.executaModal(cad);
        });
    };
    auto openPath = [&] { return openRow([](QDialog&) {}); };
    openPath();
    const Figures openFigures = measure(proxy, openPath);

    int version = 0;
    auto savePath = [&] {
        std::pair<double, int> saved;
        openRow([&](QDialog& dialog) {
            dialog.findChild<QLineEdit*>(QStringLiteral("DBEdit6"))
                ->setText(QStringLiteral("Sala %1").arg(++version));
            saved = timed(proxy, [&] {
                if (!cad.save())
                    throw AppError(QStringLiteral("the save was refused"));
            });
        });
        return saved;
    };
    savePath();
    const Figures saveFigures = measure(proxy, savePath);

    int nota = 0;
    auto postPath = [&] {
        const qint64 id = notas.at(nota++);
        return timed(proxy, [&] {
            Estoque::SaidaItem(db, 0, item, id, Decimal(1, 0), Decimal(-1, 0),
                               QStringLiteral("Saída de teste"));
        });
    };
    postPath();
    const Figures postFigures = measure(proxy, postPath);

    report(QStringLiteral("the programs' connect (attach, session key)"), connectFigures, 7);
    report(QStringLiteral("connecting again, the attachment before closed first"), reconnectFigures, 0);
    report(QStringLiteral("institutions list, first screen"), listFigures, 4);
    report(QStringLiteral("institutions list opened on the institution in the middle of %1")
               .arg(instituicoes + 1),
           deepFigures, 4);
    report(QStringLiteral("then the institutions before it counted and put in front of it"), placedFigures,
           0);
    report(
        QStringLiteral("edit window opened from the list by a double click on its row, the first since the "
                       "program started"),
        firstClickFigures, 5);
    report(QStringLiteral("edit window opened from the list by a double click on its row"), clickFigures, 4);
    report(QStringLiteral("edit window opened on one row (its editor opened, the window run)"), openFigures,
           4);
    report(QStringLiteral("edit window's save with its audit row"), saveFigures, 10);
    report(QStringLiteral("one stock posting with its audit row"), postFigures, 4);
    windows.destroiTodas();
    db.close();
    return BenchSupport::exitCode(true);
}
