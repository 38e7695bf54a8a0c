// The prime table's helper threads on Windows: what each one runs, that none
// outlives its owner, and that a table takes one helper fewer than the cores
// the process's affinity allows. (Their stacks are not checked here: only
// reserved address space, which no Windows limit counts, and wine reserves
// at least a mebibyte whatever is asked.)

#include "numbers/helper_threads.h"
#include "numbers/prime_table.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

using tessaval::numbers::MaxHelpers;
using tessaval::numbers::THelperThreads;
using tessaval::numbers::TPrimes;

namespace {

struct TSeen {
    DWORD Caller = GetCurrentThreadId();
    std::atomic<int> Calls{0};
    std::atomic<unsigned> Helpers{0}; // bit k for helper k
    std::atomic<bool> OnTheCaller{false};
};

void Record(void* context, int helper)
{
    auto& seen = *static_cast<TSeen*>(context);
    seen.OnTheCaller = seen.OnTheCaller || GetCurrentThreadId() == seen.Caller;
    seen.Helpers.fetch_or(1U << helper);
    // Long enough for a helper to be still at work if nothing waited for it.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ++seen.Calls;
}

TEST(HelperThreads, EachHelperRunsTheWorkOnceAndIsGoneWhenJoined)
{
    for (const int wanted : {0, 1, 3, MaxHelpers, MaxHelpers + 4, -1}) {
        SCOPED_TRACE("helpers asked for: " + std::to_string(wanted));
        TSeen seen;
        int started = 0;
        {
            const THelperThreads helpers(wanted, Record, &seen);
            started = helpers.Started();
        }
        EXPECT_EQ(started, std::clamp(wanted, 0, MaxHelpers));
        EXPECT_EQ(seen.Calls.load(), started) << "a helper was still at work after its owner had gone";
        EXPECT_EQ(seen.Helpers.load(), ((1U << started) - 1) << 1) << "helpers are numbered 1 to the count";
        EXPECT_FALSE(seen.OnTheCaller);
    }
}

// The helpers a table takes follow the cores the process may run on, as
// start /affinity sets them, not the cores the machine has.
TEST(HelperThreads, ATableTakesOneHelperFewerThanTheUsableCores)
{
    DWORD_PTR saved = 0;
    DWORD_PTR system = 0;
    ASSERT_NE(GetProcessAffinityMask(GetCurrentProcess(), &saved, &system), 0);
    const int all = std::popcount(static_cast<std::uint64_t>(saved));
    for (const int count : {1, 2, all}) {
        if (count > all) {
            continue;
        }
        SCOPED_TRACE(std::to_string(count) + " usable cores");
        DWORD_PTR some = 0;
        for (DWORD_PTR bit = 1; std::popcount(static_cast<std::uint64_t>(some)) < count; bit <<= 1) {
            some |= saved & bit;
        }
        ASSERT_NE(SetProcessAffinityMask(GetCurrentProcess(), some), 0);
        EXPECT_EQ(tessaval::numbers::UsableCores(), count);
        EXPECT_EQ(TPrimes::DefaultHelpers(), std::min(count - 1, MaxHelpers));
    }
    ASSERT_NE(SetProcessAffinityMask(GetCurrentProcess(), saved), 0);
}

} // namespace
