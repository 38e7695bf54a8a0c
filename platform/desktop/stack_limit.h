#pragma once

#include <cstddef>

namespace tessaval::platform {

// The main thread's stack. Qt's start takes some 100 KiB of it, on Linux
// most in fontconfig's parser of its configuration as Qt fills its font
// database; below that the process dies by SIGSEGV before any window shows.
// The need, measured with a margin: see x11_wayland/stack_limit.cpp.
constexpr std::size_t StackToStart = std::size_t(256) * 1024;

// On X11 and Wayland desktops, under a stack-size limit (ulimit -s,
// RLIMIT_STACK): where the soft limit is below StackToStart, raises it to
// that, and makes StackToStart the stack size of the threads that are
// started without one of their own (Qt's), which the C library otherwise
// takes from the limit the process started with. Where the hard limit does
// not allow it, throws std::runtime_error with a message that names the hard
// limit and the need, before Qt starts and overflows the stack. On Windows,
// where a thread's stack is reserved whole as it is made, throws where the
// calling thread has less than StackToStart. Call on the main thread, before
// Qt starts any thread.
void EnsureStackToStart();

} // namespace tessaval::platform
