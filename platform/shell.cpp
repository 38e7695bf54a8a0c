#include "platform/shell.h"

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
        QDesktopServices::openUrl(url);
    }
}

void SetAddressOpener(TAddressOpener opener)
{
    Opener = std::move(opener);
}

} // namespace tessaval::platform
