// The least a Qt widgets program does to show a window: the baseline of the start-up comparison
// (scripts/startup-compare.sh). An empty window of the editor's client size.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("empty-window"));
    window.resize(845, 672);
    window.show();
    return app.exec();
}
