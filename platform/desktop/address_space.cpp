#include "platform/desktop/address_space.h"

#include <QThreadPool>

namespace tessaval::platform {

namespace {

// Converting a window's image takes a few kilobytes of stack.
constexpr unsigned PoolThreadStack = 512 * 1024;

} // namespace

void KeepToolkitThreadsSmall()
{
    if (QThreadPool* pool = QThreadPool::globalInstance(); pool != nullptr) {
        pool->setStackSize(PoolThreadStack);
    }
}

} // namespace tessaval::platform
