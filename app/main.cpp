#include <QApplication>
#include <QLabel>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Gestión y administración de Asociaciones"));
    QLabel w(QStringLiteral("Gestión y administración de Asociaciones"));
    w.show();
    return app.exec();
}
