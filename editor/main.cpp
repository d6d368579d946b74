// The editor's main routine.
#include "editor/Form.h"
#include "heapcheck/DidoVuvider.h"

#include <QApplication>
#include <QFont>
#include <QScreen>

int main(int argc, char** argv)
{
    DumpBlocks = true;
    GuessClassNames = true;

    QApplication app(argc, argv);
    // The window's Japanese fonts, by the metric-compatible families that Linux has.
    QFont::insertSubstitution(QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic"));
    QFont::insertSubstitution(QStringLiteral("ＭＳ ゴシック"), QStringLiteral("IPAGothic"));

    Form1 = new TForm1;
    Form1->move(Form1->screen()->availableGeometry().center() - Form1->rect().center());
    Form1->show();
    const int result = app.exec();
    delete Form1;
    Form1 = nullptr;
    return result;
}
