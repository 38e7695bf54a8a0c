#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tessaval::system {

// The decimal separator of the user's numeric regional settings
// (LC_ALL, LC_NUMERIC, LANG; on Windows the user's region settings, with
// the user's own decimal symbol). A locale that is named but not installed,
// or one that cannot be read, gives the C conventions' ".". The process's own
// locale is neither read nor changed.
std::string ReadDecimalSeparator();

// The value in fixed point with the given number of decimals, right-aligned
// with spaces in a field of at least width characters, with the given
// decimal separator: what "%*.*f" gives, whatever the process's locale.
std::string FixedText(double value, int decimals, std::size_t width, std::string_view decimalSeparator);

} // namespace tessaval::system
