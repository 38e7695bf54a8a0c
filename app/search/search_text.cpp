#include "app/search/search_text.h"

#include "system/number_text.h"

namespace tessaval::app {

std::string RunTimeText(double seconds, std::string_view decimalSeparator)
{
    constexpr int Decimals = 1;
    constexpr std::size_t FieldWidth = 6;
    return "Run time " + system::FixedText(seconds, Decimals, FieldWidth, decimalSeparator) + " seconds";
}

} // namespace tessaval::app
