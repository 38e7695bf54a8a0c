// The threads that check the prime table's candidates: what each one runs
// and with what, that none outlives its owner, and a construction where none
// can be started, which must still build the whole table with the same work.

#include "numbers/helper_threads.h"
#include "numbers/prime_table.h"
#include "test_oracles.h"
#include "thread_count.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using tessaval::numbers::BestVectorPath;
using tessaval::numbers::HelperStackSize;
using tessaval::numbers::MaxHelpers;
using tessaval::numbers::PrimeWork;
using tessaval::numbers::ResetPrimeWork;
using tessaval::numbers::THelperThreads;
using tessaval::numbers::TPrimes;
using tessaval::testing::SieveUpTo;
using tessaval::testing::ThreadsOfThisProcess;

namespace {

// What the helpers' calls saw of themselves.
struct TSeen {
    pthread_t Caller = pthread_self();
    std::atomic<int> Calls{0};
    std::atomic<unsigned> Helpers{0}; // bit k for helper k
    std::atomic<bool> OnTheCaller{false};
    std::atomic<bool> SignalOpen{false};
    std::atomic<std::size_t> LargestStack{0};
};

void Record(void* context, int helper)
{
    auto& seen = *static_cast<TSeen*>(context);
    seen.OnTheCaller = seen.OnTheCaller || pthread_equal(pthread_self(), seen.Caller) != 0;
    seen.Helpers.fetch_or(1U << helper);
    sigset_t mask;
    pthread_sigmask(SIG_SETMASK, nullptr, &mask);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGCHLD, SIGALRM, SIGUSR1, SIGWINCH}) {
        seen.SignalOpen = seen.SignalOpen || sigismember(&mask, signal) == 0;
    }
    pthread_attr_t attributes;
    std::size_t stack = 0;
    if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
        pthread_attr_getstacksize(&attributes, &stack);
        pthread_attr_destroy(&attributes);
    }
    std::size_t largest = seen.LargestStack;
    while (stack > largest && !seen.LargestStack.compare_exchange_weak(largest, stack)) {}
    // Long enough for a helper to be still at work if nothing waited for it.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ++seen.Calls;
}

TEST(HelperThreads, EachHelperRunsTheWorkOnceWithSmallStacksAndBlockedSignalsAndIsGoneWhenJoined)
{
    const int before = ThreadsOfThisProcess();
    ASSERT_GT(before, 0);
    for (const int wanted : {0, 1, 3, MaxHelpers, MaxHelpers + 4, -1}) {
        SCOPED_TRACE("helpers asked for: " + std::to_string(wanted));
        TSeen seen;
        int started = 0;
        {
            const THelperThreads helpers(wanted, Record, &seen);
            started = helpers.Started();
        }
        const int expected = std::clamp(wanted, 0, MaxHelpers);
        EXPECT_EQ(started, expected) << "a machine that runs the tests starts seven threads";
        EXPECT_EQ(seen.Calls.load(), started) << "a helper was still at work after its owner had gone";
        EXPECT_EQ(seen.Helpers.load(), ((1U << started) - 1) << 1) << "helpers are numbered 1 to the count";
        EXPECT_FALSE(seen.OnTheCaller);
        EXPECT_FALSE(seen.SignalOpen) << "a signal handler could run on a helper's small stack";
        EXPECT_LE(seen.LargestStack.load(), HelperStackSize);
        EXPECT_EQ(ThreadsOfThisProcess(), before);
    }
}

// The helpers a table takes follow the cores the process may run on, as
// taskset sets them, not the cores the machine has.
TEST(HelperThreads, ATableTakesOneHelperFewerThanTheUsableCores)
{
    cpu_set_t saved;
    ASSERT_EQ(sched_getaffinity(0, sizeof saved, &saved), 0);
    std::vector<int> cores;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &saved)) {
            cores.push_back(cpu);
        }
    }
    for (const std::size_t count : {std::size_t{1}, std::size_t{2}, cores.size()}) {
        if (count > cores.size()) {
            continue;
        }
        SCOPED_TRACE(std::to_string(count) + " usable cores");
        cpu_set_t some;
        CPU_ZERO(&some);
        for (std::size_t k = 0; k < count; ++k) {
            CPU_SET(cores[k], &some);
        }
        ASSERT_EQ(sched_setaffinity(0, sizeof some, &some), 0);
        EXPECT_EQ(tessaval::numbers::UsableCores(), static_cast<int>(count));
        EXPECT_EQ(TPrimes::DefaultHelpers(), std::min(static_cast<int>(count) - 1, MaxHelpers));
    }
    ASSERT_EQ(sched_setaffinity(0, sizeof saved, &saved), 0);
}

// The child's findings, as its exit status.
enum TChildEnd {
    Complete = 0,
    CannotBecomeNobody = 3,
    CannotLimitProcesses = 4,
    AThreadStarted = 5,
    TableDiffers = 6,
    WorkDiffers = 7,
};

// At the limit of processes (RLIMIT_NPROC 0, which binds only a user without
// the privilege to pass it, so root becomes nobody first) no thread can be
// started: the calling thread checks every candidate itself.
TEST(HelperThreads, WhereNoneCanStartTheCallerBuildsTheWholeTableWithTheSameWork)
{
    std::vector<std::int64_t> expected = {-1};
    const std::vector<bool> prime = SieveUpTo(1000003);
    for (std::int64_t k = 2; k <= 1000003; ++k) {
        if (prime[k]) {
            expected.push_back(k);
        }
    }
    std::fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
            _exit(CannotBecomeNobody);
        }
        const rlimit none{0, 0};
        if (setrlimit(RLIMIT_NPROC, &none) != 0) {
            _exit(CannotLimitProcesses);
        }
        TSeen seen;
        THelperThreads helpers(MaxHelpers, Record, &seen);
        helpers.Join();
        if (helpers.Started() != 0 || seen.Calls != 0) {
            _exit(AThreadStarted);
        }
        ResetPrimeWork();
        const TPrimes table(BestVectorPath(), MaxHelpers);
        if (table.Primes() != expected) {
            _exit(TableDiffers);
        }
        if (PrimeWork.TestPrimeCalls != 382570 || PrimeWork.Remainders != 13122638) {
            _exit(WorkDiffers);
        }
        _exit(Complete);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    switch (WEXITSTATUS(status)) {
    case Complete:
        break;
    case CannotBecomeNobody:
        FAIL() << "root could not become the user nobody (65534), for whom the limit of processes binds";
    case CannotLimitProcesses:
        FAIL() << "setrlimit(RLIMIT_NPROC, 0) failed";
    case AThreadStarted:
        FAIL() << "at the limit of processes, a helper ran or was counted as started";
    case TableDiffers:
        FAIL() << "the table built without helpers is not every prime up to 1000003";
    case WorkDiffers:
        FAIL() << "the table built without helpers counted other work";
    default:
        FAIL() << "the child ended with status " << WEXITSTATUS(status);
    }
}

} // namespace
