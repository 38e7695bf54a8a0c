// The stack on Windows: no limit of the user's lowers it. Each thread's
// stack is reserved whole when the thread is made, the main thread's and
// that of every thread started without a size of its own (Qt's) as large as
// the program's header asks: MinGW's linker writes 2 MiB. A thread made with
// a smaller one, or a header edited after the build, is what the check below
// refuses, before Qt's start overflows it. (Wine reserves 1 MiB at least,
// whatever a thread asks for.)

#include "platform/desktop/stack_limit.h"
#include "platform/desktop/windows/stack_check.h"

#include "platform/desktop/translation.h"

#include <stdexcept>
#include <string>

#include <windows.h>

namespace tessaval::platform {

std::size_t ThreadStack()
{
    ULONG_PTR low = 0;
    ULONG_PTR high = 0;
    GetCurrentThreadStackLimits(&low, &high);
    return high - low;
}

std::string ThreadStackProblem(std::size_t reserved)
{
    if (reserved >= StackToStart) {
        return {};
    }
    constexpr std::size_t KiB = 1024;
    //: %1: the stack the program's thread has, in kibibytes, %2: what the program needs, in kibibytes
    return Message("StackLimit",
                   QT_TRANSLATE_NOOP("StackLimit",
                                     "not enough stack to start: the program's thread has %1 KiB "
                                     "of stack, and the program needs %2 KiB"),
                   -1, std::to_string(reserved / KiB), std::to_string(StackToStart / KiB));
}

void EnsureStackToStart()
{
    if (const std::string problem = ThreadStackProblem(ThreadStack()); !problem.empty()) {
        throw std::runtime_error(problem);
    }
}

} // namespace tessaval::platform
