#pragma once
// The one way every whole file is written (data files, pictures, the layout picture, the tool's
// maps).
//
// A regular file, or a name that does not exist yet, is replaced whole: the bytes go to a
// temporary file in its folder (unnamed where the file system has such files, so that a killed
// save leaves nothing behind), which takes the old file's place only once it is whole. A failed
// save leaves the file that was there intact. The new file keeps the old one's permissions, ACL
// and user.* extended attributes, and its owner and group where the process may set them; a file
// whose owner cannot be kept loses its set-user-ID and set-group-ID bits. A name that is a
// symbolic link keeps the link, and the file it leads to is replaced. Another hard link to the old
// file keeps the old content.
//
// When the file cannot be replaced but may be written (its folder takes no new file, or is a
// sticky folder and the file is another user's), the bytes go into the file itself, after its
// whole new length has been reserved on the disk: a disk too full for the new file refuses the
// save before any old byte is lost. The file then keeps its owner, permissions and attributes, and
// its other hard links see the new content.
//
// A name that stands for something other than a regular file (a device such as /dev/null or
// /dev/stdout, a pipe) is written straight into and never replaced; a pipe that nobody reads is
// refused rather than waited on.
#include "platform/FileIdentity.h"

#include <QByteArray>
#include <QString>

class TFileWriter {
public:
    // Whether Commit waits until the bytes are on the disk before the new file takes the old
    // one's place. The user's work is flushed, so that a power cut right after a save does not
    // lose it. A picture made from the stage is not: it can be made again, the flush costs as
    // much as writing it, and the new file still replaces the old one only whole (ext4, the
    // usual file system here, writes a file renamed over another before the rename itself).
    enum class TFlush { ToDisk, LeftToTheSystem };

    // Opens the file for `length` bytes (what the Writes will add up to). Throws EPlatformError
    // "ファイル %s を作成できません（…）" with the system's reason when it cannot, and, when the
    // length cannot be reserved for a write into the file itself, "ファイル %s に書き込めません（…）";
    // the file that was there stays as it was.
    TFileWriter(const QString& fileName, qint64 length, TFlush flush = TFlush::ToDisk);
    // Without Commit a replaced file stays as it was.
    ~TFileWriter();
    TFileWriter(const TFileWriter&) = delete;
    TFileWriter& operator=(const TFileWriter&) = delete;

    // One system call for the whole block where the system allows it. Throws EPlatformError
    // "ファイル %s に書き込めません（…）"; a replaced file stays as it was.
    void Write(const char* bytes, qint64 count);
    // Puts the new file in place, and gives its identity as written: the file of these bytes,
    // whatever another program renames over it next. Throws EPlatformError as Write does.
    TFileIdentity Commit();

private:
    // Replace: a temporary file takes the target's place. InPlace: the target itself, reserved
    // first. Stream: a device or a pipe, written as it comes.
    enum class TWay { Replace, InPlace, Stream };

    // A temporary file to replace the target, with the old file's attributes when there is one.
    // 0, or the errno of the failure.
    int OpenToReplace(const struct stat* old);
    void OpenInPlace(qint64 length);
    [[noreturn]] void ThrowWriteError(int error);
    void Discard();

    QString fileName_; // as the user named it, for messages
    QByteArray target_; // the file written: the name, or where its symbolic links lead
    QByteArray temporary_; // the temporary file's name once it has one
    TWay way_ = TWay::Replace;
    int fd_ = -1;
    qint64 written_ = 0;
    TFlush flush_;
};

// The whole file in one piece; its identity as written.
TFileIdentity SaveWholeFile(const QString& fileName, const char* bytes, qint64 count);
