#pragma once
// A small tmpfs mounted for one test, to fill up or to make read-only; unmounted when it goes.
// Mounting needs the superuser and a sandbox that allows it: Mounted() says whether it worked.
#include <QProcess>
#include <QString>
#include <QStringList>

// Runs a program quietly; true when it ran and succeeded.
inline bool RunQuietly(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

class TSmallDisk {
public:
    // Mounts a tmpfs of `size` ("64k") on the existing folder mountPoint.
    TSmallDisk(const QString& mountPoint, const QString& size) : mountPoint_(mountPoint)
    {
        mounted_ = RunQuietly(QStringLiteral("mount"), {"-t", "tmpfs", "-o", "size=" + size, "tmpfs", mountPoint_});
    }
    ~TSmallDisk()
    {
        if (mounted_)
            RunQuietly(QStringLiteral("umount"), {mountPoint_});
    }
    TSmallDisk(const TSmallDisk&) = delete;
    TSmallDisk& operator=(const TSmallDisk&) = delete;

    bool Mounted() const { return mounted_; }
    bool MakeReadOnly() const { return RunQuietly(QStringLiteral("mount"), {"-o", "remount,ro", mountPoint_}); }

    static constexpr const char* Unavailable =
        "no small disk: mounting a tmpfs needs the superuser and a sandbox that allows it";

private:
    QString mountPoint_;
    bool mounted_ = false;
};
