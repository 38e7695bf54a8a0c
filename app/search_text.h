#pragma once

#include <string>
#include <string_view>

namespace tessaval::app {

// The decimal separator of the user's numeric regional settings
// (LC_ALL, LC_NUMERIC, LANG). A locale that is named but not installed, or
// one that cannot be read, gives the C conventions' ".".
std::string ReadDecimalSeparator();

// "Run time %6.1f seconds": the seconds in fixed point with one decimal,
// right-aligned in at least six characters, with the given decimal separator.
// The formatting itself does not depend on the process's current locale.
std::string RunTimeText(double seconds, std::string_view decimalSeparator);

} // namespace tessaval::app
