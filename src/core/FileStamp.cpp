#include "core/FileStamp.h"

#include <QMutex>
#include <QMutexLocker>
#include <algorithm>
#include <array>

namespace {

// A background writer may note several files before anyone looks at them; a few dozen cover
// every write of one burst.
constexpr std::size_t kKept = 64;

struct OwnWrites
{
    QMutex mutex;
    std::array<FileStamp, kKept> stamps{};
    std::size_t next = 0;
};

OwnWrites& ownWrites()
{
    static OwnWrites writes;
    return writes;
}

} // namespace

void FileStamp::noteOwnWrite(const FileStamp& written)
{
    if (!written.exists)
        return;
    OwnWrites& own = ownWrites();
    const QMutexLocker lock(&own.mutex);
    own.stamps[own.next] = written;
    own.next = (own.next + 1) % kKept;
}

bool FileStamp::isOwnWrite(const FileStamp& stamp)
{
    if (!stamp.exists)
        return false;
    OwnWrites& own = ownWrites();
    const QMutexLocker lock(&own.mutex);
    return std::find(own.stamps.begin(), own.stamps.end(), stamp) != own.stamps.end();
}
