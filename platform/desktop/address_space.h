#pragma once

#include <cstddef>
#include <string>

namespace tessaval::platform {

// The program under an address-space limit (ulimit -v, RLIMIT_AS). Qt does
// not survive an allocation that fails: the process dies by a signal inside
// Qt. So the program checks, before Qt allocates, that what it is about to
// need fits in what the limit leaves.

// The address space the program needs to start, show its window, run both
// searches and list every solution in the memo, on the window system that
// Qt's platform plugin of this name opens ("xcb", "wayland", "offscreen",
// ...); on Wayland, openGL tells whether Qt loads its EGL client buffer
// integration (WaylandLoadsOpenGL). Measured for each, with a margin: see
// address_space.cpp.
std::size_t AddressSpaceToStart(const std::string& platform, bool openGL);

// Under a limit below AddressSpaceToStart(platform, openGL), throws
// std::runtime_error with a message that says so, before Qt starts and can
// fail where nothing reports it.
void CheckMemoryToStart(const std::string& platform, bool openGL);

// The address space that the limit leaves to the process now: the limit less
// what the process has mapped. Without a limit, the largest size_t.
std::size_t AddressSpaceLeft();

// Keeps glibc's malloc to its main arena, for every thread. Call before the
// first thread starts: an arena, once made, stays. Each further arena
// reserves 64 MiB of address space, and Qt's helper threads each got one,
// though the program's own work all runs on one thread.
void KeepMallocToOneArena();

// Qt's helper threads (a connection reader, a D-Bus thread, a pool of up to
// one thread a core for converting images) each take a stack of 8 MiB of
// address space by default; a window of this program reached 1 GiB on 15
// cores. Once Qt's application is made, this gives the pool's threads small
// stacks.
void KeepToolkitThreadsSmall();

} // namespace tessaval::platform
