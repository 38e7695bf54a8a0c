#pragma once

#include <cstddef>
#include <string>

namespace tessaval::platform {

// The stack reserved for the calling thread, in bytes
// (GetCurrentThreadStackLimits).
std::size_t ThreadStack();

// Why a thread with this much stack cannot start Qt, with the need; empty
// where it has StackToStart or more. EnsureStackToStart throws it for the
// calling thread.
std::string ThreadStackProblem(std::size_t reserved);

} // namespace tessaval::platform
