#include "system/number_text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using tessaval::system::FixedText;
using tessaval::system::ReadDecimalSeparator;

namespace {

TEST(FixedText, WidthDecimalsAndSeparator)
{
    struct Case {
        double value;
        int decimals;
        std::size_t width;
        const char* separator;
        const char* text;
    };
    for (const Case c :
         {Case{3.14159, 2, 0, ".", "3.14"}, Case{3.14159, 0, 3, ",", "  3"}, Case{-2.5, 1, 6, ",", "  -2,5"},
          Case{1234.5, 1, 2, "\xC2\xB7",
               "1234\xC2\xB7"
               "5"}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FixedText(c.value, c.decimals, c.width, c.separator), c.text);
    }
}

// The POSIX side reads the locale the environment names; the Windows side's
// tests are in test_number_text_windows.cpp.
#if !defined(_WIN32)
class DecimalSeparator : public ::testing::Test {
protected:
    void SetUp() override
    {
        unsetenv("LC_NUMERIC");
        unsetenv("LANG");
    }
    void TearDown() override
    {
        unsetenv("LC_ALL");
        unsetenv("LC_NUMERIC");
        unsetenv("LANG");
    }
};

TEST_F(DecimalSeparator, FollowsTheUserLocaleAndFallsBackToC)
{
    struct Case {
        const char* locale;
        const char* separator;
    };
    // tools/install-deps sets up de_DE.UTF-8, whose separator is a comma.
    for (const Case c : {Case{"C", "."}, Case{"C.UTF-8", "."}, Case{"de_DE.UTF-8", ","}, Case{"xx_NOWHERE.UTF-8", "."},
                         Case{"", "."}}) {
        SCOPED_TRACE(c.locale);
        setenv("LC_ALL", c.locale, 1);
        EXPECT_EQ(ReadDecimalSeparator(), c.separator);
    }
}

// The numbers' locale is the first of LC_ALL, LC_NUMERIC and LANG that is
// set and not empty, whatever the language the texts are in.
TEST_F(DecimalSeparator, TakesTheLocaleOfTheNumbersNotTheLanguage)
{
    struct Case {
        const char* all;
        const char* numeric;
        const char* lang;
        const char* separator;
    };
    // tools/install-deps sets up de_CH.UTF-8 too, whose separator is a point.
    for (const Case c : {Case{"", "", "de_DE.UTF-8", ","}, Case{"", "C", "de_DE.UTF-8", "."},
                         Case{"", "", "de_CH.UTF-8", "."}, Case{"", "de_DE.UTF-8", "C.UTF-8", ","},
                         Case{"C.UTF-8", "de_DE.UTF-8", "de_DE.UTF-8", "."}, Case{"de_DE.UTF-8", "C", "C", ","}}) {
        SCOPED_TRACE(std::string("LC_ALL=") + c.all + " LC_NUMERIC=" + c.numeric + " LANG=" + c.lang);
        setenv("LC_ALL", c.all, 1);
        setenv("LC_NUMERIC", c.numeric, 1);
        setenv("LANG", c.lang, 1);
        EXPECT_EQ(ReadDecimalSeparator(), c.separator);
    }
}
#endif

} // namespace
