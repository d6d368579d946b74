#pragma once
// The editor's command line: ruzev4 [STAGE.dat] [--sheet SHEET.bmp], with --help and --version.
// Read before the application object exists, so that --help, --version and a usage error never
// need a display and never open a window.
#include <QByteArray>
#include <QList>
#include <QString>

class QTranslator;

struct TCommandLine {
    bool run = true; // false: print Output and end with ExitCode, without a window
    int exitCode = 0;
    QString output; // the help or version text, or the usage error
    bool outputIsError = false;
    QString stageFile; // may be empty
    QString sheetFile; // may be empty
};

// Arguments as the program received them, as bytes, the program's name first. Qt's own options
// (-platform, -style, ...) are let through for the application object. The help and the usage
// errors are in the user's language: the application's translators do not exist yet, so the
// English catalogue is loaded here, and only when there is something to say.
TCommandLine ParseCommandLine(const QList<QByteArray>& rawArguments);

// The same with the texts looked up in translator (context "CommandLine"); a text it does not
// know, and every text without one, is the source text.
TCommandLine ParseCommandLine(const QList<QByteArray>& rawArguments, const QTranslator* translator);

// For a command line that does not run: prints its output and gives the exit code, 1 when
// standard output did not take the help or the version.
int PrintCommandLineOutput(const TCommandLine& commandLine);
