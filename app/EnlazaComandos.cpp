#include "app/EnlazaComandos.h"

#include "accounting/frmCuentasMvto.h"
#include "accounting/frmGastos.h"
#include "accounting/frmListadosContables.h"
#include "accounting/frmSaldoComunidad.h"
#include "core/Comandos.h"
#include "core/frmEmpresa.h"
#include "core/frmMunicipio.h"
#include "core/frmTipoIva.h"
#include "correspondence/Correo.h"
#include "members/frmListadoCliente.h"
#include "members/frmListadoComunidad.h"
#include "members/frmSecciones.h"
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
    RegistraComando(QStringLiteral("FicheroGastosIngresos"), FicheroGastosIngresos);
    RegistraComando(QStringLiteral("MovimientosCuentasBancarias"), MovimientosCuentasBancarias);
    RegistraComando(QStringLiteral("SaldoAsociacion"), SaldoAsociacion);
    RegistraComando(QStringLiteral("ListadoGastosIngresos"), [] { ListadoGastosIngresos(false); });
    RegistraComando(QStringLiteral("ListadoSaldos"), ListadoSaldos);
    RegistraComando(QStringLiteral("ListadoIvaSoportado"), ListadoIvaSoportado);
    RegistraComando(QStringLiteral("ListadoHonorarios"), ListadoHonorarios);
    RegistraComando(QStringLiteral("ListadoFacturasHonorarios"), ListadoFacturasHonorarios);
    RegistraComando(QStringLiteral("ListadoMovimientosCuentas"), ListadoMovimientosCuentas);
}
