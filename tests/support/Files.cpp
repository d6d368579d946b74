/*
 * Lets tests read and write files, make known bytes and run programs; a failed write or run is
 * recorded as a test failure, while a failed read gives the same empty bytes as an empty file.
 */
#include "support/Files.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

QByteArray ReadWholeFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failed ASSERT leaves only this function, so the caller still goes on.
void WriteWholeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size()) << path.toStdString();
}

// The values start 7, 38, 69 and wrap at 256: byte 9 is 286, stored as 30. The pattern repeats
// every 256 bytes.
QByteArray OldBytes(int size)
{
    QByteArray old(size, '\0');
    for (int i = 0; i < size; ++i)
        old[i] = char(i * 31 + 7);
    return old;
}

QStringList FolderEntries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
}

// Lowest byte first: -2 gives FE FF FF FF.
QByteArray Le32(int32_t value)
{
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = char((uint32_t(value) >> (8 * i)) & 0xff);
    return bytes;
}

TRun RunProgram(const QString& program, const QStringList& arguments, bool offscreen)
{
    QProcess process;
    if (offscreen) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        process.setProcessEnvironment(env);
    }
    process.start(program, arguments);
    TRun run;
    // Three minutes is the limit; after a timeout, crash or failed start the caller gets a TRun
    // with nothing filled in.
    if (!process.waitForFinished(180000) || process.exitStatus() != QProcess::NormalExit) {
        ADD_FAILURE() << program.toStdString() << " did not run to its end: " << process.errorString().toStdString();
        return run;
    }
    run.exitCode = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}
