#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace tessaval::bench {

// The median of the values, the mean of the middle two where their number is
// even; the values must not be empty.
inline double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

} // namespace tessaval::bench
