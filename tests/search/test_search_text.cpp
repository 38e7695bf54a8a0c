#include "search/search_text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

using tessaval::search::RunTimeText;

namespace {

TEST(RunTimeText, FixedPointOneDecimalRightAlignedInSix)
{
    struct Case {
        double seconds;
        const char* separator;
        const char* text;
    };
    for (const Case c : {Case{0.04, ".", "Run time    0.0 seconds"}, Case{12.34, ".", "Run time   12.3 seconds"},
                         Case{12345.67, ".", "Run time 12345.7 seconds"}, Case{0.04, ",", "Run time    0,0 seconds"},
                         Case{12.34, ",", "Run time   12,3 seconds"}, Case{12345.67, ",", "Run time 12345,7 seconds"},
                         Case{0.95, ".", "Run time    0.9 seconds"}, Case{99.96, ".", "Run time  100.0 seconds"}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(RunTimeText(c.seconds, c.separator), c.text);
    }
}

TEST(RunTimeText, DoesNotDependOnTheProcessLocale)
{
    // The window's toolkit sets the process locale from the environment; the
    // text must still carry the separator it is given, and only that.
#if defined(_WIN32)
    // Windows's C library names a locale by language and country.
    const char* const commaLocale = "German_Germany.1252";
#else
    const char* const commaLocale = "de_DE.UTF-8"; // tools/install-deps sets it up
#endif
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    ASSERT_NE(std::setlocale(LC_NUMERIC, commaLocale), nullptr) << commaLocale;
    EXPECT_EQ(RunTimeText(12.34, "."), "Run time   12.3 seconds");
    std::setlocale(LC_NUMERIC, saved.c_str());
}

} // namespace
