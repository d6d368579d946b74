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

int main(int argc, char* argv[])
{
    if (argc != 4)
        return 2;
    const bool YesNo = std::strcmp(argv[1], "--yes-no") == 0;
    if (!YesNo && std::strcmp(argv[1], "--error") != 0)
        return 2;

    QApplication Application(argc, argv);
    QTranslator ButtonTexts;
    if (ButtonTexts.load(QLocale(), "qtbase", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        Application.installTranslator(&ButtonTexts);

    const QString Caption = QString::fromUtf8(argv[2]);
    const QString Text = QString::fromUtf8(argv[3]).replace("\r\n", "\n");
    QMessageBox Box(YesNo ? QMessageBox::NoIcon : QMessageBox::Critical, Caption, Text,
        YesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok);
    Box.setTextFormat(Qt::PlainText);
    if (YesNo) {
        Box.setDefaultButton(QMessageBox::Yes);
        Box.setEscapeButton(QMessageBox::No);
    }
    const int Answer = Box.exec();
    return YesNo && Answer != QMessageBox::Yes ? 1 : 0;
}
