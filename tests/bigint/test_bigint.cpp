/*
 * Checks the big-integer module from outside: its digit base, its scratch values, its random seed,
 * and what it allocates and frees. The replaced operator new and delete feed one global log, but
 * only while a Watched call runs. A test starts a fresh log, watches one or more module calls,
 * then reads the counters with the log disarmed. Entries outlive the disarming, so a later Watched
 * call can match its frees against blocks from an earlier one, provided StartLog is not called in
 * between. The tests that use the fixture share the module's slots and clear them through its
 * shutdown hook.
 */
#include "bigint/big_integer.h"
#include "bigint/random.h"
#include "system/clock.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <optional>
#include <set>
#include <vector>

using tessaval::bigint::BigIntegerModuleShutdown;
using tessaval::bigint::BigIntegerModuleStartup;
using tessaval::bigint::DigitBase;
using tessaval::bigint::DigitWidth;
using tessaval::bigint::RandomSeed;
using tessaval::bigint::RandomUInt32;
using tessaval::bigint::ScratchValueCount;
using tessaval::bigint::ScratchValues;
using tessaval::bigint::SeedRandom;
using tessaval::bigint::SeedRandomFromClock;
using tessaval::bigint::SetDigitBase;
using tessaval::bigint::TDigits;
using tessaval::bigint::TInteger;

// This executable replaces the global operator new and delete. During a
// Watched call, every block allocated is recorded until it is freed: blocks
// of sizeof(TInteger) bytes are the values themselves, all others their digit
// arrays (nothing else allocates inside the module calls the tests watch).
// The log can also make the n-th watched digit allocation fail.
namespace {

struct TBlock {
    void* Address;
    bool IsValue;
    int Serial; // 1 for the first value built under the watch, and so on
};

// Storage is a fixed array because the log is written from inside operator new: a growing
// container would allocate there and re-enter Record. Only the first LiveCount entries of Live
// mean anything.
struct TAllocationLog {
    bool Armed = false;
    int FailDigitsAt = 0; // 0: never
    int DigitsAllocations = 0;
    int ValuesBuilt = 0;
    int ValuesFreed = 0;
    int PeakLiveValues = 0;
    std::array<TBlock, 128> Live{};
    std::size_t LiveCount = 0;
};

// Constant initialization matters here: operator new may run while other globals are still being
// constructed, and it reads Log.Armed each time.
constinit TAllocationLog Log{};

int LiveValues()
{
    int n = 0;
    for (std::size_t i = 0; i < Log.LiveCount; ++i) {
        n += Log.Live[i].IsValue ? 1 : 0;
    }
    return n;
}

// Adds a block at the end of the live list. Digit arrays get serial 0, so serials number the
// values alone. The peak is taken after the append and therefore counts the new block.
void Record(void* address, bool isValue)
{
    // Dropping the entry instead would leave every later count wrong without a sign of it, so a
    // full log ends the process.
    if (Log.LiveCount == Log.Live.size()) {
        std::fputs("allocation log full\n", stderr);
        std::abort();
    }
    const int serial = isValue ? ++Log.ValuesBuilt : 0;
    Log.Live[Log.LiveCount++] = {address, isValue, serial};
    if (isValue && LiveValues() > Log.PeakLiveValues) {
        Log.PeakLiveValues = LiveValues();
    }
}

// Removes a block by address. An address that is not in the log, such as null or a block allocated
// before the watch, is ignored and does not count as freed.
void Forget(void* address)
{
    for (std::size_t i = 0; i < Log.LiveCount; ++i) {
        if (Log.Live[i].Address == address) {
            Log.ValuesFreed += Log.Live[i].IsValue ? 1 : 0;
            // The last entry fills the gap, so the order of the list is not kept. With three
            // entries, removing index 0 moves entry 2 there and leaves a count of two; removing
            // the last one just copies it onto itself.
            Log.Live[i] = Log.Live[--Log.LiveCount];
            return;
        }
    }
}

// The serial of a live value built under the watch, or 0.
int SerialOf(const TInteger* value)
{
    for (std::size_t i = 0; i < Log.LiveCount; ++i) {
        if (Log.Live[i].IsValue && Log.Live[i].Address == value) {
            return Log.Live[i].Serial;
        }
    }
    return 0;
}

// Starts a fresh log; the n-th digit allocation watched from here on fails.
void StartLog(int failDigitsAt = 0)
{
    // Blocks still live from an earlier watch are forgotten here, so freeing them later changes no
    // counter.
    Log = TAllocationLog{};
    Log.FailDigitsAt = failDigitsAt;
}

// Runs the call with the log armed. Only the call itself is watched, so that
// the test's own allocations stay out of the log.
template <typename F>
void Watched(F call)
{
    // The destructor disarms the log even when the call throws; otherwise the test's own
    // allocations would be recorded from then on.
    struct TDisarm {
        ~TDisarm() { Log.Armed = false; }
    } disarm;
    Log.Armed = true;
    call();
}

} // namespace

void* operator new(std::size_t size)
{
    const bool isValue = size == sizeof(TInteger);
    // The counter moves only for armed digit allocations and is incremented before the comparison,
    // so the first one is number 1 and a FailDigitsAt of 0 matches none. A failed allocation
    // throws before Record and leaves no entry.
    if (Log.Armed && !isValue && ++Log.DigitsAllocations == Log.FailDigitsAt) {
        throw std::bad_alloc();
    }
    // malloc(0) may return null, which would be taken for exhausted memory, while operator new has
    // to return a non-null pointer even for size 0.
    void* address = std::malloc(size == 0 ? 1 : size);
    if (address == nullptr) {
        throw std::bad_alloc();
    }
    if (Log.Armed) {
        Record(address, isValue);
    }
    return address;
}

void operator delete(void* address) noexcept
{
    if (Log.Armed) {
        Forget(address);
    }
    std::free(address);
}

// Deletes that pass a size go through the unsized form, so they reach the log too.
void operator delete(void* address, std::size_t) noexcept
{
    ::operator delete(address);
}

namespace {

// Every test starts and ends with all slots empty, so that they may run in
// one process in any order.
class BigIntegerModule : public testing::Test {
protected:
    void SetUp() override { BigIntegerModuleShutdown(); }
    void TearDown() override { BigIntegerModuleShutdown(); }
};

void ExpectZeroWithBase(const TInteger& value, std::int32_t base)
{
    EXPECT_EQ(value.Digits, TDigits{0});
    EXPECT_EQ(value.Aux, 0);
    EXPECT_EQ(value.Base, base);
}

// The set of addresses shows that no two slots share a value. The ASSERT leaves only this helper
// when a slot is empty; the calling test carries on.
void ExpectScratchValuesZeroWithBase(std::int32_t base)
{
    std::set<const TInteger*> distinct;
    for (std::size_t i = 0; i < ScratchValueCount; ++i) {
        SCOPED_TRACE(testing::Message() << "slot " << i);
        const TInteger* value = ScratchValues()[i].get();
        ASSERT_NE(value, nullptr);
        ExpectZeroWithBase(*value, base);
        distinct.insert(value);
    }
    EXPECT_EQ(distinct.size(), ScratchValueCount);
}

struct BaseCase {
    std::int32_t requested;
    std::int32_t base;
    std::int32_t width;
};

// The table puts the switch to the next power at 1.1 times the current one: 109 still gives 100,
// while 110 gives 1000. Results stay within 10 and 1000000, so negative requests give 10 and
// 2000000 gives 1000000. The width is the number of zeros in the base.
TEST_F(BigIntegerModule, SetDigitBaseRoundsTheRequestToAPowerOfTen)
{
    const std::vector<BaseCase> cases = {
        {INT32_MIN, 10, 1},
        {-5, 10, 1},
        {0, 10, 1},
        {1, 10, 1},
        {9, 10, 1},
        {10, 10, 1},
        {11, 100, 2},
        {100, 100, 2},
        {105, 100, 2},
        {109, 100, 2},
        {110, 1000, 3},
        {500, 1000, 3},
        {1000, 1000, 3},
        {1099, 1000, 3},
        {1100, 10000, 4},
        {10000, 10000, 4},
        {10999, 10000, 4},
        {11000, 100000, 5},
        {12345, 100000, 5},
        {100000, 100000, 5},
        {109999, 100000, 5},
        {110000, 1000000, 6},
        {1000000, 1000000, 6},
        {1000001, 1000000, 6},
        {2000000, 1000000, 6},
        {INT32_MAX, 1000000, 6},
    };
    for (const BaseCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "requested " << c.requested);
        SetDigitBase(c.requested);
        EXPECT_EQ(DigitBase(), c.base);
        EXPECT_EQ(DigitWidth(), c.width);
        ExpectScratchValuesZeroWithBase(c.base);
    }
}

TEST_F(BigIntegerModule, AValueKeepsTheBaseItWasBuiltWith)
{
    SetDigitBase(100);
    const TInteger before;
    SetDigitBase(10000);
    const TInteger after;
    ExpectZeroWithBase(before, 100);
    ExpectZeroWithBase(after, 10000);
}

TEST_F(BigIntegerModule, SetZeroLeavesOneZeroDigitAndTheBase)
{
    struct ZeroCase {
        const char* name;
        TDigits digits;
        std::int32_t aux;
    };
    const std::vector<ZeroCase> cases = {
        {"several digits", {7, -3, 99999, 12}, -7},
        {"one non-zero digit", {5}, 1},
        {"no digits", {}, INT32_MIN},
    };
    SetDigitBase(1000);
    for (const ZeroCase& c : cases) {
        SCOPED_TRACE(c.name);
        TInteger value;
        value.Digits = c.digits;
        value.Aux = c.aux;
        value.SetZero();
        ExpectZeroWithBase(value, 1000);
    }
}

TEST_F(BigIntegerModule, SecondSetDigitBaseReplacesAllSixteenOneByOne)
{
    StartLog();
    Watched([] {
        SetDigitBase(100);
        SetDigitBase(1000000);
    });
    EXPECT_EQ(Log.ValuesBuilt, 32);
    EXPECT_EQ(Log.ValuesFreed, 16);
    // Building a replacement before destroying its predecessor would reach 17.
    EXPECT_EQ(Log.PeakLiveValues, 16);
    // The log is disarmed by now, so this vector's own storage is not recorded. SerialOf returns 0
    // for an empty slot or an unrecorded value, which fails the lower bound below.
    std::vector<int> serials;
    for (const auto& slot : ScratchValues()) {
        serials.push_back(SerialOf(slot.get()));
    }
    // Serials 1..16 belong to the first call, 17..32 to the second.
    for (std::size_t i = 0; i < serials.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "slot " << i);
        EXPECT_GE(serials[i], 17);
        EXPECT_LE(serials[i], 32);
    }
    EXPECT_EQ(std::set<int>(serials.begin(), serials.end()).size(), ScratchValueCount);
    ExpectScratchValuesZeroWithBase(1000000);
}

TEST_F(BigIntegerModule, StartupBuildsSixteenZerosAndShutdownFreesEverything)
{
    StartLog();
    Watched(BigIntegerModuleStartup);
    EXPECT_EQ(DigitBase(), 100000);
    EXPECT_EQ(DigitWidth(), 5);
    EXPECT_EQ(Log.ValuesBuilt, 16);
    EXPECT_EQ(LiveValues(), 16);
    ExpectScratchValuesZeroWithBase(100000);

    // The log is deliberately not restarted: the frees must meet the entries that start-up left.
    Watched(BigIntegerModuleShutdown);
    EXPECT_EQ(Log.LiveCount, 0U); // values and their digit arrays alike
    EXPECT_EQ(Log.ValuesFreed, 16);
    for (const auto& slot : ScratchValues()) {
        EXPECT_EQ(slot, nullptr);
    }
}

TEST_F(BigIntegerModule, StartupSeedsFromTheHighResolutionCounter)
{
    // The seed is the counter's low 32 bits at some moment between the two
    // readings; the interval test works across a wrap of those bits.
    const std::optional<std::int64_t> before = tessaval::system::QueryPerformanceCounter();
    const std::uint32_t ticksBefore = tessaval::system::GetTickCount();
    BigIntegerModuleStartup();
    const std::optional<std::int64_t> after = tessaval::system::QueryPerformanceCounter();
    const std::uint32_t ticksAfter = tessaval::system::GetTickCount();

    // Where either counter reading is missing, the tick count serves as the bracket instead.
    std::uint32_t low = ticksBefore;
    std::uint32_t high = ticksAfter;
    if (before.has_value() && after.has_value()) {
        low = static_cast<std::uint32_t>(*before);
        high = static_cast<std::uint32_t>(*after);
    }
    // Unsigned subtraction measures both distances from low, modulo 2^32. With low 0xFFFFFFF0,
    // high 0x10 and seed 0x5, the distances are 0x15 and 0x20, so the seed lies inside although it
    // is smaller than low. This needs readings less than 2^32 counts apart.
    EXPECT_LE(static_cast<std::uint32_t>(RandomSeed() - low), static_cast<std::uint32_t>(high - low))
        << "seed " << RandomSeed() << ", readings " << low << " and " << high;
}

struct SeedCase {
    const char* name;
    tessaval::bigint::TCounterReader readCounter;
    std::uint32_t seed;
};

// Only the unreadable-counter case expects this value, so using the ticks in place of a valid
// reading, zero included, would show.
std::uint32_t TicksForTest()
{
    return 0xCAFE'F00DU;
}

TEST(RandomGenerator, SeedComesFromTheCounterOrElseTheTicks)
{
    const std::vector<SeedCase> cases = {
        {"low half of a wide count", [] { return std::optional<std::int64_t>{0x1234'5678'9ABC'DEF0}; }, 0x9ABC'DEF0U},
        {"low half zero is still a reading", [] { return std::optional<std::int64_t>{0x0000'0001'0000'0000}; }, 0U},
        {"zero count is still a reading", [] { return std::optional<std::int64_t>{0}; }, 0U},
        {"negative count", [] { return std::optional<std::int64_t>{-2}; }, 0xFFFF'FFFEU},
        {"largest count", [] { return std::optional<std::int64_t>{INT64_MAX}; }, 0xFFFF'FFFFU},
        {"counter unreadable", [] { return std::optional<std::int64_t>{}; }, 0xCAFE'F00DU},
    };
    for (const SeedCase& c : cases) {
        SCOPED_TRACE(c.name);
        // No case expects this seed, so a SeedRandomFromClock that left the seed alone would fail
        // them all.
        SeedRandom(0x5555'5555U);
        SeedRandomFromClock(c.readCounter, TicksForTest);
        EXPECT_EQ(RandomSeed(), c.seed);
    }
}

TEST(RandomGenerator, SeedFixesTheSequence)
{
    const auto draw = [](std::uint32_t seed) {
        SeedRandom(seed);
        std::vector<std::uint32_t> numbers;
        for (int i = 0; i < 8; ++i) {
            numbers.push_back(RandomUInt32());
        }
        return numbers;
    };
    const std::vector<std::uint32_t> first = draw(42);
    // Eight numbers have been drawn by now, so this also checks that RandomSeed reports the seed
    // given and not a state that moves with each draw.
    EXPECT_EQ(RandomSeed(), 42U);
    EXPECT_EQ(draw(42), first);
    EXPECT_NE(draw(43), first);
    // Seed 0 must still give eight different numbers; a generator that gets stuck at zero would
    // repeat itself.
    const std::vector<std::uint32_t> zero = draw(0);
    EXPECT_EQ(std::set<std::uint32_t>(zero.begin(), zero.end()).size(), zero.size());
}

struct FailureCase {
    const char* name;
    std::int32_t earlierRequest; // 0: the slots start empty
    int failingSlot;             // 0-based
};

TEST_F(BigIntegerModule, AllocationFailureLeavesBuiltValuesForShutdown)
{
    const std::vector<FailureCase> cases = {
        {"first value, slots empty", 0, 0}, {"middle value, slots empty", 0, 8}, {"last value, slots empty", 0, 15},
        {"middle value, replacing", 10, 5}, {"last value, replacing", 10, 15},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        const int earlierBuilds = c.earlierRequest != 0 ? 16 : 0;
        // Counts on one digit allocation per value. For slot 5 with earlier values in place, the
        // 16 earlier builds come first, so the failing allocation is number 16 + 5 + 1 = 22.
        StartLog(earlierBuilds + c.failingSlot + 1);
        bool failed = false;
        Watched([&] {
            if (c.earlierRequest != 0) {
                SetDigitBase(c.earlierRequest);
            }
            try {
                SetDigitBase(1000000);
            } catch (const std::bad_alloc&) {
                failed = true;
            }
        });
        EXPECT_TRUE(failed);
        // The new base and width are in force although the call threw, so they do not vouch for
        // the slots.
        EXPECT_EQ(DigitBase(), 1000000);
        EXPECT_EQ(DigitWidth(), 6);

        int filled = 0;
        for (int i = 0; i < static_cast<int>(ScratchValueCount); ++i) {
            SCOPED_TRACE(testing::Message() << "slot " << i);
            const TInteger* value = ScratchValues()[static_cast<std::size_t>(i)].get();
            // Slots are replaced in ascending order, each emptied before its new value is built.
            // With slot 5 failing over base 10, slots 0 to 4 hold base 1000000, slot 5 is empty
            // and slots 6 to 15 keep base 10. That is 15 filled, matching 22 values built less 7
            // freed: six old ones and the unfinished one.
            if (i < c.failingSlot) {
                ASSERT_NE(value, nullptr);
                ExpectZeroWithBase(*value, 1000000);
            } else if (i == c.failingSlot || c.earlierRequest == 0) {
                EXPECT_EQ(value, nullptr);
            } else {
                ASSERT_NE(value, nullptr);
                ExpectZeroWithBase(*value, 10);
            }
            filled += value != nullptr ? 1 : 0;
        }
        // The value whose digits could not be allocated is gone as well.
        EXPECT_EQ(LiveValues(), filled);
        EXPECT_EQ(Log.ValuesBuilt - Log.ValuesFreed, filled);

        // Shutdown has to cope with a mix of new, old and empty slots, and the next case relies on
        // finding them all empty.
        Watched(BigIntegerModuleShutdown);
        EXPECT_EQ(Log.LiveCount, 0U);
        for (const auto& slot : ScratchValues()) {
            EXPECT_EQ(slot, nullptr);
        }
    }
}

// The load state can only be seen in a fresh process, so the test body runs
// in a newly started copy of this executable.
TEST(BigIntegerModuleDeathTest, ShutdownWithoutStartupChangesNothing)
{
    // This test does not use the fixture, whose SetUp would call the shutdown hook before the load
    // state could be checked.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const auto atLoad = [] {
                for (const auto& slot : ScratchValues()) {
                    if (slot != nullptr) {
                        return false;
                    }
                }
                // SetDigitBase pairs base 1000 with width 3, so a width of 0 tells the load state
                // apart from a base that was set.
                return DigitBase() == 1000 && DigitWidth() == 0;
            };
            if (!atLoad()) {
                std::fputs("module not in its load state\n", stderr);
                std::exit(1);
            }
            BigIntegerModuleShutdown();
            if (!atLoad()) {
                std::fputs("shut-down hook changed the load state\n", stderr);
                std::exit(2);
            }
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}

} // namespace
