#pragma once
// The one way every whole file is written (data files, pictures, the layout picture).
//
// A regular file, or a name that does not exist yet, is written all or nothing: the bytes go to
// a temporary file beside it that replaces the old file only once it is whole, so a failed save
// leaves the file that was there intact. When no temporary file can be created in the folder
// (no right to write there) but the file itself may be written, the bytes go straight into it,
// as a user who may change the file expects. A name that stands for something other than a
// regular file (a device such as /dev/null or /dev/stdout, a pipe) is written straight into and
// never replaced.
#include <QString>
#include <memory>

class QFileDevice;

class TFileWriter {
public:
    // Opens the file. Throws EPlatformError "ファイル %s を作成できません" when it cannot.
    explicit TFileWriter(const QString& fileName);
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
    [[noreturn]] void ThrowWriteError();

    QString fileName_;
    std::unique_ptr<QFileDevice> file_;
};

// The whole file in one piece.
void SaveWholeFile(const QString& fileName, const char* bytes, qint64 count);
