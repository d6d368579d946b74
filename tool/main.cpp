// ruzev4-tool: the stage files of the editor on the command line.
// Exit codes: 0 done, 1 bad input (or a file that cannot be read or written), 2 usage error.
#include "BuildInfo.h"
#include "ToolCommands.h"

#include "platform/CommandLineChecks.h"
#include "platform/Errors.h"
#include "stage/EditingState.h"
#include "stage/Stage.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <new>

namespace {

// Also the code when memory runs out or standard output cannot be written.
constexpr int ExitBadInput = 1;

struct TCommand {
    QString name;
    QString description;
    // The order is that of the args given to run, which reads them by index: a new entry here
    // shifts the indices in the command's lambda.
    QList<QPair<QString, QString>> arguments; // positional arguments and what they are, all required
    QList<QCommandLineOption> options;
    // The option's name without dashes; empty when the command can do without any.
    QString requiredOption;
    // Gets the arguments after the command's name, already checked for number and emptiness;
    // reports failure by throwing.
    std::function<void(const QStringList& args, const QCommandLineParser& parser)> run;
};

void PrintError(const QString& text)
{
    // The prefix is the application's name, so main sets that before the first error can be
    // printed.
    std::fputs((QCoreApplication::applicationName() + ": " + text + '\n').toUtf8().constData(), stderr);
}

// For use only before a command runs: std::exit does not destroy local objects, so a command's own
// cleanup would be skipped.
[[noreturn]] void UsageError(const QString& text)
{
    PrintError(text);
    std::exit(ExitUsage);
}

// The exit code once what went to standard output has reached it.
int ExitCodeAfterStandardOutput(int code)
{
    // Turns a success into exit code 1 when the output was lost, so that a script does not take a
    // cut-off result for a whole one.
    const QString error = StandardOutputError();
    if (error.isEmpty())
        return code;
    PrintError(error);
    return ExitBadInput;
}

[[noreturn]] void PrintAndExit(const QString& text)
{
    std::fputs(text.toUtf8().constData(), stdout);
    std::exit(ExitCodeAfterStandardOutput(0));
}

// The one table behind the overview, each command's help, the argument checks and the call itself.
// The lambdas that use an option capture it by value, because they run long after this function
// has returned.
QList<TCommand> Commands()
{
    const QCommandLineOption sheet("sheet", "The map chip sheet.", "SHEET.bmp");
    const QCommandLineOption hitChips(
        "hit-chips", "The hit chips (HitChip.bmp); adds the layer \"hit\".", "HITCHIP.bmp");
    return {
        {"info",
            "Checks a stage data file and tells its size, the cells in use and the highest chip; with --sheet, how "
            "many chips lie off that sheet (the next save with it drops them).",
            {{"STAGE.dat", "The stage data file."}}, {sheet}, {},
            [=](const QStringList& a, const QCommandLineParser& p) {
                // A local stream, so its destructor hands the buffered text to stdout before main
                // checks whether standard output took it all. Without --sheet, value() is empty
                // and RunInfo leaves out the sheet's line.
                QTextStream out(stdout);
                RunInfo(a[0], p.value(sheet), out);
            }},
        {"render", "Writes the layout picture of a stage with a chip sheet, as the editor's \"見取り図出力\" does.",
            {{"STAGE.dat", "The stage data file."}, {"SHEET.bmp", "The map chip sheet."},
                {"OUT.bmp", "The picture to write."}},
            {}, {}, [](const QStringList& a, const QCommandLineParser&) { RunRender(a[0], a[1], a[2]); }},
        {"convert-v3",
            "Converts a version-3 data file to the current format, as \"旧データ入力\" then \"データ出力\" with the "
            "sheet do.",
            {{"OLD.dat", "The version-3 file."}, {"NEW.dat", "The data file to write."}}, {sheet}, "sheet",
            [=](const QStringList& a, const QCommandLineParser& p) { RunConvertV3(a[0], a[1], p.value(sheet)); }},
        {"export-tmx",
            "Writes the stage as a Tiled map (TMX) over the chip sheet; with --hit-chips also a hidden layer \"hit\" "
            "and, beside the map, OUT-hit.bmp: the hit chips in the sheet's colours.",
            {{"STAGE.dat", "The stage data file."}, {"SHEET.bmp", "The map chip sheet, the tileset picture."},
                {"OUT.tmx", "The map to write."}},
            {hitChips}, {},
            [=](const QStringList& a, const QCommandLineParser& p) {
                // Warnings go to standard error and do not change the exit code.
                QTextStream warn(stderr);
                RunExportTmx(a[0], a[1], a[2], p.value(hitChips), warn);
            }},
        {"apply-rules",
            "Applies the auto-tiling rules of a rules file to every cell of a stage loaded with the chip sheet and "
            "writes the stage as the editor's \"データ出力\" does.",
            {{"STAGE.dat", "The stage data file."}, {"SHEET.bmp", "The map chip sheet the rules' chips lie on."},
                {"RULES.json", "The rules file (usually SHEET.rules.json)."}, {"OUT.dat", "The data file to write."}},
            {}, {}, [](const QStringList& a, const QCommandLineParser&) { RunApplyRules(a[0], a[1], a[2], a[3]); }},
    };
}

} // namespace

int main(int argc, char** argv)
{
    // Copied before QCoreApplication is built, because it may take arguments it knows out of argv,
    // and because the check below needs the bytes before they are decoded.
    QList<QByteArray> rawArguments;
    for (int i = 0; i < argc; ++i)
        rawArguments << QByteArray(argv[i]);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("ruzev4-tool");
    QCoreApplication::setApplicationVersion(RUZEV4_VERSION);
    if (const QString error = ArgumentNotTextError(rawArguments); !error.isEmpty())
        UsageError(error);
    const QStringList arguments = QCoreApplication::arguments();
    const QList<TCommand> commands = Commands();

    // First pass: which command. Its options and arguments are checked in the second.
    QCommandLineParser parser;
    QStringList overview;
    // Pads names to 12 characters to align the descriptions: "info" gets 8 spaces, "apply-rules"
    // gets 1.
    for (const TCommand& command : commands)
        overview << "  " + command.name.leftJustified(12) + command.description;
    parser.setApplicationDescription("The stage files of ruzev4 on the command line.\n\nCommands:\n" +
        overview.join('\n') + "\n\nSee 'ruzev4-tool <command> --help' for the arguments of each.");
    parser.addPositionalArgument(
        "command", "info, render, convert-v3, export-tmx or apply-rules.", "<command> [<args>]");
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    // A failure is kept here, not reported: the commands' own options are still unknown, so "info
    // a.dat --sheet s.bmp" fails this pass although it is right. The positional arguments are
    // collected all the same, which is enough to find the name.
    const bool parsed = parser.parse(arguments);
    const QString name = parser.positionalArguments().value(0);
    // Only without a command do the parse error, the general help and the version count; the error
    // goes first.
    if (name.isEmpty()) {
        if (!parsed)
            UsageError(parser.errorText());
        if (parser.isSet(help))
            PrintAndExit(parser.helpText());
        if (parser.isSet(version))
            PrintAndExit(QCoreApplication::applicationName() + ' ' + QCoreApplication::applicationVersion() + '\n');
        UsageError("Missing command; see --help.");
    }
    // Points into commands, which therefore has to stay alive and unchanged until the run is over.
    const auto command =
        std::find_if(commands.begin(), commands.end(), [&](const TCommand& c) { return c.name == name; });
    if (command == commands.end())
        UsageError(QStringLiteral("Unknown command '%1'.").arg(name));

    // Second pass: the command's own options and arguments.
    parser.setApplicationDescription(command->description);
    // The same parser is used again, so the general "command" argument must go. The command's real
    // name takes its place, which makes the usage line of the help read like the call.
    parser.clearPositionalArguments();
    parser.addPositionalArgument(command->name, "The command.", command->name);
    for (const auto& [argument, meaning] : command->arguments)
        parser.addPositionalArgument(argument, meaning);
    parser.addOptions(command->options);
    if (!parser.parse(arguments))
        UsageError(parser.errorText());
    // Comes before the argument checks, so that "render --help" works without any file named.
    if (parser.isSet(help))
        PrintAndExit(parser.helpText());
    // Drops the command's name, so that given[i] belongs to command->arguments[i].
    const QStringList given = parser.positionalArguments().mid(1);
    // The number given is also the index of the first one missing: "render" with two arguments
    // reports the third, OUT.bmp.
    if (given.size() < command->arguments.size())
        UsageError(QStringLiteral("Missing argument %1.").arg(command->arguments[given.size()].first));
    // Here the expected number is the index of the first one too many: a fourth argument to
    // "render" is given[3].
    if (given.size() > command->arguments.size())
        UsageError(QStringLiteral("Unexpected argument '%1'.").arg(given[command->arguments.size()]));
    if (!command->requiredOption.isEmpty() && !parser.isSet(command->requiredOption))
        UsageError(QStringLiteral("Missing option '--%1'.").arg(command->requiredOption));
    if (const QString error = EmptyOptionError(parser, command->options); !error.isEmpty())
        UsageError(error);
    // Both lists are equally long by now, so the index fits either. A quoted but unset shell
    // variable arrives as such an empty argument.
    for (qsizetype i = 0; i < given.size(); ++i)
        if (given[i].isEmpty())
            UsageError(QStringLiteral("Argument %1 is empty.").arg(command->arguments[i].first));

    // Sets up the global stage that the commands load into, once the command line has passed its
    // checks.
    InitStartupStage();
    try {
        command->run(given, parser);
    } catch (const EToolUsageError& e) {
        PrintError(e.Message());
        return ExitUsage;
    } catch (const EPlatformError& e) {
        PrintError(e.Message());
        return ExitBadInput;
    } catch (const std::bad_alloc&) {
        PrintError("Not enough memory.");
        return ExitBadInput;
    }
    // Reached only when the command threw nothing; what is left to go wrong is its output.
    return ExitCodeAfterStandardOutput(0);
}
