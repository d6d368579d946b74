#include "platform/MemoryStream.h"

#include "platform/AvailableMemory.h"
#include "platform/Errors.h"
#include "platform/FileRead.h"
#include "platform/FileWriter.h"

#include <QFile>
#include <cstring>
#include <limits>
#include <new>

void TMemoryStream::SetSize(qint64 size)
{
    if (size < 0 || size > std::numeric_limits<qsizetype>::max() / 2)
        throw std::bad_alloc();
    const qsizetype before = data_.size();
    // A buffer the size of a whole stage (a save builds one) must fit in what is left; small
    // growth is not worth reading the figure for.
    if (size - before >= MemoryCheckedGrowth)
        CheckMemoryFor(size - before);
    data_.resize(qsizetype(size));
    // QByteArray leaves grown bytes uninitialised; a buffer that is saved must not carry stray memory.
    if (size > before)
        std::memset(data_.data() + before, 0, size_t(size - before));
    if (Position > size)
        Position = size;
}

void TMemoryStream::Write(const void* bytes, qint64 count)
{
    if (count <= 0)
        return;
    if (Position + count > Size())
        SetSize(Position + count);
    std::memcpy(data_.data() + Position, bytes, size_t(count));
    Position += count;
}

qint64 TMemoryStream::Read(void* bytes, qint64 count)
{
    const qint64 available = qBound<qint64>(0, Size() - Position, count);
    if (available > 0)
        std::memcpy(bytes, data_.constData() + Position, size_t(available));
    if (count > available)
        std::memset(static_cast<char*>(bytes) + available, 0, size_t(count - available));
    Position += available;
    return available;
}

void TMemoryStream::WriteLe(uint32_t v, int count)
{
    unsigned char bytes[4];
    for (int i = 0; i < count; ++i)
        bytes[i] = (v >> (8 * i)) & 0xff;
    Write(bytes, count);
}

uint32_t TMemoryStream::ReadLe(int count)
{
    unsigned char bytes[4] = {};
    Read(bytes, count);
    uint32_t v = 0;
    for (int i = 0; i < count; ++i)
        v |= uint32_t(bytes[i]) << (8 * i);
    return v;
}

TFileIdentity TMemoryStream::SaveToFile(const QString& fileName) const
{
    return SaveWholeFile(fileName, data_.constData(), data_.size());
}

TFileIdentity TMemoryStream::LoadFromFile(const QString& fileName, qint64 maxSize)
{
    TFileIdentity identity;
    SetBytes(ReadRegularFile(fileName, maxSize, &identity));
    return identity;
}
