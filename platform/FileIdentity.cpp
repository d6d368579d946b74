/*
 * Fills a TFileIdentity from a stat record, reached by name or by open descriptor; a failed lookup
 * yields the default value, whose exists is false.
 */
#include "platform/FileIdentity.h"

#include <QFile>
#include <sys/stat.h>

TFileIdentity TFileIdentity::OfStatus(const struct stat& status)
{
    return {true, uint64_t(status.st_dev), uint64_t(status.st_ino), int64_t(status.st_size),
        int64_t(status.st_mtim.tv_sec), int64_t(status.st_mtim.tv_nsec)};
}

TFileIdentity TFileIdentity::OfName(const QString& fileName)
{
    struct stat status { };
    // Any failure of stat counts as not existing, a folder that may not be searched included.
    if (fileName.isEmpty() || ::stat(QFile::encodeName(fileName).constData(), &status) != 0)
        return {};
    return OfStatus(status);
}

TFileIdentity TFileIdentity::OfDescriptor(int fd)
{
    struct stat status { };
    if (::fstat(fd, &status) != 0)
        return {};
    return OfStatus(status);
}
