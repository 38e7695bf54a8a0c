#pragma once

// The even arrangements as the search tests them.
//
// The board is two-coloured, so each of the 24 neighbouring pairs joins a cell
// of the odd numbers with a cell of the even numbers; two cells of one colour
// never touch, and a sum of two numbers of one parity is even, which the pair
// test never rejects. Once the odd numbers are placed, each even cell k (the
// cell at the k-th position for the even numbers) has a fixed set of even
// values that one of its odd neighbours forbids. An even arrangement passes
// the pair test exactly when none of its eight values is forbidden at its
// cell: with each arrangement coded as eight one-bit bytes, and the forbidden
// values of the cells as eight bytes of the same form, that is one AND, equal
// to zero, per arrangement. The code of the 40320 even arrangements does not
// depend on the odd ones, so it is made once per search and streamed for each
// odd arrangement.

#include "numbers/vector_path.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tessaval::search {

// Eight numbers of one parity in the order they are placed.
using TArrangement = std::array<std::int32_t, 8>;

inline constexpr std::size_t EvenArrangementCount = 40320;
inline constexpr std::size_t EvenGroupSize = 64;
inline constexpr std::size_t EvenGroupCount = EvenArrangementCount / EvenGroupSize; // 630

// The code of one even arrangement e: byte k (k = 0..7, least significant
// first) has the single bit e[k] / 2 - 1. The values are the even numbers
// 2..16.
std::uint64_t EncodeEven(const TArrangement& even);

// The arrangement whose code this is; the code holds one bit in each byte.
TArrangement DecodeEven(std::uint64_t code);

// 64 consecutive even arrangements, the lanes of a vector test: lane i's code
// has its bytes 0..3 in Low[i] and its bytes 4..7 in High[i].
struct alignas(64) TEvenGroup {
    std::array<std::uint32_t, EvenGroupSize> Low;
    std::array<std::uint32_t, EvenGroupSize> High;
};

// Every even arrangement in lexicographic order, the order the permutation
// step takes from 2, 4, ..., 16: arrangement n is lane n % 64 of group n / 64.
using TEvenCode = std::vector<TEvenGroup>;

// Steps the even numbers through all their arrangements once with
// AdvancePermutation and codes each.
TEvenCode BuildEvenCode();

// The code of arrangement n, 0..40319.
std::uint64_t EvenCodeAt(const TEvenCode& code, std::size_t n);

// The forbidden values of the eight even cells, coded as the arrangements
// are: bit v - 1 of byte k is set when the even value 2v may not stand at
// even cell k. An arrangement passes when its code ANDed with this is zero.
struct TForbidden {
    std::uint32_t Low;  // bytes 0..3
    std::uint32_t High; // bytes 4..7

    static TForbidden Of(std::uint64_t forbidden)
    {
        return {static_cast<std::uint32_t>(forbidden), static_cast<std::uint32_t>(forbidden >> 32)};
    }
};

// Where a scan found passing arrangements: bit i of Passes is set when lane i
// of Group passes. Group is the scan's end when none passed.
struct TScanHit {
    std::size_t Group;
    std::uint64_t Passes;
};

// Tests every arrangement of groups first..end - 1, each on its own, in
// order, and returns the first group with a passing arrangement and the
// lanes that pass, or {end, 0} when none does. Every path gives the same
// answer. The path must be one this machine supports
// (numbers::VectorPathSupported); groups must hold end groups.
TScanHit ScanEvenCode(numbers::TVectorPath path, const TEvenGroup* groups, std::size_t first, std::size_t end,
                      TForbidden forbidden);

} // namespace tessaval::search
