// Which translation the user's locale settings choose, and the texts it
// gives before Qt's application exists: the display check's message, a count.

#include "platform/desktop/translation.h"
#include "platform/desktop/x11_wayland/display_check.h"
#include "platform/desktop/x11_wayland/languages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using tessaval::platform::LoadTranslations;
using tessaval::platform::TLanguageEnvironment;
using tessaval::platform::Translate;
using tessaval::platform::WantedLanguages;

namespace {

TEST(Translation, TheLocaleSettingsChooseTheLanguagesInTheCLibrarysOrder)
{
    struct Case {
        TLanguageEnvironment environment; // LANGUAGE, LC_ALL, LC_MESSAGES, LANG
        std::vector<std::string> wanted;
    };
    for (const Case& c : {
             Case{{"", "", "", ""}, {}},
             Case{{"", "", "", "de_DE.UTF-8"}, {"de_DE", "de"}},
             Case{{"", "", "", "de_CH.UTF-8@euro"}, {"de_CH", "de"}},
             Case{{"", "", "de_AT.UTF-8", "fr_FR.UTF-8"}, {"de_AT", "de"}},
             Case{{"", "fr_FR.UTF-8", "de_DE.UTF-8", "de_DE.UTF-8"}, {"fr_FR", "fr"}},
             Case{{"fr:de", "", "", "en_US.UTF-8"}, {"fr", "de"}},
             Case{{"::de_AT::de", "", "", "fr_FR.UTF-8"}, {"de_AT", "de"}},
             // LANGUAGE counts only where a locale other than C is set.
             Case{{"de", "", "", ""}, {}},
             Case{{"de", "C", "", "de_DE.UTF-8"}, {}},
             Case{{"de", "", "POSIX", ""}, {}},
             Case{{"de", "C.UTF-8", "", ""}, {"de"}},
             // English is the program's own language: nothing after it.
             Case{{"en_GB:de", "", "", "de_DE.UTF-8"}, {"en_GB", "en"}},
             Case{{"", "", "", "en_US.UTF-8"}, {"en_US", "en"}},
             // A locale with no language in its name is no locale the C
             // library has: the program's own texts, as for C.
             Case{{"", "", "", ".UTF-8"}, {}},
             Case{{"", "", "", "@euro"}, {}},
             Case{{"", "", "", "_DE"}, {}},
             Case{{"", "", "@x", "de_DE.UTF-8"}, {}},
             Case{{"de", "@x", "", "de_DE.UTF-8"}, {}},
             // ... and a LANGUAGE entry with none is passed over.
             Case{{".UTF-8:@euro:de", "", "", "fr_FR.UTF-8"}, {"de"}},
             Case{{"@x", "", "", "de_DE.UTF-8"}, {}},
         }) {
        SCOPED_TRACE("LANGUAGE=" + c.environment.Language + " LC_ALL=" + c.environment.All
                     + " LC_MESSAGES=" + c.environment.Messages + " LANG=" + c.environment.Lang);
        EXPECT_EQ(WantedLanguages(c.environment), c.wanted);
    }
}

// Loaded before Qt's application exists, as start-up loads it: the German
// translation for every German locale and for German after a language
// without one; English otherwise, also where German comes after English.
TEST(Translation, TheFirstWantedLanguageWithATranslationGivesTheTextsBeforeQtStarts)
{
    struct Case {
        TLanguageEnvironment environment;
        std::string loaded;
        const char* outOfMemory;
        const char* oneSolution;
        const char* solutions;
    };
    for (const Case& c : {
             Case{{"", "", "", "de_DE.UTF-8"},
                  "de",
                  "Nicht genug Arbeitsspeicher.",
                  "1 Lösung gefunden",
                  "2 Lösungen gefunden"},
             Case{{"", "", "", "de_AT.UTF-8"},
                  "de",
                  "Nicht genug Arbeitsspeicher.",
                  "1 Lösung gefunden",
                  "2 Lösungen gefunden"},
             Case{{"fr:de", "", "", "fr_FR.UTF-8"},
                  "de",
                  "Nicht genug Arbeitsspeicher.",
                  "1 Lösung gefunden",
                  "2 Lösungen gefunden"},
             Case{{"", "", "", "fr_FR.UTF-8"}, "", "Out of memory.", "1 solutions found", "2 solutions found"},
             Case{{"en:de", "", "", "de_DE.UTF-8"}, "", "Out of memory.", "1 solutions found", "2 solutions found"},
             Case{{"", "C", "", "de_DE.UTF-8"}, "", "Out of memory.", "1 solutions found", "2 solutions found"},
         }) {
        SCOPED_TRACE("LANGUAGE=" + c.environment.Language + " LC_ALL=" + c.environment.All
                     + " LANG=" + c.environment.Lang);
        EXPECT_EQ(LoadTranslations(WantedLanguages(c.environment)), c.loaded);
        EXPECT_EQ(Translate("Failure", "Out of memory.").toStdString(), c.outOfMemory);
        EXPECT_EQ(Translate("TForm1", "%n solutions found", nullptr, 1).toStdString(), c.oneSolution);
        EXPECT_EQ(Translate("TForm1", "%n solutions found", nullptr, 2).toStdString(), c.solutions);
    }
    LoadTranslations({});
}

TEST(Translation, TheDisplayChecksMessageIsInTheUsersLanguage)
{
    const tessaval::platform::TDisplayEnvironment nothing;
    const std::vector<std::string> installed = {"xcb"};
    ASSERT_EQ(LoadTranslations(WantedLanguages({"", "", "", "de_DE.UTF-8"})), "de");
    EXPECT_EQ(DisplayProblem(nothing, installed, nullptr, nullptr),
              "kein Display, auf dem sich das Fenster öffnen ließe: Weder DISPLAY noch WAYLAND_DISPLAY ist gesetzt");
    LoadTranslations({});
    EXPECT_EQ(DisplayProblem(nothing, installed, nullptr, nullptr),
              "no display to open the window on: neither DISPLAY nor WAYLAND_DISPLAY is set");
}

} // namespace
