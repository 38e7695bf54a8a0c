#include "numbers/prime_table.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#ifdef __linux__
#include <sys/mman.h>
#include <unistd.h>
#endif
#ifdef _WIN32
#include <windows.h>
#endif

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
thread_local TPrimeWork PrimeWork;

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

// Has the kernel give the whole pages of a block that is about to be written
// whole, in one call, in place of a fault at the first write to each. The
// table's arrays are written once each, mostly into fresh memory: on the
// development machine, a virtual one, a fresh page faulted in at its first
// write took 2.3 microseconds, one asked for this way 1.4 (fresh mappings of
// 628000 bytes written whole, medians of 50); at the program's start the
// table's construction took some 0.4 ms less. Pages that are there already
// are left as they are, and where the kernel is older than the request
// (Linux 5.14) the pages come by faults as before.
void PrepareForWriting([[maybe_unused]] const void* block, [[maybe_unused]] std::size_t bytes)
{
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    static const auto Page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto first = (reinterpret_cast<std::uintptr_t>(block) + Page - 1) & ~(Page - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(block) + bytes) & ~(Page - 1);
    if (end > first) {
        madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
    }
#endif
}

// Gives an empty vector room for n entries, its pages prepared for writing.
template <typename T>
void ReserveForWriting(std::vector<T>& list, std::size_t n)
{
    list.reserve(n);
    PrepareForWriting(list.data() + list.size(), (n - list.size()) * sizeof(T));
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

// The candidates that construction checks ahead of the extension. From the
// sieve's top, 50001, to the extension's bound, 1000000, the extension tests
// each odd number prime to 6, wherever the primes lie: in each gap between
// two primes it tests every one of them. Of the odd multiples of 3 it tests
// the first one in each gap, except in the gap of twin primes, so m is
// tested exactly when m - 2 or m - 4 is prime. The verdict on each odd c in
// the range is kept as bit (c - 50001) / 2 of the sieve's storage, which
// nothing reads once the list has been filled from it: bit b in word b / 32.
//
// The checks are handed out in chunks of 64 words, 2048 odd numbers, some
// tens of microseconds of trials, in increasing order. A multiple of 3 is
// checked with its chunk where m - 2 and m - 4 lie in the same chunk; the two
// at the start of each chunk, where they may not, the extension tests itself,
// as it does the candidates outside the range.
constexpr std::int64_t FirstChecked = SieveSize + 1;
constexpr std::int64_t LastChecked = 1'000'000 - 1; // below IntegerSquareRoot(TableTestLimit)
static_assert((LastChecked + 1) * (LastChecked + 1) == TableTestLimit && LastChecked < VectorTrialLimit);
static_assert(FirstChecked % 6 == 3, "bit b stands for a multiple of 3 exactly when b is a multiple of 3");
constexpr std::int64_t CheckedBits = (LastChecked - FirstChecked) / 2 + 1;
constexpr std::int64_t ChunkBits = 64 * 32;
constexpr std::int64_t ChunkCount = (CheckedBits + ChunkBits - 1) / ChunkBits;
static_assert(ChunkCount * ChunkBits / 32 <= SieveSize + 1, "the verdicts fit in the sieve's storage");

} // namespace

// Each chunk is claimed once, by a helper or by the extending thread, which
// writes its words whole and then marks it done; the extending thread reads a
// chunk's words only once it is done. What the checks read of the table is
// fixed from the sieve on (CheckCandidate), so the list may grow meanwhile.
namespace {

// The extending thread waits for a helper's chunk, and the helper wakes it.
// On Linux, std::atomic's wait and notify are futexes on the flag itself. On
// Windows, MinGW's libstdc++ (GCC 12) has no such wait and goes through a
// shared table of condition variables; there a wait was seen to last for
// ever (the table's construction hung in 4 runs of 6 under wine on two
// cores, never with no helper). Windows' own wait on an address cannot miss
// a wake that follows the store.
// WaitOnAddress compares the flag's bytes with a plain bool's.
static_assert(sizeof(std::atomic<bool>) == sizeof(bool) && std::atomic<bool>::is_always_lock_free);

void AwaitDone(const std::atomic<bool>& done) noexcept
{
    while (!done.load(std::memory_order_acquire)) {
#ifdef _WIN32
        bool notYet = false;
        WaitOnAddress(const_cast<std::atomic<bool>*>(&done), &notYet, sizeof done, INFINITE);
#else
        done.wait(false, std::memory_order_acquire);
#endif
    }
}

void MarkDone(std::atomic<bool>& done) noexcept
{
    done.store(true, std::memory_order_release);
#ifdef _WIN32
    WakeByAddressSingle(&done);
#else
    done.notify_one();
#endif
}

} // namespace

struct TPrimes::TChecks {
    // However construction ends, no helper claims another chunk afterwards,
    // so that each ends once its chunk is done.
    struct TStopOnExit {
        TChecks& Checks;
        ~TStopOnExit() { Checks.NextChunk.store(ChunkCount, std::memory_order_relaxed); }
    };

    const TPrimes& Table;
    std::int32_t* Words;
    std::atomic<std::int64_t> NextChunk{0};
    std::array<std::atomic<bool>, ChunkCount> Done{};
    std::int64_t ReadyBelowBit = 0; // the extending thread's: the chunks below are done
#ifdef TESSAVAL_PRIME_COUNTERS
    // What each helper counted, by its number, added to the constructing
    // thread's counters once the helpers have ended.
    std::array<TPrimeWork, MaxHelpers + 1> HelperWork{};
#endif

    void Check(std::int64_t chunk) noexcept
    {
        const std::int64_t first = chunk * ChunkBits;
        const std::int64_t end = std::min(first + ChunkBits, CheckedBits);
        // The verdicts so far, the latest in bit 0: m - 2 and m - 4 are the
        // two before m.
        std::uint64_t recent = 0;
        // Whether bit b stands for a multiple of 3, b % 3, kept as a count.
        std::int64_t third = first % 3;
        std::uint32_t word = 0;
        for (std::int64_t b = first; b < end; ++b) {
            bool prime = false;
            if (third != 0 || ((recent & 3U) != 0 && b - first >= 2)) {
                TESSAVAL_COUNT(TestPrimeCalls);
                prime = Table.CheckCandidate(static_cast<std::uint32_t>(FirstChecked + 2 * b));
            }
            recent = recent << 1 | (prime ? 1U : 0U);
            word |= (prime ? UINT32_C(1) : 0U) << (b % 32);
            third = third == 2 ? 0 : third + 1;
            if (b % 32 == 31 || b + 1 == end) {
                Words[b / 32] = static_cast<std::int32_t>(word);
                word = 0;
            }
        }
        MarkDone(Done[static_cast<std::size_t>(chunk)]);
    }

    // A helper's part: the next chunk nobody has claimed, until none is left.
    static void Help(void* context, [[maybe_unused]] int helper) noexcept
    {
        auto& checks = *static_cast<TChecks*>(context);
        for (;;) {
            const std::int64_t chunk = checks.NextChunk.fetch_add(1, std::memory_order_relaxed);
            if (chunk >= ChunkCount) {
                break;
            }
            checks.Check(chunk);
        }
#ifdef TESSAVAL_PRIME_COUNTERS
        checks.HelperWork[static_cast<std::size_t>(helper)] = PrimeWork;
#endif
    }

    // The extending thread's wait for the next chunk after those it has:
    // where no helper has claimed it yet, it checks the chunk itself;
    // otherwise the helper that has is at work on it.
    void AwaitNextChunk() noexcept
    {
        const std::int64_t chunk = ReadyBelowBit / ChunkBits;
        auto& done = Done[static_cast<std::size_t>(chunk)];
        std::int64_t unclaimed = chunk;
        if (!done.load(std::memory_order_acquire)
            && NextChunk.compare_exchange_strong(unclaimed, chunk + 1, std::memory_order_relaxed)) {
            Check(chunk);
        }
        AwaitDone(done);
        ReadyBelowBit += ChunkBits;
    }

    // Whether the extension's candidate c was checked here; if so, the
    // verdict. The extension asks in increasing order.
    bool Checked(std::int64_t c, bool& prime) noexcept
    {
        const std::int64_t b = (c - FirstChecked) / 2;
        if (c < FirstChecked || c > LastChecked || (b % ChunkBits < 2 && b % 3 == 0)) {
            return false;
        }
        while (b >= ReadyBelowBit) {
            AwaitNextChunk();
        }
        prime = ((static_cast<std::uint32_t>(Words[b / 32]) >> (b % 32)) & 1U) != 0;
        return true;
    }

    // Adds what the helpers counted to this thread's counters.
    void AddHelperWork() const noexcept
    {
#ifdef TESSAVAL_PRIME_COUNTERS
        for (const TPrimeWork& work : HelperWork) {
            PrimeWork.TestPrimeCalls += work.TestPrimeCalls;
            PrimeWork.Remainders += work.Remainders;
        }
#endif
    }
};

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

int TPrimes::DefaultHelpers()
{
    return std::min(UsableCores() - 1, MaxHelpers);
}

TPrimes::TPrimes()
    : TPrimes(BestVectorPath(), DefaultHelpers())
{
}

TPrimes::TPrimes(TVectorPath path)
    : TPrimes(path, DefaultHelpers())
{
}

TPrimes::TPrimes(TVectorPath path, int helpers)
    : Path(path)
{
    if (!VectorPathSupported(path)) {
        throw std::invalid_argument(std::string("this processor cannot run the prime table's ") + VectorPathName(path)
                                    + " path");
    }
    // Entry k stands for the number k + 1; entry 0 is never read.
    std::vector<std::int32_t> sieve;
    ReserveForWriting(sieve, SieveSize + 1);
    sieve.resize(SieveSize + 1);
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

    ReserveForWriting(PrimeList, SieveSize + 1);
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
    // prime is decided by table primes alone, below ReciprocalLimit, so the
    // verdicts do not depend on how far the list has come. From here on the
    // helpers check the candidates ahead of the extension, which takes their
    // verdicts and tests the others itself (TChecks); where it catches up
    // with them, it checks the next chunk itself.
    const std::int64_t bound = IntegerSquareRoot(TableTestLimit);
    TChecks checks{*this, sieve.data()};
    THelperThreads helperThreads(helpers, TChecks::Help, &checks);
    const TChecks::TStopOnExit stop{checks};
    // Without a helper, checking ahead would only add the verdicts' round
    // trip through memory: the extension tests every candidate itself.
    const bool helped = helperThreads.Started() > 0;
    const auto isPrime = [this, &checks, helped](std::int64_t c) {
        bool prime = false;
        return helped && checks.Checked(c, prime) ? prime : TestPrime(c);
    };
    while (LastPrime() <= bound) {
        const std::int64_t p = NextPrimeAbove(LastPrime(), isPrime);
        ++PrimeCount;
        if (static_cast<std::int64_t>(PrimeList.size()) <= PrimeCount) {
            // Grown into a list of exactly the new size: resize alone may
            // allocate more than it needs.
            const std::size_t sizeBefore = PrimeList.size();
            std::vector<std::int64_t> grown;
            ReserveForWriting(grown, sizeBefore + SieveSize);
            grown.assign(PrimeList.begin(), PrimeList.end());
            grown.resize(sizeBefore + SieveSize, 0);
            PrimeList.swap(grown);
            NoteGrowth(PrimeCount, sizeBefore, PrimeList);
        }
        PrimeList[PrimeCount] = p;
    }

    helperThreads.Join();
    checks.AddHelperWork();

    // Copy into an exact-size vector: resize alone would keep the spare
    // capacity of the last growth step.
    std::vector<std::int64_t> trimmed;
    ReserveForWriting(trimmed, static_cast<std::size_t>(PrimeCount) + 1);
    trimmed.assign(PrimeList.begin(), PrimeList.begin() + PrimeCount + 1);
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
    if (n < VectorTrialLimit && PrimeCount >= ReciprocalCount) {
        return CheckCandidate(static_cast<std::uint32_t>(n));
    }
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

bool TPrimes::CheckCandidate(std::uint32_t n) const
{
#if TESSAVAL_X86_PATHS
    const std::uint32_t* reciprocals = VectorTrials.Reciprocal.data();
    const std::int32_t* squares = VectorTrials.Square.data();
    const TVectorTrial trial = Path == TVectorPath::Avx512 ? VectorTrialAvx512(n, reciprocals, squares)
        : Path == TVectorPath::Avx2                        ? VectorTrialAvx2(n, reciprocals, squares)
                                                           : VectorTrialBaseline(n, reciprocals, squares);
    TESSAVAL_COUNT_REMAINDERS(trial.Tried);
    return trial.Prime;
#else
    // The trials of TrialDivide32 through reciprocals, which end at the
    // first prime above the root, among the primes below ReciprocalLimit.
    for (std::size_t k = 0;; ++k) {
        if (TESSAVAL_DIVIDES_BY_RECIPROCAL(n, Reciprocals[k])) {
            return false;
        }
        if (VectorTrials.Square[k] > static_cast<std::int64_t>(n)) {
            return true;
        }
    }
#endif
}

std::int64_t TPrimes::NextPrimeAbove(std::int64_t n) const
{
    return NextPrimeAbove(n, [this](std::int64_t c) { return TestPrime(c); });
}

template <typename TIsPrime>
std::int64_t TPrimes::NextPrimeAbove(std::int64_t n, const TIsPrime& isPrime) const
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
    if (isPrime(c)) {
        return c;
    }
    while (TESSAVAL_REMAINDER(c, 3) != 0) {
        c += 2;
        if (isPrime(c)) {
            return c;
        }
    }
    // c is a rejected multiple of 3: try c + 2 and c + 4, skip c + 6, and so on.
    for (;;) {
        c += 2;
        if (isPrime(c)) {
            return c;
        }
        c += 2;
        if (isPrime(c)) {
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
