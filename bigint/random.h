#pragma once

#include <cstdint>
#include <optional>

namespace tessaval::bigint {

// The process-wide pseudo-random generator. Its state is 64 bits wide and
// starts from a 32-bit seed; each seed gives its own repeatable sequence.
// Before any seeding it behaves as if seeded with 0.

// Restarts the sequence from the seed.
void SeedRandom(std::uint32_t seed);

// The seed last given to SeedRandom; draws don't change it.
std::uint32_t RandomSeed();

// The next number of the sequence, uniform over all 32-bit values.
std::uint32_t RandomUInt32();

using TCounterReader = std::optional<std::int64_t> (*)();
using TTickReader = std::uint32_t (*)();

// Seeds the generator with the low 32 bits of the counter that readCounter
// returns; when it returns nothing, with the tick count from readTicks.
// readTicks is called only in that case.
void SeedRandomFromClock(TCounterReader readCounter, TTickReader readTicks);

} // namespace tessaval::bigint
