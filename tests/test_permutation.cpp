/*
 * Checks that AdvancePermutation rearranges the entries from index 0 through last, in place, into
 * the next larger arrangement in lexicographic order, and returns false with the array untouched
 * when there is none. A table of single steps covers the edge cases. The other tests call it
 * repeatedly on one array until it returns false, checking the order, the number of steps and the
 * index that the three-argument overload reports.
 */
#include "numbers/permutation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

using tessaval::numbers::AdvancePermutation;

namespace {

struct StepCase {
    const char* name;
    std::vector<std::int32_t> before;
    // An inclusive index, not a count: 1 permutes two entries, while 0 or a negative value leaves
    // nothing to permute.
    std::int32_t last;
    bool result;
    std::vector<std::int32_t> after;
};

TEST(AdvancePermutation, StepsOneArrangementOrLeavesTheArray)
{
    const std::vector<StepCase> cases = {
        {"ascending pair", {1, 2}, 1, true, {2, 1}},
        {"pivot in the middle", {2, 1, 3}, 2, true, {2, 3, 1}},
        {"pivot at the start", {3, 1, 2}, 2, true, {3, 2, 1}},
        {"tail reversed after the exchange", {1, 4, 3, 2}, 3, true, {2, 1, 3, 4}},
        {"signed comparison", {-1, 5, 2}, 2, true, {2, -1, 5}},
        {"extreme values", {INT32_MIN, INT32_MAX}, 1, true, {INT32_MAX, INT32_MIN}},
        {"entries after last untouched", {1, 2, 9, 0}, 1, true, {2, 1, 9, 0}},
        {"descending is the last", {4, 3, 2, 1}, 3, false, {4, 3, 2, 1}},
        {"last 0", {1, 2}, 0, false, {1, 2}},
        {"last -1", {1, 2}, -1, false, {1, 2}},
        {"last INT32_MIN", {1, 2}, INT32_MIN, false, {1, 2}},
        {"repeated values skip equal arrangements", {1, 2, 2}, 2, true, {2, 1, 2}},
        {"repeated values, last distinct arrangement", {2, 2, 1}, 2, false, {2, 2, 1}},
        {"all equal", {7, 7, 7}, 2, false, {7, 7, 7}},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::int32_t> values = c.before;
        EXPECT_EQ(AdvancePermutation(values, c.last), c.result);
        EXPECT_EQ(values, c.after);
    }
}

TEST(AdvancePermutation, WalksEveryArrangementOfFourInOrder)
{
    std::vector<std::int32_t> values = {1, 2, 3, 4};
    std::vector<std::int32_t> expected = values;
    int trues = 0;
    while (std::next_permutation(expected.begin(), expected.end())) {
        ASSERT_TRUE(AdvancePermutation(values, 3));
        ASSERT_EQ(values, expected);
        ++trues;
    }
    // 4! - 1, as the starting arrangement is not a step.
    EXPECT_EQ(trues, 23);
    EXPECT_FALSE(AdvancePermutation(values, 3));
    // Compared with a literal because the std::next_permutation call that ended the loop has
    // wrapped expected round to 1 2 3 4.
    EXPECT_EQ(values, (std::vector<std::int32_t>{4, 3, 2, 1}));
}

TEST(AdvancePermutation, WalksEightEvenNumbersThenStopsDescending)
{
    std::vector<std::int32_t> values = {2, 4, 6, 8, 10, 12, 14, 16};
    std::vector<std::int32_t> previous = values;
    int trues = 0;
    while (AdvancePermutation(values, 7)) {
        // Strictly rising order rules out repeats, so the 8! - 1 = 40319 steps counted below leave
        // no arrangement out.
        ASSERT_TRUE(std::lexicographical_compare(previous.begin(), previous.end(), values.begin(), values.end()));
        previous = values;
        ++trues;
    }
    EXPECT_EQ(trues, 40319);
    EXPECT_EQ(values, (std::vector<std::int32_t>{16, 14, 12, 10, 8, 6, 4, 2}));
}

TEST(AdvancePermutation, RepeatedValuesVisitEachDistinctArrangementOnce)
{
    // 1 1 2 2 3 has 5! / (2! 2!) = 30 distinct arrangements.
    std::vector<std::int32_t> values = {1, 1, 2, 2, 3, -99};
    // Seeded with the start, so the final size is 30 and not the 29 steps.
    std::vector<std::vector<std::int32_t>> seen = {values};
    while (AdvancePermutation(values, 4)) {
        ASSERT_LT(seen.size(), 100U) << "does not terminate";
        ASSERT_TRUE(std::lexicographical_compare(seen.back().begin(), seen.back().end(), values.begin(), values.end()));
        seen.push_back(values);
    }
    EXPECT_EQ(seen.size(), 30U);
    EXPECT_EQ(values, (std::vector<std::int32_t>{3, 2, 2, 1, 1, -99}));
}

TEST(AdvancePermutation, ReportsTheFirstChangedEntry)
{
    std::vector<std::int32_t> values = {1, 2, 3, 4, 5, 6};
    std::vector<std::int32_t> before = values;
    std::int32_t firstChanged = -1;
    int steps = 0;
    while (AdvancePermutation(values, 5, firstChanged)) {
        ASSERT_GE(firstChanged, 0);
        // A step moves at least two entries, so the first of them lies before index 5.
        ASSERT_LT(firstChanged, 5);
        EXPECT_TRUE(std::equal(before.begin(), before.begin() + firstChanged, values.begin()));
        EXPECT_NE(before[firstChanged], values[firstChanged]);
        before = values;
        ++steps;
    }
    EXPECT_EQ(steps, 719);
    // 42 is no index of this array, so its survival shows that a call returning false does not
    // write firstChanged.
    firstChanged = 42;
    EXPECT_FALSE(AdvancePermutation(values, 5, firstChanged));
    EXPECT_EQ(firstChanged, 42);
}

} // namespace
