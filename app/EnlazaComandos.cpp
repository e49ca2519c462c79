#include "app/EnlazaComandos.h"

#include "core/Comandos.h"
#include "core/frmEmpresa.h"
#include "core/frmMunicipio.h"
#include "core/frmTipoIva.h"
#include "correspondence/Correo.h"
#include "correspondence/frmEscaner.h"
#include "members/frmAsociacion.h"
#include "members/frmListadoCliente.h"
#include "members/frmListadoComunidad.h"
#include "members/frmSecciones.h"
#include "members/frmSocios.h"
#include "members/frmSociosHistorico.h"
#include "members/frmTipoSocio.h"
#include "receipts/frmBancos.h"
#include "receipts/frmCuentasCli.h"
#include "receipts/frmDomiciliados.h"
#include "receipts/frmTraspasoCCC.h"

void EnlazaComandos()
{
    RegistraComando(QStringLiteral("NuevoMail"), NuevoMail);
    RegistraExportacionMail();
    RegistraComando(QStringLiteral("AbrirEscaner"), AbrirEscaner);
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
    RegistraComando(QStringLiteral("MostrarAsociaciones"), MostrarAsociaciones);
    RegistraComando(QStringLiteral("MostrarSocios"), MostrarSocios);
}
