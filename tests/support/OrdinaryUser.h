#pragma once
// Tests of what a user may not do run as the user nobody when the tests run as the superuser,
// who may write every file and folder: the test hands its files to nobody where needed, and the
// forked child that saves becomes nobody first.
#include <QFile>
#include <QString>
#include <grp.h>
#include <sys/types.h>
#include <unistd.h>

constexpr uid_t NobodyId = 65534;

// Makes nobody the owner of path when running as the superuser; true otherwise, or when it did.
inline bool GiveToOrdinaryUser(const QString& path)
{
    return geteuid() != 0 || ::chown(QFile::encodeName(path).constData(), NobodyId, NobodyId) == 0;
}

// In a forked child: becomes nobody when running as the superuser. False when that failed.
// The superuser's own groups go too, so that nothing is allowed through them.
inline bool BecomeOrdinaryUser()
{
    return geteuid() != 0 || (::setgroups(0, nullptr) == 0 && ::setgid(NobodyId) == 0 && ::setuid(NobodyId) == 0);
}
