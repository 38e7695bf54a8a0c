#include "numbers/helper_threads.h"

#include <algorithm>
#include <cstdint>
#include <thread>

#if defined(_WIN32)
#include <windows.h>

#include <bit>
#include <process.h>
#elif TESSAVAL_HELPER_THREADS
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
#elif defined(_WIN32)
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) != 0 && process != 0) {
        return std::popcount(static_cast<std::uint64_t>(process));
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

#if defined(_WIN32)
unsigned __stdcall THelperThreads::WindowsMain(void* start)
{
    Main(start);
    return 0;
}
#endif

THelperThreads::THelperThreads([[maybe_unused]] int helpers, [[maybe_unused]] void (*work)(void* context, int helper),
                               [[maybe_unused]] void* context) noexcept
{
#if defined(_WIN32)
    helpers = std::clamp(helpers, 0, MaxHelpers);
    for (; Count < helpers; ++Count) {
        const auto k = static_cast<std::size_t>(Count);
        Starts[k] = {work, context, Count + 1};
        // The size reserves the stack's address space; the C run-time's own
        // start, so that its per-thread state is set up for the work.
        const std::uintptr_t thread = _beginthreadex(nullptr, static_cast<unsigned>(HelperStackSize), WindowsMain,
                                                     &Starts[k], STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
        if (thread == 0) {
            break;
        }
        Threads[k] = reinterpret_cast<void*>(thread);
    }
#elif TESSAVAL_HELPER_THREADS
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
#if defined(_WIN32)
    for (std::size_t k = 0; k < static_cast<std::size_t>(Count); ++k) {
        WaitForSingleObject(Threads[k], INFINITE);
        CloseHandle(Threads[k]);
    }
#elif TESSAVAL_HELPER_THREADS
    for (std::size_t k = 0; k < static_cast<std::size_t>(Count); ++k) {
        pthread_join(Threads[k], nullptr);
    }
#endif
}

} // namespace tessaval::numbers
