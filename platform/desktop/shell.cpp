#include "platform/desktop/shell.h"

#include "platform/desktop/program_environment.h"

#include <QDesktopServices>
#include <QUrl>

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
    const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
    if (url.isValid()) {
        // The opener, and the browser it starts, get the user's environment,
        // not what the program set for itself.
        WithStartingEnvironment([&url] { QDesktopServices::openUrl(url); });
    }
}

void SetAddressOpener(TAddressOpener opener)
{
    Opener = std::move(opener);
}

} // namespace tessaval::platform
