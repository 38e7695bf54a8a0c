// The system layer's clocks against real elapsed time: each reading, taken in
// its own unit, advances by the time that passed between two readings.

#include "system/clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

using namespace tessaval;

namespace {

TEST(Clock, EachClockAdvancesByTheElapsedTimeInItsUnit)
{
    struct Case {
        const char* name;
        std::function<double()> seconds; // a reading, converted to seconds by its documented unit
        double resolution;               // in seconds
    };
#if defined(_WIN32)
    // Windows advances its tick count with the system timer, every 10 to
    // 16 ms; under wine, GetTickCount read in a loop for 0.5 s advanced in
    // steps of up to 17 ms.
    constexpr double TickResolution = 17e-3;
#else
    constexpr double TickResolution = 1e-3;
#endif
    const Case cases[] = {
        {"Now, in days", [] { return system::Now() * 86400.0; }, 1e-6},
        {"QueryPerformanceCounter, in nanoseconds",
         [] {
             const auto count = system::QueryPerformanceCounter();
             EXPECT_TRUE(count.has_value());
             return static_cast<double>(count.value_or(0)) * 1e-9;
         },
         1e-6},
        {"GetTickCount, in milliseconds", [] { return static_cast<double>(system::GetTickCount()) * 1e-3; },
         TickResolution},
    };
    using Steady = std::chrono::steady_clock;
    constexpr auto Pause = std::chrono::milliseconds(250);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The two readings of the clock under test lie inside the steady
        // clock's outer pair and around the pause, whatever the machine's load.
        const Steady::time_point outerStart = Steady::now();
        const double start = c.seconds();
        std::this_thread::sleep_for(Pause);
        const double end = c.seconds();
        const double outer = std::chrono::duration<double>(Steady::now() - outerStart).count();
        const double elapsed = end - start;
        EXPECT_GE(elapsed, std::chrono::duration<double>(Pause).count() - 2 * c.resolution);
        EXPECT_LE(elapsed, outer + 2 * c.resolution);
    }
}

} // namespace
