#include "search_floor.h"

// Built like the search's paths, each function for its own instructions.
#include "numbers/vector_instructions.h"

#include <cstddef>

namespace tessaval::bench {

namespace {

using search::EvenArrangementCount;
using search::TEvenCode;
using search::TEvenGroup;

// Each pass reads the code from memory again: the empty statement tells the
// compiler that memory may have changed.
inline void ReadAgain()
{
    asm volatile("" ::: "memory");
}

#if TESSAVAL_X86_PATHS

std::uint32_t StreamBaseline(const TEvenCode& code)
{
    // Four accumulators, so that the loads need not wait for each other.
    __m128i a = _mm_setzero_si128();
    __m128i b = _mm_setzero_si128();
    __m128i c = _mm_setzero_si128();
    __m128i d = _mm_setzero_si128();
    for (std::size_t pass = 0; pass < EvenArrangementCount; ++pass) {
        ReadAgain();
        for (const TEvenGroup& group : code) {
            for (std::size_t i = 0; i < group.Low.size(); i += 8) {
                a = _mm_or_si128(a, _mm_load_si128(reinterpret_cast<const __m128i*>(&group.Low[i])));
                b = _mm_or_si128(b, _mm_load_si128(reinterpret_cast<const __m128i*>(&group.High[i])));
                c = _mm_or_si128(c, _mm_load_si128(reinterpret_cast<const __m128i*>(&group.Low[i + 4])));
                d = _mm_or_si128(d, _mm_load_si128(reinterpret_cast<const __m128i*>(&group.High[i + 4])));
            }
        }
    }
    const __m128i all = _mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d));
    return static_cast<std::uint32_t>(_mm_cvtsi128_si32(all) | _mm_cvtsi128_si32(_mm_srli_si128(all, 4))
                                      | _mm_cvtsi128_si32(_mm_srli_si128(all, 8))
                                      | _mm_cvtsi128_si32(_mm_srli_si128(all, 12)));
}

[[gnu::target("avx2")]] std::uint32_t StreamAvx2(const TEvenCode& code)
{
    __m256i a = _mm256_setzero_si256();
    __m256i b = _mm256_setzero_si256();
    __m256i c = _mm256_setzero_si256();
    __m256i d = _mm256_setzero_si256();
    for (std::size_t pass = 0; pass < EvenArrangementCount; ++pass) {
        ReadAgain();
        for (const TEvenGroup& group : code) {
            for (std::size_t i = 0; i < group.Low.size(); i += 16) {
                a = _mm256_or_si256(a, _mm256_load_si256(reinterpret_cast<const __m256i*>(&group.Low[i])));
                b = _mm256_or_si256(b, _mm256_load_si256(reinterpret_cast<const __m256i*>(&group.High[i])));
                c = _mm256_or_si256(c, _mm256_load_si256(reinterpret_cast<const __m256i*>(&group.Low[i + 8])));
                d = _mm256_or_si256(d, _mm256_load_si256(reinterpret_cast<const __m256i*>(&group.High[i + 8])));
            }
        }
    }
    const __m256i all = _mm256_or_si256(_mm256_or_si256(a, b), _mm256_or_si256(c, d));
    const __m128i half = _mm_or_si128(_mm256_castsi256_si128(all), _mm256_extracti128_si256(all, 1));
    return static_cast<std::uint32_t>(_mm_cvtsi128_si32(half) | _mm_cvtsi128_si32(_mm_srli_si128(half, 4))
                                      | _mm_cvtsi128_si32(_mm_srli_si128(half, 8))
                                      | _mm_cvtsi128_si32(_mm_srli_si128(half, 12)));
}

[[gnu::target("avx512f")]] std::uint32_t StreamAvx512(const TEvenCode& code)
{
    __m512i a = _mm512_setzero_si512();
    __m512i b = _mm512_setzero_si512();
    __m512i c = _mm512_setzero_si512();
    __m512i d = _mm512_setzero_si512();
    for (std::size_t pass = 0; pass < EvenArrangementCount; ++pass) {
        ReadAgain();
        for (const TEvenGroup& group : code) {
            for (std::size_t i = 0; i < group.Low.size(); i += 32) {
                a = _mm512_or_si512(a, _mm512_load_si512(&group.Low[i]));
                b = _mm512_or_si512(b, _mm512_load_si512(&group.High[i]));
                c = _mm512_or_si512(c, _mm512_load_si512(&group.Low[i + 16]));
                d = _mm512_or_si512(d, _mm512_load_si512(&group.High[i + 16]));
            }
        }
    }
    const __m512i all = _mm512_or_si512(_mm512_or_si512(a, b), _mm512_or_si512(c, d));
    alignas(64) std::uint32_t lanes[16];
    _mm512_store_si512(lanes, all);
    std::uint32_t read = 0;
    for (const std::uint32_t lane : lanes) {
        read |= lane;
    }
    return read;
}

#else

std::uint32_t StreamBaseline(const TEvenCode& code)
{
    std::uint32_t all = 0;
    for (std::size_t pass = 0; pass < EvenArrangementCount; ++pass) {
        ReadAgain();
        for (const TEvenGroup& group : code) {
            for (std::size_t i = 0; i < group.Low.size(); ++i) {
                all |= group.Low[i] | group.High[i];
            }
        }
    }
    return all;
}

#endif

} // namespace

std::uint32_t StreamEvenCode(numbers::TVectorPath path, const search::TEvenCode& code)
{
    switch (path) {
#if TESSAVAL_X86_PATHS
    case numbers::TVectorPath::Avx2:
        return StreamAvx2(code);
    case numbers::TVectorPath::Avx512:
        return StreamAvx512(code);
#endif
    default:
        return StreamBaseline(code);
    }
}

} // namespace tessaval::bench
