#pragma once

#include <cstdint>
#include <span>
#include <utility>

namespace tessaval::numbers {

// Steps values[0..last] in place to the arrangement that follows it in
// lexicographic order (signed comparisons, entry 0 most significant) and
// returns true. When the entries already form the last, descending
// arrangement, returns false and writes nothing; the array stays descending.
// A last of 0 or below gives false. Entries after last are neither read nor
// written. The caller keeps last below values.size().
//
// On a true result, firstChanged receives the index of the first entry that
// changed; entries before it keep their values. On false it is not written.
//
// Repeated values: the steps compare strictly, so an array with repeated
// values is stepped through its distinct arrangements only, each once, in
// lexicographic order, ending at the non-increasing one, where the call
// returns false. An array whose entries are all equal gives false at once.
// Every index touched lies in 0..last, and each call does work
// proportional to last.
//
// Defined here so that the search's innermost loop inlines it.
inline bool AdvancePermutation(std::span<std::int32_t> values, std::int32_t last, std::int32_t& firstChanged)
{
    if (last <= 0) {
        return false;
    }

    // Pivot: the rightmost entry smaller than its right neighbour.
    std::int32_t i = last - 1;
    while (i >= 0 && !(values[i] < values[i + 1])) {
        --i;
    }
    if (i < 0) {
        return false;
    }

    // Partner: the rightmost entry greater than the pivot; i + 1 at the latest.
    std::int32_t j = last;
    while (!(values[j] > values[i])) {
        --j;
    }
    std::swap(values[i], values[j]);

    // The tail after the pivot is non-increasing; reverse it into ascending order.
    for (std::int32_t lo = i + 1, hi = last; lo < hi; ++lo, --hi) {
        std::swap(values[lo], values[hi]);
    }
    firstChanged = i;
    return true;
}

inline bool AdvancePermutation(std::span<std::int32_t> values, std::int32_t last)
{
    std::int32_t firstChanged = 0;
    return AdvancePermutation(values, last, firstChanged);
}

} // namespace tessaval::numbers
