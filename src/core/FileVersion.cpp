#include "core/FileVersion.h"

#include <QDateTime>
#include <QHashFunctions>

namespace {

// Two independent 64-bit hashes: a version is told apart from another by chance once in
// 2^128, and the hash runs at memory speed, so a check of a large file costs little more
// than its read.
constexpr size_t kSeeds[2] = {0x9e3779b97f4a7c15ULL, 0xc2b2ae3d27d4eb4fULL};

qint64 nowNs()
{
    return QDateTime::currentMSecsSinceEpoch() * 1'000'000;
}

} // namespace

FileVersion FileVersion::any()
{
    FileVersion version;
    version.m_kind = Kind::Any;
    return version;
}

FileVersion FileVersion::absent()
{
    FileVersion version;
    version.m_kind = Kind::Absent;
    return version;
}

FileVersion FileVersion::of(const FileStamp& stamp, QByteArrayView bytes)
{
    FileVersion version;
    version.m_kind = Kind::Present;
    version.m_stamp = stamp;
    for (int i = 0; i < 2; ++i)
        version.m_digest[i] = quint64(qHashBits(bytes.data(), size_t(bytes.size()), kSeeds[i]));
    version.m_stamp.size = bytes.size();
    version.m_seenNs = nowNs();
    return version;
}

bool FileVersion::holds(QByteArrayView bytes) const
{
    if (m_kind != Kind::Present || bytes.size() != m_stamp.size)
        return false;
    for (int i = 0; i < 2; ++i) {
        if (quint64(qHashBits(bytes.data(), size_t(bytes.size()), kSeeds[i])) != m_digest[i])
            return false;
    }
    return true;
}

bool FileVersion::sureByStamp(const FileStamp& now) const
{
    return m_kind == Kind::Present && now.exists && now == m_stamp && m_stamp.inode != 0 &&
           m_stamp.modifiedNs < m_seenNs - kSettledNs;
}
