#include "platform/desktop/stack_limit.h"

#include "platform/desktop/translation.h"

#include <stdexcept>
#include <string>

#include <pthread.h>
#include <sys/resource.h>

namespace tessaval::platform {

// Measured with tests/limited_run (start, both searches, a paste of 10 MB,
// the close) under ulimit -s in steps of 4 KiB, on Xvfb and on a headless
// weston, in English and in German, Qt 6.4 on Debian 12: every run at
// 104 KiB and above ended with status 0; at 100 KiB the German start died
// with SIGSEGV on X11, and every run at 96 KiB and below died so on both.
// The need is more than twice that, for other fonts' configurations and a
// larger environment, which the kernel counts in the same limit.
//
// The kernel checks the main thread's stack against the soft limit as the
// stack grows, so raising it in the process takes effect at once; the
// mappings below the stack keep a gap of at least 128 MiB from it
// whatever the limit was at exec. Measured: with the limit raised here, every
// run at ulimit -s 16, 32, 64 and 96 ended with status 0 on both servers.

namespace {

constexpr std::size_t KiB = 1024;

[[noreturn]] void Refuse(rlim_t hardLimit)
{
    //: %1: the hard stack-size limit in kibibytes, %2: what the program needs, in kibibytes
    throw std::runtime_error(Message("StackLimit",
                                     QT_TRANSLATE_NOOP("StackLimit",
                                                       "not enough stack to start: the stack-size limit (ulimit -s) "
                                                       "can be raised to %1 KiB at most (ulimit -Hs), and the "
                                                       "program needs %2 KiB"),
                                     -1, std::to_string(hardLimit / KiB), std::to_string(StackToStart / KiB)));
}

} // namespace

void EnsureStackToStart()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_STACK, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur >= StackToStart) {
        return;
    }
    if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max < StackToStart) {
        Refuse(limit.rlim_max);
    }
    limit.rlim_cur = StackToStart;
    if (setrlimit(RLIMIT_STACK, &limit) != 0) {
        Refuse(limit.rlim_max);
    }
#ifdef __GLIBC__
    // glibc gives a thread started without a stack size of its own the soft
    // limit the process started with (at least 16 KiB).
    pthread_attr_t defaults;
    if (pthread_getattr_default_np(&defaults) == 0) {
        std::size_t size = 0;
        if (pthread_attr_getstacksize(&defaults, &size) == 0 && size < StackToStart
            && pthread_attr_setstacksize(&defaults, StackToStart) == 0) {
            pthread_setattr_default_np(&defaults);
        }
        pthread_attr_destroy(&defaults);
    }
#endif
}

} // namespace tessaval::platform
