#include "search/search_text.h"

#include "search/search_view.h"
#include "system/number_text.h"

namespace tessaval::search {

std::string RunTimeField(double seconds, std::string_view decimalSeparator)
{
    constexpr int Decimals = 1;
    constexpr std::size_t FieldWidth = 6;
    return system::FixedText(seconds, Decimals, FieldWidth, decimalSeparator);
}

std::string StartTimeField(std::string_view decimalSeparator)
{
    constexpr int Decimals = 1;
    return system::FixedText(0.0, Decimals, 0, decimalSeparator);
}

std::string RunTimeText(double seconds, std::string_view decimalSeparator)
{
    return "Run time " + RunTimeField(seconds, decimalSeparator) + " seconds";
}

std::string TSearchView::StartCountText()
{
    return "0 solutions";
}

std::string TSearchView::CountText(std::int32_t solutions)
{
    return std::to_string(solutions) + " solutions found";
}

std::string TSearchView::StartTimeText(std::string_view decimalSeparator)
{
    return "Run time: " + StartTimeField(decimalSeparator);
}

std::string TSearchView::TimeText(double seconds, std::string_view decimalSeparator)
{
    return RunTimeText(seconds, decimalSeparator);
}

} // namespace tessaval::search
