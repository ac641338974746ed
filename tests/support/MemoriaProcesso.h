#pragma once

// This process's resident memory as the kernel counts it, in MiB, for checks that a piece of work
// holds no more than a bound.
namespace MemoriaProcesso {

// Sets the peak back to the memory resident now and gives that memory.
double reiniciaPico();
// The peak resident memory since the start, or since the last reiniciaPico().
double picoMiB();

} // namespace MemoriaProcesso
