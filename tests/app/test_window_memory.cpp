// The window's memory and threads: the client libraries Qt loads, the memory
// reserve for the error box, Qt's pool threads, allocations that fail under an
// address-space limit.

#include "address_space.h"
#include "drop_on.h"
#include "gui_fixture.h"

#include "platform/desktop/shell.h"
#include "platform/desktop/x11_wayland/program_environment.h"
#include "platform/desktop/x11_wayland/title_bars.h"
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

// The window paints without OpenGL. Qt 6.4 on Wayland draws the window's
// title bar only with its OpenGL client buffer integration loaded, which maps
// Mesa (and LLVM) and takes more address space than the rest of the program:
// the program lets Qt load it only where the compositor draws no title bars
// itself, and then the window has a frame of Qt's drawing.
TEST_F(GuiTest, OnWaylandQtLoadsOpenGLClientLibrariesOnlyToDrawTheTitleBar)
{
    if (!OnWayland()) {
        GTEST_SKIP() << "Qt loads its Wayland client integrations on Wayland only";
    }
    const bool compositorDraws = platform::CompositorDrawsTitleBars(platform::TDisplayEnvironment::Current());
    // Who draws title bars on the compositor the test was started on, where
    // the registration says: "compositor" or "qt".
    if (const char* drawer = std::getenv("TESSAVAL_TEST_TITLE_BARS")) {
        ASSERT_EQ(compositorDraws, std::string(drawer) == "compositor") << "title bars drawn by " << drawer;
    }
    QFile maps(QStringLiteral("/proc/self/maps"));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    const QByteArray mapped = maps.readAll();
    for (const char* library : {"libqt-plugin-wayland-egl", "libEGL_mesa"}) {
        EXPECT_EQ(mapped.contains(library), !compositorDraws) << library;
    }
    form->show();
    Settle();
    EXPECT_EQ(form->windowHandle()->frameMargins().top() > 0, !compositorDraws) << "the title bar Qt draws";
}

// Memory that ran out in a handler is reported like any failure; memory kept
// back for that is freed while the error box is built, and taken again after.
TEST_F(GuiTest, AnAllocationFailureInAHandlerIsReportedWithRoomForTheBox)
{
    ASSERT_TRUE(platform::Application->HoldsMemoryReserve());
    std::vector<std::string> boxes;
    bool reserveHeldDuringTheBox = true;
    platform::Application->SetErrorReporter([&](const std::string& message) {
        boxes.push_back(message);
        reserveHeldDuringTheBox = platform::Application->HoldsMemoryReserve();
    });
    platform::SetAddressOpener([](QWidget*, const std::string&) { throw std::bad_alloc(); });
    QTest::mouseClick(form->StaticText1, Qt::LeftButton);
    platform::SetAddressOpener(nullptr);

    EXPECT_EQ(boxes, (std::vector<std::string>{"Out of memory."}));
    EXPECT_FALSE(reserveHeldDuringTheBox) << "the reserve was not freed for the box";
    EXPECT_TRUE(platform::Application->HoldsMemoryReserve()) << "the reserve was not taken again";
}

// The threads of Qt's pool that run now.
int PoolThreads()
{
    int count = 0;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile name(tasks.filePath(task + QStringLiteral("/comm")));
        if (name.open(QIODevice::ReadOnly) && name.readAll().trimmed() == "Thread (pooled)") {
            ++count;
        }
    }
    return count;
}

// The window's first paint starts none of Qt's pool threads: the memo's bar,
// as tall as it is, draws its groove in bands of rows for that. Only in a
// process of its own, where nothing has started the pool before: each test
// of the offscreen registration runs in one.
TEST_F(GuiTest, TheFirstPaintStartsNoPoolThread)
{
    ASSERT_GT(form->Memo1->verticalScrollBar()->height() * form->devicePixelRatioF(), 96)
        << "the bar is no taller than one fill the pool would take";
    EXPECT_EQ(PoolThreads(), 0) << "the window's first paint started Qt's pool";
}

// On a machine with many cores Qt's pool runs up to one thread a core, and
// Qt's image conversions are split over it. Here the pool may run 64, and an
// image as large as a window on a big screen is converted, in place so that
// no new image grows the heap meanwhile: each thread that starts takes the
// address space of its stack and little more. Measured with VmSize before
// and after such conversions, on the offscreen platform, Xvfb and headless
// weston alike: 535 KiB a thread with the program's pool stacks (632 KiB in
// the sanitizer build, whose runtime keeps data of its own for each thread),
// 8210 KiB with the default stack.
TEST_F(GuiTest, PoolThreadsOnAManyCoreMachineTakeLittleAddressSpace)
{
    QImage image(3840, 2160, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QThreadPool* pool = QThreadPool::globalInstance();
    const int cores = pool->maxThreadCount();
    pool->setMaxThreadCount(64);
    const rlim_t before = AddressSpaceInUse();
    const int threadsBefore = PoolThreads();
    // A thread that is done with its part takes the next, so that one
    // conversion may start fewer threads than the pool may run; they stay
    // for the next one.
    for (int round = 0; round < 30 && PoolThreads() < 56; ++round) {
        image.convertTo(round % 2 == 0 ? QImage::Format_RGBX8888 : QImage::Format_RGB32);
        EXPECT_EQ(image.pixelColor(5, 5), QColor(Qt::darkCyan));
    }
    const rlim_t after = AddressSpaceInUse();
    const int started = PoolThreads() - threadsBefore;
    pool->setMaxThreadCount(cores);
    ASSERT_GE(started, 16) << "the conversions did not run on the pool's threads";
    constexpr rlim_t KiB = 1024;
    EXPECT_LE((after - before) / KiB / rlim_t(started), 2048U)
        << started << " pool threads took " << (after - before) / KiB << " KiB";
}

// An allocation too large for what is left under the address-space limit,
// in an event handler, where nothing at all is left besides, twice: each time
// the error box shows with the out-of-memory text and the program's name as
// its title, and once it is closed the
// program goes on with its memory reserve taken again. On headless weston the
// box's window needs new address space for its buffers, which only the freed
// reserve gives: with the reserve kept, or with one of 64 KiB, Qt crashed
// building the box in six runs out of six, and so it did the second time
// with a reserve that the heap had held. On X11 and offscreen the box was
// built in the heap's free space either way.
TEST_F(GuiTest, AnAllocationThatFailsUnderTheAddressSpaceLimitShowsTheErrorBoxEachTime)
{
    constexpr std::size_t Request = std::size_t(64) * 1024 * 1024;
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "AddressSanitizer's allocator ends the process where an allocation fails";
#endif
    rlimit unlimited{};
    ASSERT_EQ(getrlimit(RLIMIT_AS, &unlimited), 0);
    const auto lift = [&] { setrlimit(RLIMIT_AS, &unlimited); };

    for (int time = 1; time <= 2; ++time) {
        SCOPED_TRACE(::testing::Message() << "allocation failure " << time);
        ASSERT_TRUE(platform::Application->HoldsMemoryReserve());
        // The box as the user sees it, read from a timer that runs in its
        // loop, and closed with the Escape key; a box that never shows as
        // exposed is closed all the same.
        bool shown = false;
        QString text;
        QString title;
        QTimer watch;
        watch.setInterval(20);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr || !box->isVisible() || !box->windowHandle()->isExposed()) {
                return;
            }
            lift();
            shown = true;
            text = box->text();
            title = box->windowHandle()->title();
            QTest::keyClick(box, Qt::Key_Escape);
        });
        watch.start();
        QTimer deadline;
        deadline.setSingleShot(true);
        QObject::connect(&deadline, &QTimer::timeout, [&] {
            lift();
            if (QWidget* modal = QApplication::activeModalWidget(); modal != nullptr) {
                modal->close();
            }
        });
        deadline.start(5000);

        std::string held;
        platform::SetAddressOpener([&](QWidget*, const std::string&) {
            rlimit tight = unlimited;
            tight.rlim_cur = AddressSpaceInUse();
            ASSERT_EQ(setrlimit(RLIMIT_AS, &tight), 0);
            // A large but plausible request: the text of a million lines.
            held.assign(Request, ' ');
        });
        QTest::mouseClick(form->StaticText1, Qt::LeftButton);
        lift();
        watch.stop();
        deadline.stop();

        EXPECT_TRUE(shown) << "no error box showed";
        EXPECT_EQ(text, "Out of memory.");
        EXPECT_EQ(title, "Tessaval") << "the error box's title, as the window manager shows it";
        EXPECT_TRUE(platform::Application->HoldsMemoryReserve()) << "the reserve was not taken again";
        // The program goes on: the credit line's next click opens the address.
        int opened = 0;
        platform::SetAddressOpener([&](QWidget*, const std::string&) { ++opened; });
        QTest::mouseClick(form->StaticText1, Qt::LeftButton);
        platform::SetAddressOpener(nullptr);
        EXPECT_EQ(opened, 1);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

// Where the window system cannot give the window a buffer to paint into (a
// new one, for a larger window, under an address-space limit that leaves no
// room for it), the repaint is left out, and the program goes on: the memo
// has the focus, whose cursor Qt would draw with a painter that is not
// active (a crash, without the guard, on every display server here).
TEST_F(GuiTest, ARepaintWithNoBufferToPaintIntoIsLeftOutAndTheProgramGoesOn)
{
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "AddressSanitizer's allocator ends the process where an allocation fails";
#endif
    form->Memo1->setFocus();
    Settle();
    rlimit unlimited{};
    ASSERT_EQ(getrlimit(RLIMIT_AS, &unlimited), 0);
    rlimit tight = unlimited;
    tight.rlim_cur = AddressSpaceInUse();
    ASSERT_EQ(setrlimit(RLIMIT_AS, &tight), 0);
    const QSize before = form->size();
    form->resize(before + QSize(300, 200));
    form->Memo1->update();
    // Events handled with no room left, for as long as a repaint takes to come.
    QTest::qWait(200);
    setrlimit(RLIMIT_AS, &unlimited);
    form->resize(before);
    Settle();
    // The program goes on: the credit line's click opens the address.
    int opened = 0;
    platform::SetAddressOpener([&](QWidget*, const std::string&) { ++opened; });
    QTest::mouseClick(form->StaticText1, Qt::LeftButton);
    platform::SetAddressOpener(nullptr);
    EXPECT_EQ(opened, 1);
}

// Text pasted or dropped is measured on the bytes that are offered, before
// anything converts them into text: under a limit that leaves room for those
// bytes as the memo takes them (ten bytes of address space each, and 16 MiB),
// and not for twice as many, as they take once converted into a string, it
// goes in.
TEST_F(GuiTest, TextDroppedThatFitsAsTheBytesOfferedGoesInUnderTheAddressSpaceLimit)
{
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "AddressSanitizer's allocator ends the process where an allocation fails";
#endif
    constexpr std::size_t MiB = std::size_t(1024) * 1024;
    constexpr std::size_t Bytes = 4 * MiB;
    QByteArray text;
    const QByteArray line = QByteArray(53, 'x') + '\n';
    while (std::size_t(text.size()) + line.size() <= Bytes) {
        text += line;
    }
    // As another program offers it: bytes, dropped on the memo (a paste
    // takes the same way in, and the clipboard of a headless compositor
    // carries nothing).
    QMimeData data;
    data.setData(QStringLiteral("text/plain"), text);
    std::vector<std::string> boxes;
    platform::Application->SetErrorReporter([&](const std::string& message) { boxes.push_back(message); });

    rlimit unlimited{};
    ASSERT_EQ(getrlimit(RLIMIT_AS, &unlimited), 0);
    rlimit tight = unlimited;
    tight.rlim_cur = AddressSpaceInUse() + std::size_t(text.size()) * 14 + 16 * MiB;
    ASSERT_EQ(setrlimit(RLIMIT_AS, &tight), 0);
    form->Memo1->clear();
    tessaval::testing::DropOn(form->Memo1->viewport(), QPoint(20, 20), data);
    setrlimit(RLIMIT_AS, &unlimited);
    platform::Application->SetErrorReporter(nullptr);

    EXPECT_TRUE(boxes.empty()) << boxes.front();
    EXPECT_EQ(form->Memo1->document()->characterCount() - 1, text.size()) << "the paste did not go in whole";
}

} // namespace
