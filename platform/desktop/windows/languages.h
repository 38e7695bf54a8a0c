#pragma once

#include <string>
#include <vector>

namespace tessaval::platform {

// The languages to look for a translation in, from the user's display
// languages as Windows names them, best first ("de-AT", "en-US"): each as
// the locale names it ("de_AT") and then its language alone ("de"), up to
// English, the language the program is written in, where it has no
// translation of its own. Empty: the program's own texts.
std::vector<std::string> WantedLanguagesOf(const std::vector<std::string>& displayLanguages);

// The user's display languages, best first, as GetUserPreferredUILanguages
// names them; empty where it cannot tell.
std::vector<std::string> DisplayLanguages();

} // namespace tessaval::platform
