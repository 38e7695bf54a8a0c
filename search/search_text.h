#pragma once

#include <string>
#include <string_view>

namespace tessaval::search {

// "Run time %6.1f seconds": the seconds in fixed point with one decimal,
// right-aligned in at least six characters, with the given decimal separator.
// The formatting itself does not depend on the process's current locale.
std::string RunTimeText(double seconds, std::string_view decimalSeparator);
// The seconds as RunTimeText writes them, without the words around them.
std::string RunTimeField(double seconds, std::string_view decimalSeparator);
// The zero seconds of the run time before any time has been taken, "0.0"
// with the given decimal separator, without the words around them and with
// no spaces before them.
std::string StartTimeField(std::string_view decimalSeparator);

} // namespace tessaval::search
