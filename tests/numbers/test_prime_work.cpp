// The work the prime table does, read from the counters of the library's test
// build. The results alone cannot show a table that is built with more work or
// a larger peak than its algorithm fixes; these figures do.

#include "numbers/prime_table.h"
#include "shared_prime_table.h"
#include "test_oracles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using tessaval::numbers::MaxHelpers;
using tessaval::numbers::PrimeWork;
using tessaval::numbers::ResetPrimeWork;
using tessaval::numbers::SieveSize;
using tessaval::numbers::TPrimes;
using tessaval::numbers::TVectorPath;
using tessaval::numbers::VectorPathName;
using tessaval::numbers::VectorPaths;
using tessaval::numbers::VectorPathSupported;

using tessaval::testing::SieveUpTo;

namespace {

// What construction counts, on whichever path it ran.
void ExpectTheWorkOfConstruction(const TPrimes& primes, std::int64_t strikes)
{
    EXPECT_EQ(PrimeWork.SieveStrikes, strikes) << "the sieve strikes from 2p";
    EXPECT_EQ(PrimeWork.NextPrimeAboveCalls, 73366) << "one call per prime from 50021 to 1000003";
    EXPECT_EQ(PrimeWork.NextPrimeAboveCalls, primes.Count() - 5133);
    EXPECT_EQ(PrimeWork.TestPrimeCalls, 382570) << "the candidates, multiples of 3 skipped";
    EXPECT_EQ(PrimeWork.Remainders, 13122638) << "trial divisions and tests for 3";

    // One growth, by SieveSize entries, when the list is full: the peak of
    // the list is 100001 entries.
    EXPECT_EQ(PrimeWork.Growths, 1);
    EXPECT_EQ(PrimeWork.FirstGrowth.PrimeCount, 50001);
    EXPECT_EQ(PrimeWork.FirstGrowth.SizeBefore, 50001U);
    EXPECT_EQ(PrimeWork.FirstGrowth.SizeAfter, 100001U);
    EXPECT_EQ(PrimeWork.FirstGrowth.CapacityAfter, 100001U) << "the growth allocated more than it needs";
}

TEST(PrimeWork, ConstructionDoesExactlyTheWorkOfItsAlgorithm)
{
    // The sieve strikes 2p, 3p, ... up to SieveSize + 1 for every prime p: no
    // more, no fewer.
    const std::int64_t sieveTop = SieveSize + 1;
    const std::vector<bool> prime = SieveUpTo(sieveTop);
    std::int64_t strikes = 0;
    for (std::int64_t p = 2; p <= sieveTop; ++p) {
        if (prime[p]) {
            strikes += sieveTop / p - 1;
        }
    }

    for (const TVectorPath path : VectorPaths) {
        SCOPED_TRACE(VectorPathName(path));
        if (!VectorPathSupported(path)) {
            continue;
        }
        // The helpers' work is counted on their own threads and added to
        // the constructing thread's.
        for (const int helpers : {0, 1, MaxHelpers}) {
            SCOPED_TRACE(std::to_string(helpers) + " helpers");
            ResetPrimeWork();
            const TPrimes primes(path, helpers);
            ASSERT_EQ(primes.Count(), 78499);
            ExpectTheWorkOfConstruction(primes, strikes);
        }
        const TPrimes primes(path);

        // A vector trial counts the divisors it tried in order, up to the one
        // that decided.
        struct Case {
            std::int64_t n;
            std::int64_t remainders;
            const char* how;
        };
        for (const Case c :
             {Case{1000033, 169, "a prime: up to 1009, the first prime above the root"},
              Case{1000035, 2, "3 divides it"}, Case{1019 * 1019, 171, "1019, the 171st prime, divides it"},
              Case{1042439, 172, "the largest prime below the limit: up to 1021, the last lane"}}) {
            SCOPED_TRACE(std::to_string(c.n) + ": " + c.how);
            ResetPrimeWork();
            EXPECT_EQ(primes.TestPrime(c.n), c.remainders != 2 && c.n != 1019 * 1019);
            EXPECT_EQ(PrimeWork.Remainders, c.remainders);
        }
    }
}

// One table for the cases below; construction is left out of their counts.
class PrimeWorkOfQueries : public tessaval::testing::SharedPrimeTable {};

TEST_F(PrimeWorkOfQueries, TestPrimeTriesEachDivisorOnce)
{
    struct Case {
        std::int64_t n;
        std::int64_t remainders;
        const char* how;
    };
    const Case cases[] = {
        {1000003, 0, "table search"},
        {1000004, 1, "2 divides it"},
        {1000005, 2, "3 divides it"},
        {1000033, 169, "up to 1009, the 169th table prime and the first above the root"},
        {1000006000093, 78499, "every table prime, no wheel"},
        {1000008000029, 78499 + 3, "the wheel tries 1000007, 1000009, 1000013 and stops at 1000019"},
        {1000066001089, 78499 + 8, "the wheel's eighth divisor, 1000033, equals the root and divides it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.n) + ": " + c.how);
        ResetPrimeWork();
        Table->TestPrime(c.n);
        EXPECT_EQ(PrimeWork.TestPrimeCalls, 1);
        EXPECT_EQ(PrimeWork.Remainders, c.remainders);
    }
}

TEST_F(PrimeWorkOfQueries, NextPrimeAboveTestsTheNumbersPrimeToSixAndOneMultipleOfThree)
{
    struct Case {
        std::int64_t n;
        std::int64_t candidates;
        const char* how;
    };
    const Case cases[] = {
        {999983, 0, "from the table"},
        {1000003, 11, "1000005 is a multiple of 3, then steps of 2 and 4 up to 1000033"},
        {1000033, 2, "1000035, a multiple of 3, then 1000037"},
        {1000035, 1, "1000037"},
        {1000039, 15, "1000041 (3 * 333347), then steps of 2 and 4 up to 1000081"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.n) + ": " + c.how);
        ResetPrimeWork();
        Table->NextPrimeAbove(c.n);
        EXPECT_EQ(PrimeWork.NextPrimeAboveCalls, 1);
        EXPECT_EQ(PrimeWork.TestPrimeCalls, c.candidates);
    }
}

} // namespace
