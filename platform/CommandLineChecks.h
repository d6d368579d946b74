#pragma once
// The checks the editor and ruzev4-tool make alike of their command line: arguments that would
// name a file nobody gave, and a standard output that did not take what was printed.
#include <QByteArray>
#include <QCommandLineOption>
#include <QList>
#include <QString>

class QCommandLineParser;

inline constexpr int ExitUsage = 2; // a usage error: nothing was read or written

// The usage error for the first argument after the program's name whose bytes are not text in
// the locale's encoding, else an empty text. Qt would turn such a name into other bytes (U+FFFD
// in place of each bad one), and the program would use a file under a name nobody gave it.
QString ArgumentNotTextError(const QList<QByteArray>& rawArguments);

// The usage error for the first of the options given with an empty value, else an empty text:
// an empty name is never a file, and "--sheet ''" would otherwise quietly mean no sheet.
QString EmptyOptionError(const QCommandLineParser& parser, const QList<QCommandLineOption>& options);

// Flushes standard output: the error when what was printed did not all reach it (a full disk, a
// closed pipe), else an empty text. Output that was lost is a failure, not a success.
QString StandardOutputError();
