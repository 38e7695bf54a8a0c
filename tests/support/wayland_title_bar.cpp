// wayland_title_bar [--search] PROGRAM: the program's title bar on a
// compositor that leaves title bars to Qt (weston, GNOME's mutter), through
// the compositor's own window on an X server (on-display.sh weston-x11 or
// mutter-x11), as a user sees it and with the input a user gives.
//
// First the same program with Qt's decorations turned off
// (QT_WAYLAND_DISABLE_WINDOWDECORATION=1), for comparison: its frame on the
// screen is the window's content alone, and a click where a close button
// would be leaves it running. Then the program as users start it: its frame
// must be taller than the content by a title bar, and a click on the close
// button at the title bar's right end must end it with status 0 within five
// seconds, with nothing on standard error. With --search, the close comes while a search runs: the program
// is stopped, the odd-first button clicked, and the program let run in
// slices until it is stopped in the search's own code (search_hold.h); the
// close button is clicked, and it goes on (SIGCONT), so that the close meets
// it in the middle of its search however fast that is.
//
// A window's frame is found as the box around every pixel of the
// compositor's window that differs from a picture taken before the program started,
// once two pictures in a row give the same box. Exits 0 when every check
// holds, 1 otherwise, saying why.

#include "search_hold.h"

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// The close button's centre from the frame's top-right corner, in pixels:
// Qt 6.4's default decoration draws it there at scale 1.
constexpr int CloseFromRight = 17;
constexpr int CloseFromTop = 14;
// The least height of a title bar.
constexpr int TitleBarHeight = 16;
// The odd-first button's centre in the window's content, at scale 1.
constexpr int OddsFirstX = 660;
constexpr int OddsFirstY = 28;

struct TBox {
    int Left = 0, Top = 0, Right = -1, Bottom = -1; // inclusive; empty when Right < Left
    bool Empty() const { return Right < Left; }
    int Width() const { return Right - Left + 1; }
    int Height() const { return Bottom - Top + 1; }
    bool operator==(const TBox&) const = default;
};

class TScreen {
public:
    TScreen()
        : C(xcb_connect(nullptr, nullptr))
    {
    }
    ~TScreen() { xcb_disconnect(C); }
    TScreen(const TScreen&) = delete;
    TScreen& operator=(const TScreen&) = delete;

    // The compositor's window: the largest mapped child of the root.
    bool FindCompositor()
    {
        if (xcb_connection_has_error(C) != 0) {
            return false;
        }
        Root = xcb_setup_roots_iterator(xcb_get_setup(C)).data->root;
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(C, xcb_query_tree(C, Root), nullptr);
        const int count = tree != nullptr ? xcb_query_tree_children_length(tree) : 0;
        const xcb_window_t* children = tree != nullptr ? xcb_query_tree_children(tree) : nullptr;
        int largest = 0;
        for (int i = 0; i < count; ++i) {
            xcb_get_window_attributes_reply_t* attributes =
                xcb_get_window_attributes_reply(C, xcb_get_window_attributes(C, children[i]), nullptr);
            const bool mapped = attributes != nullptr && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
            std::free(attributes);
            xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(C, xcb_get_geometry(C, children[i]), nullptr);
            if (mapped && geometry != nullptr && geometry->width * geometry->height > largest) {
                largest = geometry->width * geometry->height;
                Compositor = children[i];
                Width = geometry->width;
                Height = geometry->height;
                X = geometry->x;
                Y = geometry->y;
            }
            std::free(geometry);
        }
        std::free(tree);
        return largest > 0;
    }

    std::vector<std::uint32_t> Picture()
    {
        std::vector<std::uint32_t> pixels;
        xcb_get_image_reply_t* image = xcb_get_image_reply(C,
                                                           xcb_get_image(C, XCB_IMAGE_FORMAT_Z_PIXMAP, Compositor, 0, 0,
                                                                         static_cast<std::uint16_t>(Width),
                                                                         static_cast<std::uint16_t>(Height), ~0U),
                                                           nullptr);
        if (image != nullptr && xcb_get_image_data_length(image) >= Width * Height * 4) {
            const auto* data = reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(image));
            pixels.assign(data, data + static_cast<std::size_t>(Width) * Height);
            for (std::uint32_t& pixel : pixels) {
                pixel &= 0xffffffU;
            }
        }
        std::free(image);
        return pixels;
    }

    // Whether two pixels differ by more than mutter's dithering of its
    // background, which changes a channel by one where the background is
    // painted again (weston's plain background never changes).
    static bool Differs(std::uint32_t a, std::uint32_t b)
    {
        for (int shift = 0; shift < 24; shift += 8) {
            if (std::abs(static_cast<int>((a >> shift) & 0xffU) - static_cast<int>((b >> shift) & 0xffU)) > 4) {
                return true;
            }
        }
        return false;
    }

    TBox Changed(const std::vector<std::uint32_t>& before, const std::vector<std::uint32_t>& after) const
    {
        TBox box{Width, Height, -1, -1};
        if (before.size() != after.size()) {
            return {};
        }
        for (int y = 0; y < Height; ++y) {
            for (int x = 0; x < Width; ++x) {
                const std::size_t i = static_cast<std::size_t>(y) * Width + x;
                if (Differs(before[i], after[i])) {
                    box.Left = std::min(box.Left, x);
                    box.Right = std::max(box.Right, x);
                    box.Top = std::min(box.Top, y);
                    box.Bottom = std::max(box.Bottom, y);
                }
            }
        }
        return box.Empty() ? TBox{} : box;
    }

    // Pointer moves and clicks through the X server's test extension, in
    // the compositor's window's coordinates.
    void MoveTo(int x, int y)
    {
        xcb_test_fake_input(C, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, Root, static_cast<std::int16_t>(X + x),
                            static_cast<std::int16_t>(Y + y), 0);
        xcb_flush(C);
    }
    void Click(int x, int y)
    {
        // Weston's X11 backend moves its pointer by the distance the X
        // pointer moved, and stops it at the edges of its output, so the
        // two can part (seen on a busy machine). A move to the far corner,
        // then to the near one, stops it at an edge either way, and from
        // there it follows the X pointer again.
        MoveTo(Width - 1, Height - 1);
        std::this_thread::sleep_for(50ms);
        MoveTo(0, 0);
        std::this_thread::sleep_for(50ms);
        MoveTo(x, y);
        std::this_thread::sleep_for(200ms);
        xcb_test_fake_input(C, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_flush(C);
        std::this_thread::sleep_for(50ms);
        xcb_test_fake_input(C, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_flush(C);
    }
    int Width = 0, Height = 0;

private:
    xcb_connection_t* C;
    xcb_window_t Root = 0;
    xcb_window_t Compositor = 0;
    int X = 0, Y = 0;
};

// A program started on the compositor, killed where it is still running at the end.
class TProgram {
public:
    // Its standard error goes to the file errors.
    TProgram(const char* path, bool decorations, const std::string& errors)
    {
        std::vector<std::string> variables;
        for (char** v = environ; *v != nullptr; ++v) {
            if (std::strncmp(*v, "QT_QPA_PLATFORM=", 16) != 0) {
                variables.emplace_back(*v);
            }
        }
        variables.emplace_back("QT_QPA_PLATFORM=wayland");
        if (!decorations) {
            variables.emplace_back("QT_WAYLAND_DISABLE_WINDOWDECORATION=1");
        }
        std::vector<char*> envp;
        for (std::string& v : variables) {
            envp.push_back(v.data());
        }
        envp.push_back(nullptr);
        char* argv[] = {const_cast<char*>(path), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (posix_spawn(&Pid, path, &actions, nullptr, argv, envp.data()) != 0) {
            Pid = 0;
        }
        posix_spawn_file_actions_destroy(&actions);
    }
    ~TProgram()
    {
        if (Pid > 0 && !Ended) {
            kill(Pid, SIGKILL);
            waitpid(Pid, nullptr, 0);
        }
    }
    TProgram(const TProgram&) = delete;
    TProgram& operator=(const TProgram&) = delete;

    bool Started() const { return Pid > 0; }
    // The exit status once it has ended within the time, else nothing.
    std::optional<int> WaitForEnd(Clock::duration time)
    {
        const auto deadline = Clock::now() + time;
        while (!Ended && Clock::now() < deadline) {
            int status = 0;
            if (waitpid(Pid, &status, WNOHANG) == Pid) {
                Ended = true;
                Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                break;
            }
            std::this_thread::sleep_for(20ms);
        }
        return Ended ? std::optional<int>(Status) : std::nullopt;
    }
    pid_t Id() const { return Pid; }
    void Resume() const { kill(Pid, SIGCONT); }

private:
    pid_t Pid = 0;
    bool Ended = false;
    int Status = 0;
};

// The frame of the program's window once it shows and stays still.
std::optional<TBox> WaitForFrame(TScreen& screen, const std::vector<std::uint32_t>& before, TProgram& program)
{
    const auto deadline = Clock::now() + 15s;
    TBox last;
    while (Clock::now() < deadline && !program.WaitForEnd(0s)) {
        std::this_thread::sleep_for(200ms);
        const TBox box = screen.Changed(before, screen.Picture());
        if (!box.Empty() && box == last) {
            return box;
        }
        last = box;
    }
    return std::nullopt;
}

// A picture of the compositor's window once it has painted its background
// and stays the same for 200 ms: weston paints its background a moment
// after it says it has started, on a loaded machine more than 200 ms later.
// Until then its window on the X server is black, which neither weston's
// background here nor mutter's is.
std::vector<std::uint32_t> StillPicture(TScreen& screen)
{
    const auto painted = [](const std::vector<std::uint32_t>& picture) {
        return std::any_of(picture.begin(), picture.end(), [](std::uint32_t pixel) { return pixel != 0; });
    };
    std::vector<std::uint32_t> last = screen.Picture();
    const auto deadline = Clock::now() + 10s;
    while (Clock::now() < deadline) {
        std::this_thread::sleep_for(200ms);
        std::vector<std::uint32_t> now = screen.Picture();
        if (now == last && painted(now)) {
            break;
        }
        last = std::move(now);
    }
    return last;
}

bool Fail(const std::string& why)
{
    std::printf("FAIL: %s\n", why.c_str());
    return false;
}

std::string Describe(const TBox& box)
{
    return std::to_string(box.Width()) + "x" + std::to_string(box.Height()) + " at " + std::to_string(box.Left) + ","
        + std::to_string(box.Top);
}

// What the file holds.
std::string Contents(const std::string& file)
{
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool Run(const char* path, bool duringSearch, const std::string& errors)
{
    TScreen screen;
    if (!screen.FindCompositor()) {
        return Fail("no compositor window on the X display");
    }
    // The pointer in the compositor's window, off where the window will go.
    screen.MoveTo(2, screen.Height - 3);

    // The window without decorations, for comparison.
    TBox bare;
    {
        const std::vector<std::uint32_t> before = StillPicture(screen);
        TProgram program(path, false, errors);
        if (!program.Started()) {
            return Fail(std::string("cannot start ") + path);
        }
        const std::optional<TBox> frame = WaitForFrame(screen, before, program);
        if (!frame) {
            return Fail("the window without decorations did not show");
        }
        bare = *frame;
        std::printf("without decorations: %s\n", Describe(bare).c_str());
        screen.Click(bare.Right - CloseFromRight, bare.Top + CloseFromTop);
        if (program.WaitForEnd(1500ms)) {
            return Fail("a click at the top-right corner of a window without a title bar ended it");
        }
        screen.MoveTo(2, screen.Height - 3);
    }
    const std::vector<std::uint32_t> before = StillPicture(screen);
    TProgram program(path, true, errors);
    const std::optional<TBox> frame = WaitForFrame(screen, before, program);
    if (!frame) {
        return Fail("the window did not show");
    }
    std::printf("as users start it: %s\n", Describe(*frame).c_str());
    if (frame->Height() < bare.Height() + TitleBarHeight || frame->Width() < bare.Width()) {
        return Fail("the frame (" + Describe(*frame) + ") has no title bar above the window's content ("
                    + Describe(bare) + ")");
    }
    if (duringSearch) {
        // The decoration's border is as wide on every side but the top.
        const int border = (frame->Width() - bare.Width()) / 2;
        const int top = frame->Height() - bare.Height() - border;
        // A click that came before the window took input is given again, up
        // to three times in all.
        const tessaval::testing::TSearchHold hold(program.Id());
        if (!hold.Ready()) {
            return Fail(hold.Problem());
        }
        bool held = false;
        for (int click = 0; click < 3 && !held; ++click) {
            if (!hold.Stop()) {
                return Fail("the program ended before its search");
            }
            screen.Click(frame->Left + border + OddsFirstX, frame->Top + top + OddsFirstY);
            const auto result = hold.RunUntilInSearch();
            held = result == tessaval::testing::TSearchHold::TResult::Held;
            if (result == tessaval::testing::TSearchHold::TResult::Ended) {
                return Fail("the program ended before its search");
            }
            if (!held) {
                hold.Resume();
            }
        }
        if (!held) {
            return Fail("a click on the odd-first button started no search");
        }
        std::printf("a search runs, held in its own code after %d slices, in %s\n", hold.SlicesRun(),
                    hold.HeldInFunction().c_str());
    }
    screen.Click(frame->Right - CloseFromRight, frame->Top + CloseFromTop);
    const auto clicked = Clock::now();
    if (duringSearch) {
        // The compositor has the click; the program meets it at the search's next
        // report.
        std::this_thread::sleep_for(300ms);
        program.Resume();
    }
    const std::optional<int> status = program.WaitForEnd(5s);
    if (!status) {
        return Fail("the program was still running five seconds after the click on its close button");
    }
    std::printf("the close button ended the program in %.2f s with status %d\n",
                std::chrono::duration<double>(Clock::now() - clicked).count(), *status);
    if (*status != 0) {
        return Fail("the status is not 0");
    }
    const std::string written = Contents(errors);
    return written.empty() || Fail("the program wrote on standard error:\n" + written);
}

} // namespace

int main(int argc, char** argv)
{
    const bool duringSearch = argc == 3 && std::strcmp(argv[1], "--search") == 0;
    if (argc != (duringSearch ? 3 : 2)) {
        std::fputs("usage: wayland_title_bar [--search] PROGRAM\n", stderr);
        return 2;
    }
    // The program's standard error, in a folder of the test's own.
    const char* temporary = std::getenv("TMPDIR");
    std::string folder =
        std::string(temporary != nullptr && *temporary != 0 ? temporary : "/tmp") + "/tessaval-title-bar.XXXXXX";
    if (mkdtemp(folder.data()) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string errors = folder + "/stderr";
    const bool passed = Run(argv[argc - 1], duringSearch, errors);
    std::remove(errors.c_str());
    rmdir(folder.c_str());
    return passed ? 0 : 1;
}
