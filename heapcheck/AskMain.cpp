// didovuvider-ask: shows the heap checker's message boxes for a process whose GUI library
// is not (or no longer) running.
//   didovuvider-ask --yes-no CAPTION TEXT   exit code 0 for Yes, 1 for No
//   didovuvider-ask --error CAPTION TEXT    an error box with an OK button; exit code 0

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTranslator>

#include <cstring>

#include "heapcheck/MessageLanguage.h"

int main(int argc, char* argv[])
{
    if (argc != 4)
        return 2;
    const bool yesNo = std::strcmp(argv[1], "--yes-no") == 0;
    if (!yesNo && std::strcmp(argv[1], "--error") != 0)
        return 2;

    QApplication application(argc, argv);
    // The buttons speak the checker's language: Japanese (under the C locale too) from Qt's
    // catalogue, English as Qt's own texts are.
    QTranslator buttonTexts;
    if (!DidoVuvider::EnglishWanted() &&
        buttonTexts.load(QLocale(QLocale::Japanese), "qtbase", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        application.installTranslator(&buttonTexts);

    const QString caption = QString::fromUtf8(argv[2]);
    const QString text = QString::fromUtf8(argv[3]).replace("\r\n", "\n");
    QMessageBox box(yesNo ? QMessageBox::NoIcon : QMessageBox::Critical, caption, text,
        yesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    if (yesNo) {
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::No);
    }
    const int answer = box.exec();
    return yesNo && answer != QMessageBox::Yes ? 1 : 0;
}
