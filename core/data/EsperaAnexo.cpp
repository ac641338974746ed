#include "core/data/EsperaAnexo.h"

#include <QApplication>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <thread>

namespace {

// The thread of the living object; its notice, read by that thread alone.
std::atomic<QThread*> dono{nullptr};
std::chrono::milliseconds prazoVigente{0};
EsperaAnexo::Aviso avisoVigente;

} // namespace

EsperaAnexo::EsperaAnexo(std::chrono::milliseconds prazo, Aviso aviso) {
    prazoVigente = prazo;
    avisoVigente = std::move(aviso);
    dono = QThread::currentThread();
}

EsperaAnexo::~EsperaAnexo() {
    dono = nullptr;
    avisoVigente = {};
}

bool EsperaAnexo::executa(const ConnectionSettings& conexao, const std::function<bool()>& anexa) {
    // A window the user works in waits as it always did: its own timers would run in the middle of
    // the attachment, and use a connection still being opened.
    if (dono != QThread::currentThread() || QCoreApplication::instance() == nullptr ||
        (qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr &&
         QApplication::activeModalWidget() != nullptr))
        return anexa();
    const Aviso aviso = avisoVigente;
    std::atomic<bool> fim{false};
    bool anexado = false;
    std::thread trabalho([&] {
        anexado = anexa();
        fim = true;
        // Wakes this thread, which waits for events.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [] {}, Qt::QueuedConnection);
    });
    bool avisou = false;
    QTimer prazo;
    prazo.setSingleShot(true);
    QObject::connect(&prazo, &QTimer::timeout, [&] {
        avisou = true;
        aviso(true, conexao);
    });
    prazo.start(prazoVigente);
    while (!fim)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::ExcludeUserInputEvents);
    trabalho.join();
    prazo.stop();
    if (avisou)
        aviso(false, conexao);
    return anexado;
}
