#pragma once

#include "core/data/ConnectionSettings.h"

#include <chrono>
#include <functional>

// The notice of an attachment that keeps a window waiting. While an object lives, the attachments that
// its thread makes run in a worker thread, the thread's events (painting, not the user's input) going on
// meanwhile; one that has not answered after prazo calls aviso with esperando true, and with false once it
// answered. A start under its splash window says so what it waits for (the engine waits for the locks of a
// program that died and was not reaped yet). Objects do not nest; other threads, and a thread under a modal
// window, attach as they always do.
class EsperaAnexo {
public:
    using Aviso = std::function<void(bool esperando, const ConnectionSettings& conexao)>;

    EsperaAnexo(std::chrono::milliseconds prazo, Aviso aviso);
    ~EsperaAnexo();
    EsperaAnexo(const EsperaAnexo&) = delete;
    EsperaAnexo& operator=(const EsperaAnexo&) = delete;

    // Runs anexa (an attachment to conexao, true when attached) under the notice of the living object of
    // this thread, or at once when there is none.
    static bool executa(const ConnectionSettings& conexao, const std::function<bool()>& anexa);
};
