#pragma once

#include "search/grid_search.h"

#include <vector>

namespace tessaval::testing {

// Where each button's whole search ends: its last solution, row by row, and
// the last arrangement it examines (both colours in descending order).
struct TSearchEnd {
    std::vector<int> last;
    search::TBoard board;
};

inline const TSearchEnd OddFirstEnd{{15, 4, 13, 6, 14, 9, 10, 7, 5, 8, 3, 16, 12, 11, 2, 1},
                                    search::TBoard{0, 15, 16, 13, 14, 12, 11, 10, 9, 7, 8, 5, 6, 4, 3, 2, 1}};
inline const TSearchEnd EvenFirstEnd{{14, 15, 16, 13, 9, 4, 7, 6, 10, 1, 12, 11, 3, 2, 5, 8},
                                     search::TBoard{0, 16, 15, 14, 13, 11, 12, 9, 10, 8, 7, 6, 5, 3, 4, 1, 2}};

} // namespace tessaval::testing
