#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow w;
    w.setWindowTitle("Drumo - Schaltplaneditor");
    w.showMaximized();
    return app.exec();
}
