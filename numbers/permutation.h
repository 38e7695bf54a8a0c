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

// The fixed step below is written as a nest of small templates that only
// pay off once they are all inlined into the caller's loop; the compiler's
// size heuristics alone leave the whole step as one call.
#if defined(__GNUC__) || defined(__clang__)
#define TESSAVAL_ALWAYS_INLINE [[gnu::always_inline]] inline
#elif defined(_MSC_VER)
#define TESSAVAL_ALWAYS_INLINE __forceinline
#else
#define TESSAVAL_ALWAYS_INLINE inline
#endif

namespace detail {

// The steps of AdvancePermutation above, written out for a last known at build
// time. Every index is a constant, so a caller's array can live in registers.

// Reverses the entries Lo..Hi.
template <std::int32_t Lo, std::int32_t Hi>
TESSAVAL_ALWAYS_INLINE void ReverseFixed(std::span<std::int32_t> values)
{
    if constexpr (Lo < Hi) {
        std::swap(values[Lo], values[Hi]);
        ReverseFixed<Lo + 1, Hi - 1>(values);
    }
}

// Exchanges the pivot I with the rightmost entry from J down that is greater
// than it. The pivot test found values[I + 1] greater, so the scan ends there
// at the latest.
template <std::int32_t I, std::int32_t J>
TESSAVAL_ALWAYS_INLINE void ExchangeWithPartnerFixed(std::span<std::int32_t> values)
{
    if constexpr (J == I + 1) {
        std::swap(values[I], values[J]);
    } else if (values[J] > values[I]) {
        std::swap(values[I], values[J]);
    } else {
        ExchangeWithPartnerFixed<I, J - 1>(values);
    }
}

// Tries I as the pivot, then I - 1, and so on down to 0.
template <std::int32_t I, std::int32_t Last>
TESSAVAL_ALWAYS_INLINE bool StepFromPivotFixed(std::span<std::int32_t> values, std::int32_t& firstChanged)
{
    if constexpr (I < 0) {
        return false;
    } else {
        if (values[I] < values[I + 1]) {
            ExchangeWithPartnerFixed<I, Last>(values);
            ReverseFixed<I + 1, Last>(values);
            firstChanged = I;
            return true;
        }
        return StepFromPivotFixed<I - 1, Last>(values, firstChanged);
    }
}

} // namespace detail

// The same step with last fixed at build time: the same comparisons in the
// same order (but the partner scan's last, which the pivot test has already
// decided), the same exchanges, the same result and firstChanged, for every
// array that the run-time version accepts with that last. Written out entry
// by entry, it lets the search keep its arrays in registers.
template <std::int32_t Last>
TESSAVAL_ALWAYS_INLINE bool AdvancePermutation(std::span<std::int32_t> values, std::int32_t& firstChanged)
{
    if constexpr (Last <= 0) {
        return false;
    } else {
        return detail::StepFromPivotFixed<Last - 1, Last>(values, firstChanged);
    }
}

template <std::int32_t Last>
TESSAVAL_ALWAYS_INLINE bool AdvancePermutation(std::span<std::int32_t> values)
{
    std::int32_t firstChanged = 0;
    return AdvancePermutation<Last>(values, firstChanged);
}

#undef TESSAVAL_ALWAYS_INLINE

} // namespace tessaval::numbers
