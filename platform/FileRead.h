#pragma once
// Reading a file whole into memory, but only a file that can be read whole: a regular file, and
// no more of it than its reader can use.
#include "platform/FileIdentity.h"

#include <QByteArray>
#include <QString>

// The bytes of the regular file fileName, at most maxSize + 1 of them: a buffer longer than
// maxSize says that the file is longer, without the rest of it being read. A pipe, a device or
// a folder is refused before a byte is read (a pipe without a writer would wait for ever, and
// /dev/zero never ends), as is a file that cannot be opened or read: both raise FileOpenError.
// A file longer than the memory the program may still take (AvailableMemory) throws
// std::bad_alloc before it is read. `identity`, when given, receives the identity of the file
// whose bytes these are, taken from the open file before its first byte is read: a change made
// while it is read differs from it.
QByteArray ReadRegularFile(const QString& fileName, qint64 maxSize, TFileIdentity* identity = nullptr);
