#pragma once

#include <cstdint>
#include <optional>

namespace tessaval::system {

// The current time as a count of days, with the time of day as fraction.
// It comes from a steady clock, so differences between two readings never
// jump when the wall clock is set (daylight saving, a time sync); only
// differences are meaningful.
double Now();

// The current count of the high-resolution performance counter, in
// nanoseconds, or nothing when the system cannot read it.
std::optional<std::int64_t> QueryPerformanceCounter();

// Milliseconds since the system started, wrapping at 32 bits.
std::uint32_t GetTickCount();

} // namespace tessaval::system
