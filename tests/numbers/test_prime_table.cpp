#include "numbers/prime_table.h"
#include "shared_prime_table.h"
#include "test_oracles.h"
#include "thread_count.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using tessaval::numbers::DividesByReciprocal;
using tessaval::numbers::DividesByReciprocal32;
using tessaval::numbers::DivisorReciprocal;
using tessaval::numbers::DivisorReciprocal32;
using tessaval::numbers::GlobalPrimes;
using tessaval::numbers::IntegerSquareRoot;
using tessaval::numbers::LargestInt64Prime;
using tessaval::numbers::MaxHelpers;
using tessaval::numbers::NumbersModuleShutdown;
using tessaval::numbers::NumbersModuleStartup;
using tessaval::numbers::ReciprocalCount;
using tessaval::numbers::ReciprocalLimit;
using tessaval::numbers::TPrimes;
using tessaval::numbers::TVectorPath;
using tessaval::numbers::VectorPathName;
using tessaval::numbers::VectorPaths;
using tessaval::numbers::VectorPathSupported;
using tessaval::numbers::VectorTrialLimit;

// Global allocation functions that count live blocks, can record the sizes
// requested, and can be told to fail one chosen allocation, so that the tests
// can see what construction allocates and releases, including when memory
// runs out part-way. The array forms and the sized delete forward here.
using tessaval::testing::IsPrime;
using tessaval::testing::SieveUpTo;
using tessaval::testing::ThreadsOfThisProcess;

namespace {

std::atomic<long> LiveBlocks{0};
std::atomic<long> AllocationsBeforeFailure{-1}; // -1: never fail

constexpr std::size_t MaxRecorded = 16;
std::atomic<bool> Recording{false};
std::array<std::size_t, MaxRecorded> RecordedSizes{};
std::atomic<std::size_t> RecordedCount{0};

} // namespace

void* operator new(std::size_t size)
{
    long left = AllocationsBeforeFailure.load();
    if (left == 0) {
        AllocationsBeforeFailure = -1;
        throw std::bad_alloc();
    }
    if (left > 0) {
        AllocationsBeforeFailure = left - 1;
    }
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    ++LiveBlocks;
    if (Recording) {
        const std::size_t n = RecordedCount++;
        if (n < MaxRecorded) {
            RecordedSizes[n] = size;
        }
    }
    return block;
}

void operator delete(void* block) noexcept
{
    if (block != nullptr) {
        --LiveBlocks;
        std::free(block);
    }
}

void operator delete(void* block, std::size_t) noexcept
{
    operator delete(block);
}

namespace {

constexpr std::int64_t Int64Min = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t Int64Max = std::numeric_limits<std::int64_t>::max();

// One table for the whole suite.
class PrimeTable : public tessaval::testing::SharedPrimeTable {};

TEST_F(PrimeTable, HasTheFiguresOfACompleteTable)
{
    EXPECT_EQ(Table->Count(), 78499);
    ASSERT_EQ(Table->Primes().size(), 78500U);
    EXPECT_EQ(Table->Primes().capacity(), 78500U) << "the spare capacity of the growth step was kept";

    struct Entry {
        std::int32_t index;
        std::int64_t value;
    };
    const Entry entries[] = {
        {0, -1},                        // not a prime
        {1, 2},          {5133, 49999}, // the last prime from the sieve
        {5134, 50021},                  // the first one found by extension
        {50001, 611957},                // where the list grows
        {78498, 999983}, {78499, 1000003},
    };
    for (const Entry& e : entries) {
        SCOPED_TRACE("entry " + std::to_string(e.index));
        EXPECT_EQ(Table->Primes()[e.index], e.value);
    }
}

TEST_F(PrimeTable, HoldsExactlyThePrimesUpTo1000003)
{
    const std::vector<bool> prime = SieveUpTo(1000003);
    std::vector<std::int64_t> expected = {-1};
    for (std::int64_t k = 2; k <= 1000003; ++k) {
        if (prime[k]) {
            expected.push_back(k);
        }
    }
    EXPECT_EQ(Table->Primes(), expected);
}

TEST_F(PrimeTable, LocatePrime)
{
    struct Case {
        std::int64_t value;
        bool found;
        std::int32_t index;
    };
    const Case cases[] = {
        {2, true, 1},
        {3, true, 2},
        {4, false, 3},
        {1, false, 1},
        {0, false, 1},
        {-1, false, 1},
        {Int64Min, false, 1},
        {49999, true, 5133},
        {50000, false, 5134},
        {1000002, false, 78499},
        {1000003, true, 78499},
        {1000004, false, 78500},
        {Int64Max, false, 78500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        std::int32_t index = -7;
        EXPECT_EQ(Table->LocatePrime(c.value, index), c.found);
        EXPECT_EQ(index, c.index);
    }
}

TEST_F(PrimeTable, LocatePrimeFindsEveryEntryAndPlacesTheValueAfterIt)
{
    const std::vector<std::int64_t>& list = Table->Primes();
    for (std::int32_t i = 1; i <= Table->Count(); ++i) {
        std::int32_t index = 0;
        ASSERT_TRUE(Table->LocatePrime(list[i], index)) << list[i];
        ASSERT_EQ(index, i) << list[i];
        const std::int64_t after = list[i] + 1;
        if (i < Table->Count() && list[i + 1] == after) {
            continue; // 2 and 3
        }
        ASSERT_FALSE(Table->LocatePrime(after, index)) << after;
        ASSERT_EQ(index, i + 1) << after;
    }
}

TEST_F(PrimeTable, TestPrime)
{
    struct Case {
        std::int64_t n;
        bool prime;
        const char* how;
    };
    const Case cases[] = {
        {Int64Min, false, "table search"},
        {-7, false, "table search"},
        {-1, false, "table search"},
        {0, false, "table search"},
        {1, false, "table search"},
        {2, true, "table search"},
        {3, true, "table search"},
        {49999, true, "table search"},
        {999983, true, "table search"},
        {1000003, true, "table search, the last prime"},
        {4, false, "table search"},
        {50001, false, "table search"},
        {1000001, false, "table search"},
        {1000004, false, "the first table prime divides it"},
        {1000005, false, "3 divides it"},
        {1000033, true, "trial division ends at 1009, the first table prime above the root"},
        {1000037, true, "trial division ends at 1009"},
        {4294967291, true, "the largest prime below 2^32"},
        {4294967297, false, "2^32 + 1 = 641 * 6700417, the first value past 32 bits"},
        {999966000289, false, "999983 squared, divided by a table prime"},
        {1000006000009, false, "1000003 squared, divided by the last prime"},
        {1000006000093, true, "root equals the last prime; every table prime tried, no wheel"},
        {1000008000001, true, "the largest prime whose root equals the last prime"},
        {1000008000029, true, "the wheel stops at 1000019, above the root 1000004"},
        {1000066001089, false, "1000033 squared: the wheel's divisor equals the root"},
        {1000070001221, false, "1000033 * 1000037: the wheel finds 1000033"},
        {Int64Max, false, "7 divides it"},
        {Int64Max - 2, false, "5 divides it"},
        {9223372036832294767, false, "1000033 * 9223067675599: the wheel near the top"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.n) + ": " + c.how);
        EXPECT_EQ(Table->TestPrime(c.n), c.prime);
    }
}

TEST_F(PrimeTable, TestPrimeAgreesWithASieveAcrossTheTableAndJustAboveIt)
{
    constexpr std::int64_t Limit = 1100000;
    const std::vector<bool> prime = SieveUpTo(Limit);
    for (std::int64_t n = -50; n <= Limit; ++n) {
        ASSERT_EQ(Table->TestPrime(n), n >= 0 && prime[n]) << n;
    }
}

TEST_F(PrimeTable, TestPrimeAgreesWithTrialDivisionWhereTheWheelTakesOver)
{
    // 1000004 * 1000004 = 1000008000016 is the first value the table alone
    // cannot decide.
    for (std::int64_t n = 1000008000016 - 600; n <= 1000008000016 + 600; ++n) {
        ASSERT_EQ(Table->TestPrime(n), IsPrime(n)) << n;
    }
}

TEST_F(PrimeTable, TheWheelTriesEveryResidueAndDivisorsEqualToTheRoot)
{
    // The first prime above the table in each residue class prime to 30.
    // Its square has the prime as root, so a divisor at offset 14 or 28 that
    // equals the root must still be tried; its product with the next prime
    // is found at the same wheel position with a larger root.
    struct Case {
        std::int64_t p;
        std::int64_t next;
        std::int32_t residue;
    };
    const Case cases[] = {
        {1000037, 1000039, 17}, {1000039, 1000081, 19}, {1000133, 1000151, 23}, {1000199, 1000211, 29},
        {1000081, 1000099, 1},  {1000117, 1000121, 7},  {1000121, 1000133, 11}, {1000033, 1000037, 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("residue " + std::to_string(c.residue) + ", divisor " + std::to_string(c.p));
        ASSERT_EQ(c.p % 30, c.residue);
        ASSERT_TRUE(IsPrime(c.p));
        ASSERT_EQ(Table->NextPrimeAbove(c.p), c.next);
        EXPECT_FALSE(Table->TestPrime(c.p * c.p));
        EXPECT_FALSE(Table->TestPrime(c.p * c.next));
        EXPECT_TRUE(Table->TestPrime(c.next));
    }
}

TEST_F(PrimeTable, TestPrimeOfTheLargestInt64PrimeRunsTheWheelToTheTopOfTheRange)
{
    // About 8 * 10^8 remainders: the one costly case, kept for the divisors
    // it forms next to the largest root.
    EXPECT_TRUE(Table->TestPrime(LargestInt64Prime));
}

TEST_F(PrimeTable, NextPrimeAbove)
{
    struct Case {
        std::int64_t n;
        std::int64_t next;
        const char* how;
    };
    const Case cases[] = {
        {Int64Min, 2, "from the table"},
        {-5, 2, "from the table"},
        {0, 2, "from the table"},
        {1, 2, "from the table"},
        {2, 3, "from the table"},
        {3, 5, "from the table"},
        {4, 5, "from the table"},
        {13, 17, "from the table"},
        {49999, 50021, "from the table"},
        {999983, 1000003, "from the table"},
        {1000001, 1000003, "from the table"},
        {1000002, 1000003, "from the table"},
        {1000003, 1000033, "equals the last prime: eleven candidates"},
        {1000033, 1000037, "a multiple of 3, then the answer"},
        {1000035, 1000037, "one candidate"},
        {1000036, 1000037, "one candidate"},
        {1000037, 1000039, "the first candidate"},
        {1000039, 1000081, "steps of 2 and 4 after 1000041 = 3 * 333347"},
        {1000000000000, 1000000000039, ""},
        {1000006000008, 1000006000093, "the answer's root equals the last prime"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.n) + ": " + c.how);
        EXPECT_EQ(Table->NextPrimeAbove(c.n), c.next);
    }
}

TEST_F(PrimeTable, NextPrimeAboveAgreesWithASieveFromBelowTheTableToPastIt)
{
    constexpr std::int64_t Limit = 1020000;
    const std::vector<bool> prime = SieveUpTo(Limit + 1000);
    std::int64_t next = Limit + 1;
    while (!prime[next]) {
        ++next;
    }
    for (std::int64_t n = Limit; n >= -20; --n) {
        ASSERT_EQ(Table->NextPrimeAbove(n), next) << n;
        if (n >= 0 && prime[n]) {
            next = n;
        }
    }
}

TEST_F(PrimeTable, NextPrimeAboveRefusesValuesWithNoPrimeAboveThem)
{
    const std::int64_t values[] = {LargestInt64Prime, LargestInt64Prime + 1, Int64Max};
    for (std::int64_t n : values) {
        SCOPED_TRACE(n);
        EXPECT_THROW(Table->NextPrimeAbove(n), std::out_of_range);
    }
}

TEST(IntegerSquareRoot, EdgesOfTheRange)
{
    struct Case {
        std::int64_t n;
        std::int64_t root;
    };
    const Case cases[] = {
        {Int64Min, 0},
        {-1, 0},
        {0, 0},
        {1, 1},
        {2, 1},
        {3, 1},
        {4, 2},
        {99, 9},
        {100, 10},
        {999999999999, 999999},
        {1000000000000, 1000000},
        {4503599761588224, 67108864},      // (2^26 + 1)^2 - 1
        {4503599761588225, 67108865},      // (2^26 + 1)^2
        {4611686018427387903, 2147483647}, // 2^62 - 1: rounds up to 2^62 as a double
        {4611686018427387904, 2147483648}, // 2^62
        {9223372030926249000, 3037000498}, // 3037000499^2 - 1: rounds up as a double
        {9223372030926249001, 3037000499}, // 3037000499^2
        {Int64Max, 3037000499},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(IntegerSquareRoot(c.n), c.root);
    }
}

TEST(IntegerSquareRoot, SquaresAndTheirNeighboursAcrossTheRange)
{
    // For roots spread over the whole range: k^2 - 1, k^2 and k^2 + 2k, the
    // last value whose root is still k.
    for (std::int64_t k = 1; k <= 3037000499; k += k / 7 + 1) {
        SCOPED_TRACE(k);
        const std::int64_t square = k * k;
        ASSERT_EQ(IntegerSquareRoot(square - 1), k - 1);
        ASSERT_EQ(IntegerSquareRoot(square), k);
        if (k < 3037000499) {
            ASSERT_EQ(IntegerSquareRoot(square + 2 * k), k);
        }
    }
    for (std::int64_t k = 3037000499 - 1000; k <= 3037000499; ++k) {
        SCOPED_TRACE(k);
        ASSERT_EQ(IntegerSquareRoot(k * k - 1), k - 1);
        ASSERT_EQ(IntegerSquareRoot(k * k), k);
    }
}

// The reciprocal trial must say what the remainder says, for every 32-bit
// value. Checked here at the values where an error in the reciprocal would
// show first: every multiple and its neighbours at the bottom and at the top
// of the range, and a spread of values in between.
TEST(DividesByReciprocal, AgreesWithTheRemainderAcrossThe32BitRange)
{
    EXPECT_EQ(ReciprocalCount, 172) << "the primes from 2 to 1021";
    std::vector<std::uint32_t> divisors;
    for (std::uint32_t d = 2; d < static_cast<std::uint32_t>(ReciprocalLimit) + 64; ++d) {
        divisors.push_back(d);
    }
    for (std::uint32_t d : {65521U, 65537U, 2147483647U, 4294967291U, 4294967295U}) {
        divisors.push_back(d);
    }
    constexpr std::uint32_t Top = std::numeric_limits<std::uint32_t>::max();
    std::uint32_t spread = 12345;
    for (const std::uint32_t d : divisors) {
        SCOPED_TRACE(d);
        const std::uint64_t c = DivisorReciprocal(d);
        std::vector<std::uint32_t> values = {0, 1, d - 1, d, d + 1, Top, Top - 1};
        const std::uint32_t topMultiple = Top / d * d;
        for (const std::uint32_t m : {d, 2 * d, 3 * d, topMultiple, topMultiple - d}) {
            values.insert(values.end(), {m - 1, m, m + 1});
        }
        for (int k = 0; k < 200; ++k) {
            spread = spread * 1664525U + 1013904223U; // a plain linear congruential walk
            values.push_back(spread);
            values.push_back(spread / d * d);
        }
        for (const std::uint32_t n : values) {
            ASSERT_EQ(DividesByReciprocal(n, c), n % d == 0) << n;
        }
    }
}

// The 32-bit reciprocals of the vector trials, for every value they are used
// on (every n below VectorTrialLimit) and each of the primes they stand for;
// and for every divisor below 1024 at the values where an error would show
// first, up to 2^21.
TEST(DividesByReciprocal32, AgreesWithTheRemainderWhereverTheVectorTrialsUseIt)
{
    const std::vector<bool> prime = SieveUpTo(ReciprocalLimit);
    for (std::uint32_t d = 2; d < static_cast<std::uint32_t>(ReciprocalLimit); ++d) {
        SCOPED_TRACE(d);
        const std::uint32_t c = DivisorReciprocal32(d);
        if (prime[d]) {
            std::uint32_t remainder = 0;
            for (std::uint32_t n = 0; n < static_cast<std::uint32_t>(VectorTrialLimit); ++n) {
                if (DividesByReciprocal32(n, c) != (remainder == 0)) {
                    FAIL() << n;
                }
                remainder = remainder + 1 == d ? 0 : remainder + 1;
            }
        }
        constexpr std::uint32_t Top = (1U << 21) - 1;
        const std::uint32_t topMultiple = Top / d * d;
        for (const std::uint32_t m : {d, 2 * d, 3 * d, topMultiple - d, topMultiple}) {
            for (const std::uint32_t n : {m - 1, m, m + 1}) {
                ASSERT_EQ(DividesByReciprocal32(n, c), n % d == 0) << n;
            }
        }
    }
}

// Every path builds the same table, with the same work, and decides every
// value from the table's end to past the vector trials' limit as a sieve does.
TEST(PrimeTablePaths, EveryPathBuildsTheSameTableAndDecidesAlike)
{
    constexpr std::int64_t Limit = VectorTrialLimit + 2000;
    const std::vector<bool> prime = SieveUpTo(Limit);
    std::vector<std::int64_t> expected = {-1};
    for (std::int64_t k = 2; k <= 1000003; ++k) {
        if (prime[k]) {
            expected.push_back(k);
        }
    }
    for (const TVectorPath path : VectorPaths) {
        SCOPED_TRACE(VectorPathName(path));
        if (!VectorPathSupported(path)) {
            continue;
        }
        const TPrimes table(path);
        EXPECT_EQ(table.TrialPath(), path);
        EXPECT_EQ(table.Primes(), expected);
        for (std::int64_t n = 1000003; n <= Limit; ++n) {
            ASSERT_EQ(table.TestPrime(n), prime[n]) << n;
        }
        EXPECT_EQ(table.NextPrimeAbove(1000003), 1000033);
    }
}

// However many helpers check the candidates, and however late they get a
// core, the table is the same: with every core kept busy, the extension
// catches up with helpers that are still at work and waits for them.
TEST(PrimeTableHelpers, EveryCountOfHelpersBuildsTheSameTableOnIdleAndOnBusyCores)
{
    const std::vector<bool> prime = SieveUpTo(1000003);
    std::vector<std::int64_t> expected = {-1};
    for (std::int64_t k = 2; k <= 1000003; ++k) {
        if (prime[k]) {
            expected.push_back(k);
        }
    }
    [[maybe_unused]] const int before = ThreadsOfThisProcess();
    for (const bool busy : {false, true}) {
        std::atomic<bool> done{false};
        std::vector<std::thread> spinners;
        if (busy) {
            for (unsigned k = 0; k < 2 * std::max(1U, std::thread::hardware_concurrency()); ++k) {
                spinners.emplace_back([&done] {
                    while (!done.load(std::memory_order_relaxed)) {}
                });
            }
        }
        for (const TVectorPath path : VectorPaths) {
            if (!VectorPathSupported(path)) {
                continue;
            }
            for (const int helpers : {0, 1, 3, MaxHelpers}) {
                SCOPED_TRACE(std::string(busy ? "busy cores, " : "") + VectorPathName(path) + ", "
                             + std::to_string(helpers) + " helpers");
                const TPrimes table(path, helpers);
                EXPECT_EQ(table.Primes(), expected);
#if !defined(_WIN32)
                // Windows adds worker threads of its own to a process that
                // has started threads, so the count says nothing there; the
                // helpers' own test checks that none outlives its owner.
                EXPECT_EQ(ThreadsOfThisProcess(), before + static_cast<int>(spinners.size()))
                    << "a helper outlived the construction";
#endif
            }
        }
        done = true;
        for (std::thread& spinner : spinners) {
            spinner.join();
        }
    }
}

TEST_F(PrimeTable, TestPrimeAgreesWithTrialDivisionAtTheTopOf32Bits)
{
    // Trial division by reciprocals below 2^32, by 64-bit remainders above.
    constexpr std::int64_t Top = std::numeric_limits<std::uint32_t>::max();
    for (std::int64_t n = Top - 400; n <= Top + 400; ++n) {
        ASSERT_EQ(Table->TestPrime(n), IsPrime(n)) << n;
    }
    // Around 1021 * 1021, where the trials first need primes past the
    // reciprocals, and around the squares just below and above it.
    for (const std::int64_t root : {1019, 1021, 1031}) {
        for (std::int64_t n = root * root - 50; n <= root * root + 50; ++n) {
            ASSERT_EQ(Table->TestPrime(n), IsPrime(n)) << n;
        }
    }
}

// The hook tests restore the module's state, since all tests may share one
// process when the binary is run directly.
TEST(NumbersModule, ShutdownWithoutStartupDoesNothing)
{
    ASSERT_EQ(GlobalPrimes, nullptr);
    const long before = LiveBlocks;
    NumbersModuleShutdown();
    EXPECT_EQ(GlobalPrimes, nullptr);
    EXPECT_EQ(LiveBlocks.load(), before);
}

TEST(NumbersModule, StartupBuildsTheTableAndShutdownDestroysIt)
{
    ASSERT_EQ(GlobalPrimes, nullptr);
    const long before = LiveBlocks;
    NumbersModuleStartup();
    ASSERT_NE(GlobalPrimes, nullptr);
    EXPECT_EQ(GlobalPrimes->Count(), 78499);
    EXPECT_EQ(GlobalPrimes->Primes().back(), 1000003);
    EXPECT_EQ(LiveBlocks.load(), before + 2) << "the object and its list, nothing else";

    NumbersModuleShutdown();
    EXPECT_EQ(GlobalPrimes, nullptr);
    EXPECT_EQ(LiveBlocks.load(), before);
}

TEST(NumbersModule, ConstructionAllocatesTheSieveTheListOneGrowthAndTheTrimmedList)
{
    const long before = LiveBlocks;
    RecordedCount = 0;
    Recording = true;
    {
        const TPrimes primes;
        Recording = false;
        EXPECT_EQ(LiveBlocks.load(), before + 1) << "only the final list may remain";
    }
    EXPECT_EQ(LiveBlocks.load(), before);

    ASSERT_EQ(RecordedCount.load(), 4U);
    EXPECT_EQ(RecordedSizes[0], 50001 * sizeof(std::int32_t)) << "the sieve";
    EXPECT_EQ(RecordedSizes[1], 50001 * sizeof(std::int64_t)) << "the first list";
    EXPECT_EQ(RecordedSizes[2], 100001 * sizeof(std::int64_t)) << "the list grown once, by SieveSize entries";
    EXPECT_EQ(RecordedSizes[3], 78500 * sizeof(std::int64_t)) << "the trimmed list";
}

TEST(NumbersModule, StartupThatRunsOutOfMemoryLeavesNothingBehind)
{
    ASSERT_EQ(GlobalPrimes, nullptr);
    // Fail the first, second, ... allocation of the start-up hook in turn
    // until it gets through: the object itself, the sieve, the list, its
    // growth and the trimmed copy.
    long failures = 0;
    for (long k = 0;; ++k) {
        SCOPED_TRACE("failing allocation " + std::to_string(k));
        ASSERT_LT(k, 20) << "the start-up hook keeps failing";
        const long before = LiveBlocks;
        const int threadsBefore = ThreadsOfThisProcess();
        bool outOfMemory = false;
        AllocationsBeforeFailure = k;
        try {
            NumbersModuleStartup();
        } catch (const std::bad_alloc&) {
            outOfMemory = true;
        }
        AllocationsBeforeFailure = -1;
        if (!outOfMemory) {
            ASSERT_NE(GlobalPrimes, nullptr);
            break;
        }
        ++failures;
        EXPECT_EQ(GlobalPrimes, nullptr);
        EXPECT_EQ(LiveBlocks.load(), before) << "a block was not released";
        EXPECT_EQ(ThreadsOfThisProcess(), threadsBefore) << "a helper outlived the failed construction";

        NumbersModuleShutdown();
        EXPECT_EQ(GlobalPrimes, nullptr);
    }
    EXPECT_EQ(failures, 5);
    EXPECT_EQ(GlobalPrimes->Count(), 78499);
    NumbersModuleShutdown();
    EXPECT_EQ(GlobalPrimes, nullptr);
}

} // namespace
