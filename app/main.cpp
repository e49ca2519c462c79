// Start-up: settings first, then one copy per user, the splash, the data module and the
// main window, whose first showing opens the databases and logs the user in.
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <cstdio>

#include "app/EnlazaComandos.h"
#include "app/IconoPrograma.h"
#include "core/Ajustes.h"
#include "core/Formatos.h"
#include "core/Tdm.h"
#include "core/mainform.h"
#include "correspondence/InformePersonalizado.h"
#include "platform/os/TerminationSignal.h"
#include "platform/ui/Application.h"
#include "platform/ui/Interaction.h"

int main(int argc, char **argv)
{
    ui::useSpanishSystemLocale();
    ui::Application app(argc, argv);
    PonIconoPrograma();
    // Started from anywhere (a newcomer's source tree), the program works in the user's
    // documents folder: Qt's print dialog proposes its file there.
    QDir::setCurrent(ui::workingFolder());
    try {
        CalculaAjustes(QCoreApplication::applicationFilePath());
    } catch (const std::exception &e) {
        QMessageBox::critical(nullptr, QStringLiteral("Error"), QString::fromUtf8(e.what()));
        return 1;
    }
    CargaFormatosUsuario();
    if (AplicacionArrancada(QStringLiteral("zorbelink asociaciones"))) {
        std::fputs("La aplicación está arrancada\n", stderr);
        QMessageBox::information(nullptr, QString(), QStringLiteral("La aplicación está arrancada"));
        return 0;
    }
    MostrarInicio();
    QApplication::setApplicationName(QStringLiteral("Gestión y administración de Asociaciones"));
    EnlazaComandos();
    Tdm modulo;
    dm = &modulo;
    conexionesInforme() = {&modulo.datos, &modulo.dbInformes, &modulo.Imagenes};
    int resultado = 0;
    {
        Tmainform principal;
        mainform = &principal;
        principal.showMaximized();
        // Logging out of the desktop ends the program as its "Salir" does.
        os::onTerminationSignal(&principal, [&principal] { principal.dxRibbonBackstageView1TabClick(99); });
        resultado = QApplication::exec();
        mainform = nullptr;
    }
    dm = nullptr;
    BorraTemporalesDoc();
    return resultado;
}
