#pragma once

#include <cstddef>
#include <string>

namespace tessaval::platform {

// The memory the program may still take. Qt does not survive an allocation
// that fails: the process dies inside Qt. So the program checks, before Qt
// allocates, that what it is about to need fits in what is left. On X11 and
// Wayland desktops what limits it is the address-space limit (ulimit -v,
// RLIMIT_AS); on Windows the system's commit limit, the process's address
// space and the memory limit of a job object the process runs in. Each
// desktop's side defines all of these but KeepToolkitThreadsSmall.

// The memory the program needs to start, show its window, run both
// searches and list every solution in the memo, on the window system that
// Qt's platform plugin of this name opens ("xcb", "wayland", "windows",
// "offscreen", ...); on Wayland, openGL tells whether Qt loads its EGL client
// buffer integration. Measured for each, with a margin: see each side's
// address_space.cpp.
std::size_t AddressSpaceToStart(const std::string& platform, bool openGL);

// Under a limit below AddressSpaceToStart(platform, openGL), throws
// std::runtime_error with a message that names the limit and the need,
// before Qt starts and can fail where nothing reports it.
void CheckMemoryToStart(const std::string& platform, bool openGL);

// The memory left to the process now, in bytes: on X11 and Wayland the
// address-space limit less what the process has mapped, the largest size_t
// without a limit; on Windows the least of what the commit limit, the
// address space and a job's memory limit leave.
std::size_t AddressSpaceLeft();

// Whether what AddressSpaceLeft tells is what an address-space limit
// (ulimit -v) leaves, as on X11 and Wayland desktops; not on Windows.
bool MemoryLeftIsAnAddressSpaceLimit();

// Qt's helper threads (a connection reader, a D-Bus thread, a pool of up to
// one thread a core for converting images) each take a stack of 8 MiB of
// address space by default on Linux; a window of this program reached 1 GiB
// on 15 cores. Once Qt's application is made, this gives the pool's threads
// small stacks.
void KeepToolkitThreadsSmall();

} // namespace tessaval::platform
