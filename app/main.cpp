// Start-up: settings first, then one copy per user, the splash, the data module and the
// main window, whose first showing opens the databases and logs the user in.
#include <QApplication>
#include <QMessageBox>
#include <cstdio>

#include "core/Ajustes.h"
#include "core/Comandos.h"
#include "core/Formatos.h"
#include "core/Tdm.h"
#include "core/frmEmpresa.h"
#include "core/frmMunicipio.h"
#include "core/frmTipoIva.h"
#include "core/mainform.h"
#include "correspondence/Correo.h"
#include "correspondence/InformePersonalizado.h"
#include "members/frmListadoCliente.h"
#include "members/frmListadoComunidad.h"
#include "members/frmSecciones.h"
#include "members/frmSociosHistorico.h"
#include "members/frmTipoSocio.h"
#include "platform/ui/Application.h"
#include "receipts/frmBancos.h"
#include "receipts/frmCuentasCli.h"
#include "receipts/frmDomiciliados.h"
#include "receipts/frmTraspasoCCC.h"

namespace {

// Binds each ribbon command to the opener of its window.
void EnlazaComandos()
{
    RegistraComando(QStringLiteral("NuevoMail"), NuevoMail);
    RegistraExportacionMail();
    RegistraComando(QStringLiteral("SeleccionaBancoSucursal"), [] {
        QString banco = QStringLiteral("CAJA"), sucursal = QStringLiteral("OFIC");
        SeleccionaBancoSucursal(banco, sucursal);
    });
    RegistraComando(QStringLiteral("TraspasarCCC"), [] { TraspasarCCC(); });
    RegistraComando(QStringLiteral("MostrarEmpresa"), MostrarEmpresa);
    RegistraComando(QStringLiteral("MostrarTiposIva"), MostrarTiposIva);
    RegistraComando(QStringLiteral("MostrarMunicipios"), MostrarMunicipios);
    RegistraComando(QStringLiteral("CuentasAsociacion"), CuentasAsociacion);
    RegistraComando(QStringLiteral("ListadoDomiciliados"), ListadoDomiciliados);
    RegistraComando(QStringLiteral("MostrarTiposSocio"), MostrarTiposSocio);
    RegistraComando(QStringLiteral("MostrarSociosHistorico"), MostrarSociosHistorico);
    RegistraComando(QStringLiteral("MostrarSecciones"), [] { MostrarSecciones(); });  // the ribbon picks nothing
    RegistraComando(QStringLiteral("MostrarInformeSocios"), MostrarInformeSocios);
    RegistraComando(QStringLiteral("MostrarInformeSociosBaja"), MostrarInformeSociosBaja);
    RegistraComando(QStringLiteral("MostrarInformeAsociaciones"), MostrarInformeAsociaciones);
}

}  // namespace

int main(int argc, char **argv)
{
    ui::Application app(argc, argv);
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
    QApplication::setApplicationDisplayName(QStringLiteral("Gestión y administración de Asociaciones"));
    EnlazaComandos();
    Tdm modulo;
    dm = &modulo;
    conexionesInforme() = {&modulo.datos, &modulo.dbInformes, &modulo.Imagenes};
    int resultado = 0;
    {
        Tmainform principal;
        mainform = &principal;
        principal.showMaximized();
        resultado = QApplication::exec();
        mainform = nullptr;
    }
    dm = nullptr;
    BorraTemporalesDoc();
    return resultado;
}
