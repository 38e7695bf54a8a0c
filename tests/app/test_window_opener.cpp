// The credit line's address handed to the desktop's opener, and a failing
// opener reported.

#include "address_space.h"
#include "drop_on.h"
#include "gui_fixture.h"

#include "platform/desktop/display_check.h"
#include "platform/desktop/shell.h"
#include "platform/desktop/x11_wayland/program_environment.h"
#include "platform/widgets/grid_accessible.h"
#include "platform/widgets/screen.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextLayout>
#include <QThreadPool>
#include <QTimer>
#include <QToolTip>
#include <QWindow>

#include <sys/resource.h>
#include <xcb/xcb.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <new>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using namespace tessaval;
using tessaval::testing::AddressSpaceInUse;
using tessaval::testing::GuiTest;

namespace {

// The environment this test program was started with, before the program
// under test set anything of its own.
const QProcessEnvironment StartingEnvironment = QProcessEnvironment::systemEnvironment();

// The credit line's click through the program's own way of opening an
// address, down to the desktop's opener that the toolkit starts for it
// (xdg-open, found on the search path). A stand-in first on the path records
// what it is given and the environment it runs in, so no browser starts and
// nothing goes out to the network.
TEST_F(GuiTest, TheCreditLineHandsTheHomePageToTheDesktopsOpener)
{
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
        GTEST_SKIP() << "the offscreen platform hands no address to a desktop";
    }
    const QString homePage = QStringLiteral(TESSAVAL_CONFIGURED_HOME_PAGE); // as the build configured it
    ASSERT_FALSE(homePage.isEmpty()) << "the build leaves the home page empty";

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile opener(folder.filePath(QStringLiteral("xdg-open")));
    ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
    opener.write("#!/bin/sh\n"
                 "dir=$(dirname \"$0\")\n"
                 "env >\"$dir/environment\"\n"
                 "printf '%s\\n' \"$@\" >\"$dir/opening\" && mv \"$dir/opening\" \"$dir/opened\"\n");
    opener.close();
    opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    struct TSearchPath {
        QByteArray Saved = qgetenv("PATH");
        explicit TSearchPath(const QString& first) { qputenv("PATH", first.toLocal8Bit() + ':' + Saved); }
        ~TSearchPath() { qputenv("PATH", Saved); }
    } path(folder.path());

    // What the program set for itself (not in the environment it was
    // started with), to be in force again once the opener has started.
    QProcessEnvironment own;
    for (const QString& name : QProcessEnvironment::systemEnvironment().keys()) {
        if (name != QLatin1String("PATH")
            && qEnvironmentVariable(name.toLocal8Bit()) != StartingEnvironment.value(name)) {
            own.insert(name, qEnvironmentVariable(name.toLocal8Bit()));
        }
    }

    QTest::mouseClick(form->StaticText1, Qt::LeftButton);
    QFile opened(folder.filePath(QStringLiteral("opened")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened.exists(); }, 10000)) << "nothing was handed to the opener";
    ASSERT_TRUE(opened.open(QIODevice::ReadOnly));
    const QStringList arguments = QString::fromUtf8(opened.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_EQ(arguments.join(QLatin1Char(' ')).toStdString(), homePage.toStdString());
    EXPECT_EQ(arguments.size(), 1) << "one argument, the home page";

    // A web address, not a file.
    const QUrl url(arguments.value(0));
    EXPECT_TRUE(url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"))
        << url.toString().toStdString();
    EXPECT_FALSE(url.host().isEmpty());
    EXPECT_FALSE(url.isLocalFile());

    // The opener runs in the environment the program was started with (the
    // search path aside, which this test changed), not with what the program
    // set for itself, such as a session bus address of its own.
    QFile environment(folder.filePath(QStringLiteral("environment")));
    ASSERT_TRUE(environment.open(QIODevice::ReadOnly));
    QProcessEnvironment seen;
    for (const QByteArray& line : environment.readAll().split('\n')) {
        if (const qsizetype equals = line.indexOf('='); equals > 0) {
            seen.insert(QString::fromLocal8Bit(line.left(equals)), QString::fromLocal8Bit(line.mid(equals + 1)));
        }
    }
    const QStringList setByTheShell = {QStringLiteral("PATH"), QStringLiteral("PWD"), QStringLiteral("OLDPWD"),
                                       QStringLiteral("SHLVL"), QStringLiteral("_")};
    for (const QString& name : StartingEnvironment.keys() + seen.keys()) {
        if (setByTheShell.contains(name) || StartingEnvironment.value(name).contains(QLatin1Char('\n'))) {
            continue;
        }
        EXPECT_EQ(seen.contains(name), StartingEnvironment.contains(name)) << name.toStdString();
        EXPECT_EQ(seen.value(name).toStdString(), StartingEnvironment.value(name).toStdString()) << name.toStdString();
    }

    // The program's own settings are in force again. (A session bus address
    // of its own where the test's environment names no bus, as under
    // on-display.sh, which unsets it.)
    if (own.isEmpty()) {
        std::printf("(the program set nothing of its own in this environment)\n");
    }
    for (const QString& name : own.keys()) {
        EXPECT_EQ(qEnvironmentVariable(name.toLocal8Bit()).toStdString(), own.value(name).toStdString())
            << name.toStdString() << " after the opener";
    }
}

TEST_F(GuiTest, CreditLineOpensTheMakersAddressAndAFailingHandlerIsReported)
{
    std::vector<std::string> opened;
    std::vector<std::string> boxes;
    platform::Application->SetErrorReporter([&](const std::string& message) { boxes.push_back(message); });
    platform::SetAddressOpener([&](QWidget*, const std::string& address) {
        opened.push_back(address);
        if (opened.size() == 2) {
            throw std::runtime_error("no handler for the address");
        }
    });

    QTest::mouseClick(form->StaticText1, Qt::LeftButton);
    EXPECT_EQ(opened, (std::vector<std::string>{app::MakerWebAddress}));
    EXPECT_TRUE(boxes.empty());

    // The second click fails inside the handler: the failure is shown and the
    // loop goes on to handle what comes next.
    QEventLoop loop;
    bool later = false;
    QTimer::singleShot(0, [&] { QTest::mouseClick(form->StaticText1, Qt::LeftButton); });
    QTimer::singleShot(20, [&] {
        later = true;
        loop.quit();
    });
    loop.exec();
    platform::SetAddressOpener(nullptr);

    EXPECT_EQ(opened.size(), 2U);
    EXPECT_EQ(boxes, (std::vector<std::string>{"no handler for the address"}));
    EXPECT_TRUE(later);
    EXPECT_FALSE(form->StaticText1->hasFocus());
}

} // namespace
