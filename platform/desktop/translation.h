#pragma once

#include <QString>

#include <string>
#include <vector>

namespace tessaval::platform {

// The languages the user wants the program's texts in, best first, each as
// the locale names it ("de_AT") and then its language alone ("de"); empty
// for the program's own texts. Each desktop's side defines it: on X11 and
// Wayland desktops from the locale variables, as the C library's message
// catalogues choose (x11_wayland/languages.h); on Windows from the user's
// display languages.
std::vector<std::string> UserLanguages();

// Loads the program's translation for the first wanted language that has
// one (the build compiles them in as :/translations/tessaval_<language>.qm)
// and Qt's own for that language (qtbase_<language>.qm from Qt's
// translations folder). Returns the language loaded, or an empty text where
// none has a translation: the program then shows its own English texts.
// Loading again replaces what was loaded before.
std::string LoadTranslations(const std::vector<std::string>& wanted);
// Installs the loaded translations into Qt's application, for the texts the
// program asks Qt for (tr) and Qt's own (the memo's context menu, the error
// box's button). Called once Qt's application exists.
void InstallTranslations();

// The text in the loaded language, or the source text where it has none:
// what QCoreApplication::translate gives with the translations installed,
// also before Qt's application exists (the display check's messages) and
// while it is being made, before InstallTranslations (a thread Qt cannot
// start as it opens the window system).
// Texts are marked for lupdate where they are written, with
// QT_TRANSLATE_NOOP (QT_TRANSLATE_N_NOOP where they have a count).
QString Translate(const char* context, const char* sourceText, const char* disambiguation = nullptr, int n = -1);

// A marked text in the loaded language with its %1, %2, ... replaced by the
// arguments, and %n by the count where one is given, as UTF-8: for the
// messages of the error box and of standard error.
template <class... TArguments>
std::string Message(const char* context, const char* sourceText, int n, const TArguments&... arguments)
{
    QString text = Translate(context, sourceText, nullptr, n);
    if constexpr (sizeof...(arguments) > 0) {
        text = text.arg(QString::fromStdString(arguments)...);
    }
    return text.toStdString();
}

} // namespace tessaval::platform
