#pragma once

#include "numbers/helper_threads.h"
#include "numbers/vector_path.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace tessaval::numbers {

// The sieve covers the numbers 2 to SieveSize + 1; the list starts with
// SieveSize + 1 entries and grows by SieveSize entries at a time while it is
// built.
inline constexpr std::int32_t SieveSize = 50000;

// The list is extended until its last prime exceeds the integer square root
// of this value, 1000000; table primes alone then decide every value below
// 1000004 * 1000004.
inline constexpr std::int64_t TableTestLimit = 1'000'000'000'000;

// The largest prime that fits in a signed 64-bit integer. No prime above it
// is representable, so NextPrimeAbove refuses values from here on.
inline constexpr std::int64_t LargestInt64Prime = 9'223'372'036'854'775'783;

// Trial division of values that fit in 32 bits tries the table primes below
// this limit through precomputed reciprocals rather than by dividing. Every
// candidate that construction tests has a root of at most 1000, so its trial
// division ends at 1009 at the latest, all of it through reciprocals.
inline constexpr std::int32_t ReciprocalLimit = 1024;

// The number of primes below ReciprocalLimit: 172, from 2 to 1021.
inline constexpr std::int32_t ReciprocalCount = [] {
    std::int32_t count = 0;
    for (std::int32_t n = 2; n < ReciprocalLimit; ++n) {
        bool prime = true;
        for (std::int32_t d = 2; d * d <= n; ++d) {
            prime = prime && n % d != 0;
        }
        count += prime ? 1 : 0;
    }
    return count;
}();

// Whether d divides n, for every n below 2^32 and every d from 2 to 2^32 - 1,
// given c = DivisorReciprocal(d): c is the 64-bit fixed-point reciprocal
// ceil(2^64 / d), n * c taken modulo 2^64 is the fractional part of n / d in
// the same fixed point, rounded up, and it is below c exactly when d divides
// n (Lemire, Kaser and Kurz, "Faster remainder by direct computation", 2019).
constexpr std::uint64_t DivisorReciprocal(std::uint32_t d)
{
    return UINT64_C(0xFFFFFFFFFFFFFFFF) / d + 1;
}

constexpr bool DividesByReciprocal(std::uint32_t n, std::uint64_t reciprocal)
{
    return static_cast<std::uint64_t>(n) * reciprocal <= reciprocal - 1;
}

// The trials of every n above the last prime and below VectorTrialLimit,
// 1021 * 1021, try only the primes below ReciprocalLimit: they end at the
// first prime above its root at the latest, which is among those primes. On
// x86-64 they try several lanes at once through 32-bit reciprocals: four with
// the baseline's SSE2, eight with AVX2, sixteen with AVX-512; elsewhere one
// prime at a time through the 64-bit reciprocals.
inline constexpr std::int64_t VectorTrialLimit = 1021 * 1021;

// Whether d divides n, for every n below 2^21 and every d from 2 to 1023,
// given c = DivisorReciprocal32(d) = ceil(2^32 / d): n * c taken modulo 2^32
// is below c exactly when d divides n. The same method with 32 bits of
// fixed point, which is exact while 32 >= 21 + 10 (the bits of n and of d).
constexpr std::uint32_t DivisorReciprocal32(std::uint32_t d)
{
    return UINT32_C(0xFFFFFFFF) / d + 1;
}

constexpr bool DividesByReciprocal32(std::uint32_t n, std::uint32_t reciprocal)
{
    return static_cast<std::uint32_t>(n * reciprocal) < reciprocal;
}

// The largest integer whose square does not exceed n, exact over the whole
// non-negative signed 64-bit range (the root of 9223372036854775807 is
// 3037000499). A negative n gives 0.
std::int64_t IntegerSquareRoot(std::int64_t n);

// A table of every prime up to 1000000 and the first prime above it, and the
// questions it answers about signed 64-bit integers. Values above the table
// are decided by trial division, first by the table's primes, then by a wheel
// of the divisors prime to 30.
//
// Once constructed the object never changes; every operation only reads it.

class TPrimes {
public:
    // Sieves the primes up to 50001, then extends the list one prime at a
    // time with NextPrimeAbove until it holds 1000003. Throws std::bad_alloc
    // when memory runs out; nothing is left allocated then. The table's
    // trial divisions take the widest vector path this machine has, and
    // DefaultHelpers() threads check candidates beside the caller's.
    TPrimes();
    // The same with the trial divisions on the given path, which must be
    // supported (std::invalid_argument otherwise). Every path builds the
    // same table and gives the same answers with the same work counted.
    explicit TPrimes(TVectorPath path);
    // The same with up to `helpers` threads (at most MaxHelpers) checking,
    // ahead of the extension, the candidates it will test, while the calling
    // thread extends the list one prime at a time with their verdicts. Each
    // candidate is still tried once, with the same remainders. The helpers
    // have ended when the constructor returns or throws; where one cannot be
    // started, the calling thread checks what it would have. Every count of
    // helpers builds the same table with the same work counted.
    TPrimes(TVectorPath path, int helpers);
    virtual ~TPrimes();

    TPrimes(const TPrimes&) = delete;
    TPrimes& operator=(const TPrimes&) = delete;

    // Entry 0 holds -1; entries 1 to Count() hold the primes in increasing
    // order. The list has exactly Count() + 1 entries.
    const std::vector<std::int64_t>& Primes() const { return PrimeList; }

    // The number of primes in the list, also the index of the largest one.
    std::int32_t Count() const { return PrimeCount; }

    // The path the trial divisions take.
    TVectorPath TrialPath() const { return Path; }

    // Binary search of entries 1 to Count(). When value is in the list,
    // returns true with index at its entry. Otherwise returns false with index
    // at the first entry greater than value: 1 for every value below 2,
    // Count() + 1 for every value above the last prime.
    bool LocatePrime(std::int64_t value, std::int32_t& index) const;

    // True exactly when n is prime; zero, one and negative values are not.
    // Values above the last prime cost one remainder per table prime up to
    // the first one above the root, then eight per 30 numbers of the wheel up
    // to the root: about 8 * 10^8 near the top of the range.
    bool TestPrime(std::int64_t n) const;

    // The smallest prime greater than n; 2 for every n below 2. Throws
    // std::out_of_range when n >= LargestInt64Prime, since no such prime fits.
    std::int64_t NextPrimeAbove(std::int64_t n) const;

    // The helpers a table takes by default: one fewer than the cores this
    // process may run on, at most MaxHelpers; none on a single core.
    static int DefaultHelpers();

private:
    std::int64_t LastPrime() const { return PrimeList[PrimeCount]; }

    // NextPrimeAbove with the candidates decided by isPrime(c) in place of
    // TestPrime(c); construction passes the verdicts its checks found.
    template <typename TIsPrime>
    std::int64_t NextPrimeAbove(std::int64_t n, const TIsPrime& isPrime) const;

    // TestPrime's trials of an n above the sieve's primes and below
    // VectorTrialLimit, on the table's path. It reads only what the sieve
    // fixed (the reciprocals and squares of the primes below
    // ReciprocalLimit), never the list, so that helpers may run it while the
    // list grows.
    bool CheckCandidate(std::uint32_t n) const;

    // Construction's checks of the candidates ahead of the extension.
    struct TChecks;

    std::vector<std::int64_t> PrimeList;
    std::int32_t PrimeCount = 0;

    // Entry k - 1 is DivisorReciprocal(PrimeList[k]) for the table primes
    // below ReciprocalLimit, set as soon as the sieve has found them.
    std::array<std::uint64_t, ReciprocalCount> Reciprocals{};

    // The same primes for the vector trials, lane k holding PrimeList[k + 1]:
    // its DivisorReciprocal32 and its square. The lanes past ReciprocalCount,
    // up to a whole number of 64-byte vectors, are never reached. Not
    // aligned beyond the object's own alignment, so that the table is
    // allocated as any object is.
    static constexpr std::size_t VectorTrialLanes = (ReciprocalCount + 31) / 32 * 32;
    struct TVectorTrials {
        std::array<std::uint32_t, VectorTrialLanes> Reciprocal;
        std::array<std::int32_t, VectorTrialLanes> Square;
    };
    TVectorPath Path;
    TVectorTrials VectorTrials{};
};

#ifdef TESSAVAL_PRIME_COUNTERS
// Work counters, compiled only into the test build of this library (the
// definition TESSAVAL_PRIME_COUNTERS); the release build has no trace of
// them. Every TPrimes operation adds to the counters of the thread it runs
// on, construction included, whose helpers' counts are added to the
// constructing thread's once they have ended; reset them with ResetPrimeWork
// before the work to be measured.
struct TListGrowth {
    std::int32_t PrimeCount = 0; // when the list grew
    std::size_t SizeBefore = 0;
    std::size_t SizeAfter = 0;
    std::size_t CapacityAfter = 0;
};

struct TPrimeWork {
    std::int64_t SieveStrikes = 0; // entries set to 0 by the sieve
    std::int64_t NextPrimeAboveCalls = 0;
    std::int64_t TestPrimeCalls = 0;
    std::int64_t Remainders = 0; // divisors tried: table primes, the wheel, the tests for 3
    std::int32_t Growths = 0;
    TListGrowth FirstGrowth; // the first time the list grew
};

extern thread_local TPrimeWork PrimeWork;

void ResetPrimeWork();
#endif

// The module's table: empty until NumbersModuleStartup has built it.
extern std::unique_ptr<TPrimes> GlobalPrimes;

// Builds the table into GlobalPrimes. If construction fails, the failure
// propagates and GlobalPrimes stays empty.
void NumbersModuleStartup();

// Destroys the table through GlobalPrimes; does nothing when it is empty.
void NumbersModuleShutdown();

} // namespace tessaval::numbers
