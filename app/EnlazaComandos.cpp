#include "app/EnlazaComandos.h"

#include "core/Comandos.h"
#include "core/frmEmpresa.h"
#include "core/frmMunicipio.h"
#include "core/frmTipoIva.h"
#include "correspondence/Correo.h"
#include "receipts/frmBancos.h"
#include "receipts/frmCuentasCli.h"
#include "receipts/frmDomiciliados.h"
#include "receipts/frmTraspasoCCC.h"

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
}
