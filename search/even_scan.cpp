#include "search/even_scan.h"

#include "numbers/permutation.h"
#include "numbers/vector_instructions.h"

#include <bit>
#include <stdexcept>

// The scan's vector paths are built into this one file, each function for
// its own instructions (numbers/vector_instructions.h).

namespace tessaval::search {

std::uint64_t EncodeEven(const TArrangement& even)
{
    std::uint64_t code = 0;
    for (std::size_t k = 0; k < even.size(); ++k) {
        code |= std::uint64_t{1} << (8 * k + static_cast<std::size_t>(even[k] / 2 - 1));
    }
    return code;
}

TArrangement DecodeEven(std::uint64_t code)
{
    TArrangement even{};
    for (std::size_t k = 0; k < even.size(); ++k) {
        const auto byte = static_cast<std::uint8_t>(code >> (8 * k));
        even[k] = 2 * (std::countr_zero(byte) + 1);
    }
    return even;
}

TEvenCode BuildEvenCode()
{
    TEvenCode code(EvenGroupCount);
    TArrangement even = {2, 4, 6, 8, 10, 12, 14, 16};
    std::size_t n = 0;
    do {
        const std::uint64_t one = EncodeEven(even);
        TEvenGroup& group = code[n / EvenGroupSize];
        group.Low[n % EvenGroupSize] = static_cast<std::uint32_t>(one);
        group.High[n % EvenGroupSize] = static_cast<std::uint32_t>(one >> 32);
        ++n;
    } while (numbers::AdvancePermutation(even, 7));
    if (n != EvenArrangementCount) {
        throw std::logic_error("the even numbers do not have 40320 arrangements");
    }
    return code;
}

std::uint64_t EvenCodeAt(const TEvenCode& code, std::size_t n)
{
    const TEvenGroup& group = code[n / EvenGroupSize];
    return group.Low[n % EvenGroupSize] | std::uint64_t{group.High[n % EvenGroupSize]} << 32;
}

namespace {

#if TESSAVAL_X86_PATHS

// Four lanes at a time: all ones in a lane that passes.
inline __m128i PassesOf4(const std::uint32_t* low, const std::uint32_t* high, __m128i forbiddenLow,
                         __m128i forbiddenHigh)
{
    const __m128i l = _mm_and_si128(_mm_load_si128(reinterpret_cast<const __m128i*>(low)), forbiddenLow);
    const __m128i h = _mm_and_si128(_mm_load_si128(reinterpret_cast<const __m128i*>(high)), forbiddenHigh);
    return _mm_cmpeq_epi32(_mm_or_si128(l, h), _mm_setzero_si128());
}

TScanHit ScanBaseline(const TEvenGroup* groups, std::size_t first, std::size_t end, TForbidden forbidden)
{
    const __m128i forbiddenLow = _mm_set1_epi32(static_cast<int>(forbidden.Low));
    const __m128i forbiddenHigh = _mm_set1_epi32(static_cast<int>(forbidden.High));
    for (std::size_t g = first; g < end; ++g) {
        const TEvenGroup& group = groups[g];
        std::uint64_t passes = 0;
        // Sixteen lanes to a branch; the lanes' results are kept for the
        // rare quarter where one passes.
        for (std::size_t q = 0; q < EvenGroupSize; q += 16) {
            const __m128i p0 = PassesOf4(&group.Low[q], &group.High[q], forbiddenLow, forbiddenHigh);
            const __m128i p1 = PassesOf4(&group.Low[q + 4], &group.High[q + 4], forbiddenLow, forbiddenHigh);
            const __m128i p2 = PassesOf4(&group.Low[q + 8], &group.High[q + 8], forbiddenLow, forbiddenHigh);
            const __m128i p3 = PassesOf4(&group.Low[q + 12], &group.High[q + 12], forbiddenLow, forbiddenHigh);
            const __m128i any = _mm_or_si128(_mm_or_si128(p0, p1), _mm_or_si128(p2, p3));
            if (_mm_movemask_epi8(any) != 0) [[unlikely]] {
                const auto lanes = static_cast<std::uint64_t>(
                    _mm_movemask_ps(_mm_castsi128_ps(p0)) | _mm_movemask_ps(_mm_castsi128_ps(p1)) << 4
                    | _mm_movemask_ps(_mm_castsi128_ps(p2)) << 8 | _mm_movemask_ps(_mm_castsi128_ps(p3)) << 12);
                passes |= lanes << q;
            }
        }
        if (passes != 0) [[unlikely]] {
            return {g, passes};
        }
    }
    return {end, 0};
}

// Eight lanes at a time: all ones in a lane that passes.
[[gnu::target("avx2")]] inline __m256i PassesOf8(const std::uint32_t* low, const std::uint32_t* high,
                                                 __m256i forbiddenLow, __m256i forbiddenHigh)
{
    const __m256i l = _mm256_and_si256(_mm256_load_si256(reinterpret_cast<const __m256i*>(low)), forbiddenLow);
    const __m256i h = _mm256_and_si256(_mm256_load_si256(reinterpret_cast<const __m256i*>(high)), forbiddenHigh);
    return _mm256_cmpeq_epi32(_mm256_or_si256(l, h), _mm256_setzero_si256());
}

[[gnu::target("avx2")]] inline std::uint64_t LanesOf8(__m256i passes)
{
    return static_cast<std::uint32_t>(_mm256_movemask_ps(_mm256_castsi256_ps(passes)));
}

[[gnu::target("avx2")]] TScanHit ScanAvx2(const TEvenGroup* groups, std::size_t first, std::size_t end,
                                          TForbidden forbidden)
{
    const __m256i forbiddenLow = _mm256_set1_epi32(static_cast<int>(forbidden.Low));
    const __m256i forbiddenHigh = _mm256_set1_epi32(static_cast<int>(forbidden.High));
    for (std::size_t g = first; g < end; ++g) {
        const TEvenGroup& group = groups[g];
        std::uint64_t passes = 0;
        for (std::size_t q = 0; q < EvenGroupSize; q += 32) {
            const __m256i p0 = PassesOf8(&group.Low[q], &group.High[q], forbiddenLow, forbiddenHigh);
            const __m256i p1 = PassesOf8(&group.Low[q + 8], &group.High[q + 8], forbiddenLow, forbiddenHigh);
            const __m256i p2 = PassesOf8(&group.Low[q + 16], &group.High[q + 16], forbiddenLow, forbiddenHigh);
            const __m256i p3 = PassesOf8(&group.Low[q + 24], &group.High[q + 24], forbiddenLow, forbiddenHigh);
            const __m256i any = _mm256_or_si256(_mm256_or_si256(p0, p1), _mm256_or_si256(p2, p3));
            if (_mm256_testz_si256(any, any) == 0) [[unlikely]] {
                passes |= (LanesOf8(p0) | LanesOf8(p1) << 8 | LanesOf8(p2) << 16 | LanesOf8(p3) << 24) << q;
            }
        }
        if (passes != 0) [[unlikely]] {
            return {g, passes};
        }
    }
    return {end, 0};
}

// Sixteen lanes at a time: the bits of the lanes whose low half passes, and
// of those, the ones whose high half passes too.
[[gnu::target("avx512f")]] inline std::uint64_t PassesOf16(const std::uint32_t* low, const std::uint32_t* high,
                                                           __m512i forbiddenLow, __m512i forbiddenHigh)
{
    const __mmask16 lowPasses = _mm512_testn_epi32_mask(_mm512_load_si512(low), forbiddenLow);
    return _mm512_mask_testn_epi32_mask(lowPasses, _mm512_load_si512(high), forbiddenHigh);
}

[[gnu::target("avx512f")]] TScanHit ScanAvx512(const TEvenGroup* groups, std::size_t first, std::size_t end,
                                               TForbidden forbidden)
{
    const __m512i forbiddenLow = _mm512_set1_epi32(static_cast<int>(forbidden.Low));
    const __m512i forbiddenHigh = _mm512_set1_epi32(static_cast<int>(forbidden.High));
    for (std::size_t g = first; g < end; ++g) {
        const TEvenGroup& group = groups[g];
        const std::uint64_t passes = PassesOf16(&group.Low[0], &group.High[0], forbiddenLow, forbiddenHigh)
            | PassesOf16(&group.Low[16], &group.High[16], forbiddenLow, forbiddenHigh) << 16
            | PassesOf16(&group.Low[32], &group.High[32], forbiddenLow, forbiddenHigh) << 32
            | PassesOf16(&group.Low[48], &group.High[48], forbiddenLow, forbiddenHigh) << 48;
        if (passes != 0) [[unlikely]] {
            return {g, passes};
        }
    }
    return {end, 0};
}

#else

// Elsewhere the baseline is the plain test, lane by lane.
TScanHit ScanBaseline(const TEvenGroup* groups, std::size_t first, std::size_t end, TForbidden forbidden)
{
    for (std::size_t g = first; g < end; ++g) {
        const TEvenGroup& group = groups[g];
        std::uint64_t passes = 0;
        for (std::size_t i = 0; i < EvenGroupSize; ++i) {
            const bool pass = ((group.Low[i] & forbidden.Low) | (group.High[i] & forbidden.High)) == 0;
            passes |= std::uint64_t{pass} << i;
        }
        if (passes != 0) {
            return {g, passes};
        }
    }
    return {end, 0};
}

#endif

} // namespace

TScanHit ScanEvenCode(numbers::TVectorPath path, const TEvenGroup* groups, std::size_t first, std::size_t end,
                      TForbidden forbidden)
{
    switch (path) {
#if TESSAVAL_X86_PATHS
    case numbers::TVectorPath::Avx2:
        return ScanAvx2(groups, first, end, forbidden);
    case numbers::TVectorPath::Avx512:
        return ScanAvx512(groups, first, end, forbidden);
#endif
    default:
        return ScanBaseline(groups, first, end, forbidden);
    }
}

} // namespace tessaval::search
