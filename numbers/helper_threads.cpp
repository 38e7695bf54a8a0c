#include "numbers/helper_threads.h"

#include <algorithm>
#include <thread>

#if TESSAVAL_HELPER_THREADS
#include <signal.h>
#endif

#ifdef __linux__
#include <sched.h>
#endif

namespace tessaval::numbers {

int UsableCores()
{
#ifdef __linux__
    cpu_set_t cores;
    CPU_ZERO(&cores);
    if (sched_getaffinity(0, sizeof cores, &cores) == 0) {
        return std::max(1, CPU_COUNT(&cores));
    }
#endif
    return static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));
}

void* THelperThreads::Main(void* start)
{
    const auto& helper = *static_cast<const TStart*>(start);
    helper.Work(helper.Context, helper.Helper);
    return nullptr;
}

THelperThreads::THelperThreads([[maybe_unused]] int helpers, [[maybe_unused]] void (*work)(void* context, int helper),
                               [[maybe_unused]] void* context) noexcept
{
#if TESSAVAL_HELPER_THREADS
    helpers = std::clamp(helpers, 0, MaxHelpers);
    pthread_attr_t attributes;
    if (helpers == 0 || pthread_attr_init(&attributes) != 0) {
        return;
    }
    sigset_t all;
    sigset_t saved;
    sigfillset(&all);
    // A new thread starts with its creator's signal mask.
    if (pthread_attr_setstacksize(&attributes, HelperStackSize) == 0
        && pthread_sigmask(SIG_SETMASK, &all, &saved) == 0) {
        for (; Count < helpers; ++Count) {
            const auto k = static_cast<std::size_t>(Count);
            Starts[k] = {work, context, Count + 1};
            if (pthread_create(&Threads[k], &attributes, Main, &Starts[k]) != 0) {
                break;
            }
        }
        pthread_sigmask(SIG_SETMASK, &saved, nullptr);
    }
    pthread_attr_destroy(&attributes);
#endif
}

void THelperThreads::Join() noexcept
{
    if (Joined) {
        return;
    }
    Joined = true;
#if TESSAVAL_HELPER_THREADS
    for (std::size_t k = 0; k < static_cast<std::size_t>(Count); ++k) {
        pthread_join(Threads[k], nullptr);
    }
#endif
}

} // namespace tessaval::numbers
