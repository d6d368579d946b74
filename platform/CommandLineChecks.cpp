/*
 * Detects arguments that do not survive decoding, options with empty values and lost output, and
 * returns each finding as a message, leaving printing and exiting to the caller.
 */
#include "platform/CommandLineChecks.h"

#include <QCommandLineParser>
#include <QFile>
#include <cerrno>
#include <cstdio>
#include <cstring>

QString ArgumentNotTextError(const QList<QByteArray>& rawArguments)
{
    for (qsizetype i = 1; i < rawArguments.size(); ++i)
        if (QFile::encodeName(QFile::decodeName(rawArguments[i])) != rawArguments[i])
            return QStringLiteral("Argument %1 ('%2') is not text in the locale's encoding; nothing was done.")
                .arg(i)
                .arg(QFile::decodeName(rawArguments[i]));
    return {};
}

QString EmptyOptionError(const QCommandLineParser& parser, const QList<QCommandLineOption>& options)
{
    // The parser must have parsed already. A null QString equals an empty one, so '' is found.
    for (const QCommandLineOption& option : options)
        if (parser.values(option).contains(QString()))
            return QStringLiteral("Option '--%1' is empty.").arg(option.names().constFirst());
    return {};
}

QString StandardOutputError()
{
    const bool flushed = std::fflush(stdout) == 0;
    // Saved at once, before another call can change it.
    const int error = errno;
    if (flushed && !std::ferror(stdout))
        return {};
    // When the flush succeeded, an earlier write had failed, and errno no longer tells why.
    return flushed ? QStringLiteral("Cannot write to standard output.")
                   : QStringLiteral("Cannot write to standard output: %1.").arg(std::strerror(error));
}
