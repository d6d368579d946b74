#pragma once
// The editor's command line: ruzev4 [STAGE.dat] [--sheet SHEET.bmp], with --help and --version.
// Read before the application object exists, so that --help, --version and a usage error never
// need a display and never open a window.
#include <QByteArray>
#include <QList>
#include <QString>

struct TCommandLine {
    bool run = true; // false: print Output and end with ExitCode, without a window
    int exitCode = 0;
    QString output; // the help or version text, or the usage error
    bool outputIsError = false;
    QString stageFile; // may be empty
    QString sheetFile; // may be empty
};

// Arguments as the program received them, as bytes, the program's name first. Qt's own options
// (-platform, -style, ...) are let through for the application object.
TCommandLine ParseCommandLine(const QList<QByteArray>& rawArguments);

// For a command line that does not run: prints its output and gives the exit code, 1 when
// standard output did not take the help or the version.
int PrintCommandLineOutput(const TCommandLine& commandLine);
