#include "recording_view.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>

using namespace tessaval::testing;

namespace {

TEST(PairTest, FirstOddFirstArrangementFailsAtTheNinthPair)
{
    const TBoard board = BoardOf({1, 2, 3, 4, 6, 5, 8, 7, 9, 10, 11, 12, 14, 13, 16, 15});
    EXPECT_EQ(FirstFailingPair(board), 8);
    EXPECT_EQ(NeighbourPairs[8].First, 5);
    EXPECT_EQ(NeighbourPairs[8].Second, 9);
    EXPECT_FALSE(PairTest(board));
}

TEST(PairTest, EachCompositeSumRejectsAndAKnownSolutionPasses)
{
    EXPECT_TRUE(PairTest(BoardOf({1, 16, 7, 6, 2, 3, 10, 13, 11, 8, 9, 4, 12, 5, 14, 15})));

    // A checkerboard of 1s and 2s has only the prime sum 3. Positions 12 and 16
    // get values whose other neighbours still sum to primes, so (12, 16) is the
    // only failing pair.
    struct Case {
        int sum, at12, at16;
    };
    for (const Case c : {Case{9, 4, 5}, Case{15, 4, 11}, Case{21, 10, 11}, Case{25, 10, 15}, Case{27, 12, 15}}) {
        SCOPED_TRACE(c.sum);
        TBoard board{};
        for (int p = 1; p <= 16; ++p) {
            board[p] = ((p - 1) / 4 + (p - 1) % 4) % 2 == 0 ? 1 : 2;
        }
        ASSERT_TRUE(PairTest(board));
        board[12] = c.at12;
        board[16] = c.at16;
        EXPECT_EQ(FirstFailingPair(board), PairIndex(12, 16));
        EXPECT_FALSE(PairTest(board));
    }
}

TEST(SearchFailure, AFailingViewOperationRestoresTheCursorAndPassesOn)
{
    TRecordingView view;
    view.failAtMemoLine = 1;
    TGridSearch search(view);
    EXPECT_THROW(search.SearchOddsFirst(), std::runtime_error);
    ASSERT_FALSE(view.calls.empty());
    EXPECT_EQ(view.calls.back().op, Op::NormalCursor);
    EXPECT_EQ(view.calls[view.calls.size() - 2].op, Op::AddMemoLine);
    // What the search held at the failure stays.
    EXPECT_EQ(search.Solutions(), 1);
    EXPECT_EQ(view.GridRows(), "1 16 7 6 / 2 3 10 13 / 11 8 9 4 / 12 5 14 15");
    EXPECT_EQ(view.countText, "0 solutions");
}

} // namespace
