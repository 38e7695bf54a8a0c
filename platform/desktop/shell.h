#pragma once

#include <functional>
#include <string>

class QWidget;

namespace tessaval::platform {

// Opens a document or web address with the user's default handler for it.
// The result is not reported: where nothing can open it, nothing happens.
void ShellOpen(QWidget* owner, const std::string& address);

// Replaces the way addresses are opened (tests); an empty one restores the
// desktop's default handler.
using TAddressOpener = std::function<void(QWidget* owner, const std::string& address)>;
void SetAddressOpener(TAddressOpener opener);

} // namespace tessaval::platform
