#include "platform/desktop/address_space.h"
#include "platform/desktop/x11_wayland/malloc_arenas.h"

#include "platform/desktop/translation.h"

#include <cstdio>
#include <limits>
#include <stdexcept>

#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <sys/resource.h>
#include <unistd.h>

namespace tessaval::platform {

namespace {

constexpr std::size_t MiB = std::size_t(1024) * 1024;

// What the program needs of address space on each window system, with malloc
// kept to one arena. Measured with tests/limited_run (start, both searches,
// the memo's 1496 lines, the close) under ulimit -v in steps of 8 MiB, on
// Xvfb and on a headless weston, Qt 6.4 on Debian 12, 15 cores:
//
// - X11: every run at 120 MiB and above ended with status 0 (peak 116 MiB);
//   below, start-up failed and said so (a thread Qt could not start).
// - Wayland without Qt's EGL client integration (where the compositor draws
//   the title bar, see ChooseWaylandClientBuffers): every run at 128 MiB and
//   above ended with status 0 (peak 122 MiB); at 112 and 120 MiB the program
//   died in Qt (SIGSEGV) once the window's shared-memory buffer could not be
//   mapped.
// - Wayland with it (Mesa and LLVM mapped, Qt's own title bar drawn):
//   every run at 304 MiB and above ended with status 0 (peak 298 MiB, with
//   the paste); at 280 and 288 MiB the program died in Qt (SIGSEGV), and at
//   296 MiB its window never showed. Below 280 MiB Mesa cannot be mapped, Qt
//   goes on without the integration, and the window has no title bar.
//
// Each need below is the lowest good limit above every bad one, with a
// margin of a quarter, for other fonts, libraries, screens and cores.
struct TNeed {
    const char* Platform;   // a prefix of the platform plugin's name
    std::size_t Need;       // without Qt's EGL client integration
    std::size_t OpenGLNeed; // with it (Wayland only: X11 maps no OpenGL)
};
constexpr TNeed Needs[] = {
    {"wayland", 160 * MiB, 380 * MiB},
    {"xcb", 150 * MiB, 150 * MiB},
};
// Other platforms (offscreen, framebuffers) are taken as the largest need
// measured without OpenGL.
constexpr std::size_t OtherNeed = 160 * MiB;

} // namespace

std::size_t AddressSpaceToStart(const std::string& platform, bool openGL)
{
    for (const TNeed& need : Needs) {
        if (platform.rfind(need.Platform, 0) == 0) {
            return openGL ? need.OpenGLNeed : need.Need;
        }
    }
    return OtherNeed;
}

void CheckMemoryToStart(const std::string& platform, bool openGL)
{
    rlimit limit{};
    const std::size_t need = AddressSpaceToStart(platform, openGL);
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur >= need) {
        return;
    }
    //: %1: the address-space limit in mebibytes, %2: what the program needs, in mebibytes
    throw std::runtime_error(Message("AddressSpace",
                                     QT_TRANSLATE_NOOP("AddressSpace",
                                                       "not enough memory to start: the address-space "
                                                       "limit (ulimit -v) is %1 MiB, and the program "
                                                       "needs %2 MiB"),
                                     -1, std::to_string(limit.rlim_cur / MiB), std::to_string(need / MiB)));
}

std::size_t AddressSpaceLeft()
{
    constexpr std::size_t Unlimited = std::numeric_limits<std::size_t>::max();
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
        return Unlimited;
    }
    // The first figure of statm is the size of every mapping, in pages.
    unsigned long pages = 0;
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr) {
        return 0;
    }
    const bool read = std::fscanf(statm, "%lu", &pages) == 1;
    std::fclose(statm);
    const std::size_t mapped = read ? pages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE)) : limit.rlim_cur;
    return mapped < limit.rlim_cur ? limit.rlim_cur - mapped : 0;
}

bool MemoryLeftIsAnAddressSpaceLimit()
{
    return true;
}

void KeepMallocToOneArena()
{
#ifdef __GLIBC__
    mallopt(M_ARENA_MAX, 1);
#endif
}

} // namespace tessaval::platform
