/*
 * Checks an in-place step from one arrangement of an array to the next in lexicographic order, in
 * its run-time and fixed-last forms. The parameterised tests run each check once per form through
 * a shared function pointer type, taking hand-written cases first and then whole walks from
 * ascending to descending order. Expected results come from literals, std::next_permutation and
 * counts of arrangements. A final test runs the two forms side by side on copies of the same
 * array.
 */
#include "numbers/permutation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

using tessaval::numbers::AdvancePermutation;

namespace {

// Both forms of the step, called alike: the one that takes last at run time,
// and the one built for a fixed last, chosen here from the lasts the tests use.
using TStep = bool (*)(std::span<std::int32_t> values, std::int32_t last, std::int32_t& firstChanged);

bool RunTimeStep(std::span<std::int32_t> values, std::int32_t last, std::int32_t& firstChanged)
{
    return AdvancePermutation(values, last, firstChanged);
}

// The fold compares last with each listed value and calls the matching instantiation. The comma
// expression ends in true, so the fold stops at the match even when the step returned false; the
// step's own answer travels in result.
template <std::int32_t... Lasts>
bool FixedStepOf(std::span<std::int32_t> values, std::int32_t last, std::int32_t& firstChanged)
{
    bool built = false;
    bool result = false;
    ((last == Lasts && (built = true, result = AdvancePermutation<Lasts>(values, firstChanged), true)) || ...);
    // Without this, an unlisted last would return false and look like a finished walk.
    if (!built) {
        ADD_FAILURE() << "no fixed step is built for last " << last;
    }
    return result;
}

// A test that uses a new last must add it here. For example, arrays of 2 to 6 and of 8 entries
// need 1 to 5 and 7.
constexpr TStep FixedStep = FixedStepOf<INT32_MIN, -1, 0, 1, 2, 3, 4, 5, 7>;

class EitherStep : public ::testing::TestWithParam<TStep> {
protected:
    bool Step(std::span<std::int32_t> values, std::int32_t last, std::int32_t& firstChanged) const
    {
        return GetParam()(values, last, firstChanged);
    }
    bool Step(std::span<std::int32_t> values, std::int32_t last) const
    {
        std::int32_t firstChanged = 0;
        return Step(values, last, firstChanged);
    }
};

INSTANTIATE_TEST_SUITE_P(AdvancePermutation, EitherStep, ::testing::Values(RunTimeStep, FixedStep),
                         [](const ::testing::TestParamInfo<TStep>& info) {
                             // The two parameters are told apart by function address, which gives
                             // each instance a readable test name.
                             return info.param == RunTimeStep ? std::string("LastAtRunTime")
                                                              : std::string("LastFixedAtBuildTime");
                         });

struct StepCase {
    const char* name;
    std::vector<std::int32_t> before;
    // Index of the final entry that takes part, not a count: with last 1, {1, 2, 9, 0} becomes {2,
    // 1, 9, 0}.
    std::int32_t last;
    bool result;
    std::vector<std::int32_t> after;
};

TEST_P(EitherStep, StepsOneArrangementOrLeavesTheArray)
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
        EXPECT_EQ(Step(values, c.last), c.result);
        EXPECT_EQ(values, c.after);
    }
}

TEST_P(EitherStep, WalksEveryArrangementOfFourInOrder)
{
    std::vector<std::int32_t> values = {1, 2, 3, 4};
    std::vector<std::int32_t> expected = values;
    int trues = 0;
    // The loop ends when next_permutation wraps expected back to ascending order, so the final
    // array is compared with a literal instead. It runs 4! - 1 = 23 times.
    while (std::next_permutation(expected.begin(), expected.end())) {
        ASSERT_TRUE(Step(values, 3));
        ASSERT_EQ(values, expected);
        ++trues;
    }
    EXPECT_EQ(trues, 23);
    EXPECT_FALSE(Step(values, 3));
    EXPECT_EQ(values, (std::vector<std::int32_t>{4, 3, 2, 1}));
}

TEST_P(EitherStep, WalksEightEvenNumbersThenStopsDescending)
{
    std::vector<std::int32_t> values = {2, 4, 6, 8, 10, 12, 14, 16};
    std::vector<std::int32_t> previous = values;
    int trues = 0;
    while (Step(values, 7)) {
        // Strict growth rules out repeats and guarantees an end. Together with 8! - 1 = 40319
        // steps it shows that no arrangement was skipped.
        ASSERT_TRUE(std::lexicographical_compare(previous.begin(), previous.end(), values.begin(), values.end()));
        previous = values;
        ++trues;
    }
    EXPECT_EQ(trues, 40319);
    EXPECT_EQ(values, (std::vector<std::int32_t>{16, 14, 12, 10, 8, 6, 4, 2}));
}

TEST_P(EitherStep, RepeatedValuesVisitEachDistinctArrangementOnce)
{
    // 1 1 2 2 3 has 5! / (2! 2!) = 30 distinct arrangements.
    std::vector<std::int32_t> values = {1, 1, 2, 2, 3, -99};
    // The starting arrangement is counted too, so the walk ends with 30 entries after 29 steps.
    std::vector<std::vector<std::int32_t>> seen = {values};
    while (Step(values, 4)) {
        ASSERT_LT(seen.size(), 100U) << "does not terminate";
        ASSERT_TRUE(std::lexicographical_compare(seen.back().begin(), seen.back().end(), values.begin(), values.end()));
        seen.push_back(values);
    }
    EXPECT_EQ(seen.size(), 30U);
    EXPECT_EQ(values, (std::vector<std::int32_t>{3, 2, 2, 1, 1, -99}));
}

TEST_P(EitherStep, ReportsTheFirstChangedEntry)
{
    std::vector<std::int32_t> values = {1, 2, 3, 4, 5, 6};
    std::vector<std::int32_t> before = values;
    std::int32_t firstChanged = -1;
    int steps = 0;
    while (Step(values, 5, firstChanged)) {
        ASSERT_GE(firstChanged, 0);
        // A step moves at least two entries, so the first changed one lies before last. From 1 2 3
        // 4 5 6 to 1 2 3 4 6 5 it is index 4.
        ASSERT_LT(firstChanged, 5);
        EXPECT_TRUE(std::equal(before.begin(), before.begin() + firstChanged, values.begin()));
        EXPECT_NE(before[firstChanged], values[firstChanged]);
        before = values;
        ++steps;
    }
    EXPECT_EQ(steps, 719);
    // A marker no index here can equal, to show that a step returning false leaves firstChanged
    // alone.
    firstChanged = 42;
    EXPECT_FALSE(Step(values, 5, firstChanged));
    EXPECT_EQ(firstChanged, 42);
}

// From every arrangement of distinct values and of values with repeats, the
// fixed step does what the run-time step does: the same result, the same
// array, the same first changed entry, and nothing after last.
TEST(AdvancePermutationFixed, AgreesWithTheRunTimeStepFromEveryArrangement)
{
    const std::vector<std::vector<std::int32_t>> valueSets = {
        {1, 2},
        {-3, 0, 7},
        {1, 2, 3, 4},
        {1, 1, 2, 2, 3},
        {5, 4, 3, 2, 1, 0},
        {1, 3, 5, 7, 9, 11, 13, 15},
        {2, 2, 4, 4, 6, 6, 8, 8},
    };
    for (const std::vector<std::int32_t>& set : valueSets) {
        const auto last = static_cast<std::int32_t>(set.size()) - 1;
        SCOPED_TRACE("last " + std::to_string(last));
        std::vector<std::int32_t> arrangement = set;
        // next_permutation reaches every arrangement only from ascending order; the set 5 4 3 2 1
        // 0 would otherwise stop after one.
        std::sort(arrangement.begin(), arrangement.end());
        int arrangements = 0;
        // Testing at the bottom includes the descending arrangement, where no further step exists.
        // Eight distinct values give 40320 rounds, four pairs 8! / 2^4 = 2520.
        do {
            std::vector<std::int32_t> runTime = arrangement;
            runTime.push_back(-99);
            std::vector<std::int32_t> fixed = runTime;
            std::int32_t runTimeChanged = -1;
            std::int32_t fixedChanged = -1;
            const bool runTimeResult = AdvancePermutation(runTime, last, runTimeChanged);
            const bool fixedResult = FixedStep(fixed, last, fixedChanged);
            ASSERT_EQ(fixedResult, runTimeResult);
            ASSERT_EQ(fixed, runTime);
            ASSERT_EQ(fixedChanged, runTimeChanged);
            // The arrays were just found equal, so this one check covers the entry after last in
            // both.
            ASSERT_EQ(fixed.back(), -99);
            ++arrangements;
        } while (std::next_permutation(arrangement.begin(), arrangement.end()));
        EXPECT_GT(arrangements, 1);
    }
}

} // namespace
