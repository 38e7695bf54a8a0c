#include "numbers/prime_table.h"

#include <bit>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

// Overflow. No accepted input makes a signed 64-bit operation overflow:
// - NextPrimeAbove refuses n >= LargestInt64Prime. For any smaller n the
//   smallest prime above n is at most LargestInt64Prime, and the candidates
//   step through every number prime to 6 above n in increasing order, so no
//   candidate (nor the step past a rejected one) ever exceeds that answer.
// - In TestPrime the root of a positive value is at most 3037000499. The
//   wheel starts only when the last prime is below the root, so its first
//   turn w is at most root + 1. It compares the divisors at offsets 14 and 28
//   with the root before trying them, so a later turn w starts only when
//   w - 2 (the previous turn's offset 28) did not exceed the root. Every
//   divisor formed is thus at most root + 16 <= 3037000515, far inside the
//   range.

// The vector trials are built into this file for their own instructions
// (numbers/vector_instructions.h).
#include "numbers/vector_instructions.h"

namespace tessaval::numbers {

std::unique_ptr<TPrimes> GlobalPrimes;

// The work counters of the test build. TESSAVAL_COUNT adds one to a counter;
// TESSAVAL_REMAINDER(a, b) is a % b where b is tried as a divisor of the
// number under test, and counts it; TESSAVAL_DIVIDES_BY_RECIPROCAL(n, c) is
// the same trial made through the divisor's reciprocal c, counted the same
// way; TESSAVAL_COUNT_REMAINDERS(k) counts the k divisors that a vector
// trial tried in order up to its answer. The remainders that only place a start (the parity of n in
// NextPrimeAbove, the wheel's first turn) are plain % and not counted.
// Without TESSAVAL_PRIME_COUNTERS they leave exactly the plain code, so the
// release build compiles to what it would without them.
#ifdef TESSAVAL_PRIME_COUNTERS
TPrimeWork PrimeWork;

void ResetPrimeWork()
{
    PrimeWork = TPrimeWork{};
}

#define TESSAVAL_COUNT(counter) (++PrimeWork.counter)
#define TESSAVAL_COUNT_REMAINDERS(k) (PrimeWork.Remainders += (k))
#define TESSAVAL_REMAINDER(a, b) (++PrimeWork.Remainders, (a) % (b))
#define TESSAVAL_DIVIDES_BY_RECIPROCAL(n, c) (++PrimeWork.Remainders, DividesByReciprocal(n, c))
#else
#define TESSAVAL_COUNT(counter) static_cast<void>(0)
#define TESSAVAL_COUNT_REMAINDERS(k) static_cast<void>(k)
#define TESSAVAL_REMAINDER(a, b) ((a) % (b))
#define TESSAVAL_DIVIDES_BY_RECIPROCAL(n, c) DividesByReciprocal(n, c)
#endif

namespace {

// Records a growth of the list in the test build; does nothing otherwise.
void NoteGrowth([[maybe_unused]] std::int32_t primeCount, [[maybe_unused]] std::size_t sizeBefore,
                [[maybe_unused]] const std::vector<std::int64_t>& list)
{
#ifdef TESSAVAL_PRIME_COUNTERS
    if (PrimeWork.Growths++ == 0) {
        PrimeWork.FirstGrowth = {primeCount, sizeBefore, list.size(), list.capacity()};
    }
#endif
}

// The root of the largest signed 64-bit value; its square still fits.
constexpr std::int64_t MaxRoot = 3'037'000'499;

enum class TTrialResult { Composite, Prime, TableExhausted };

// Tries primes[1..count] as divisors of n in increasing order, each one before
// it is compared with root.
TTrialResult TrialDivide(std::uint64_t n, const std::int64_t* primes, std::int32_t count, std::int64_t root)
{
    for (std::int32_t i = 1; i <= count; ++i) {
        const std::int64_t p = primes[i];
        if (TESSAVAL_REMAINDER(n, static_cast<std::uint64_t>(p)) == 0) {
            return TTrialResult::Composite;
        }
        if (p > root) {
            return TTrialResult::Prime;
        }
    }
    return TTrialResult::TableExhausted;
}

// The same trials for an n that fits in 32 bits, at a fraction of the cost:
// the primes below ReciprocalLimit are tried through their reciprocals, the
// others by 32-bit division. A prime exceeds the root of n exactly when its
// square exceeds n, which spares computing the root.
TTrialResult TrialDivide32(std::uint32_t n, const std::int64_t* primes, const std::uint64_t* reciprocals,
                           std::int32_t count)
{
    const std::int64_t value = n;
    const std::int32_t withReciprocals = count < ReciprocalCount ? count : ReciprocalCount;
    std::int32_t i = 1;
    if (withReciprocals == ReciprocalCount && primes[ReciprocalCount] * primes[ReciprocalCount] > value) {
        // The trials end among the primes with reciprocals, at the first one
        // above the root at the latest: the end of the range needs no watch.
        for (;; i += 2) {
            if (TESSAVAL_DIVIDES_BY_RECIPROCAL(n, reciprocals[i - 1])) {
                return TTrialResult::Composite;
            }
            if (primes[i] * primes[i] > value) {
                return TTrialResult::Prime;
            }
            if (TESSAVAL_DIVIDES_BY_RECIPROCAL(n, reciprocals[i])) {
                return TTrialResult::Composite;
            }
            if (primes[i + 1] * primes[i + 1] > value) {
                return TTrialResult::Prime;
            }
        }
    }
    for (; i <= withReciprocals; ++i) {
        if (TESSAVAL_DIVIDES_BY_RECIPROCAL(n, reciprocals[i - 1])) {
            return TTrialResult::Composite;
        }
        if (primes[i] * primes[i] > value) {
            return TTrialResult::Prime;
        }
    }
    for (; i <= count; ++i) {
        const std::int64_t p = primes[i];
        if (TESSAVAL_REMAINDER(n, static_cast<std::uint32_t>(p)) == 0) {
            return TTrialResult::Composite;
        }
        if (p * p > value) {
            return TTrialResult::Prime;
        }
    }
    return TTrialResult::TableExhausted;
}

// The outcome of a vector trial and the number of divisors it tried in order
// up to it, the one that decided included.
struct TVectorTrial {
    bool Prime;
    std::int32_t Tried;
};

// The answer at the first lane, in the table's order, where the prime
// divides n or exceeds its root; a prime that divides n decides before it is
// compared with the root, as in the plain trials.
inline TVectorTrial DecideAt(std::size_t firstLane, std::uint32_t divides, std::uint32_t events)
{
    const auto lane = static_cast<std::size_t>(std::countr_zero(events));
    return {((divides >> lane) & 1U) == 0, static_cast<std::int32_t>(firstLane + lane + 1)};
}

#if TESSAVAL_X86_PATHS

// The low 32 bits of n times each lane of c: SSE2 multiplies only the even
// lanes, into 64 bits, so the odd lanes are shifted down and multiplied apart.
inline __m128i MultiplyLow(__m128i n, __m128i c)
{
    const __m128i even = _mm_mul_epu32(n, c);
    const __m128i odd = _mm_mul_epu32(n, _mm_srli_epi64(c, 32));
    return _mm_unpacklo_epi32(_mm_shuffle_epi32(even, _MM_SHUFFLE(0, 0, 2, 0)),
                              _mm_shuffle_epi32(odd, _MM_SHUFFLE(0, 0, 2, 0)));
}

// Four primes to a vector, two vectors to a step, on the instructions every
// x86-64 processor has; compared as in the AVX2 trials below.
TVectorTrial VectorTrialBaseline(std::uint32_t n, const std::uint32_t* reciprocals, const std::int32_t* squares)
{
    const __m128i value = _mm_set1_epi32(static_cast<int>(n));
    const __m128i sign = _mm_set1_epi32(static_cast<int>(0x80000000U));
    for (std::size_t i = 0;; i += 8) {
        std::uint32_t divides = 0;
        std::uint32_t events = 0;
        for (std::size_t half = 0; half < 8; half += 4) {
            const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(reciprocals + i + half));
            const __m128i fraction = MultiplyLow(value, c);
            const __m128i d = _mm_cmpgt_epi32(_mm_xor_si128(c, sign), _mm_xor_si128(fraction, sign));
            const __m128i above =
                _mm_cmpgt_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(squares + i + half)), value);
            divides |= static_cast<std::uint32_t>(_mm_movemask_ps(_mm_castsi128_ps(d))) << half;
            events |= static_cast<std::uint32_t>(_mm_movemask_ps(_mm_castsi128_ps(_mm_or_si128(d, above)))) << half;
        }
        if (events != 0) {
            return DecideAt(i, divides, events);
        }
    }
}

// Eight primes to a step. n and the squares are below 2^31, so the signed
// comparison orders them; the reciprocals' products are compared unsigned, by
// turning the sign bit over on both sides.
[[gnu::target("avx2")]] TVectorTrial VectorTrialAvx2(std::uint32_t n, const std::uint32_t* reciprocals,
                                                     const std::int32_t* squares)
{
    const __m256i value = _mm256_set1_epi32(static_cast<int>(n));
    const __m256i sign = _mm256_set1_epi32(static_cast<int>(0x80000000U));
    for (std::size_t i = 0;; i += 8) {
        const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(reciprocals + i));
        const __m256i fraction = _mm256_mullo_epi32(value, c);
        const __m256i divides = _mm256_cmpgt_epi32(_mm256_xor_si256(c, sign), _mm256_xor_si256(fraction, sign));
        const __m256i above =
            _mm256_cmpgt_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(squares + i)), value);
        const auto events =
            static_cast<std::uint32_t>(_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_or_si256(divides, above))));
        if (events != 0) {
            return DecideAt(i, static_cast<std::uint32_t>(_mm256_movemask_ps(_mm256_castsi256_ps(divides))), events);
        }
    }
}

// Sixteen primes to a vector, two vectors to a step.
[[gnu::target("avx512f")]] TVectorTrial VectorTrialAvx512(std::uint32_t n, const std::uint32_t* reciprocals,
                                                          const std::int32_t* squares)
{
    const __m512i value = _mm512_set1_epi32(static_cast<int>(n));
    for (std::size_t i = 0;; i += 32) {
        const __m512i c0 = _mm512_loadu_si512(reciprocals + i);
        const __m512i c1 = _mm512_loadu_si512(reciprocals + i + 16);
        const auto divides =
            static_cast<std::uint32_t>(_mm512_cmplt_epu32_mask(_mm512_mullo_epi32(value, c0), c0)
                                       | _mm512_cmplt_epu32_mask(_mm512_mullo_epi32(value, c1), c1) << 16);
        const auto above =
            static_cast<std::uint32_t>(_mm512_cmpgt_epi32_mask(_mm512_loadu_si512(squares + i), value)
                                       | _mm512_cmpgt_epi32_mask(_mm512_loadu_si512(squares + i + 16), value) << 16);
        const std::uint32_t events = divides | above;
        if (events != 0) {
            return DecideAt(i, divides, events);
        }
    }
}

#endif

} // namespace

std::int64_t IntegerSquareRoot(std::int64_t n)
{
    if (n <= 0) {
        return 0;
    }
    // The floating estimate is off by at most one or two near the top of the
    // range, where n loses bits on conversion; correct it with products that
    // cannot overflow, since the root never exceeds MaxRoot.
    std::int64_t root = static_cast<std::int64_t>(std::sqrt(static_cast<double>(n)));
    if (root > MaxRoot) {
        root = MaxRoot;
    }
    while (root * root > n) {
        --root;
    }
    while (root < MaxRoot && (root + 1) * (root + 1) <= n) {
        ++root;
    }
    return root;
}

TPrimes::TPrimes()
    : TPrimes(BestVectorPath())
{
}

TPrimes::TPrimes(TVectorPath path)
    : Path(path)
{
    if (!VectorPathSupported(path)) {
        throw std::invalid_argument(std::string("this processor cannot run the prime table's ") + VectorPathName(path)
                                    + " path");
    }
    // Entry k stands for the number k + 1; entry 0 is never read.
    std::vector<std::int32_t> sieve(SieveSize + 1);
    for (std::int32_t k = 1; k <= SieveSize; ++k) {
        sieve[k] = k + 1;
    }
    for (std::int32_t k = 1; k <= SieveSize / 2; ++k) {
        const std::int32_t p = sieve[k];
        if (p > 0) {
            for (std::int32_t j = k + p; j <= SieveSize; j += p) {
                TESSAVAL_COUNT(SieveStrikes);
                sieve[j] = 0;
            }
        }
    }

    PrimeList.assign(SieveSize + 1, 0);
    PrimeList[0] = -1;
    PrimeCount = 0;
    for (std::int32_t k = 1; k <= SieveSize; ++k) {
        if (sieve[k] > 0) {
            ++PrimeCount;
            PrimeList[PrimeCount] = sieve[k];
        }
    }
    // The sieve's primes include every prime below ReciprocalLimit.
    for (std::int32_t k = 0; k < ReciprocalCount; ++k) {
        Reciprocals[k] = DivisorReciprocal(static_cast<std::uint32_t>(PrimeList[k + 1]));
        const auto p = static_cast<std::int32_t>(PrimeList[k + 1]);
        VectorTrials.Reciprocal[k] = DivisorReciprocal32(static_cast<std::uint32_t>(p));
        VectorTrials.Square[k] = p * p;
    }

    // Every candidate from here on is at most 1000003, with a root of at most
    // 1000, and the list already holds every prime up to 49999: each new
    // prime is decided by table primes alone.
    const std::int64_t bound = IntegerSquareRoot(TableTestLimit);
    while (LastPrime() <= bound) {
        const std::int64_t p = NextPrimeAbove(LastPrime());
        ++PrimeCount;
        if (static_cast<std::int64_t>(PrimeList.size()) <= PrimeCount) {
            // Reserved first: resize alone may allocate more than it needs.
            const std::size_t sizeBefore = PrimeList.size();
            PrimeList.reserve(sizeBefore + SieveSize);
            PrimeList.resize(sizeBefore + SieveSize, 0);
            NoteGrowth(PrimeCount, sizeBefore, PrimeList);
        }
        PrimeList[PrimeCount] = p;
    }

    // Copy into an exact-size vector: resize alone would keep the spare
    // capacity of the last growth step.
    std::vector<std::int64_t> trimmed(PrimeList.begin(), PrimeList.begin() + PrimeCount + 1);
    PrimeList.swap(trimmed);
}

TPrimes::~TPrimes() = default;

bool TPrimes::LocatePrime(std::int64_t value, std::int32_t& index) const
{
    std::int32_t lo = 1;
    std::int32_t hi = PrimeCount;
    while (lo <= hi) {
        const std::int32_t mid = (lo + hi) / 2;
        if (PrimeList[mid] == value) {
            index = mid;
            return true;
        }
        if (PrimeList[mid] < value) {
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    index = lo;
    return false;
}

bool TPrimes::TestPrime(std::int64_t n) const
{
    TESSAVAL_COUNT(TestPrimeCalls);
    const std::int64_t last = LastPrime();
    if (n <= last) {
        std::int32_t index = 0;
        return LocatePrime(n, index);
    }

    // n > last >= 2 from here on, so n is positive.
#if TESSAVAL_X86_PATHS
    if (n < VectorTrialLimit && PrimeCount >= ReciprocalCount) {
        const auto value = static_cast<std::uint32_t>(n);
        const std::uint32_t* reciprocals = VectorTrials.Reciprocal.data();
        const std::int32_t* squares = VectorTrials.Square.data();
        const TVectorTrial trial = Path == TVectorPath::Avx512 ? VectorTrialAvx512(value, reciprocals, squares)
            : Path == TVectorPath::Avx2                        ? VectorTrialAvx2(value, reciprocals, squares)
                                                               : VectorTrialBaseline(value, reciprocals, squares);
        TESSAVAL_COUNT_REMAINDERS(trial.Tried);
        return trial.Prime;
    }
#endif
    const bool fits32 = n <= std::numeric_limits<std::uint32_t>::max();
    if (fits32) {
        const TTrialResult trial =
            TrialDivide32(static_cast<std::uint32_t>(n), PrimeList.data(), Reciprocals.data(), PrimeCount);
        if (trial != TTrialResult::TableExhausted) {
            return trial == TTrialResult::Prime;
        }
    }
    const std::int64_t root = IntegerSquareRoot(n);
    if (!fits32) {
        const TTrialResult trial = TrialDivide(static_cast<std::uint64_t>(n), PrimeList.data(), PrimeCount, root);
        if (trial != TTrialResult::TableExhausted) {
            return trial == TTrialResult::Prime;
        }
    }
    if (last >= root) {
        return true; // the last prime equals the root and did not divide n
    }

    // The wheel of divisors prime to 30. w starts at the odd multiple of 15
    // at or just below last + 2; each turn tries the residues 17, 19, 23, 29,
    // 1, 7, 11, 13 modulo 30. Only the residues 29 and 13 are compared with
    // the root, before they are tried. See the header for why none of these
    // sums can overflow.
    std::int64_t w = last + 2;
    while (w % 15 != 0) {
        w -= 2;
    }
    for (;; w += 30) {
        if (TESSAVAL_REMAINDER(n, w + 2) == 0 || TESSAVAL_REMAINDER(n, w + 4) == 0
            || TESSAVAL_REMAINDER(n, w + 8) == 0) {
            return false;
        }
        if (w + 14 > root) {
            return true;
        }
        if (TESSAVAL_REMAINDER(n, w + 14) == 0 || TESSAVAL_REMAINDER(n, w + 16) == 0
            || TESSAVAL_REMAINDER(n, w + 22) == 0 || TESSAVAL_REMAINDER(n, w + 26) == 0) {
            return false;
        }
        if (w + 28 > root) {
            return true;
        }
        if (TESSAVAL_REMAINDER(n, w + 28) == 0) {
            return false;
        }
    }
}

std::int64_t TPrimes::NextPrimeAbove(std::int64_t n) const
{
    TESSAVAL_COUNT(NextPrimeAboveCalls);
    if (n >= LargestInt64Prime) {
        throw std::out_of_range("NextPrimeAbove: no prime above " + std::to_string(n)
                                + " fits in a signed 64-bit integer");
    }
    if (n < LastPrime()) {
        std::int32_t index = 0;
        return LocatePrime(n, index) ? PrimeList[index + 1] : PrimeList[index];
    }

    // n >= last prime >= 2. The candidates run through every number prime to
    // 6 above n in increasing order, so none passes the answer, which is at
    // most LargestInt64Prime.
    std::int64_t c = n % 2 == 0 ? n + 1 : n + 2;
    if (TestPrime(c)) {
        return c;
    }
    while (TESSAVAL_REMAINDER(c, 3) != 0) {
        c += 2;
        if (TestPrime(c)) {
            return c;
        }
    }
    // c is a rejected multiple of 3: try c + 2 and c + 4, skip c + 6, and so on.
    for (;;) {
        c += 2;
        if (TestPrime(c)) {
            return c;
        }
        c += 2;
        if (TestPrime(c)) {
            return c;
        }
        c += 2;
    }
}

void NumbersModuleStartup()
{
    // Assigned only once construction has succeeded.
    GlobalPrimes = std::make_unique<TPrimes>();
}

void NumbersModuleShutdown()
{
    GlobalPrimes.reset();
}

} // namespace tessaval::numbers
