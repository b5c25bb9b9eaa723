#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("KT7 Accounting"));
    QMainWindow w;
    w.setWindowTitle(QStringLiteral("KT7 Accounting"));
    w.show();
    return app.exec();
}
