// The program's course from start-up to shut-down, with the real modules
// wrapped so that their hooks are recorded.

#include "address_space.h"
#include "hang_watch.h"
#include "x11_client.h"

#include "app/form1.h"
#include "app/program.h"
#include "bigint/big_integer.h"
#include "numbers/prime_table.h"
#include "platform/application.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QRegularExpression>
#include <QStringList>
#include <QTest>
#include <QThreadPool>
#include <QTimer>
#include <QWindow>
#include <QXmlStreamReader>
#include <qpa/qplatformnativeinterface.h>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace tessaval;
using modules::TModule;
using modules::TModuleTable;
using tessaval::testing::AddressSpaceInUse;
using tessaval::testing::TX11Client;

namespace {

std::vector<std::string> Events;

std::vector<TModule> Recorded(std::vector<TModule> modules)
{
    for (TModule& m : modules) {
        auto up = m.Startup;
        auto down = m.Shutdown;
        m.Startup = [name = m.Name, up] {
            Events.push_back(name + " up");
            if (up) {
                up();
            }
        };
        m.Shutdown = [name = m.Name, down] {
            Events.push_back(name + " down");
            if (down) {
                down();
            }
        };
    }
    return modules;
}

TModule Failing(const std::string& name, bool inStartup)
{
    auto fail = [name] { throw std::runtime_error(name + " broke"); };
    return inStartup ? TModule{name, fail, {}} : TModule{name, {}, fail};
}

// Closes the main window as its close box does. Should that not end the
// loop, the test fails and the loop is ended here instead of hanging.
void CloseMainWindow()
{
    if (app::Form1 != nullptr) {
        app::Form1->close();
    } else {
        ADD_FAILURE() << "no main window to close";
    }
    if (!platform::Application->Terminated()) {
        ADD_FAILURE() << "closing the main window did not end the program";
        platform::Application->Terminate();
    }
}

// Closes the main window when it goes out of scope, also when a failed
// assertion returns early, so that the program always comes to its end.
struct TCloseWhenDone {
    TCloseWhenDone() = default;
    TCloseWhenDone(const TCloseWhenDone&) = delete;
    TCloseWhenDone& operator=(const TCloseWhenDone&) = delete;
    ~TCloseWhenDone() { CloseMainWindow(); }
};

class Program : public ::testing::Test {
protected:
    void SetUp() override
    {
        Events.clear();
        platform::SetFatalFailureBox([](const std::string& message) { Events.push_back("box: " + message); });
    }
    void TearDown() override { platform::SetFatalFailureBox(nullptr); }
};

TEST_F(Program, RunsTheWindowBetweenStartupAndShutdown)
{
    std::vector<TModule> modules = app::ProgramModules();
    // After the puzzle module: once the loop runs, note what the window shows,
    // watch for its destruction and close it.
    modules.push_back({"closer",
                       [] {
                           QTimer::singleShot(0, [] {
                               const TCloseWhenDone close;
                               ASSERT_NE(app::Form1, nullptr) << "the loop runs without a main window";
                               Events.push_back("board " + app::Form1->StringGrid1->Cells(0, 0) + ".."
                                                + app::Form1->StringGrid1->Cells(3, 3));
                               Events.push_back(std::string("primes ") + (numbers::GlobalPrimes ? "built" : "missing"));
                               Events.push_back("digit base " + std::to_string(bigint::DigitBase()));
                               QObject::connect(app::Form1, &QObject::destroyed,
                                                [] { Events.push_back("window destroyed"); });
                           });
                       },
                       {}});
    TModuleTable table(Recorded(std::move(modules)));
    EXPECT_EQ(app::RunProgram(table), 0);

    const std::vector<std::string> expected = {
        "platform up", "big-integer up",      "number-utility up", "puzzle up",        "closer up",
        "board 1..16", "primes built",        "digit base 100000", "window destroyed", "closer down",
        "puzzle down", "number-utility down", "big-integer down",  "platform down"};
    EXPECT_EQ(Events, expected);
    EXPECT_EQ(app::Form1, nullptr);
    EXPECT_EQ(numbers::GlobalPrimes, nullptr);
    EXPECT_EQ(platform::Application, nullptr);
}

// A window property, as the X server holds it.
std::string X11Property(xcb_window_t window, const char* name, std::uint32_t longs = 4096)
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11->connection();
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    std::string value;
    if (atom != nullptr) {
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            c, xcb_get_property(c, 0, window, atom->atom, XCB_GET_PROPERTY_TYPE_ANY, 0, longs), nullptr);
        if (reply != nullptr) {
            value.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                         static_cast<std::size_t>(xcb_get_property_value_length(reply)));
            std::free(reply);
        }
        std::free(atom);
    }
    return value;
}

// What the desktop is told of the running program: the desktop entry its
// windows belong to (which gives them their icon and their place in a dock;
// on Wayland the window's app id), its icon in every size from 16 to 256
// pixels, each as drawn, and its version, against what the build configured.
// On X11, the window's class is the entry's StartupWMClass, and the window
// offers the window manager its icon in all those sizes (_NET_WM_ICON).
TEST_F(Program, TellsTheDesktopItsEntryIconAndVersion)
{
    TModuleTable table(app::ProgramModules());
    app::TProgram program(table);
    program.Start();
    ASSERT_NE(app::Form1, nullptr);
    EXPECT_EQ(QGuiApplication::desktopFileName().toStdString(), TESSAVAL_CONFIGURED_DESKTOP_ID);
    EXPECT_EQ(QCoreApplication::applicationVersion().toStdString(), TESSAVAL_CONFIGURED_VERSION);

    std::vector<int> sizes;
    for (const QString& size : QStringLiteral(TESSAVAL_CONFIGURED_ICON_SIZES).split(QLatin1Char(' '))) {
        sizes.push_back(size.toInt());
    }
    ASSERT_EQ(sizes.front(), 16);
    ASSERT_EQ(sizes.back(), 256);
    const QIcon icon = app::Form1->windowIcon();
    std::vector<int> offered;
    for (const QSize& size : icon.availableSizes()) {
        EXPECT_EQ(size.width(), size.height());
        offered.push_back(size.width());
    }
    std::sort(offered.begin(), offered.end());
    EXPECT_EQ(offered, sizes);
    for (int size : sizes) {
        const QImage drawn = QImage(QStringLiteral(TESSAVAL_CONFIGURED_ICON_DIR "/tessaval-%1.png").arg(size))
                                 .convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(drawn.isNull()) << size;
        EXPECT_EQ(icon.pixmap(QSize(size, size), 1.0).toImage().convertToFormat(QImage::Format_ARGB32), drawn)
            << "the " << size << " pixel icon is not as drawn";
    }

    // The desktop entry's StartupWMClass.
    QFile entry(QStringLiteral(TESSAVAL_CONFIGURED_DESKTOP_FILE));
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly | QIODevice::Text));
    std::string wmClass;
    for (const QByteArray& line : entry.readAll().split('\n')) {
        if (line.startsWith("StartupWMClass=")) {
            wmClass = line.mid(15).toStdString();
        }
    }
    EXPECT_FALSE(wmClass.empty()) << "the desktop entry names no StartupWMClass";
    EXPECT_EQ(QFileInfo(entry.fileName()).completeBaseName(), QGuiApplication::desktopFileName());

    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        platform::Application->ShowMainForm();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(app::Form1));
        const auto window = static_cast<xcb_window_t>(app::Form1->winId());
        // WM_CLASS: the instance name, then the class, each ending in a zero.
        const std::string classes = X11Property(window, "WM_CLASS");
        const std::size_t split = classes.find('\0');
        ASSERT_NE(split, std::string::npos) << classes;
        EXPECT_EQ(classes.substr(split + 1), wmClass + std::string(1, '\0'));
        // _NET_WM_ICON: width, height and the pixels as ARGB, for each size in turn.
        const std::string icons = X11Property(window, "_NET_WM_ICON", 1 << 20);
        std::vector<std::uint32_t> longs(icons.size() / 4);
        std::memcpy(longs.data(), icons.data(), longs.size() * 4);
        std::vector<int> onWindow;
        for (std::size_t at = 0; at + 2 <= longs.size();) {
            const std::uint32_t w = longs[at];
            const std::uint32_t h = longs[at + 1];
            EXPECT_EQ(w, h);
            onWindow.push_back(static_cast<int>(w));
            if (w == 16 && h == 16 && at + 2 + 256 <= longs.size()) {
                const QImage drawn = QImage(QStringLiteral(TESSAVAL_CONFIGURED_ICON_DIR "/tessaval-16.png"))
                                         .convertToFormat(QImage::Format_ARGB32);
                int differing = 0;
                for (int p = 0; p < 256; ++p) {
                    differing += longs[at + 2 + static_cast<std::size_t>(p)] != drawn.pixel(p % 16, p / 16) ? 1 : 0;
                }
                EXPECT_EQ(differing, 0) << "the window's 16 pixel icon is not as drawn";
            }
            at += 2 + static_cast<std::size_t>(w) * h;
        }
        std::sort(onWindow.begin(), onWindow.end());
        EXPECT_EQ(onWindow, sizes) << "the window offers the window manager other icon sizes";
    }
    program.Stop();
}

// The keys of a desktop entry's [Desktop Entry] group with their values, as
// written (the unlocalised ones).
std::map<std::string, std::string> DesktopEntry(const char* path)
{
    QFile file(QString::fromUtf8(path));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text)) << path;
    std::map<std::string, std::string> keys;
    bool inGroup = false;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith('[')) {
            inGroup = line.trimmed() == "[Desktop Entry]";
        } else if (const int equals = line.indexOf('='); inGroup && equals > 0 && !line.startsWith('#')) {
            keys.emplace(line.left(equals).trimmed().toStdString(), line.mid(equals + 1).trimmed().toStdString());
        }
    }
    return keys;
}

// What the AppStream file says of the component: its id, name and summary
// (the unlocalised ones), and its categories in order, joined by ';'.
std::map<std::string, std::string> AppStreamComponent(const char* path)
{
    QFile file(QString::fromUtf8(path));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path;
    std::map<std::string, std::string> values;
    QXmlStreamReader xml(&file);
    std::vector<QString> open;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::EndElement) {
            open.pop_back();
        } else if (token == QXmlStreamReader::StartElement) {
            open.push_back(xml.name().toString());
            const bool top = open.size() == 2 && open.front() == QLatin1String("component");
            const bool localised = xml.attributes().hasAttribute(QStringLiteral("xml:lang"));
            const QString name = open.back();
            if (top && !localised
                && (name == QLatin1String("id") || name == QLatin1String("name") || name == QLatin1String("summary"))) {
                values.emplace(name.toStdString(), xml.readElementText().toStdString());
                open.pop_back();
            } else if (open.size() == 3 && open[1] == QLatin1String("categories")
                       && name == QLatin1String("category")) {
                values["categories"] += xml.readElementText().toStdString() + ";";
                open.pop_back();
            }
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return values;
}

// What a desktop's menu, dock and software centre show of the program, from
// its desktop entry, against what the running program and its AppStream file
// say: the name is the window's title and the component's name, the comment
// the component's summary, the icon the desktop id that the program tells the
// desktop and that names the component, drawn as the window's own icon, and
// the categories the component's.
TEST_F(Program, TheDesktopEntryShowsWhatTheProgramAndItsAppStreamFileShow)
{
    std::map<std::string, std::string> entry = DesktopEntry(TESSAVAL_CONFIGURED_DESKTOP_FILE);
    std::map<std::string, std::string> component = AppStreamComponent(TESSAVAL_METAINFO);
    for (const char* key : {"Name", "Comment", "Icon", "Categories"}) {
        ASSERT_FALSE(entry[key].empty()) << "the desktop entry has no " << key;
    }
    for (const char* key : {"id", "name", "summary", "categories"}) {
        ASSERT_FALSE(component[key].empty()) << "the AppStream file has no " << key;
    }

    TModuleTable table(app::ProgramModules());
    app::TProgram program(table);
    program.Start();
    ASSERT_NE(app::Form1, nullptr);
    EXPECT_EQ(entry["Name"], app::Form1->windowTitle().toStdString());
    EXPECT_EQ(entry["Name"], component["name"]);
    EXPECT_EQ(entry["Comment"], component["summary"]);
    EXPECT_EQ(entry["Icon"], QGuiApplication::desktopFileName().toStdString());
    EXPECT_EQ(entry["Icon"], component["id"]);
    std::string categories = entry["Categories"];
    if (!categories.empty() && categories.back() != ';') {
        categories += ';';
    }
    EXPECT_EQ(categories, component["categories"]);

    // The icon the entry names, as installed at 32 x 32, is the window's.
    const QImage installed(QStringLiteral(TESSAVAL_ICON_32));
    ASSERT_EQ(installed.size(), QSize(32, 32));
    const QImage window = app::Form1->windowIcon().pixmap(32, 32).toImage();
    EXPECT_EQ(window.convertToFormat(QImage::Format_ARGB32), installed.convertToFormat(QImage::Format_ARGB32))
        << "the menu's icon is not the window's";
    program.Stop();
}

// A text of the AppStream file: where it stands (its parents' names and its
// own), the language it stands under ("en" where none is named), and what it
// says.
struct TAppStreamText {
    std::string Place;
    std::string Language;
    std::string Text;
};

std::vector<TAppStreamText> AppStreamTexts(const char* path)
{
    QFile file(QString::fromUtf8(path));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path;
    std::vector<TAppStreamText> texts;
    QXmlStreamReader xml(&file);
    std::vector<std::string> open;
    std::vector<std::string> languages;
    std::string text;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            open.push_back(xml.name().toString().toStdString());
            const QString language = xml.attributes().value(QStringLiteral("xml:lang")).toString();
            languages.push_back(language.isEmpty() ? std::string("en") : language.toStdString());
            text.clear();
        } else if (token == QXmlStreamReader::Characters) {
            text += xml.text().toString().simplified().toStdString();
        } else if (token == QXmlStreamReader::EndElement) {
            if (!text.empty()) {
                std::string place;
                for (const std::string& name : open) {
                    place += "/" + name;
                }
                texts.push_back({place, languages.back(), text});
                text.clear();
            }
            open.pop_back();
            languages.pop_back();
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return texts;
}

// Whether a text holds one of these words, or one of these letters.
bool HoldsAny(const std::string& text, const std::set<std::string>& words, const char* const* letters)
{
    for (const char* const* letter = letters; *letter != nullptr; ++letter) {
        if (text.find(*letter) != std::string::npos) {
            return true;
        }
    }
    const QStringList found = QString::fromStdString(text).toLower().split(QRegularExpression(QStringLiteral("\\W+")));
    return std::any_of(found.begin(), found.end(),
                       [&](const QString& word) { return words.count(word.toStdString()) > 0; });
}

bool LooksGerman(const std::string& text)
{
    static const char* const letters[] = {"ä", "ö", "ü", "ß", "Ä", "Ö", "Ü", nullptr};
    return HoldsAny(text, {"der", "die", "das", "und", "ist", "ein", "eine", "auf", "zu", "dass", "sich", "je"},
                    letters);
}

bool LooksEnglish(const std::string& text)
{
    static const char* const none[] = {nullptr};
    return HoldsAny(text, {"the", "and", "of", "is", "to", "a", "an", "that", "every", "each", "with", "first"}, none);
}

// Each text of the AppStream file stands under its own language only: the
// English ones (no language named) hold no German, the German ones no
// English, and each German text has its English one in the same place,
// which it translates (only the name, a proper name, reads the same).
TEST_F(Program, TheAppStreamFilesTextsStandEachUnderTheirOwnLanguage)
{
    const std::vector<TAppStreamText> texts = AppStreamTexts(TESSAVAL_METAINFO);
    std::map<std::string, std::vector<std::string>> english;
    std::map<std::string, std::vector<std::string>> german;
    for (const TAppStreamText& t : texts) {
        SCOPED_TRACE(t.Place + " [" + t.Language + "] " + t.Text);
        if (t.Language == "en") {
            EXPECT_FALSE(LooksGerman(t.Text)) << "German under English";
            english[t.Place].push_back(t.Text);
        } else {
            ASSERT_EQ(t.Language, "de") << "a language the program has no translation for";
            EXPECT_FALSE(LooksEnglish(t.Text)) << "English under German";
            german[t.Place].push_back(t.Text);
        }
    }
    ASSERT_FALSE(german.empty());
    for (const auto& [place, translations] : german) {
        SCOPED_TRACE(place);
        ASSERT_EQ(translations.size(), english[place].size()) << "not every text there is in both languages";
        for (std::size_t i = 0; i < translations.size(); ++i) {
            if (place != "/component/name") {
                EXPECT_NE(translations[i], english[place][i]) << "the German text is the English one";
            }
        }
    }
}

TEST_F(Program, AStartupFailureStopsTheStartedModulesReportsAndFails)
{
    std::vector<TModule> modules = app::ProgramModules();
    modules.insert(modules.begin() + 2, Failing("broken", true));
    TModuleTable table(Recorded(std::move(modules)));
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(app::RunProgram(table), 1);
    const std::string stderrText = ::testing::internal::GetCapturedStderr();

    const std::vector<std::string> expected = {"platform up",      "big-integer up", "broken up",        "broken down",
                                               "big-integer down", "platform down",  "box: broken broke"};
    EXPECT_EQ(Events, expected);
    EXPECT_NE(stderrText.find("broken broke"), std::string::npos);
    EXPECT_EQ(app::Form1, nullptr);
}

TEST_F(Program, AShutdownFailureStillStopsTheEarlierModulesAndFails)
{
    std::vector<TModule> modules = app::ProgramModules();
    modules.insert(modules.begin() + 3, Failing("fragile", false));
    modules.push_back({"closer", [] { QTimer::singleShot(0, CloseMainWindow); }, {}});
    TModuleTable table(Recorded(std::move(modules)));
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(app::RunProgram(table), 1);
    ::testing::internal::GetCapturedStderr();

    const std::vector<std::string> expected = {
        "platform up",      "big-integer up", "number-utility up", "fragile up",   "puzzle up",
        "closer up",        "closer down",    "puzzle down",       "fragile down", "number-utility down",
        "big-integer down", "platform down",  "box: fragile broke"};
    EXPECT_EQ(Events, expected);
}

// The regular expression that matches text as it is.
std::string Literally(const std::string& text)
{
    std::string pattern;
    for (const char c : text) {
        if (std::strchr("\\^$.|?*+()[]{}", c) != nullptr) {
            pattern += '\\';
        }
        pattern += c;
    }
    return pattern;
}

// Runs the program in a child process with a last module whose start-up has
// breakQt make Qt fail once the loop runs, and expects the child to end with
// status 1, not by a signal, after the line given and the module table's
// shut-down hooks, each saying so on standard error, the last started first;
// where earlier is given, a line that it matches (a regular expression) comes
// before the program's line; where anywhere is given, a line that it matches
// may come in any place after the program's line (once in each). A child
// that lives on ends after twenty seconds with status 12.
void ExpectEndAfterTheShutdownHooks(void (*breakQt)(), const std::string& line, const std::string& earlier = {},
                                    const std::string& anywhere = {})
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto run = [breakQt] {
        std::thread([] {
            std::this_thread::sleep_for(std::chrono::seconds(20));
            std::fputs("the program did not end\n", stderr);
            std::_Exit(12);
        }).detach();
        std::vector<TModule> modules = app::ProgramModules();
        modules.push_back({"breaker", [breakQt] { QTimer::singleShot(0, breakQt); }, {}});
        for (TModule& m : modules) {
            m.Shutdown = [name = m.Name, down = m.Shutdown] {
                std::fprintf(stderr, "%s down\n", name.c_str());
                std::fflush(stderr);
                if (down) {
                    down();
                }
            };
        }
        TModuleTable table(std::move(modules));
        std::exit(app::RunProgram(table) == 0 ? 10 : 11);
    };
    std::string after = Literally("tessaval: " + line + "\n");
    const std::string gap = anywhere.empty() ? std::string() : "(" + anywhere + "\n)?";
    after += gap;
    for (const char* module : {"breaker", "puzzle", "number-utility", "big-integer", "platform"}) {
        after += std::string(module) + " down\n" + gap;
    }
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(1),
                (earlier.empty() ? "(^|\n)" : "(^|\n)" + earlier + "\n(.*\n)?") + after + "$");
}

// Where the X connection breaks under the running program (its socket shut
// in both directions, as when the X server goes away), the program says so in
// one line and ends with status 1 after the module table's shut-down hooks;
// the window, which would need the connection, is left to the process's end.
TEST_F(Program, ALostXDisplayEndsTheProgramAfterTheShutdownHooks)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        || qgetenv("QT_QPA_PLATFORM") == "offscreen") {
        GTEST_SKIP() << "needs the test X server of on-display.sh x11";
    }
    ExpectEndAfterTheShutdownHooks(
        [] {
            QObject::connect(app::Form1, &QObject::destroyed, [] { std::fputs("window destroyed\n", stderr); });
            auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
            shutdown(xcb_get_file_descriptor(x11->connection()), SHUT_RDWR);
        },
        "the connection to the display was lost");
}

// The compositor's own words for a protocol error, as libwayland logs them
// and the program passes them on to standard error: the interface and the
// object the error is about, the error's code and the compositor's text.
const std::string CompositorsErrorLine = "wl_registry@[0-9]+: error [0-9]+: [^\n]+";

// Which thread of the process is blocked writing to standard error now,
// from the kernel's report of each thread's system call; 0 where none is.
pid_t ThreadWritingToStandardError()
{
    const std::string tasks = "/proc/self/task";
    for (const QString& task : QDir(QString::fromStdString(tasks)).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        std::FILE* syscall = std::fopen((tasks + "/" + task.toStdString() + "/syscall").c_str(), "r");
        if (syscall == nullptr) {
            continue;
        }
        long call = -1;
        unsigned long fd = 0;
        const bool read = std::fscanf(syscall, "%ld %lx", &call, &fd) == 2;
        std::fclose(syscall);
        if (read && call == SYS_write && fd == 2) {
            return static_cast<pid_t>(task.toInt());
        }
    }
    return 0;
}

// Makes the connection of Qt's side break while the compositor's error is
// being logged, so that Qt reports a broken connection and not the
// compositor's error, which is the order in which it comes where one of Qt's
// threads meets the closed connection first (seen in about 6 runs of 30):
// standard error becomes a full pipe, so that the thread that logs the
// compositor's error blocks inside libwayland's handling of it; a helper
// thread then writes to the connection, which the compositor has closed
// (libwayland takes the broken pipe as the connection's error), puts
// standard error back and passes on what was written to the pipe.
void BreakTheConnectionWhileTheErrorIsLogged(wl_display* display, wl_display* wrapped)
{
    const int saved = dup(2);
    int relay[2];
    if (saved < 0 || pipe(relay) != 0) {
        std::fputs("no pipe for standard error\n", stderr);
        return;
    }
    dup2(relay[1], 2);
    close(relay[1]);
    const int flags = fcntl(2, F_GETFL);
    fcntl(2, F_SETFL, flags | O_NONBLOCK);
    std::size_t padding = 0;
    const std::string block(4096, '.');
    for (ssize_t n; (n = write(2, block.data(), block.size())) > 0;) {
        padding += static_cast<std::size_t>(n);
    }
    for (ssize_t n; (n = write(2, block.data(), 1)) > 0;) {
        padding += static_cast<std::size_t>(n);
    }
    fcntl(2, F_SETFL, flags);
    std::thread([display, wrapped, saved, in = relay[0], padding] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (ThreadWritingToStandardError() == 0 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // A request, so that there is something to write; the compositor
        // has closed the connection, or does so within a moment.
        while (wl_display_get_error(display) == 0 && std::chrono::steady_clock::now() < deadline) {
            wl_callback_destroy(wl_display_sync(wrapped));
            wl_display_flush(display);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        dup2(saved, 2);
        char buffer[4096];
        std::size_t skipped = 0;
        for (ssize_t n; (n = read(in, buffer, sizeof buffer)) > 0;) {
            const std::size_t skip = std::min(padding - skipped, static_cast<std::size_t>(n));
            skipped += skip;
            if (write(saved, buffer + skip, static_cast<std::size_t>(n) - skip) < 0) {
                break;
            }
        }
    }).detach();
}

// A request that the Wayland compositor must reject (a bind to a global it
// never announced), sent through Qt's own connection: the compositor ends the
// connection with a protocol error, with the display still there. Sent from
// the user-interface thread while the loop runs; where brokenFirst, Qt's
// side meets the closed connection while the error is being logged.
void SendARejectedRequest(bool brokenFirst)
{
    auto* display = static_cast<wl_display*>(
        QGuiApplication::platformNativeInterface()->nativeResourceForIntegration("wl_display"));
    if (display == nullptr) {
        std::fputs("no Wayland display\n", stderr);
        return;
    }
    // On a queue of its own, so that Qt's threads never see the registry.
    wl_event_queue* queue = wl_display_create_queue(display);
    auto* wrapped = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapped), queue);
    if (brokenFirst) {
        BreakTheConnectionWhileTheErrorIsLogged(display, wrapped);
    }
    wl_registry* registry = wl_display_get_registry(wrapped);
    wl_registry_bind(registry, 0xfffffff0U, &wl_compositor_interface, 1);
    wl_display_flush(display);
    // The compositor's answer read at once, and nothing written meanwhile:
    // a write to the connection that the compositor closes after its
    // answer would be reported as a broken connection, the answer unread.
    if (wl_display_prepare_read_queue(display, queue) == 0) {
        pollfd connection{wl_display_get_fd(display), POLLIN, 0};
        poll(&connection, 1, 5000);
        wl_display_read_events(display);
    }
    wl_display_dispatch_queue_pending(display, queue);
}

// The compositor rejects a request on Qt's own connection, and the program
// ends with a line of its own that names the error, also where Qt reports
// the connection as broken: the compositor's error is logged.
TEST_F(Program, AWaylandProtocolErrorEndsTheProgramWithItsOwnLineAfterTheShutdownHooks)
{
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") || qgetenv("QT_QPA_PLATFORM") == "offscreen") {
        GTEST_SKIP() << "needs the test compositor of on-display.sh wayland";
    }
    const std::string line =
        std::string("the Wayland compositor ended the connection with an error: ") + std::strerror(EPROTO);
    {
        SCOPED_TRACE("the compositor's error read first");
        ExpectEndAfterTheShutdownHooks([] { SendARejectedRequest(false); }, line, CompositorsErrorLine);
    }
    {
        // The compositor's line is passed on from the pipe, perhaps after
        // the program's own.
        SCOPED_TRACE("the broken connection seen first");
        ExpectEndAfterTheShutdownHooks([] { SendARejectedRequest(true); }, line, {}, CompositorsErrorLine);
    }
}

// Something in Qt that starts a thread (a pool asked to run a task) while
// the program runs, where the thread cannot be made (the address space used
// up) or the system refuses the stack size asked for it: the program ends
// with the line that says so, rather than wait for ever for the thread.
TEST_F(Program, AThreadQtCannotStartWhileTheProgramRunsEndsItAfterTheShutdownHooks)
{
    constexpr rlim_t MiB = 1024 * 1024;
    struct Case {
        const char* name;
        void (*start)();
    };
    const Case cases[] = {
        {"no address space for its stack",
         [] {
             // Room for what the loop allocates meanwhile, but not for a
             // thread's stack of 64 MiB, which no thread that has ended left
             // for reuse.
             rlimit limit{};
             getrlimit(RLIMIT_AS, &limit);
             limit.rlim_cur = AddressSpaceInUse() + 16 * MiB;
             if (setrlimit(RLIMIT_AS, &limit) != 0) {
                 std::perror("setrlimit");
                 return;
             }
             auto* pool = new QThreadPool(app::Form1);
             pool->setStackSize(64 * MiB);
             pool->start([] { std::fputs("the task ran\n", stderr); });
         }},
        {"a stack size the system refuses",
         [] {
             auto* pool = new QThreadPool(app::Form1);
             pool->setStackSize(1);
             pool->start([] { std::fputs("the task ran\n", stderr); });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectEndAfterTheShutdownHooks(c.start,
                                       "Qt cannot start a thread it needs (out of memory, or at the limit of "
                                       "processes), so the program cannot go on");
    }
}

// Keeps every core busy while it lives, so that the toolkit's own threads
// wait for their turn as they do on a loaded machine.
class TBusyCores {
public:
    TBusyCores()
    {
        for (unsigned i = 0; i < 2 * std::max(1u, std::thread::hardware_concurrency()); ++i) {
            Threads.emplace_back([this] {
                while (!Done.load(std::memory_order_relaxed)) {}
            });
        }
    }
    TBusyCores(const TBusyCores&) = delete;
    TBusyCores& operator=(const TBusyCores&) = delete;
    ~TBusyCores()
    {
        Done = true;
        for (std::thread& t : Threads) {
            t.join();
        }
    }

private:
    std::atomic<bool> Done{false};
    std::vector<std::thread> Threads;
};

// Ends the process with a failure should the program not have come to its end
// in time: a shut-down that hangs would otherwise hang the test.
class TWatchdog {
public:
    explicit TWatchdog(std::chrono::seconds limit)
        : Thread([this, limit] {
            std::unique_lock lock(Mutex);
            if (!Ended.wait_for(lock, limit, [this] { return Done; })) {
                std::fprintf(stderr, "the program did not come to its end within %lld s\n",
                             static_cast<long long>(limit.count()));
                std::_Exit(1);
            }
        })
    {
    }
    TWatchdog(const TWatchdog&) = delete;
    TWatchdog& operator=(const TWatchdog&) = delete;
    ~TWatchdog()
    {
        {
            const std::lock_guard lock(Mutex);
            Done = true;
        }
        Ended.notify_one();
        Thread.join();
    }

private:
    std::mutex Mutex;
    std::condition_variable Ended;
    bool Done = false;
    std::thread Thread;
};

// A display server's connection is read in threads of the toolkit's own; the
// shut-down must not wait on them, however late they get their turn.
TEST_F(Program, ComesToItsEndTimeAfterTimeOnABusyMachine)
{
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen") {
        GTEST_SKIP() << "the offscreen platform has no server connection to read";
    }
    const TBusyCores busy;
    for (int run = 0; run < 20; ++run) {
        std::vector<TModule> modules = app::ProgramModules();
        modules.push_back({"closer", [] { QTimer::singleShot(0, CloseMainWindow); }, {}});
        TModuleTable table(std::move(modules));
        const TWatchdog watchdog(std::chrono::seconds(20));
        ASSERT_EQ(app::RunProgram(table), 0) << "run " << run;
    }
}

// A close during a search, by the close box (the window manager's close on
// X11, the widget's close elsewhere), once three solutions are in: the window
// leaves the screen as the close is handled, the search makes no report after
// it, and the program ends as after an idle close, the window destroyed
// before the shut-down hooks run in reverse order, with status 0.
TEST_F(Program, ACloseDuringASearchHidesTheWindowAtOnceAndEndsTheSearchAtThatReport)
{
    const bool x11 = qgetenv("QT_QPA_PLATFORM") != "offscreen" && !qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    std::unique_ptr<TX11Client> windowManager;
    struct TSeen {
        int closeAskedAt = -1; // the solution count when the close was asked for
        int closedAt = -1;     // ... when the close reached the window
        int reportsAfter = -1; // reports the search made after that
        bool hiddenAtClose = false;
        bool unmappedAtClose = true;
        std::chrono::steady_clock::time_point closed;
    };
    static TSeen seen;
    seen = TSeen{};
    static QTimer* probe = nullptr;
    constexpr int CloseAt = 3;

    // After the closer's start, on Form1: its close, and what it leads to.
    class TCloseWatch final : public QObject {
    public:
        TCloseWatch(QObject* parent, TX11Client* x11)
            : QObject(parent)
            , X11(x11)
        {
        }

    protected:
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (watched == app::Form1 && event->type() == QEvent::Hide && seen.closeAskedAt >= 0 && seen.closedAt < 0) {
                seen.closedAt = app::Form1->Search().Solutions();
                seen.closed = std::chrono::steady_clock::now();
                seen.hiddenAtClose = !app::Form1->isVisible();
                if (X11 != nullptr) {
                    seen.unmappedAtClose = !X11->Mapped(static_cast<xcb_window_t>(app::Form1->winId()));
                }
                Events.push_back("hidden");
            }
            return false;
        }

    private:
        TX11Client* X11;
    };
    if (x11) {
        windowManager = std::make_unique<TX11Client>();
    }
    std::vector<TModule> modules = app::ProgramModules();
    modules.push_back({"closer",
                       [&windowManager] {
                           QTimer::singleShot(0, [&windowManager] {
                               ASSERT_NE(app::Form1, nullptr);
                               app::Form1->installEventFilter(new TCloseWatch(app::Form1, windowManager.get()));
                               QObject::connect(app::Form1, &QObject::destroyed,
                                                [] { Events.push_back("window destroyed"); });
                               // Every few milliseconds, which during the search is inside its reports.
                               probe = new QTimer(app::Form1);
                               QObject::connect(probe, &QTimer::timeout, [&windowManager] {
                                   if (!app::Form1->Searching() || app::Form1->Search().Solutions() < CloseAt
                                       || seen.closeAskedAt >= 0) {
                                       return;
                                   }
                                   seen.closeAskedAt = app::Form1->Search().Solutions();
                                   if (windowManager != nullptr) {
                                       windowManager->Close(static_cast<xcb_window_t>(app::Form1->winId()));
                                   } else {
                                       app::Form1->close();
                                   }
                               });
                               probe->start(5);
                               QTest::mouseClick(app::Form1->OddsFirstBtn, Qt::LeftButton);
                               // The search has returned: it reports no more.
                               seen.reportsAfter = app::Form1->Search().Solutions() - seen.closedAt;
                               Events.push_back(std::string("search ") + (app::Form1->Searching() ? "runs" : "ended"));
                               if (!platform::Application->Terminated()) {
                                   ADD_FAILURE() << "the search ended without a close";
                                   platform::Application->Terminate();
                               }
                           });
                       },
                       {}});
    TModuleTable table(Recorded(std::move(modules)));
    const TWatchdog watchdog(std::chrono::seconds(120));
    EXPECT_EQ(app::RunProgram(table), 0);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - seen.closed).count();

    const std::vector<std::string> expected = {"platform up",  "big-integer up",      "number-utility up",
                                               "puzzle up",    "closer up",           "hidden",
                                               "search ended", "window destroyed",    "closer down",
                                               "puzzle down",  "number-utility down", "big-integer down",
                                               "platform down"};
    EXPECT_EQ(Events, expected);
    EXPECT_GE(seen.closeAskedAt, CloseAt);
    EXPECT_GE(seen.closedAt, seen.closeAskedAt);
    EXPECT_LT(seen.closedAt, 1496) << "the search had ended before the close reached the window";
    EXPECT_EQ(seen.reportsAfter, 0) << "the search went on after the close";
    EXPECT_TRUE(seen.hiddenAtClose);
    EXPECT_TRUE(seen.unmappedAtClose) << "the X server still showed the window";
    std::printf("[ close ] asked at report %d, handled at report %d; %.3f s from the close to the end\n",
                seen.closeAskedAt, seen.closedAt, seconds);
}

} // namespace
