#pragma once

#include <array>
#include <cstddef>

// Windows threads on Windows, POSIX threads with signal masks where the
// system has them; elsewhere no helper is started and the caller does all of
// the work.
#if defined(_WIN32)
#define TESSAVAL_HELPER_THREADS 1
#elif __has_include(<pthread.h>)
#include <pthread.h>
#define TESSAVAL_HELPER_THREADS 1
#else
#define TESSAVAL_HELPER_THREADS 0
#endif

namespace tessaval::numbers {

// The most threads that THelperThreads starts.
inline constexpr int MaxHelpers = 7;

// The stack of each helper thread. What runs there is a loop over trial
// divisions, a few hundred bytes deep; the stacks are kept small because
// each counts against an address-space limit (ulimit -v).
inline constexpr std::size_t HelperStackSize = 64 * 1024;

// The number of cores this process may run on (its processor affinity, where
// the system tells it, as taskset or start /affinity sets it), at least 1.
int UsableCores();

// Threads that run work(context, k), k = 1, 2, ..., beside the thread that
// made them, for as long as work takes. Up to `helpers` are started (at most
// MaxHelpers). One that cannot be started (no memory for its stack, the limit
// of processes) is left out, and so are the ones after it, so the caller must
// be able to do all of the work itself: work is to share itself out as it
// goes (a shared counter of chunks, say). work must not throw. On POSIX
// systems the helpers start with every signal blocked, so that no signal
// handler runs on their small stacks. Starting them allocates nothing but
// their stacks (and on Windows their handles).
class THelperThreads {
public:
    THelperThreads(int helpers, void (*work)(void* context, int helper), void* context) noexcept;
    // Waits for every helper to return: none outlives this object.
    ~THelperThreads() { Join(); }
    THelperThreads(const THelperThreads&) = delete;
    THelperThreads& operator=(const THelperThreads&) = delete;

    // The number of helpers that were started.
    int Started() const { return Count; }

    // Waits for every helper to return; does nothing the second time.
    void Join() noexcept;

private:
    struct TStart {
        void (*Work)(void*, int);
        void* Context;
        int Helper;
    };
    static void* Main(void* start);
#if defined(_WIN32)
    static unsigned __stdcall WindowsMain(void* start);
#endif

    int Count = 0;
    bool Joined = false;
    std::array<TStart, MaxHelpers> Starts{};
#if defined(_WIN32)
    // The threads' handles, kept as void* so that users need no <windows.h>.
    std::array<void*, MaxHelpers> Threads{};
#elif TESSAVAL_HELPER_THREADS
    std::array<pthread_t, MaxHelpers> Threads{};
#endif
};

} // namespace tessaval::numbers
