#include "system/clock.h"

#include <windows.h>

namespace tessaval::system {

namespace {

// The count of the performance counter in nanoseconds, or nothing where
// QueryPerformanceCounter or QueryPerformanceFrequency fails (as it may only
// on systems older than XP) or the frequency is not positive.
std::optional<std::int64_t> CounterNanoseconds()
{
    LARGE_INTEGER frequency{};
    LARGE_INTEGER count{};
    if (!::QueryPerformanceFrequency(&frequency) || frequency.QuadPart <= 0 || !::QueryPerformanceCounter(&count)) {
        return std::nullopt;
    }
    // Whole seconds and the rest apart: count * 10^9 itself would pass 2^63
    // after 15 minutes of uptime at the usual 10 MHz. The rest is below the
    // frequency, so its product stays in range for any counter below 9 GHz.
    const std::int64_t seconds = count.QuadPart / frequency.QuadPart;
    const std::int64_t rest = count.QuadPart % frequency.QuadPart;
    return seconds * 1'000'000'000 + rest * 1'000'000'000 / frequency.QuadPart;
}

} // namespace

double Now()
{
    constexpr double NanosecondsPerDay = 86400.0 * 1e9;
    if (const std::optional<std::int64_t> ns = CounterNanoseconds()) {
        return static_cast<double>(*ns) / NanosecondsPerDay;
    }
    return static_cast<double>(::GetTickCount64()) * 1e6 / NanosecondsPerDay;
}

std::optional<std::int64_t> QueryPerformanceCounter()
{
    return CounterNanoseconds();
}

std::uint32_t GetTickCount()
{
    return static_cast<std::uint32_t>(::GetTickCount());
}

} // namespace tessaval::system
