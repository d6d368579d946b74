#pragma once
// A growable buffer with one read/write position, filled from or written to a file whole.
// Reads never go past the end: a short read yields zeros for the missing bytes.
#include "platform/FileIdentity.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

class TMemoryStream {
public:
    qint64 Size() const { return data_.size(); }
    // New bytes are zero. Throws std::bad_alloc when memory runs out, and, changing nothing, when
    // a growth of MemoryCheckedGrowth or more is beyond AvailableMemory().
    void SetSize(qint64 size);
    static constexpr qint64 MemoryCheckedGrowth = qint64(1) << 20;
    qint64 Position = 0;

    void Write(const void* bytes, qint64 count);
    qint64 Read(void* bytes, qint64 count);

    void WriteInt32(int32_t v) { WriteLe(uint32_t(v), 4); }
    void WriteUInt16(uint16_t v) { WriteLe(v, 2); }
    void WriteUInt8(uint8_t v) { WriteLe(v, 1); }
    int32_t ReadInt32() { return int32_t(ReadLe(4)); }
    uint16_t ReadUInt16() { return uint16_t(ReadLe(2)); }
    uint8_t ReadUInt8() { return uint8_t(ReadLe(1)); }

    // The whole file, all or nothing: a failed save leaves the file that was there intact.
    // Throw EPlatformError ("ファイル %s を作成できません" / "ファイル %s は開けません").
    // The identity of the file written.
    TFileIdentity SaveToFile(const QString& fileName) const;

    // More than the longest file any reader of the program takes (a stage data file is at most
    // 41,943,047 bytes); each reader refuses by its own length what lies between.
    static constexpr qint64 LoadLimit = 48 * 1024 * 1024;
    // Fills the buffer from a regular file, reading no more than maxSize + 1 bytes: a buffer
    // longer than maxSize stands for a longer file, which its reader refuses by its length
    // without the file being read whole. A pipe, a device or a folder raises the open error
    // without a byte read; a failed read leaves the buffer as it was. The identity of the file
    // the bytes came from (ReadRegularFile).
    TFileIdentity LoadFromFile(const QString& fileName, qint64 maxSize = LoadLimit);

    const QByteArray& Bytes() const { return data_; }
    void SetBytes(QByteArray bytes)
    {
        data_ = std::move(bytes);
        Position = 0;
    }

private:
    void WriteLe(uint32_t v, int count);
    uint32_t ReadLe(int count);

    QByteArray data_;
};
