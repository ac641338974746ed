#include "core/dialogs/EsperaCancelavel.h"

#include "core/data/ConsultaLeitura.h"
#include "core/dialogs/FrmEvolucao.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QSqlDatabase>

#include <atomic>
#include <exception>
#include <mutex>
#include <thread>

namespace EsperaCancelavel {

bool executa(const QSqlDatabase& conexao, const QString& texto, const std::function<void()>& tarefa) {
    std::exception_ptr erro;
    std::atomic<bool> fim{false};
    std::mutex trava;
    bool rodando = true;
    bool cancelado = false;

    TFrmEvolucao evolucao;
    evolucao.Label1->setText(texto);
    // No count to show: the bars run while the database works.
    evolucao.Barra1->setRange(0, 0);
    evolucao.Barra2->setRange(0, 0);
    evolucao.permiteCancelar(true);
    QObject::connect(&evolucao, &TFrmEvolucao::Cancelado, &evolucao, [&] {
        // Only while the task runs: a cancel with nothing running would end the connection's next statement.
        const std::lock_guard<std::mutex> guarda(trava);
        if (rodando && !cancelado) {
            cancelado = true;
            ConsultaLeitura::cancela(conexao);
        }
    });
    std::thread trabalho([&] {
        try {
            tarefa();
        } catch (...) {
            erro = std::current_exception();
        }
        {
            const std::lock_guard<std::mutex> guarda(trava);
            rodando = false;
        }
        fim = true;
        // Wakes the window's thread, which waits for events.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [] {}, Qt::QueuedConnection);
    });
    evolucao.mostraAgora();
    while (!fim)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    trabalho.join();
    evolucao.permiteCancelar(false);
    evolucao.hide();
    if (cancelado)
        return false;
    if (erro)
        std::rethrow_exception(erro);
    return true;
}

} // namespace EsperaCancelavel
