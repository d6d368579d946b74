// The editor's main routine.
#include "editor/CommandLine.h"
#include "editor/Fonts.h"
#include "editor/Form.h"
#include "heapcheck/DidoVuvider.h"

#include <QApplication>
#include <QIcon>
#include <QScreen>
#include <cstdio>

namespace {

QStringList ArgumentsOf(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

QIcon ApplicationIcon()
{
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/%1.png").arg(size), QSize(size, size));
    return icon;
}

} // namespace

int main(int argc, char** argv)
{
    DumpBlocks = true;
    GuessClassNames = true;

    QString stageFile, sheetFile;
    {
        const TCommandLine commandLine = ParseCommandLine(ArgumentsOf(argc, argv));
        if (!commandLine.run) {
            std::fputs(commandLine.output.toLocal8Bit().constData(), commandLine.outputIsError ? stderr : stdout);
            return commandLine.exitCode;
        }
        stageFile = commandLine.stageFile;
        sheetFile = commandLine.sheetFile;
    }

    QApplication app(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral("org.ruzev4.ruzev4"));
    QApplication::setWindowIcon(ApplicationIcon());
    SubstituteWindowFonts();

    Form1 = new TForm1;
    Form1->move(Form1->screen()->availableGeometry().center() - Form1->rect().center());
    Form1->show();
    Form1->OpenStartupFiles(stageFile, sheetFile);
    const int result = app.exec();
    delete Form1;
    Form1 = nullptr;
    return result;
}
