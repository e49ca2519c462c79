/*
 * Fills the shared link table that the accounting windows call through (the two account pickers,
 * the expense payment dialog and the suppliers window). It then registers each ribbon command by
 * name together with the function that opens its window. The mail export and the returns loader
 * are added through registrars of their own. Nothing here opens a window: each entry is only
 * stored, to be called later when its command or link is used.
 */
#include "app/EnlazaComandos.h"

#include "accounting/EnlacesContables.h"
#include "accounting/frmCuentaConta.h"
#include "accounting/frmCuentasMvto.h"
#include "accounting/frmGastos.h"
#include "accounting/frmLiquidaciones.h"
#include "accounting/frmListadosContables.h"
#include "accounting/frmPresupuestos.h"
#include "accounting/frmDiscoHonorarios.h"
#include "accounting/frmHonorarioFactura.h"
#include "accounting/frmSaldoComunidad.h"
#include "core/Comandos.h"
#include "core/frmEmpresa.h"
#include "core/frmMunicipio.h"
#include "core/frmTipoIva.h"
#include "correspondence/Correo.h"
#include "members/frmAgenda.h"
#include "correspondence/frmEscaner.h"
#include "correspondence/frmEnvios.h"
#include "correspondence/frmEtiquetas.h"
#include "members/frmAsociacion.h"
#include "members/frmConfiguraAgenda.h"
#include "members/frmContactos.h"
#include "members/frmListadoCliente.h"
#include "members/frmListadoComunidad.h"
#include "members/frmListadoGestiones.h"
#include "members/frmProveedores.h"
#include "members/frmSecciones.h"
#include "members/frmSocios.h"
#include "members/frmSociosHistorico.h"
#include "members/frmTipoSocio.h"
#include "members/frmTiposGestion.h"
#include "members/frmTiposVisitas.h"
#include "members/frmlistadoasambleas.h"
#include "receipts/frmBancos.h"
#include "receipts/frmCSB43.h"
#include "receipts/frmConfigura57.h"
#include "receipts/frmControlCaja.h"
#include "receipts/frmCuentasCli.h"
#include "receipts/frmDarcobro.h"
#include "receipts/frmDomiciliados.h"
#include "receipts/frmEntregas.h"
#include "receipts/frmListadosRecibos.h"
#include "receipts/frmRemesa.h"
#include "receipts/frmTraspasoCCC.h"
#include "receipts/frmDevoluciones.h"
#include "receipts/frmDiscoDomi.h"
#include "receipts/frmRemesaLiqui.h"
#include "receipts/frmRemesasBancarias.h"
#include "correspondence/frmCircular.h"
#include "correspondence/frmMailing.h"
#include "correspondence/frmPlantillasCartas.h"

// Only the stored function objects outlive this call; every lambda captures nothing, so none
// refers to this function's locals.
void EnlazaComandos()
{
    // The accounting windows' calls into the chart of accounts, the payment dialog and the
    // suppliers window.
    Enlaces().SeleccionaCuentaContable = [](const QString &inicial) { return SeleccionaCuentaContable(inicial); };
    // Passes the same starting account text to the picker that applies no filter.
    Enlaces().SeleccionaCuentaContableSinFiltro = [](const QString &inicial) {
        return SeleccionaCuentaContableSinFiltro(inicial);
    };
    // PideCobroGasto reports acceptance through its fourth argument rather than a return value;
    // the link turns that into the bool it returns, which stays false whenever the dialog leaves
    // it untouched.
    Enlaces().PideCobroGasto = [](int codComunidad, int codCuenta, int codGasto) {
        bool acepta = false;
        PideCobroGasto(codComunidad, codCuenta, codGasto, acepta);
        return acepta;
    };
    // Also registered as a ribbon command further down, so the suppliers window opens both from
    // the accounting windows and from the ribbon.
    Enlaces().MostrarProveedores = [] { MostrarProveedores(); };
    // Command names are plain strings: each must match the name core/ gives the command, and
    // nothing here checks them.
    RegistraComando(QStringLiteral("NuevoMail"), NuevoMail);
    // The mail export has its own registrar rather than a named command.
    RegistraExportacionMail();
    RegistraComando(QStringLiteral("AbrirEscaner"), AbrirEscaner);
    RegistraComando(QStringLiteral("ImprimirEtiquetas"), ImprimirEtiquetas);
    RegistraComando(QStringLiteral("EnvioMasivoSMS"), EnvioMasivoSMS);
    // The picker is given two locals seeded with "CAJA" and "OFIC".
    RegistraComando(QStringLiteral("SeleccionaBancoSucursal"), [] {
        QString banco = QStringLiteral("CAJA"), sucursal = QStringLiteral("OFIC");
        SeleccionaBancoSucursal(banco, sucursal);
    });
    // A lambda stands wherever the opener is not passed as a bare function name, as here and for
    // the sections, the procedures listing and the income and expense listing below.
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
    RegistraComando(QStringLiteral("MostrarListadoAsambleas"), MostrarListadoAsambleas);
    RegistraComando(QStringLiteral("MostrarAsociaciones"), MostrarAsociaciones);
    RegistraComando(QStringLiteral("MostrarSocios"), MostrarSocios);
    RegistraComando(QStringLiteral("AbreControlCaja"), AbreControlCaja);
    RegistraComando(QStringLiteral("MostrarAgenda"), MostrarAgenda);  // both ribbon buttons
    RegistraComando(QStringLiteral("MostrarConfiguraAgenda"), MostrarConfiguraAgenda);
    RegistraComando(QStringLiteral("MostrarTiposVisitas"), MostrarTiposVisitas);
    RegistraComando(QStringLiteral("CierreEjercicio"), CierreEjercicio);
    RegistraComando(QStringLiteral("MantenimientoCuentasContables"), MantenimientoCuentasContables);
    RegistraComando(QStringLiteral("AbreRemesas"), AbreRemesas);
    RegistraComando(QStringLiteral("MostrarProveedores"), MostrarProveedores);
    RegistraComando(QStringLiteral("MostrarContactos"), MostrarContactos);
    RegistraComando(QStringLiteral("MostrarServiciosProveedor"), MostrarServiciosProveedor);
    RegistraComando(QStringLiteral("MostrarTiposGestion"), MostrarTiposGestion);
    RegistraComando(QStringLiteral("MostrarTiposNotificacion"), MostrarTiposNotificacion);
    RegistraComando(QStringLiteral("MostrarListadoGestiones"), [] { MostrarListadoGestiones(); });
    RegistraComando(QStringLiteral("FicheroGastosIngresos"), FicheroGastosIngresos);
    RegistraComando(QStringLiteral("MovimientosCuentasBancarias"), MovimientosCuentasBancarias);
    // SaldoAsociacion is the free function declared beside the association balance window.
    RegistraComando(QStringLiteral("SaldoAsociacion"), SaldoAsociacion);
    // The listing is opened with false as its only argument.
    RegistraComando(QStringLiteral("ListadoGastosIngresos"), [] { ListadoGastosIngresos(false); });
    RegistraComando(QStringLiteral("ListadoSaldos"), ListadoSaldos);
    RegistraComando(QStringLiteral("ListadoIvaSoportado"), ListadoIvaSoportado);
    RegistraComando(QStringLiteral("ListadoHonorarios"), ListadoHonorarios);
    RegistraComando(QStringLiteral("ListadoFacturasHonorarios"), ListadoFacturasHonorarios);
    RegistraComando(QStringLiteral("ListadoMovimientosCuentas"), ListadoMovimientosCuentas);
    RegistraComando(QStringLiteral("EntregasACuenta"), EntregasACuenta);
    RegistraComando(QStringLiteral("PresupuestosAsociacion"), PresupuestosAsociacion);
    RegistraComando(QStringLiteral("FacturasHonorarios"), FacturasHonorarios);
    // The fee remittances window opened here is the one whose "Generar fichero" runs
    // GeneraFicheroHonorarios.
    RegistraComando(QStringLiteral("RemesasHonorarios"), RemesasHonorarios);
    RegistraComando(QStringLiteral("FicheroDomiciliados"), FicheroDomiciliados);
    RegistraComando(QStringLiteral("RemesasBancarias"), RemesasBancarias);
    RegistraComando(QStringLiteral("ReenvioDevueltos"), ReenvioDevueltos);
    RegistraComando(QStringLiteral("RemesasLiquidacion"), RemesasLiquidacion);
    // The returns loader is handed to its own registrar rather than a command name.
    RegistraCargaDevoluciones(CargaDevoluciones);
    RegistraComando(QStringLiteral("FicherosCSB43"), FicherosCSB43);
    RegistraComando(QStringLiteral("ConfiguraCSB57"), ConfiguraCSB57);
    RegistraComando(QStringLiteral("InformeRecibos"), InformeRecibos);
    RegistraComando(QStringLiteral("InformeRecibosPendientes"), InformeRecibosPendientes);
    RegistraComando(QStringLiteral("MostrarInformeRecibosBaja"), MostrarInformeRecibosBaja);
    RegistraComando(QStringLiteral("InformeRecibosCobrados"), InformeRecibosCobrados);
    RegistraComando(QStringLiteral("DisenoCirculares"), DisenoCirculares);
    RegistraComando(QStringLiteral("EnvioMasivoCartas"), EnvioMasivoCartas);
    RegistraComando(QStringLiteral("PlantillasDeudores"), PlantillasDeudores);
    RegistraComando(QStringLiteral("CircularPendientes"), CircularPendientes);
    RegistraComando(QStringLiteral("PlantillasDevueltos"), PlantillasDevueltos);
    RegistraComando(QStringLiteral("CircularDevueltos"), CircularDevueltos);
}
