#pragma once
// What tells one version of a file from another without reading it: the device and inode (a file
// renamed over it is another inode), the size and the modification time to the nanosecond (a
// file rewritten in place). Taken from the descriptor whose bytes were read or written, it is the
// identity of exactly those bytes, whatever another program did to the name meanwhile.
#include <QString>
#include <cstdint>

struct stat;

struct TFileIdentity {
    bool exists = false;
    uint64_t device = 0, inode = 0;
    int64_t size = 0, modifiedSeconds = 0, modifiedNanoseconds = 0;
    friend bool operator==(const TFileIdentity&, const TFileIdentity&) = default;

    // The file the name leads to now (links followed); one that is not there does not exist.
    static TFileIdentity OfName(const QString& fileName);
    // The file open as `fd`; its status, as fstat gave it.
    static TFileIdentity OfDescriptor(int fd);
    static TFileIdentity OfStatus(const struct stat& status);
};
