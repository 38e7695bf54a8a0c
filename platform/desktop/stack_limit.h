#pragma once

#include <cstddef>

namespace tessaval::platform {

// The main thread's stack under a stack-size limit (ulimit -s,
// RLIMIT_STACK). Qt's start takes some 100 KiB of it, most in fontconfig's
// parser of its configuration as Qt fills its font database; below that
// the process dies by SIGSEGV before any window shows. The need, measured
// with a margin: see stack_limit.cpp.
constexpr std::size_t StackToStart = std::size_t(256) * 1024;

// Where the soft stack-size limit is below StackToStart, raises it to that,
// and makes StackToStart the stack size of the threads that are started
// without one of their own (Qt's), which the C library otherwise takes from
// the limit the process started with. Where the hard limit does not allow
// it, throws std::runtime_error with a message that names the hard limit
// and the need, before Qt starts and overflows the stack. Call on the main
// thread, before Qt starts any thread.
void EnsureStackToStart();

} // namespace tessaval::platform
