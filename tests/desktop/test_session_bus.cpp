// The session bus the program uses where none is named, and the one it
// keeps Qt from launching.

#include "environment_fixtures.h"
#include "platform/desktop/x11_wayland/program_environment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using tessaval::platform::PreventSessionBusAutolaunch;
using tessaval::testing::ReportOfChild;
using tessaval::testing::SetVariable;
using tessaval::testing::TListeningSocket;

namespace {

// DBUS_SESSION_BUS_ADDRESS after PreventSessionBusAutolaunch, which acts once
// in a process, called in a process of its own started with this address
// and XDG_RUNTIME_DIR (nullopt: unset); nullopt where it is left unset.
std::optional<std::string> AddressAfterPrevention(const std::optional<std::string>& address,
                                                  const std::optional<std::string>& runtime)
{
    const std::string report = ReportOfChild([&] {
        SetVariable("DBUS_SESSION_BUS_ADDRESS", address);
        SetVariable("XDG_RUNTIME_DIR", runtime);
        PreventSessionBusAutolaunch();
        const char* after = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        return after == nullptr ? std::string("-") : std::string("=") + after;
    });
    if (report == "-") {
        return std::nullopt;
    }
    return report.empty() ? std::string("(no report)") : report.substr(1);
}

// The session bus that the D-Bus library would find on its own is the user's
// socket named bus in XDG_RUNTIME_DIR and nothing else: only that one, or an
// address already set, is left to the library; anywhere else the library
// would launch a bus of its own, and the address becomes one that cannot
// connect.
TEST(SessionBus, OnlyTheUsersOwnSocketInTheRuntimeFolderIsUsed)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string root = QDir(folder.path()).absolutePath().toStdString();
    const std::optional<std::string> unset;
    const std::optional<std::string> refused = "disabled:";
    struct Case {
        const char* name;
        std::function<void(const std::string& runtime)> make; // lays out the runtime folder
        std::optional<std::string> address;                   // DBUS_SESSION_BUS_ADDRESS before
        bool runtimeSet;
        std::optional<std::string> expected; // DBUS_SESSION_BUS_ADDRESS after
    };
    std::vector<std::unique_ptr<TListeningSocket>> sockets;
    const auto socketAt = [&](const std::string& path) { sockets.push_back(std::make_unique<TListeningSocket>(path)); };
    bool otherOwnerMade = false;
    const std::vector<Case> cases = {
        {"the user's socket", [&](const std::string& d) { socketAt(d + "/bus"); }, unset, true, unset},
        {"an address already set", [](const std::string&) {}, std::string("unix:path=/nowhere/bus"), true,
         std::string("unix:path=/nowhere/bus")},
        {"an address set, no runtime folder", [](const std::string&) {}, std::string("unix:abstract=x"), false,
         std::string("unix:abstract=x")},
        {"nothing there", [](const std::string&) {}, unset, true, refused},
        {"no runtime folder", [](const std::string&) {}, unset, false, refused},
        {"a file named bus",
         [](const std::string& d) {
             QFile file(QString::fromStdString(d + "/bus"));
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
         },
         unset, true, refused},
        {"a folder named bus",
         [](const std::string& d) { ASSERT_TRUE(QDir().mkdir(QString::fromStdString(d + "/bus"))); }, unset, true,
         refused},
        {"a socket of another name", [&](const std::string& d) { socketAt(d + "/bus-1"); }, unset, true, refused},
        {"a socket named bus one folder down",
         [&](const std::string& d) {
             ASSERT_TRUE(QDir().mkdir(QString::fromStdString(d + "/dbus")));
             socketAt(d + "/dbus/bus");
         },
         unset, true, refused},
        {"a socket of another owner",
         [&](const std::string& d) {
             socketAt(d + "/bus");
             const uid_t other = getuid() == 65534 ? 65533 : 65534;
             otherOwnerMade = chown((d + "/bus").c_str(), other, static_cast<gid_t>(-1)) == 0;
         },
         unset, true, refused},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string runtime = root + "/" + std::to_string(++n);
        ASSERT_TRUE(QDir().mkdir(QString::fromStdString(runtime)));
        c.make(runtime);
        if (std::string(c.name) == "a socket of another owner" && !otherOwnerMade) {
            std::printf("(skipped: only root can give a socket to another owner)\n");
            continue;
        }
        EXPECT_EQ(AddressAfterPrevention(c.address, c.runtimeSet ? std::optional<std::string>(runtime) : unset),
                  c.expected);
    }
}

} // namespace
