/*
 * Turns the raw arguments into either the files to open or a text to print with an exit code. The
 * public ParseCommandLine parses once with the source texts and, only if there is something to
 * print and the user's language is English, parses again with the English catalogue. Checks run in
 * a fixed order, and the first that applies decides the result. PrintCommandLineOutput then writes
 * the text to the stream that the result names.
 */
#include "editor/session/CommandLine.h"

#include "BuildInfo.h"
#include "editor/session/Language.h"
#include "editor/session/Settings.h"
#include "platform/CommandLineChecks.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTranslator>
#include <cstdio>
#include <cstdlib>

namespace {

const QString Program = QStringLiteral("ruzev4");
constexpr char Context[] = "CommandLine";

// The text in translator's language, else as written.
QString Translated(const QTranslator* translator, const char* text)
{
    // An empty translation means that the catalogue lacks the text.
    if (translator != nullptr)
        if (QString translated = translator->translate(Context, text); !translated.isEmpty())
            return translated;
    return QString::fromUtf8(text);
}

// The English catalogue, where the application's translators find it. The executable is read
// from /proc, since there is no application object to ask yet.
bool LoadEnglishCatalogue(QTranslator& translator)
{
    // canonicalPath follows the link to the real executable and gives its folder, or an empty
    // string when the link cannot be resolved.
    const QString exeFolder = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
    if (exeFolder.isEmpty())
        return false;
    for (const QString& folder : CatalogueFolders(exeFolder))
        if (translator.load(QStringLiteral("ruzev4_en"), folder))
            return true;
    return false;
}

// Qt's own options, taken by the application object later; hidden from the help.
QList<QCommandLineOption> QtOptions()
{
    QList<QCommandLineOption> options;
    // These take a value, and the parser has to know it: in "-platform offscreen" the second word
    // would otherwise count as the stage file. The names in the next list stand alone.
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

TCommandLine UsageError(const QTranslator* translator, const QString& text)
{
    // Both values go into one arg call, which replaces them in a single pass: a "%1" that the user
    // typed and the error quotes is not filled in again.
    return Finish(
        Translated(translator, QT_TRANSLATE_NOOP("CommandLine", "%1: %2\nSee '%1 --help'.\n")).arg(Program, text),
        ExitUsage, true);
}

} // namespace

TCommandLine ParseCommandLine(const QList<QByteArray>& rawArguments)
{
    // A command line that runs returns from here, so a normal start neither reads the setting nor
    // loads a catalogue at this point.
    TCommandLine result = ParseCommandLine(rawArguments, nullptr);
    if (result.run || ChosenLanguage(TSettings()) != TLanguage::English)
        return result;
    QTranslator english;
    return LoadEnglishCatalogue(english) ? ParseCommandLine(rawArguments, &english) : result;
}

TCommandLine ParseCommandLine(const QList<QByteArray>& rawArguments, const QTranslator* translator)
{
    // Checked on the bytes, before decoding can hide what was passed.
    if (const QString error = ArgumentNotTextError(rawArguments); !error.isEmpty())
        return UsageError(translator, error);
    QStringList arguments;
    for (const QByteArray& argument : rawArguments)
        arguments << QFile::decodeName(argument);

    QCommandLineParser parser;
    // Without this mode "-platform" would be read as the short options p, l, a and so on.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions); // -platform, as Qt takes it
    parser.setApplicationDescription(
        Translated(translator, QT_TRANSLATE_NOOP("CommandLine", "An editor for the stages of 2-D tile-based games.")));
    parser.addPositionalArgument(QStringLiteral("STAGE.dat"),
        Translated(translator, QT_TRANSLATE_NOOP("CommandLine", "A stage data file to open.")),
        QStringLiteral("[STAGE.dat]"));
    const QCommandLineOption sheet(QStringLiteral("sheet"),
        Translated(translator, QT_TRANSLATE_NOOP("CommandLine", "The map chip sheet to load first.")),
        QStringLiteral("SHEET.bmp"));
    parser.addOption(sheet);
    parser.addOptions(QtOptions());
    // Qt's help option without --help-all: Qt's own options are not described here.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help"), QStringLiteral("?")},
        Translated(translator, QT_TRANSLATE_NOOP("CommandLine", "Displays help on commandline options.")));
    parser.addOption(help);
    const QCommandLineOption version = parser.addVersionOption();

    // parse only reports an error, whereas process would print and end the program itself, and
    // needs an application object.
    if (!parser.parse(arguments))
        return UsageError(translator, parser.errorText());
    // Help comes before the version and before the checks of the files, so "--help a.dat b.dat"
    // prints the help and ends with 0.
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
        return UsageError(translator,
            Translated(translator, QT_TRANSLATE_NOOP("CommandLine", "Unexpected argument '%1'.")).arg(positional[1]));
    if (const QString error = EmptyOptionError(parser, {sheet}); !error.isEmpty())
        return UsageError(translator, error);
    // An argument given as "" is an error; no argument at all is not, and leaves stageFile empty
    // through value(0) below.
    if (!positional.isEmpty() && positional[0].isEmpty())
        return UsageError(
            translator, Translated(translator, QT_TRANSLATE_NOOP("CommandLine", "Argument STAGE.dat is empty.")));

    TCommandLine result;
    result.stageFile = positional.value(0);
    result.sheetFile = parser.value(sheet);
    return result;
}

int PrintCommandLineOutput(const TCommandLine& commandLine)
{
    std::fputs(commandLine.output.toLocal8Bit().constData(), commandLine.outputIsError ? stderr : stdout);
    // A failed write overrides the stored exit code, even the 0 of --help, so that a calling
    // script notices the lost text.
    if (const QString error = StandardOutputError(); !error.isEmpty()) {
        std::fputs(QStringLiteral("%1: %2\n").arg(Program, error).toLocal8Bit().constData(), stderr);
        return EXIT_FAILURE;
    }
    return commandLine.exitCode;
}
