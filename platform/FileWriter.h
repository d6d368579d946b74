#pragma once
// The one way every whole file is written (data files, pictures, the layout picture).
//
// A regular file, or a name that does not exist yet, is written all or nothing: the bytes go to
// a temporary file beside it that replaces the old file only once it is whole, so a failed save
// leaves the file that was there intact. The new file keeps the old one's permissions; a name
// that is a symbolic link keeps the link, and the file it points to is replaced. When no
// temporary file can be created in the folder (no right to write there) but the file itself may
// be written, the bytes go straight into it, as a user who may change the file expects. A name
// that stands for something other than a regular file (a device such as /dev/null or
// /dev/stdout, a pipe) is written straight into and never replaced.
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

    // Opens the file. Throws EPlatformError "ファイル %s を作成できません" when it cannot.
    explicit TFileWriter(const QString& fileName, TFlush flush = TFlush::ToDisk);
    // Without Commit the file that was there stays as it was (when it was written all or nothing).
    ~TFileWriter();
    TFileWriter(const TFileWriter&) = delete;
    TFileWriter& operator=(const TFileWriter&) = delete;

    // One system call for the whole block where the system allows it. Throws EPlatformError
    // "ファイル %s に書き込めません（…）"; the file that was there stays then.
    void Write(const char* bytes, qint64 count);
    // Puts the new file in place. Throws EPlatformError as Write does.
    void Commit();

private:
    [[noreturn]] void ThrowWriteError(int error);
    void Discard();

    QString fileName_; // as the user named it, for messages
    QByteArray target_; // the file replaced: the name, or where its symbolic links lead
    QByteArray temporary_; // empty when writing straight into the target
    int fd_ = -1;
    bool regular_ = false; // a device or a pipe is neither flushed nor replaced
    TFlush flush_;
};

// The whole file in one piece.
void SaveWholeFile(const QString& fileName, const char* bytes, qint64 count);
