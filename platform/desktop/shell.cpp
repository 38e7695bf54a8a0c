#include "platform/desktop/shell.h"

#include "platform/desktop/desktop_side.h"

namespace tessaval::platform {

namespace {

TAddressOpener Opener;

} // namespace

void ShellOpen(QWidget* owner, const std::string& address)
{
    if (Opener) {
        Opener(owner, address);
        return;
    }
    OpenWithDesktop(owner, address);
}

void SetAddressOpener(TAddressOpener opener)
{
    Opener = std::move(opener);
}

} // namespace tessaval::platform
