/*
 * Turns SIGTERM and SIGINT into a call on an event loop through a pipe. The handler only writes a
 * byte to the pipe, and a QSocketNotifier on its read end runs pedido in contexto's thread.
 * preserva only saves and restores the two dispositions and does not depend on trata.
 */
#include "core/platform/SinalTermino.h"

#include <QSocketNotifier>

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace SinalTermino {

namespace {

constexpr int sinais[] = {SIGTERM, SIGINT};

// The pipe's read and write ends, made by the first trata. When that fails no handler is
// installed, so ao never writes to -1.
int aviso[2] = {-1, -1};
std::atomic<bool> pendente{false};

void ao(int sinal) {
    // Only what a signal handler may do: a second signal before the first was handled ends the
    // process with the signal's usual outcome.
    if (pendente.exchange(true)) {
        std::signal(sinal, SIG_DFL);
        std::raise(sinal);
        return;
    }
    const char byte = 1;
    [[maybe_unused]] const auto escrito = ::write(aviso[1], &byte, 1);
}

} // namespace

void preserva(const std::function<void()>& attach) {
    struct sigaction antes[std::size(sinais)];
    for (std::size_t i = 0; i < std::size(sinais); ++i)
        sigaction(sinais[i], nullptr, &antes[i]);
    struct Devolve {
        struct sigaction* antes;
        ~Devolve() {
            for (std::size_t i = 0; i < std::size(sinais); ++i)
                sigaction(sinais[i], &antes[i], nullptr);
        }
    } devolve{antes};
    attach();
}

void trata(QObject* contexto, std::function<void()> pedido) {
    if (aviso[0] < 0) {
        if (::pipe2(aviso, O_CLOEXEC | O_NONBLOCK) != 0)
            return;
    }
    auto* notificador = new QSocketNotifier(aviso[0], QSocketNotifier::Read, contexto);
    QObject::connect(notificador, &QSocketNotifier::activated, contexto, [pedido = std::move(pedido)] {
        char byte = 0;
        // The read end is non-blocking: the loop drains every waiting byte, so signals that
        // arrived together lead to one call of pedido.
        while (::read(aviso[0], &byte, 1) > 0) {
        }
        pedido();
    });
    struct sigaction acao {};
    acao.sa_handler = ao;
    sigemptyset(&acao.sa_mask);
    acao.sa_flags = SA_RESTART;
    for (int sinal : sinais)
        sigaction(sinal, &acao, nullptr);
}

} // namespace SinalTermino
