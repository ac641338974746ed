#include "core/data/LimiteConsulta.h"

#include "core/data/Database.h"

#include <ibase.h>

LimiteConsulta::LimiteConsulta(const Database& db, std::chrono::milliseconds limite) {
    isc_db_handle handle = db.attachment();
    vigia_ = std::thread([this, handle, limite]() mutable {
        std::unique_lock trava(mutex_);
        if (fim_.wait_for(trava, limite, [this] { return terminou_; }))
            return;
        esgotado_ = true;
        ISC_STATUS_ARRAY status{};
        fb_cancel_operation(status, &handle, fb_cancel_raise);
        // A server waiting on a process that does not answer (one stopped while attached with the engine
        // in it) never looks at the cancellation: the attachment through it is cut on this side instead.
        if (!fim_.wait_for(trava, std::chrono::seconds(2), [this] { return terminou_; }))
            fb_cancel_operation(status, &handle, fb_cancel_abort);
    });
}

LimiteConsulta::~LimiteConsulta() {
    {
        std::lock_guard trava(mutex_);
        terminou_ = true;
    }
    fim_.notify_all();
    vigia_.join();
}

bool LimiteConsulta::esgotado() {
    std::lock_guard trava(mutex_);
    return esgotado_;
}
