// The editor's main routine.
#include "editor/session/CommandLine.h"
#include "editor/session/SystemClipboard.h"
#include "editor/session/Language.h"
#include "editor/session/Settings.h"
#include "editor/window/Fonts.h"
#include "editor/window/Form.h"
#include "heapcheck/DidoVuvider.h"

#include <QApplication>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>
#include <QScreen>
#include <cstdlib>

namespace {

QList<QByteArray> ArgumentsOf(int argc, char** argv)
{
    QList<QByteArray> arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QByteArray(argv[i]);
    return arguments;
}

// The pictures are PNG files built in, read as PNG without looking into them for their format.
QIcon ApplicationIcon()
{
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        QImageReader reader(QStringLiteral(":/icons/%1.png").arg(size), "png");
        icon.addPixmap(QPixmap::fromImage(reader.read()));
    }
    return icon;
}

// Qt ends the process with exit() when the display goes away, wherever the window's thread is:
// also inside a long command's event loop, whose thread still reads the stage. The stage is
// module state destroyed by the static destructors exit() runs; registered after the stage and the
// window exist, this runs before them. After a clean end there is no window and nothing to do.
void BeforeStaticsGo()
{
    if (!Form1)
        return;
    try {
        Form1->BeforeExit();
    } catch (...) {
        // The process ends anyway; a snapshot that cannot be made leaves the one before.
    }
}

} // namespace

int main(int argc, char** argv)
{
    DumpBlocks = true;
    GuessClassNames = true;

    QString stageFile, sheetFile;
    {
        const TCommandLine commandLine = ParseCommandLine(ArgumentsOf(argc, argv));
        if (!commandLine.run)
            return PrintCommandLineOutput(commandLine);
        stageFile = commandLine.stageFile;
        sheetFile = commandLine.sheetFile;
    }

    StartReadingFontConfiguration();
    QApplication app(argc, argv);
    InstallLanguage(ChosenLanguage(TSettings()));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.ruzev4.ruzev4"));
    SubstituteWindowFonts();
    // Before it reads its first picture Qt loads every image plugin to ask what it reads; that
    // is done here, while the font configuration is still being read.
    QImageReader::supportedImageFormats();
    WaitForFontConfiguration();

    Form1 = new TForm1;
    std::atexit(BeforeStaticsGo);
    Form1->move(Form1->screen()->availableGeometry().center() - Form1->rect().center());
    Form1->show();
    // The icon is for the window manager, which takes it whenever it is set: its seven pictures
    // are read once the window is on its way to the screen, not before.
    QApplication::setWindowIcon(ApplicationIcon());
    // Work an editor lost is offered back before the command line's files are read.
    Form1->OfferRecovery();
    Form1->OpenStartupFiles(stageFile, sheetFile);
    const int result = app.exec();
    LetGoOfSystemClipboard();
    delete Form1;
    Form1 = nullptr;
    return result;
}
