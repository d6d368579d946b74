#include "editor/session/CommandLine.h"

#include "BuildInfo.h"
#include "platform/CommandLineChecks.h"

#include <QCommandLineParser>
#include <QFile>
#include <QStringList>
#include <cstdio>
#include <cstdlib>

namespace {

const QString Program = QStringLiteral("ruzev4");

// Qt's own options, taken by the application object later; hidden from the help.
QList<QCommandLineOption> QtOptions()
{
    QList<QCommandLineOption> options;
    for (const char* name : {"platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry",
             "qwindowicon", "qwindowtitle", "style", "stylesheet", "display", "geometry", "session"})
        options << QCommandLineOption(QString::fromLatin1(name), QString(), QStringLiteral("value"));
    for (const char* name : {"reverse", "widgetcount", "nograb", "dograb", "sync"})
        options << QCommandLineOption(QString::fromLatin1(name));
    for (QCommandLineOption& option : options)
        option.setFlags(QCommandLineOption::HiddenFromHelp);
    return options;
}

TCommandLine Finish(QString text, int exitCode, bool isError)
{
    TCommandLine result;
    result.run = false;
    result.exitCode = exitCode;
    result.output = std::move(text);
    result.outputIsError = isError;
    return result;
}

TCommandLine UsageError(const QString& text)
{
    return Finish(QStringLiteral("%1: %2\nSee '%1 --help'.\n").arg(Program, text), ExitUsage, true);
}

} // namespace

TCommandLine ParseCommandLine(const QList<QByteArray>& rawArguments)
{
    if (const QString error = ArgumentNotTextError(rawArguments); !error.isEmpty())
        return UsageError(error);
    QStringList arguments;
    for (const QByteArray& argument : rawArguments)
        arguments << QFile::decodeName(argument);

    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions); // -platform, as Qt takes it
    parser.setApplicationDescription(QStringLiteral("An editor for the stages of 2-D tile-based games."));
    parser.addPositionalArgument(
        QStringLiteral("STAGE.dat"), QStringLiteral("A stage data file to open."), QStringLiteral("[STAGE.dat]"));
    const QCommandLineOption sheet(
        QStringLiteral("sheet"), QStringLiteral("The map chip sheet to load first."), QStringLiteral("SHEET.bmp"));
    parser.addOption(sheet);
    parser.addOptions(QtOptions());
    // Qt's help option without --help-all: Qt's own options are not described here.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help"), QStringLiteral("?")},
        QStringLiteral("Displays help on commandline options."));
    parser.addOption(help);
    const QCommandLineOption version = parser.addVersionOption();

    if (!parser.parse(arguments))
        return UsageError(parser.errorText());
    if (parser.isSet(help)) {
        // Without the application object the parser cannot name the program itself.
        QString text = parser.helpText();
        text.replace(QStringLiteral("<executable_name>"), arguments.value(0, Program));
        return Finish(text, 0, false);
    }
    if (parser.isSet(version))
        return Finish(QStringLiteral("%1 %2\n").arg(Program, QStringLiteral(RUZEV4_VERSION)), 0, false);
    const QStringList positional = parser.positionalArguments();
    if (positional.size() > 1)
        return UsageError(QStringLiteral("Unexpected argument '%1'.").arg(positional[1]));
    if (const QString error = EmptyOptionError(parser, {sheet}); !error.isEmpty())
        return UsageError(error);
    if (!positional.isEmpty() && positional[0].isEmpty())
        return UsageError(QStringLiteral("Argument STAGE.dat is empty."));

    TCommandLine result;
    result.stageFile = positional.value(0);
    result.sheetFile = parser.value(sheet);
    return result;
}

int PrintCommandLineOutput(const TCommandLine& commandLine)
{
    std::fputs(commandLine.output.toLocal8Bit().constData(), commandLine.outputIsError ? stderr : stdout);
    if (const QString error = StandardOutputError(); !error.isEmpty()) {
        std::fputs(QStringLiteral("%1: %2\n").arg(Program, error).toLocal8Bit().constData(), stderr);
        return EXIT_FAILURE;
    }
    return commandLine.exitCode;
}
