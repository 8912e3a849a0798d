#include <QApplication>
#include <QMainWindow>

// Placeholder entry point; the start-up sequence replaces it.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.resize(900, 600);
    window.show();
    return app.exec();
}
