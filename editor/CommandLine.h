#pragma once
// The editor's command line: ruzev4 [STAGE.dat] [--sheet SHEET.bmp], with --help and --version.
// Read before the application object exists, so that --help, --version and a usage error never
// need a display and never open a window.
#include <QString>
#include <QStringList>

struct TCommandLine {
    bool run = true; // false: print Output and end with ExitCode, without a window
    int exitCode = 0;
    QString output; // the help or version text, or the usage error
    bool outputIsError = false;
    QString stageFile; // may be empty
    QString sheetFile; // may be empty
};

inline constexpr int ExitUsage = 2;

// Arguments as the program received them, the program's name first. Qt's own options
// (-platform, -style, ...) are let through for the application object.
TCommandLine ParseCommandLine(const QStringList& arguments);
