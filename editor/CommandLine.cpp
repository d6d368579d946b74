/*
 * Turns the argument list into a TCommandLine that either lets the editor run with the file names
 * found or ends it with a text and an exit code. ParseCommandLine declares the options, parses
 * once, then checks for a parse error, help, version and a surplus file in that order; the first
 * that applies decides, so --help wins over --version. Qt's own options are declared only so that
 * they parse, and their values are not kept.
 */
#include "editor/CommandLine.h"

#include "BuildInfo.h"

#include <QCommandLineParser>
#include <QCoreApplication>

namespace {

// Qt's own options, taken by the application object later; hidden from the help.
QList<QCommandLineOption> QtOptions()
{
    QList<QCommandLineOption> options;
    // The value name makes an option consume the next argument. Without it, "-style fusion a.dat"
    // would leave two positional arguments, fusion as the stage file and a.dat refused as
    // unexpected.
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

} // namespace

TCommandLine ParseCommandLine(const QStringList& arguments)
{
    const QString program = QStringLiteral("ruzev4");
    QCommandLineParser parser;
    // The default mode would read -platform as the bundled short options p, l, a and so on.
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

    const auto usageError = [&](const QString& text) {
        return Finish(QStringLiteral("%1: %2\nSee '%1 --help'.\n").arg(program, text), ExitUsage, true);
    };
    // parse() only returns false on a bad option, while process() would print the message and exit
    // by itself.
    if (!parser.parse(arguments))
        return usageError(parser.errorText());
    if (parser.isSet(help)) {
        // Without the application object the parser cannot name the program itself.
        QString text = parser.helpText();
        text.replace(QStringLiteral("<executable_name>"), arguments.value(0, program));
        return Finish(text, 0, false);
    }
    if (parser.isSet(version))
        return Finish(QStringLiteral("%1 %2\n").arg(program, QStringLiteral(RUZEV4_VERSION)), 0, false);
    const QStringList positional = parser.positionalArguments();
    if (positional.size() > 1)
        return usageError(QStringLiteral("Unexpected argument '%1'.").arg(positional[1]));

    TCommandLine result;
    // An absent argument or option gives an empty string here, and run stays true by default.
    result.stageFile = positional.value(0);
    result.sheetFile = parser.value(sheet);
    return result;
}
