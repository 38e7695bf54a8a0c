#include "bigint/random.h"

namespace tessaval::bigint {

namespace {

constinit std::uint32_t Seed = 0;
constinit std::uint64_t State = 0;

} // namespace

void SeedRandom(std::uint32_t seed)
{
    Seed = seed;
    State = seed;
}

std::uint32_t RandomSeed()
{
    return Seed;
}

std::uint32_t RandomUInt32()
{
    // A Weyl sequence through a 64-bit mixing function: every state, zero
    // included, gives a well-spread output.
    State += 0x9E37'79B9'7F4A'7C15ULL;
    std::uint64_t z = State;
    z = (z ^ (z >> 30)) * 0xBF58'476D'1CE4'E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D0'49BB'1331'11EBULL;
    z ^= z >> 31;
    return static_cast<std::uint32_t>(z >> 32);
}

void SeedRandomFromClock(TCounterReader readCounter, TTickReader readTicks)
{
    const std::optional<std::int64_t> count = readCounter();
    // The conversion to unsigned keeps the low 32 bits, also of a negative count.
    SeedRandom(count.has_value() ? static_cast<std::uint32_t>(*count) : readTicks());
}

} // namespace tessaval::bigint
