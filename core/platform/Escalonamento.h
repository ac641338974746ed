#pragma once

// How the system's scheduler treats a thread.
namespace Escalonamento {

// For a thread that spends its life waiting on another's work (the server's output of a backup or
// restore): from now on its wake-ups wait for the running thread's turn to end instead of taking the
// processor from it at once; its share of the processor stays the same. Threads it starts inherit this.
void threadDeEspera();

} // namespace Escalonamento
