// The decimal separator on Windows: the decimal symbol of the user's region
// settings, the one the user may change, whatever the locale's own is. Each
// test sets the symbol through the system, as the region settings do, and
// puts the user's own back.

#include "system/number_text.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

using tessaval::system::ReadDecimalSeparator;

namespace {

std::wstring UserDecimalSymbol()
{
    wchar_t symbol[8] = {};
    const int length = ::GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, symbol, 8);
    return length > 0 ? std::wstring(symbol) : std::wstring();
}

class UserDecimalSeparator : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_ = UserDecimalSymbol();
        ASSERT_FALSE(saved_.empty());
    }
    void TearDown() override { ::SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, saved_.c_str()); }

    std::wstring saved_;
};

TEST_F(UserDecimalSeparator, IsTheUsersDecimalSymbolInUtf8)
{
    struct Case {
        const wchar_t* symbol;
        const char* separator;
    };
    for (const Case c : {Case{L"#", "#"}, Case{L",", ","}, Case{L".", "."}, Case{L"\u00B7", "\xC2\xB7"},
                         Case{L"\u066B", "\xD9\xAB"}, Case{L"::", "::"}}) {
        SCOPED_TRACE(c.separator);
        ASSERT_TRUE(::SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, c.symbol));
        EXPECT_EQ(ReadDecimalSeparator(), c.separator);
    }
}

} // namespace
