/*
 * Keeps the path of at most one unfinished file in a fixed buffer that a signal handler can read.
 * The constructor copies the encoded path and then publishes it with a release store to marked.
 * The destructor withdraws it, and removeUnfinishedFile unlinks only after an acquire load sees it
 * published.
 */
#include "platform/sys/UnfinishedFile.h"

#include <QFile>

#include <atomic>
#include <climits>
#include <cstring>

#include <unistd.h>

namespace sys {
namespace {

// Read by a signal handler: a plain buffer, published by a lock-free flag.
char unfinishedPath[PATH_MAX] = {};
std::atomic<bool> marked{false};
static_assert(std::atomic<bool>::is_always_lock_free);

} // namespace

UnfinishedFile::UnfinishedFile(const QString &path)
{
    const QByteArray encoded = QFile::encodeName(path);
    // A path that does not fit with its terminating zero, or a second object made while one is
    // marked, marks nothing.
    if (marked.load() || encoded.size() >= qsizetype(sizeof unfinishedPath))
        return;
    std::memcpy(unfinishedPath, encoded.constData(), size_t(encoded.size()) + 1);
    marked.store(true, std::memory_order_release);
    m_marked = true;
}

UnfinishedFile::~UnfinishedFile()
{
    if (m_marked)
        marked.store(false, std::memory_order_release);
}

void removeUnfinishedFile() noexcept
{
    if (marked.load(std::memory_order_acquire))
        ::unlink(unfinishedPath);
}

} // namespace sys
