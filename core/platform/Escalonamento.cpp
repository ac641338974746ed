#include "core/platform/Escalonamento.h"

#include <pthread.h>
#include <sched.h>

namespace Escalonamento {

void threadDeEspera() {
    // A batch thread keeps its weight but does not preempt a running one when it wakes up. Where the
    // system refuses, the thread goes on as it was: only time is at stake.
    sched_param parametro{};
    pthread_setschedparam(pthread_self(), SCHED_BATCH, &parametro);
}

} // namespace Escalonamento
