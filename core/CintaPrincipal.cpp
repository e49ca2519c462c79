/*
 * Holds the main ribbon's entries and a command-to-icon table as function-local static vectors;
 * IconoDe looks up an icon name by command. Each entry is an aggregate of three text strings, a
 * command string and a flag, and two entries carry a sixth value. The command is the value IconoDe
 * takes. Every command used in EntradasCinta has a row in IconosCinta, so IconoDe returns a
 * non-empty name for each of them.
 */
#include "core/CintaPrincipal.h"

// The vector is built on the first call, and C++ runs that initialization once even across
// threads. Each later call returns the same object, so the reference stays valid until the program
// ends. Entries keep the order written here, contiguous by their first string.
const std::vector<EntradaCinta> &EntradasCinta()
{
    // Named once because two domiciliation entries pass the same text as their sixth value; it
    // points at a string literal, which lives for the whole program.
    static const char *const fDom = "Ficheros de Domiciliados";
    // Entries that omit the sixth value get that member value-initialized, or set by its default
    // member initializer, as aggregate initialization does. Commands are not unique here:
    // MostrarProveedores, MostrarContactos, MovimientosCuentasBancarias, CierreEjercicio,
    // MostrarListadoAsambleas and MostrarAgenda each appear in two entries, so code keyed on the
    // command alone cannot tell those entries apart. Captions repeat as well: "Listado de bajas"
    // names two entries with different commands.
    static const std::vector<EntradaCinta> t = {
        {"FICHEROS", "Ficheros", "Asociaciones", "MostrarAsociaciones", false},
        {"FICHEROS", "Ficheros", "Socios", "MostrarSocios", false},
        {"FICHEROS", "Ficheros", "Tipos de socios", "MostrarTiposSocio", false},
        {"FICHEROS", "Ficheros", "Presupuestos", "PresupuestosAsociacion", false},
        {"FICHEROS", "Ficheros", "Asambleas", "MostrarListadoAsambleas", false},
        {"FICHEROS", "Ficheros", "Proveedores", "MostrarProveedores", false},
        {"FICHEROS", "Ficheros", "Cuentas", "CuentasAsociacion", false},
        {"FICHEROS", "Ficheros", "Movimiento cuentas", "MovimientosCuentasBancarias", false},
        {"FICHEROS", "Ficheros", "Histórico", "MostrarSociosHistorico", false},
        {"FICHEROS", "Ficheros", "Contactos", "MostrarContactos", false},
        {"FICHEROS", "Utilidades", "Agenda", "MostrarAgenda", false},

        {"GESTION DE INGRESOS", "Generar recibos y grabar gastos", "Generar Recibos", "AbreRemesas", false},
        {"GESTION DE INGRESOS", "Generar recibos y grabar gastos", "Gastos e Ingresos extras", "FicheroGastosIngresos", false},
        {"GESTION DE INGRESOS", "Recibos generados", "Recibos generados", "AbreControlCaja", false},
        {"GESTION DE INGRESOS", "Recibos generados", "Liquidaciones (Modalidad 1)", "RemesasLiquidacion", false},
        {"GESTION DE INGRESOS", "Facturas de honorarios", "Generar facturas honorarios", "FacturasHonorarios", false},
        {"GESTION DE INGRESOS", "Facturas de honorarios", "Enviar banco facturas honorarios", "RemesasHonorarios", true},
        {"GESTION DE INGRESOS", "", "Entregas a Cuenta", "EntregasACuenta", false},

        {"FICHEROS BANCARIOS", "Ficheros de domiciliaciones", "Ficheros de Domiciliados (csb 19 y normativa SEPA)", "FicheroDomiciliados", true, fDom},
        {"FICHEROS BANCARIOS", "Ficheros de domiciliaciones", "Ficheros de Domiciliados (csb 19 y SEPA ) Remesas Agrupadas", "RemesasBancarias", true, fDom},
        {"FICHEROS BANCARIOS", "Ficheros de domiciliaciones", "Cargar ficheros de devoluciones", kCmdDevoluciones, false},
        {"FICHEROS BANCARIOS", "Ficheros de domiciliaciones", "Reenviar recibos devueltos", "ReenvioDevueltos", true},
        {"FICHEROS BANCARIOS", "Carga automática de movimientos  ", "Cargar movimientos bancarios (CSB43)", "FicherosCSB43", false},
        {"FICHEROS BANCARIOS", "Cajeros automáticos", "CSB-57", "ConfiguraCSB57", false},

        {"CONTABILIDAD", "Cierre y movimientos", "Movimientos de cuentas", "MovimientosCuentasBancarias", false},
        {"CONTABILIDAD", "Cierre y movimientos", "Realizar cierre de ejercicio", "CierreEjercicio", false},
        {"CONTABILIDAD", "Cierre y movimientos", "Cuentas contables", "MantenimientoCuentasContables", false},
        {"CONTABILIDAD", "Cierre y movimientos", "Saldo", "SaldoAsociacion", false},

        {"SMS/MAIL", "Mensajes de texto", "Envio masivo SMS", "EnvioMasivoSMS", false},
        {"SMS/MAIL", "Mail", "Enviar mail", "NuevoMail", false},

        {"MÁS INFORMES", "Listados e informes", "Listado de Socios", "MostrarInformeSocios", false},
        {"MÁS INFORMES", "Listados e informes", "Listado de bajas", "MostrarInformeSociosBaja", false},
        {"MÁS INFORMES", "Listados e informes", "Asociaciones", "MostrarInformeAsociaciones", false},
        {"MÁS INFORMES", "Listados e informes", "Domiciliados", "ListadoDomiciliados", false},
        {"MÁS INFORMES", "Listados e informes", "Recibos pendientes", "InformeRecibosPendientes", false},
        {"MÁS INFORMES", "Listados e informes", "Informe de Recibos", "InformeRecibos", false},
        {"MÁS INFORMES", "Listados e informes", "Recibos cobrados entre fechas", "InformeRecibosCobrados", false},
        {"MÁS INFORMES", "Listados e informes", "Gastos e Ingresos (Por Fechas)", "ListadoGastosIngresos", false},
        {"MÁS INFORMES", "Listados e informes", "Liquidaciones", "CierreEjercicio", false},
        {"MÁS INFORMES", "Listados e informes", "Saldos de cuentas corrientes", "ListadoSaldos", false},
        {"MÁS INFORMES", "Listados e informes", "Informe I.V.A. Soportado", "ListadoIvaSoportado", false},
        {"MÁS INFORMES", "Listados e informes", "Listado de Honorarios", "ListadoHonorarios", false},
        {"MÁS INFORMES", "Listados e informes", "Listado Factura de Honorarios", "ListadoFacturasHonorarios", false},
        {"MÁS INFORMES", "Listados e informes", "Extracto bancario", "ListadoMovimientosCuentas", false},
        {"MÁS INFORMES", "Listados e informes", "Listado de bajas", "MostrarInformeRecibosBaja", false},
        {"MÁS INFORMES", "Generar Etiquetas", "Etiquetas", "ImprimirEtiquetas", false},

        {"ASAMBLEAS", "Actas y convocatorias", "Asambleas", "MostrarListadoAsambleas", false},
        {"ASAMBLEAS", "Actas y convocatorias", "Agenda", "MostrarAgenda", false},

        {"CARTAS", "Cartas personalizadas", "Diseñar plantilla", "DisenoCirculares", false},
        {"CARTAS", "Cartas personalizadas", "Enviar Circular", "EnvioMasivoCartas", false},
        {"CARTAS", "Plantillas recibos pendientes", "Diseñar Plantilla", "PlantillasDeudores", false},
        {"CARTAS", "Plantillas recibos pendientes", "Enviar Circular", "CircularPendientes", false},
        {"CARTAS", "Plantillas recibos devueltos", "Diseñar Plantilla", "PlantillasDevueltos", false},
        {"CARTAS", "Plantillas recibos devueltos", "Enviar Circular", "CircularDevueltos", false},

        {"MANTENIMIENTO GESTIONES", "Fichero de gestiones e incidencias", "Gestiones e Incidencias", "MostrarListadoGestiones", false},
        {"MANTENIMIENTO GESTIONES", "Fichero de gestiones e incidencias", "Proveedores", "MostrarProveedores", false},
        {"MANTENIMIENTO GESTIONES", "Fichero de gestiones e incidencias", "Contactos", "MostrarContactos", false},
        {"MANTENIMIENTO GESTIONES", "Servicios", "Servicio Proveedores", "MostrarServiciosProveedor", false},
        {"MANTENIMIENTO GESTIONES", "Servicios", "Tipos de Notificación", "MostrarTiposNotificacion", false},
        {"MANTENIMIENTO GESTIONES", "Servicios", "Tipos de Gestiones", "MostrarTiposGestion", false},

        {"TABLAS", "Configurar la empresa", "Configurar Empresa", "MostrarEmpresa", false},
        {"TABLAS", "Ficheros maestros", "Tipos de Iva/Igic/Ipsi", "MostrarTiposIva", false},
        {"TABLAS", "Ficheros maestros", "Bancos", "SeleccionaBancoSucursal", false},
        {"TABLAS", "Ficheros maestros", "Municipios", "MostrarMunicipios", false},
        {"TABLAS", "Ficheros maestros", "Secciones", "MostrarSecciones", false},
        {"TABLAS", "Configurar agenda", "Configurar la agenda", "MostrarConfiguraAgenda", false},
        {"TABLAS", "Configurar agenda", "Tipos de gestiones en la agenda", "MostrarTiposVisitas", false},

        {"UTILIDADES", " Varios", "Manual", kCmdManual, false},
        {"UTILIDADES", "Miscelania", "Obtener nombre del ordenador", kCmdNombreOrdenador, false},
        {"UTILIDADES", "Miscelania", "Calculadora", kCmdCalculadora, false},
    };
    // Callers get a const reference, so nothing is copied per call and the table cannot be changed
    // through it.
    return t;
}

// Several commands share an icon; "view-financial-list" serves three of them. A command that
// appears twice in EntradasCinta has only one row here, so both of its entries get the same icon.
// kCmdDevoluciones, kCmdManual, kCmdNombreOrdenador and kCmdCalculadora are the same constants
// EntradasCinta uses, so both tables name those commands identically.
const std::vector<IconoCinta> &IconosCinta()
{
    // Some rows name commands that no entry of EntradasCinta uses: "bFicherosDomiciliados",
    // "bCalculadoraCinta", "bEscanear", "bUsuarios" and "bCambiar". IconoDe finds them only when a
    // caller asks for that exact name. Like EntradasCinta, this vector is built once, on the first
    // call.
    static const std::vector<IconoCinta> t = {
        {"MostrarAsociaciones", "view-bank"},
        {"MostrarSocios", "system-users"},
        {"MostrarTiposSocio", "user-group-properties"},
        {"PresupuestosAsociacion", "financial-budget"},
        {"MostrarListadoAsambleas", "meeting-attending"},
        {"MostrarProveedores", "financial-payees"},
        {"CuentasAsociacion", "financial-account"},
        {"MovimientosCuentasBancarias", "view-financial-list"},
        {"MostrarSociosHistorico", "view-history"},
        {"MostrarContactos", "x-office-address-book"},
        {"MostrarAgenda", "x-office-calendar"},
        {"AbreRemesas", "document-new-from-template"},
        {"FicheroGastosIngresos", "wallet-open"},
        {"AbreControlCaja", "view-list-details"},
        {"RemesasLiquidacion", "office-chart-pie"},
        {"FacturasHonorarios", "document-new"},
        {"RemesasHonorarios", "document-send"},
        {"EntregasACuenta", "view-financial-account-savings"},
        {"bFicherosDomiciliados", "document-export"},
        {"FicheroDomiciliados", "document-export"},
        {"RemesasBancarias", "document-export"},
        {kCmdDevoluciones, "document-import"},
        {"ReenvioDevueltos", "mail-forward"},
        {"FicherosCSB43", "folder-download"},
        {"ConfiguraCSB57", "preferences-other"},
        {"CierreEjercicio", "folder-locked"},
        {"MantenimientoCuentasContables", "view-list-tree"},
        {"SaldoAsociacion", "office-chart-bar"},
        {"EnvioMasivoSMS", "dialog-messages"},
        {"NuevoMail", "mail-message-new"},
        {"MostrarInformeSocios", "document-print-preview"},
        {"MostrarInformeSociosBaja", "document-close"},
        {"MostrarInformeAsociaciones", "view-statistics"},
        {"ListadoDomiciliados", "view-financial-list"},
        {"InformeRecibosPendientes", "view-task"},
        {"InformeRecibos", "document-preview"},
        {"InformeRecibosCobrados", "dialog-ok-apply"},
        {"ListadoGastosIngresos", "office-chart-line"},
        {"ListadoSaldos", "taxes-finances"},
        {"ListadoIvaSoportado", "percent"},
        {"ListadoHonorarios", "financial-list"},
        {"ListadoFacturasHonorarios", "document-print"},
        {"ListadoMovimientosCuentas", "view-financial-list"},
        {"MostrarInformeRecibosBaja", "edit-delete"},
        {"ImprimirEtiquetas", "tag"},
        {"DisenoCirculares", "document-edit"},
        {"EnvioMasivoCartas", "mail-send"},
        {"PlantillasDeudores", "document-edit"},
        {"CircularPendientes", "mail-send"},
        {"PlantillasDevueltos", "document-edit"},
        {"CircularDevueltos", "mail-send"},
        {"MostrarListadoGestiones", "korg-todo"},
        {"MostrarServiciosProveedor", "tools"},
        {"MostrarTiposNotificacion", "preferences-desktop-notification"},
        {"MostrarTiposGestion", "view-list-text"},
        {"MostrarEmpresa", "go-home"},
        {"MostrarTiposIva", "percent"},
        {"SeleccionaBancoSucursal", "institution"},
        {"MostrarMunicipios", "compass"},
        {"MostrarSecciones", "view-group"},
        {"MostrarConfiguraAgenda", "configure"},
        {"MostrarTiposVisitas", "appointment-new"},
        {kCmdManual, "help-contents"},
        {kCmdNombreOrdenador, "computer"},
        {kCmdCalculadora, "accessories-calculator"},
        {"bCalculadoraCinta", "accessories-calculator"},
        {"bEscanear", "scanner"},
        {"bUsuarios", "system-users"},
        {"bCambiar", "system-switch-user"},
    };
    return t;
}

// Scans IconosCinta in order and returns the icon of the first row whose command equals the
// argument exactly, case included, so "mostrarsocios" finds nothing. An unknown command gives an
// empty QString, which a caller can test with isEmpty().
QString IconoDe(const QString &comando)
{
    // Comparing a QString with a QLatin1String needs no temporary string, so only the matching
    // row's icon text is converted.
    for (const IconoCinta &i : IconosCinta())
        if (comando == QLatin1String(i.comando))
            return QString::fromLatin1(i.icono);
    // Reached for any command missing from the table, including an empty one.
    return {};
}
