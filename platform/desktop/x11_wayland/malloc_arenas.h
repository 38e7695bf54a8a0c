#pragma once

namespace tessaval::platform {

// Keeps glibc's malloc to its main arena, for every thread. Call before the
// first thread starts: an arena, once made, stays. Each further arena
// reserves 64 MiB of address space, and Qt's helper threads each got one,
// though the program's own work all runs on one thread.
void KeepMallocToOneArena();

} // namespace tessaval::platform
