// capturas_manual FOLDER LIST: the screenshots of the user manual, taken offscreen on a
// fresh copy of the sample databases. Each window is opened through its own opener, as the
// ribbon opens it; the scripted person of the tests grabs it and closes it. The build runs
// it (target capturas); LIST, the names of the pictures, is written only when every one
// was taken and nothing unexpected came up, so a failed run is run again.
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <cstdio>
#include <gtest/gtest.h>

#include "accounting/frmAltaHonorarios.h"
#include "accounting/frmAltaLiquidacion.h"
#include "accounting/frmDiscoHonorarios.h"
#include "accounting/frmHonorarioFactura.h"
#include "accounting/frmPresupuestos.h"
#include "accounting/frmLiquidaciones.h"
#include "accounting/frmCuentaConta.h"
#include "accounting/frmAltaGastos.h"
#include "accounting/frmCuentasMvto.h"
#include "accounting/frmGastos.h"
#include "accounting/frmListadosContables.h"
#include "accounting/frmSaldoComunidad.h"
#include "app/EnlazaComandos.h"
#include "core/Ajustes.h"
#include "core/Comandos.h"
#include "core/Tdm.h"
#include "core/frmBuscaComunidad.h"
#include "platform/ui/Formats.h"
#include "platform/ui/Ribbon.h"
#include "core/frmEmpresa.h"
#include "core/Contrasenas.h"
#include "core/frmEntrada.h"
#include "core/frmUsuarios.h"
#include "core/frmMunicipio.h"
#include "core/frmTipoIva.h"
#include "core/mainform.h"
#include "members/frmContactos.h"
#include "members/frmGestiones.h"
#include "members/frmListadoGestiones.h"
#include "members/frmProveedores.h"
#include "members/frmTareas.h"
#include "correspondence/Correo.h"
#include "correspondence/dlgSeleccionarCampo.h"
#include "correspondence/frmCircular.h"
#include "correspondence/frmEditarWord.h"
#include "correspondence/frmMailing.h"
#include "correspondence/frmPlantillasCartas.h"
#include "members/frmAsambleas.h"
#include "members/frmAsociacion.h"
#include "members/frmTipoSocio.h"
#include "members/frmlistadoasambleas.h"
#include "members/frmSocios.h"
#include "members/frmAgenda.h"
#include "members/frmConfiguraAgenda.h"
#include "members/frmListAgenda.h"
#include "receipts/frmBancos.h"
#include "receipts/frmAltaRemesa.h"
#include "receipts/frmCuota.h"
#include "receipts/frmModificaFechas.h"
#include "receipts/frmRemesa.h"
#include "receipts/frmCalculoIban.h"
#include "receipts/frmControlCaja.h"
#include "receipts/frmCuentasCli.h"
#include "receipts/frmDarcobro.h"
#include "receipts/frmDevolucion.h"
#include "receipts/frmDomiRecibo.h"
#include "receipts/frmFiltro.h"
#include "receipts/frmHistoricoVolunta.h"
#include <QMdiSubWindow>
#include "receipts/frmDomiciliados.h"
#include "receipts/frmEntregas.h"
#include "receipts/frmGeneraRecibo.h"
#include "receipts/frmRecibosSocio.h"
#include "receipts/frmDevoluciones.h"
#include "receipts/frmDiscoDomi.h"
#include "receipts/frmRemesaLiqui.h"
#include "receipts/frmRemesasBancarias.h"
#include <QDateEdit>
#include <QPlainTextEdit>
#include "receipts/SoporteCsb43.h"
#include "receipts/frmCSB43.h"
#include "receipts/frmConfigura57.h"
#include "receipts/frmListadosRecibos.h"
#include "support/BasesDePrueba.h"
#include "correspondence/frmEnvios.h"
#include "correspondence/frmEtiquetas.h"
#include "support/Guion.h"
#include "support/ModuloDatosPrueba.h"
#include "support/Ventana.h"

namespace {

// Folder taken from argv[1]; captura writes every picture directly into it.
QString carpetaSalida;
// Names of the saved pictures in capture order, with their .png extension; main writes them to
// LIST only when the whole run succeeds.
QStringList tomadas;
// Counts pictures that could not be saved and windows that were not found open; any nonzero value
// makes main return 1 and skip LIST.
int fallos = 0;

// Lays the window out at that size (an empty size: the one it asks for), lets it paint,
// and keeps it as NAME.png.
void captura(QWidget &w, const char *nombre, QSize tamano)
{
    // Clearing the window state first lets the resize take effect, since a maximized or minimized
    // window keeps its state's geometry.
    w.setWindowState(Qt::WindowNoState);
    w.resize(tamano.isEmpty() ? w.sizeHint() : tamano);
    // The short wait lets pending layout and paint events run, so grab sees the window at its new
    // size with its contents drawn.
    QTest::qWait(150);
    const QString fichero = carpetaSalida + QLatin1Char('/') + QString::fromLatin1(nombre) + QStringLiteral(".png");
    // A failed save counts as a failure and leaves the name out of tomadas, so LIST is never
    // written for that run.
    if (!w.grab().save(fichero)) {
        std::fprintf(stderr, "no se puede escribir %s\n", qPrintable(fichero));
        ++fallos;
    } else {
        tomadas << QString::fromLatin1(nombre) + QStringLiteral(".png");
    }
}

// The window the opener shows next is grabbed and closed.
void alAbrirCaptura(prueba::Guion &guion, const char *ventana, const char *nombre, QSize tamano,
                    std::function<void(QDialog &)> prepara = {})
{
    // The lambda copies its arguments because it runs later, when the named window opens, after
    // this function has returned. prepara sets the window up before the grab, and reject closes it
    // so the opener can go on.
    guion.alAbrir(QString::fromLatin1(ventana), [=](QDialog &d) {
        if (prepara)
            prepara(d);
        captura(d, nombre, tamano);
        d.reject();
    });
}

// The association picker the opener shows next is accepted on the association it offers.
void eligeAsociacion(prueba::Guion &guion)
{
    // Pressing FlatButton1 accepts the picker on the row it is showing, so the association that
    // follows is whichever one the picker offers.
    guion.alAbrir(QStringLiteral("frmBuscaComu"),
                  [](QDialog &d) { prueba::conduce<TfrmBuscaComu>(d).pulsa(QStringLiteral("FlatButton1")); });
}

// The data folder the program expects: data/ of the sources.
void copiaCarpeta(const QString &origen, const QString &destino)
{
    // Walks every file under origen, subfolders included, and recreates its relative path under
    // destino. For example, origen "/s/data" and file "/s/data/a/b.ini" give destino + "/a/b.ini".
    // Folders are made as needed, and QFile::copy does not overwrite a file that already exists.
    QDirIterator it(origen, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        const QString d = destino + f.mid(origen.size());
        QDir().mkpath(QFileInfo(d).absolutePath());
        QFile::copy(f, d);
    }
}

// The offscreen platform's notes that it cannot raise or resize a native window would
// fill the build's output; every other message goes to the handler it replaced.
QtMessageHandler mensajeAnterior = nullptr;
// Lines starting with the offscreen plugin's fixed prefix are dropped; everything else is
// forwarded unchanged to the earlier handler.
void mensaje(QtMsgType tipo, const QMessageLogContext &contexto, const QString &texto)
{
    if (!texto.startsWith(QLatin1String("This plugin does not support")))
        mensajeAnterior(tipo, contexto, texto);
}

}  // namespace

int main(int argc, char **argv)
{
    // The filter is installed before QApplication exists, so the platform's start-up messages pass
    // through it too.
    mensajeAnterior = qInstallMessageHandler(mensaje);
    prueba::entornoDePrueba();
    QApplication app(argc, argv);
    // The argument count is checked after QApplication is built, because QApplication removes its
    // own options from argc and argv.
    if (argc != 3) {
        std::fprintf(stderr, "uso: capturas_manual CARPETA LISTA\n");
        return 2;
    }
    carpetaSalida = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(carpetaSalida);

    // The temporary folder lives until main returns, so the copied data and devoluciones.xml stay
    // in place through every capture.
    prueba::CarpetaTemporal carpeta;
    RutaDatos = carpeta.ruta();
    // The program finds its settings in RutaDatos, so the sources' data folder is copied into the
    // fresh temporary folder and none of the source files are touched.
    copiaCarpeta(QStringLiteral(ASOC_DIR_FUENTES "/data"), RutaDatos);
    // UbicacionBD is pointed at this module's databases, so every opener below works on the sample
    // data.
    prueba::ModuloDatosPrueba m(true, false);
    UbicacionBD = m.bases().ubicacion();
    // Each alAbrir call queues a handler for the next window of that name; if any are still
    // pending at the end, the run fails.
    prueba::Guion guion;

    // The commands bound as the program binds them at start-up.
    EnlazaComandos();

    // mainform points at this stack object while the openers run, and it is reset to null before
    // principal goes out of scope.
    Tmainform principal;
    mainform = &principal;
    principal.resize(1280, 800);
    principal.show();
    // Waits up to 20 seconds for the frmfondo form to be open, which is taken as the sign that the
    // main window has finished starting.
    if (!QTest::qWaitFor([] { return FormularioAbierto(QStringLiteral("frmfondo")); }, 20000)) {
        std::fprintf(stderr, "la ventana principal no ha arrancado\n");
        return 1;
    }
    // The tab whose commands are all built.
    for (int t = 0; t < principal.Cinta->tabCount(); ++t)
        if (principal.Cinta->tabCaption(t) == QLatin1String("TABLAS"))
            principal.Cinta->setCurrentTab(t);
    // The main window is grabbed at the same 1280 by 800 size it was given when shown.
    captura(principal, "ventana_principal", QSize(1280, 800));

    // The handler is always queued before its opener is called, so it is in place when the window
    // appears and has closed it by the time the opener returns.
    alAbrirCaptura(guion, "frmBancos", "bancos", QSize(900, 600));
    QString banco = QStringLiteral("0049"), sucursal = QStringLiteral("1500");
    // banco and sucursal are passed by reference; their values only seed the picker, and whatever
    // comes back is reused below for the IBAN dialog.
    SeleccionaBancoSucursal(banco, sucursal);

    // Windows tied to one association are preceded by setting UltimaComunidad and queuing
    // eligeAsociacion, because their openers first show the association picker.
    UltimaComunidad = QStringLiteral("1");
    eligeAsociacion(guion);
    alAbrirCaptura(guion, "frmCuentasCli", "cuentas", QSize(900, 560), [](QDialog &d) {
        // Tab 1 is chosen so the picture shows that page instead of the default one.
        static_cast<TfrmCuentasCli &>(d).PageControl1->setCurrentIndex(1);
    });
    CuentasAsociacion();

    // The four parts of an account number are typed in before the grab, so the picture shows a
    // filled form.
    alAbrirCaptura(guion, "frmCalculoIban", "calculo_iban", QSize(620, 200), [](QDialog &d) {
        auto &w = static_cast<TfrmCalculoIban &>(d);
        w.edBanco->setText(QStringLiteral("2100"));
        w.edSucursal->setText(QStringLiteral("0418"));
        w.edDc->setText(QStringLiteral("45"));
        w.edCuenta->setText(QStringLiteral("0200051332"));
    });
    QString iban, dc, cuenta;
    bool aceptado = false;
    // iban, dc, cuenta and aceptado are output arguments and go unused; the call only serves to
    // open the window.
    CalculaIBANDesdeCCC(iban, banco, sucursal, dc, cuenta, aceptado);

    alAbrirCaptura(guion, "frmEmpresa", "empresa", QSize(900, 600));
    MostrarEmpresa();
    alAbrirCaptura(guion, "frmTipoIva", "tipos_iva", QSize(560, 360));
    MostrarTiposIva();
    alAbrirCaptura(guion, "frmMunicipio", "municipios", QSize(620, 520));
    MostrarMunicipios();

    alAbrirCaptura(guion, "frmMail", "correo", QSize(1100, 700));
    NuevoMail();

    // Inside the listing's handler, the preview handler is queued before bImprimir is pressed.
    // Printing opens the preview, which is grabbed and closed first; then the listing dialog is
    // rejected.
    guion.alAbrir(QStringLiteral("frmDomiciliados"), [&](QDialog &d) {
        prueba::conduce<TfrmDomiciliados>(d).control(QStringLiteral("edAsociacion")).teclea(QStringLiteral("ASOCIACION CULTURAL EL OLIVAR"));
        alAbrirCaptura(guion, "frmPrevio", "vista_previa", QSize(1000, 700));
        prueba::conduce<TfrmDomiciliados>(d).pulsa(QStringLiteral("bImprimir"));
        d.reject();
    });
    ListadoDomiciliados();

    alAbrirCaptura(guion, "frmAsociacion", "asociaciones", QSize(1100, 720));
    MostrarAsociaciones();
    // The members window needs its own association pick, queued after the associations window has
    // closed.
    eligeAsociacion(guion);
    alAbrirCaptura(guion, "frmSocios", "socios", QSize(1280, 780));
    MostrarSocios();
    UltimaComunidad = QStringLiteral("1");
    eligeAsociacion(guion);
    alAbrirCaptura(guion, "frmTipoSocio", "tipos_socio", QSize(760, 460));
    MostrarTiposSocio();

    // The assemblies of every association, and El Olivar's spring assembly, held, page by page.
    UltimaComunidad.clear();
    MostrarListadoAsambleas();
    // The listing stays open as a child of the main window, so it is found by name and grabbed
    // through the main window rather than through a handler. If it is not found, that counts as a
    // failure.
    if (auto *l = qobject_cast<Tfrmlistadoasambleas *>(DameFormularioAbierto(QStringLiteral("frmlistadoasambleas")))) {
        captura(principal, "asambleas", QSize(1280, 800));
        // One handler grabs all three tabs of the assembly dialog by switching PageControl2
        // between the grabs, then closes it.
        guion.alAbrir(QStringLiteral("frmAsambleas"), [](QDialog &d) {
            auto &a = static_cast<TfrmAsambleas &>(d);
            captura(d, "asamblea_orden", QSize(1280, 800));
            a.PageControl2->setCurrentIndex(1);
            captura(d, "asamblea_asistentes", QSize(1280, 800));
            a.PageControl2->setCurrentIndex(2);
            captura(d, "asamblea_resultado", QSize(1280, 800));
            d.reject();
        });
        MostrarAsamblea(1, 1);
        // The listing is closed so it does not show up in later captures of the main window.
        l->close();
    } else {
        std::fprintf(stderr, "no se ha abierto el fichero de asambleas\n");
        ++fallos;
    }
    // The receipts control of the first association, on a receipt paid in part, with its dialogs.
    UltimaComunidad = QStringLiteral("1");
    eligeAsociacion(guion);
    AbreControlCaja();
    // The receipts control is also a child window left open, so it is looked up by name; if it is
    // missing, that counts as a failure.
    if (auto *control = qobject_cast<TfrmControlCaja *>(DameFormularioAbierto(QStringLiteral("frmControlCaja")))) {
        db::Query &q = control->qryDatos;  // a receipt paid in part
        // A receipt is paid in part when its paid amount is positive and below the total: 30 paid
        // of 50 qualifies, while 0 or 50 paid does not.
        auto parte = [&q] {
            const double pagado = q.fieldByName(QStringLiteral("AEUROIMPORTE")).asDouble();
            return pagado > 0 && pagado < q.fieldByName(QStringLiteral("EUROIMPORTE")).asDouble();
        };
        // Moves the query to the first receipt paid in part; if there is none, the loop stops at
        // the end of the rows.
        for (q.first(); !q.eof() && !parte(); q.next()) {
        }
        control->parentWidget()->showMaximized();
        captura(principal, "control_recibos", QSize(1280, 800));
        // The receipt code is read once and reused by each of the five dialogs that follow.
        const int recibo = control->ReciboActual();
        // The payment dialog is grabbed before bDarCobro is pressed, so the picture shows it still
        // unpaid, and pressing the button applies the payment.
        guion.alAbrir(QStringLiteral("frmDarcobro"), [](QDialog &d) {  // grabbed, then paid
            captura(d, "dar_cobro", QSize(560, 230));
            prueba::conduce<TfrmDarcobro>(d).pulsa(QStringLiteral("bDarCobro"));
        });
        bool acepta = false;
        PideCobroRecibo(1, 1, recibo, acepta);
        alAbrirCaptura(guion, "frmDevolucion", "devolucion", QSize(620, 330), [](QDialog &d) {
            static_cast<TfrmDevolucion &>(d).edMotivo->setPlainText(QStringLiteral("CUENTA CANCELADA"));
        });
        QDate fecha;
        QString motivo;
        // fecha, motivo and acepta receive the dialog's answers and are not used; only the picture
        // matters.
        PideDevolucion(recibo, fecha, motivo, acepta);
        alAbrirCaptura(guion, "frmDomiRecibo", "cambia_domiciliacion", QSize(760, 240));
        CambiaDomiciliacionRecibo(recibo);
        alAbrirCaptura(guion, "frmFiltro", "filtro_recibos", QSize(620, 380), [](QDialog &d) {
            static_cast<TfrmFiltro &>(d).edSocio->setText(QStringLiteral("JIMENEZ"));
        });
        QString condicion;
        // condicion receives the filter text and is not used afterwards.
        PideFiltroRecibos(QStringLiteral("1"), condicion);
        alAbrirCaptura(guion, "frmHistoricoVolunta", "historico_recibo", QSize(760, 320));
        MuestraHistoricoRecibo(recibo);
        // The control is closed so the main window is left without it for the captures that
        // follow.
        control->close();
    } else {
        std::fprintf(stderr, "no se ha abierto el control de recibos\n");
        ++fallos;
    }
    // The agenda over a week of the current user's appointments.
    for (const char *cita :
         {"1, 0, '04.05.2026 10:00', '04.05.2026 10:30', 'Visita a la junta de El Olivar', 'VISITA A LA ASOCIACIÓN'",
          "2, 0, '06.05.2026 12:00', '06.05.2026 13:30', 'Junta directiva del club', 'REUNIÓN DE JUNTA DIRECTIVA'",
          "3, 0, '06.05.2026 16:00', '06.05.2026 16:30', 'Llamar al presidente por las cuotas', 'LLAMADA TELEFÓNICA'",
          "4, 0, '08.05.2026 09:30', '08.05.2026 10:30', 'Firmar la póliza de la cuenta', 'GESTIÓN EN EL BANCO'",
          "5, 0, '07.05.2026 17:00', '07.05.2026 19:00', 'Asamblea ordinaria de primavera', 'ASAMBLEA GENERAL'"})
        m.ejecuta(QStringLiteral("INSERT INTO AGENDAX (ID, TIPE, INICIO, FINISH, CAPTION, LOCATION, OPTIONS, STATE, LABELCOLOR, "
                                 "ACTUALSTART, ACTUALFINISH, CODUSUARIO) SELECT X.*, 0, 2, 0, X.I, X.F, '%1' FROM "
                                 "(SELECT %2 FROM RDB$DATABASE) X (ID, T, I, F, C, L)")
                      .arg(UsuarioActual, QString::fromUtf8(cita)));
    // The appointments inserted above carry UsuarioActual, so the agenda of the current user shows
    // them.
    MostrarAgenda();
    if (TfrmAgenda *agenda = AgendaAbierta()) {
        agenda->parentWidget()->showMaximized();
        // goToDate moves the view to the week of the first inserted appointment, in work-week
        // mode, so all five appear in the picture.
        agenda->Scheduler->goToDate(QDate(2026, 5, 4), ui::SchedulerViewType::WorkWeek);
        captura(*agenda->parentWidget(), "agenda", QSize(1200, 700));
        alAbrirCaptura(guion, "frmEditorCita", "agenda_cita", QSize(720, 560));
        // storage.find(2) is dereferenced without a check, so the appointment with ID 2 inserted
        // above has to be present.
        agenda->Scheduler->editAppointment(*agenda->storage.find(2));
        alAbrirCaptura(guion, "frmListAgenda", "agenda_impresion", QSize(380, 160));
        MostrarImprimirAgenda();
        alAbrirCaptura(guion, "frmConfiguraAgenda", "agenda_configuracion", QSize(560, 420));
        MostrarConfiguraAgenda();
        // The agenda is closed once its three dialogs have been grabbed, so it is not in the later
        // pictures.
        agenda->close();
    }
    // The closings: the sample association's year closed through the new-closing dialog.
    UltimaComunidad = QStringLiteral("1");
    eligeAsociacion(guion);
    // The handler for the new-closing dialog is queued inside the closings handler just before
    // binsert is pressed. It fills in the year, grabs the form and saves, and only then is the
    // list grabbed, now showing the new closing.
    guion.alAbrir(QStringLiteral("frmLiquidaciones"), [&](QDialog &d) {
        guion.alAbrir(QStringLiteral("frmAltaLiquidacion"), [](QDialog &a) {
            auto alta = prueba::conduce<TfrmAltaLiquidacion>(a);
            alta.control(QStringLiteral("edFechaInicio")).reemplaza(QStringLiteral("01/01/2026"));
            alta.control(QStringLiteral("edFechaFin")).reemplaza(QStringLiteral("31/12/2026"));
            captura(a, "cierre_alta", QSize(460, 230));
            alta.pulsa(QStringLiteral("bGrabar"));
        });
        prueba::conduce<TfrmLiquidaciones>(d).pulsa(QStringLiteral("binsert"));
        captura(d, "cierres", QSize(1280, 800));
        d.reject();
    });
    CierreEjercicio();
    alAbrirCaptura(guion, "frmCuentaConta", "cuentas_contables", QSize(1280, 800));
    MantenimientoCuentasContables();

    // frmCuota is opened three times, once per picture: tab 1 here, the default tab next, and tab
    // 2 last.
    alAbrirCaptura(guion, "frmCuota", "cuotas", QSize(1280, 800), [](QDialog &d) {
        static_cast<TfrmCuota &>(d).PageControl1->setCurrentIndex(1);
    });
    CuotasAsociacion(1);
    alAbrirCaptura(guion, "frmCuota", "cuotas_conceptos", QSize(1280, 800));
    CuotasAsociacion(1);
    alAbrirCaptura(guion, "frmCuota", "cuotas_masiva", QSize(1280, 800), [](QDialog &d) {
        static_cast<TfrmCuota &>(d).PageControl1->setCurrentIndex(2);
    });
    CuotasAsociacion(1);

    // A remittance generated as a person generates it, then the window with it.
    UltimaComunidad = QStringLiteral("1");
    eligeAsociacion(guion);
    // The add dialog's handler is queued before dxBarLargeButton1 is pressed. Once the new
    // remittance is saved, the list is grabbed with it, and then bModificarFecha opens the date
    // dialog queued just before it.
    guion.alAbrir(QStringLiteral("frmRemesa"), [&guion](QDialog &d) {
        auto w = prueba::conduce<TfrmRemesa>(d);
        guion.alAbrir(QStringLiteral("frmAltaRemesa"), [](QDialog &a) {
            auto alta = prueba::conduce<TfrmAltaRemesa>(a);
            alta.campo(QStringLiteral("TEXTOREMESA")).teclea(QStringLiteral("CUOTAS PRIMER TRIMESTRE"));
            captura(a, "alta_remesa", QSize(1280, 800));
            alta.pulsa(QStringLiteral("FlaTcxButton2"));
        });
        w.pulsa(QStringLiteral("dxBarLargeButton1"));
        captura(d, "remesas", QSize(1280, 800));
        alAbrirCaptura(guion, "frmModificaFechas", "modifica_fecha", QSize(360, 120));
        w.pulsa(QStringLiteral("bModificarFecha"));
        d.reject();
    });
    AbreRemesas();
    // Suppliers, contacts and tasks.
    alAbrirCaptura(guion, "frmProveedores", "proveedores", QSize(1000, 700));
    MostrarProveedores();
    alAbrirCaptura(guion, "frmContactos", "contactos", QSize(700, 600));
    MostrarContactos();
    alAbrirCaptura(guion, "frmGestiones", "gestion", QSize(1000, 700));
    // The two numbers are passed through as the opener takes them; this item's window is the one
    // grabbed.
    MostrarGestion(2, 1);
    alAbrirCaptura(guion, "frmtareas", "gestion_tarea", QSize(640, 480));
    EditaTarea(2);
    {
        UltimaComunidad.clear();  // every association
        // The opener returns the listing window, whose three tabs are grabbed in turn inside the
        // main window before it is closed.
        TfrmListadoGestiones *g = MostrarListadoGestiones();
        g->parentWidget()->showMaximized();
        captura(principal, "listado_gestiones", QSize(1280, 800));
        g->PageControl1->setCurrentIndex(1);
        captura(principal, "gestiones_por_tipo", QSize(1280, 800));
        g->PageControl1->setCurrentIndex(2);
        captura(principal, "gestiones_por_entrada", QSize(1280, 800));
        g->close();
    }
    // Expenses and incomes, account movements, balance figures and accounting listings.
    UltimaComunidad = QStringLiteral("1");
    eligeAsociacion(guion);
    FicheroGastosIngresos();
    // The expenses window stays open as a child, so it is looked up by name; if it is absent, only
    // this picture is skipped.
    if (auto *g = qobject_cast<TfrmGastos *>(DameFormularioAbierto(QStringLiteral("frmGastos")))) {
        g->qryDatos.next();  // on a paid entry: the pending one above stands out
        captura(*g->parentWidget(), "gastos", QSize(1280, 800));  // its frame in the main window
        g->close();
    }
    alAbrirCaptura(guion, "frmAltaGastos", "alta_gasto", QSize(620, 520));
    bool grabado = false;
    // grabado receives the outcome and is not checked, because the handler always rejects.
    AltaGasto(1, grabado);
    alAbrirCaptura(guion, "frmCuentasMvto", "movimientos_cuentas", QSize(1280, 800));
    MovimientosCuentasBancarias();
    alAbrirCaptura(guion, "frmSaldoComunidad", "saldo_asociacion", QSize(900, 480));
    SaldoAsociacion();
    // As with the receipts listing, the preview handler is queued inside this one before bImprimir
    // is pressed, so the preview is grabbed and closed before the listing.
    guion.alAbrir(QStringLiteral("frmListadoGastosIngresos"), [&](QDialog &d) {
        captura(d, "listado_gastos", QSize(560, 280));
        alAbrirCaptura(guion, "frmPrevio", "vista_gastos", QSize(1280, 800));
        prueba::conduce<QDialog>(d).pulsa(QStringLiteral("bImprimir"));
        d.reject();
    });
    ListadoGastosIngresos(false);
    alAbrirCaptura(guion, "frmListadoFacturaHonorario", "listado_facturas_honorarios", QSize(560, 280));
    ListadoFacturasHonorarios();

    // A budget of El Olivar with two distribution groups and their expenses and incomes.
    m.ejecuta(QStringLiteral("INSERT INTO PRESUPUESTOS (CODIGO, CODCOMUNIDAD, FECHAINICIO, FECHAFIN) "
                             "VALUES (1, 1, '01.01.2026', '31.12.2026')"));
    // Concept 1 is saved with COEFICIENTE 'N' and concept 2 with 'S', so the budget shows one
    // concept of each kind.
    m.ejecuta(QStringLiteral("INSERT INTO PRESUPUESTO_CONCEPTO (CODCOMUNIDAD, CODIGO, CODPRESUPUESTO, DESCRIPCION, "
                             "COEFICIENTE, IMPORTE) VALUES (1, 1, 1, 'ACTIVIDADES Y TALLERES', 'N', 0)"));
    m.ejecuta(QStringLiteral("INSERT INTO PRESUPUESTO_CONCEPTO (CODCOMUNIDAD, CODIGO, CODPRESUPUESTO, DESCRIPCION, "
                             "COEFICIENTE, IMPORTE) VALUES (1, 2, 1, 'MANTENIMIENTO DEL LOCAL', 'S', 0)"));
    // For association 1, concept 2 is marked with AFECTADO 'N' for CODTIPOFINCA 2.
    m.ejecuta(QStringLiteral("UPDATE PRESUPUESTO_CONCEPTOGRUPO SET AFECTADO = 'N' WHERE CODCOMUNIDAD = 1 "
                             "AND CODCONCEPTO = 2 AND CODTIPOFINCA = 2"));
    for (const char *linea : {"1, 1, 'GASTO', 'MONITORES DE LOS TALLERES', 2400, '6290001'",
                              "2, 1, 'GASTO', 'EXCURSION DE PRIMAVERA', 900, '6290001'",
                              "3, 1, 'INGRESO', 'SUBVENCION MUNICIPAL', 600, '7590001'",
                              "4, 2, 'GASTO', 'LIMPIEZA DEL LOCAL', 1200, '6290001'",
                              "5, 2, 'GASTO', 'SEGURO DEL LOCAL', 350, '6290001'"})
        m.ejecuta(QStringLiteral("INSERT INTO PRESUPUESTO_GASTOSCOMUNIDAD (CODIGO, CODPRESUPUESTO, CODCOMUNIDAD, "
                                 "CODCONCEPTO, TIPO, DESCRIPCION, EUROIMPORTE, CUENTACONTABLE) SELECT X.C, 1, 1, X.G, "
                                 "X.T, X.D, X.I, X.A FROM (SELECT %1 FROM RDB$DATABASE) X (C, G, T, D, I, A)")
                      .arg(QLatin1String(linea)));
    UltimaComunidad = QStringLiteral("1");
    eligeAsociacion(guion);
    alAbrirCaptura(guion, "frmPresupuestos", "presupuestos", QSize(1280, 800));
    PresupuestosAsociacion();

    // The fee invoices of this year, generated with their bank remittance as a person does.
    guion.alAbrir(QStringLiteral("frmHonorarioFactura"), [&guion](QDialog &d) {
        auto w = prueba::conduce<TfrmHonorarioFactura>(d);
        guion.alAbrir(QStringLiteral("frmAltaHonorarios"), [](QDialog &a) {
            auto alta = prueba::conduce<TfrmAltaHonorarios>(a);
            // Checking gbRemesa makes the run create a remittance along with the invoices, which
            // is why a remittance name is typed in below.
            alta->gbRemesa->setChecked(true);
            // Both the issue and the charge date are set ten days after today, so they lie in the
            // future whatever day the manual is built.
            const QString cargo = ui::formatDate(QDate::currentDate().addDays(10));
            alta.control(QStringLiteral("edFechaEmision")).reemplaza(cargo);
            alta.control(QStringLiteral("edFechaCargo")).reemplaza(cargo);
            alta.control(QStringLiteral("edNombreRemesa")).teclea(QStringLiteral("HONORARIOS DEL TRIMESTRE"));
            captura(a, "honorarios_generacion", QSize(640, 620));
            alta.pulsa(QStringLiteral("bIniciar"));
        });
        // btnInsert opens the generation dialog queued above; the two tabs are grabbed after it
        // has finished.
        w.pulsa(QStringLiteral("btnInsert"));
        w->PageControl1->setCurrentIndex(0);
        captura(d, "honorarios_facturas", QSize(1280, 800));
        w->PageControl1->setCurrentIndex(1);
        captura(d, "honorarios_factura", QSize(1280, 800));
        d.reject();
    });
    FacturasHonorarios();
    alAbrirCaptura(guion, "frmDiscoHonorarios", "honorarios_remesas", QSize(1280, 800));
    RemesasHonorarios();
    // CSB 43 statements, CSB 57 settings, bulk receipt printing and the receipt listings.
    CargaFicheroCsb43(QStringLiteral(ASOC_DIR_FUENTES "/tests/receipts/datos/csb43_dos_cuentas.txt"), 1);
    UltimaComunidad = QStringLiteral("1");
    eligeAsociacion(guion);
    alAbrirCaptura(guion, "frmCSB43", "ficheros_csb43", QSize(1280, 800));
    FicherosCSB43();
    // The settings window asks for an association of its own, so another pick is queued.
    eligeAsociacion(guion);
    alAbrirCaptura(guion, "frmConfigura57", "configura_csb57", QSize(800, 280));
    ConfiguraCSB57();
    alAbrirCaptura(guion, "frmListadoRecibos", "informe_recibos", QSize(540, 360));
    InformeRecibos();

    // The receipts of one member with a one-off receipt, and the payments on account.
    {
        // The member's name is read from the database because RecibosSocio takes it together with
        // the code.
        const QString socio = m.valor(QStringLiteral("SELECT APEYNOM FROM CLIENTES WHERE CODIGO = 1")).toString();
        // The one-off receipt handler is queued inside the receipts handler before btnNuevo is
        // pressed. It fills a charge of 60 and a discount of -10 on the same account, so the form
        // shows a net 50.
        guion.alAbrir(QStringLiteral("frmRecibosInmueble"), [&](QDialog &d) {
            alAbrirCaptura(guion, "frmGeneraRecibo", "recibo_suelto", QSize(760, 330), [](QDialog &g) {
                auto r = prueba::conduce<TfrmGeneraRecibo>(g);
                r.control(QStringLiteral("edRemesa")).teclea(QStringLiteral("REPARACION DEL LOCAL SOCIAL"));
                r.control(QStringLiteral("edConcepto1")).teclea(QStringLiteral("DERRAMA OBRAS DEL LOCAL"));
                r.control(QStringLiteral("edImporte1")).reemplaza(QStringLiteral("60"));
                r.control(QStringLiteral("edCuenta1")).teclea(QStringLiteral("7210001"));
                r.control(QStringLiteral("edConcepto2")).teclea(QStringLiteral("DESCUENTO SOCIO FUNDADOR"));
                r.control(QStringLiteral("edImporte2")).reemplaza(QStringLiteral("-10"));
                r.control(QStringLiteral("edCuenta2")).teclea(QStringLiteral("7210001"));
            });
            prueba::conduce<TfrmRecibosInmueble>(d).pulsa(QStringLiteral("btnNuevo"));
            captura(d, "recibos_socio", QSize(1280, 800));
            d.reject();
        });
        RecibosSocio(1, socio);
        // Each entry row is joined to COMUNIDAD to take that association's CODCUENTACOBRO, and all
        // of them are booked to the same fixed account.
        for (const char *entrega : {"9001, 1, 1, '10.01.2025', 120, 'ENTREGA A CUENTA DE CUOTAS'",
                                    "9002, 1, 2, '03.02.2025', 50, 'ADELANTO CUOTA DE MARZO'"})
            m.ejecuta(QStringLiteral("INSERT INTO COMPENSACIONES (CODIGO, CODCOMUNIDAD, CODPROPIETARIO, FECHAENTREGA, "
                                     "IMPORTEENTREGA, COMENTARIO, CUENTACONTA, CODCUENTACOBRO) SELECT X.*, '7590001', "
                                     "CODCUENTACOBRO FROM (SELECT %1 FROM RDB$DATABASE) X (C, A, P, F, I, T) JOIN COMUNIDAD "
                                     "ON COMUNIDAD.CODIGO = X.A").arg(QLatin1String(entrega)));
        // The first payment settles the member's latest receipt.
        const int debido = m.valor(QStringLiteral("SELECT MAX(CODRECAUDACION) FROM VOLUNTA WHERE CODCLIENTE = 1 "
                                                  "AND AEUROIMPORTE < EUROIMPORTE")).toInt();
        // When the member has no receipt still owing, MAX gives null, toInt gives 0 and the
        // procedure is skipped.
        if (debido)
            m.ejecuta(QStringLiteral("EXECUTE PROCEDURE EJECUTA_COMPENSACION2 %1, (SELECT CODCUENTACOBRO FROM VOLUNTA "
                                     "WHERE CODRECAUDACION = %1), 120, (SELECT EUROIMPORTE - AEUROIMPORTE FROM VOLUNTA "
                                     "WHERE CODRECAUDACION = %1)").arg(debido));
        UltimaComunidad = QStringLiteral("1");
        eligeAsociacion(guion);
        guion.alAbrir(QStringLiteral("frmEntregas"), [](QDialog &d) {
            captura(d, "entregas_cuenta", QSize(1280, 800));
            static_cast<TfrmEntregas &>(d).PageControl1->setCurrentIndex(1);
            captura(d, "entregas_listado", QSize(1280, 800));
            d.reject();
        });
        EntregasACuenta();
    }
    // Direct-debit files: a remittance's file, grouped remittances, returns and re-sending.
    UltimaComunidad = QStringLiteral("1");
    eligeAsociacion(guion);
    // The SEPA mode handler is queued after the grab and before bGenerarFichero is pressed, so the
    // dialog that generating the file opens is handled.
    guion.alAbrir(QStringLiteral("frmDiscoDomi"), [&guion](QDialog &d) {
        captura(d, "fichero_domiciliados", QSize(1280, 800));
        alAbrirCaptura(guion, "frmModSepa", "modalidad_sepa", QSize(640, 300));
        prueba::conduce<TfrmDiscoDomi>(d).pulsa(QStringLiteral("bGenerarFichero"));
        d.reject();
    });
    FicheroDomiciliados();
    guion.alAbrir(QStringLiteral("frmRemesasBancarias"), [&guion](QDialog &d) {
        auto w = prueba::conduce<TfrmRemesasBancarias>(d);
        // The add handler is queued inside the list handler before dxBarLargeButton1 is pressed;
        // guion is captured by reference because this inner handler queues an expected message
        // too.
        guion.alAbrir(QStringLiteral("frmAltaRemesaBancaria"), [&guion](QDialog &a) {
            auto alta = prueba::conduce<TfrmAltaRemesaBancaria>(a);
            alta->edCargo->setDate(QDate(2026, 12, 5));
            alta.control(QStringLiteral("rbMarcar")).pulsa();
            alta.control(QStringLiteral("edTexto")).teclea(QStringLiteral("DOMICILIACIONES DICIEMBRE 2026"));
            captura(a, "alta_remesa_bancaria", QSize(1000, 600));
            // The message is announced before bGrabar is pressed, so when saving shows it the
            // script treats it as expected rather than as a failure.
            guion.esperaQueContenga(QStringLiteral("Se han incluido "));
            alta.pulsa(QStringLiteral("bGrabar"));
        });
        w.pulsa(QStringLiteral("dxBarLargeButton1"));
        captura(d, "remesas_bancarias", QSize(1280, 800));
        alAbrirCaptura(guion, "frmPresentadorSepa", "presentador_sepa", QSize(720, 330));
        w.pulsa(QStringLiteral("bGenerarFichero"));
        d.reject();
    });
    RemesasBancarias();
    {
        // A bank's return report naming two receipts of El Olivar's third quarter.
        const QString fichero = carpeta.fichero(QStringLiteral("devoluciones.xml"));
        db::Query q(&dm->datos, &dm->transacion);
        // Takes the first two references of receipts from association 1's remittance with that
        // issue date that have a bank, ordered by receipt code, as the ones the report returns.
        q.setSql(QStringLiteral("SELECT FIRST 2 V.REFRECIBO FROM VOLUNTA V JOIN REMESAS R ON R.CODREMESAS = V.CODREMESAS "
                                "WHERE R.CODCOMUNIDAD = 1 AND R.FECHAEMISION = '01.07.2026' "
                                "AND TRIM(COALESCE(V.BANCO, '')) <> '' ORDER BY V.CODRECAUDACION"));
        q.open();
        QByteArray informe = "<Document>\n";
        // Each reference is trimmed before it is written, so padding in the stored value does not
        // end up inside the XML element.
        for (; !q.eof(); q.next())
            informe += "<OrgnlEndToEndId>" + q.field(0).asString().trimmed().toUtf8() + "</OrgnlEndToEndId>\n";
        informe += "<OrgnlEndToEndId>1999999999</OrgnlEndToEndId>\n</Document>\n";
        QFile f(fichero);
        if (f.open(QIODevice::WriteOnly))
            f.write(informe);
        f.close();
        guion.alAbrir(QStringLiteral("frmDevoluciones"), [&guion](QDialog &d) {
            captura(d, "devoluciones", QSize(760, 420));
            // As above, the success message is announced before btnAplica is pressed, so applying
            // the returns does not fail the run.
            guion.esperaQueContenga(QStringLiteral("Las devoluciones se han aplicado correctamente."));
            prueba::conduce<TfrmDevoluciones>(d).pulsa(QStringLiteral("btnAplica"));
            d.reject();
        });
        CargaDevoluciones(fichero);
    }
    // The re-sending window asks for an association, so a pick is queued once more.
    eligeAsociacion(guion);
    alAbrirCaptura(guion, "frmDiscoDevolucion", "reenvio_devueltos", QSize(1280, 800));
    ReenvioDevueltos();
    alAbrirCaptura(guion, "frmRemesaLiqui", "liquidaciones_remesas", QSize(1280, 800));
    RemesasLiquidacion();

    // Labels and the bulk SMS selection.
    guion.alAbrir(QStringLiteral("frmEtiquetas"), [](QDialog &d) {
        // RealizarFiltrado is run before the grab so the labels window has rows to show.
        static_cast<TfrmEtiquetas &>(d).RealizarFiltrado();
        captura(d, "etiquetas", QSize(1280, 800));
        d.reject();
    });
    ImprimirEtiquetas();
    eligeAsociacion(guion);
    alAbrirCaptura(guion, "frmEnvios", "envios_sms", QSize(1000, 640));
    EnvioMasivoSMS();

    // Letter templates, the template editor, bulk letters and circulars.
    alAbrirCaptura(guion, "frmDisenoCirculares", "cartas_circulares", QSize(900, 560));
    DisenoCirculares();
    // Tab 0 is selected explicitly so the picture shows the first page.
    alAbrirCaptura(guion, "frmplantilladeudores", "cartas_plantilla_deudores", QSize(900, 560), [](QDialog &d) {
        static_cast<TfrmPlantillasInforme &>(d).PageControl1->setCurrentIndex(0);
    });
    PlantillasDeudores();
    // Puts the cursor at the end of each block starting with "Estimado", so the last such block
    // holds it when the editor is grabbed.
    guion.alAbrir(QStringLiteral("FormEditarWord"), [&guion](QDialog &d) {
        auto &w = static_cast<TFormEditarWord &>(d);
        for (QTextBlock b = w.vista->document()->begin(); b.isValid(); b = b.next())
            if (b.text().startsWith(QStringLiteral("Estimado"))) {
                QTextCursor c(b);
                c.movePosition(QTextCursor::EndOfBlock);
                w.vista->setTextCursor(c);
            }
        captura(d, "editor_plantilla", QSize(1280, 800));
        // The field picker is queued before bInsertarCampo is pressed. Row 3 and two decimals are
        // set so the picture shows a choice being made.
        alAbrirCaptura(guion, "dlgSeleccionarCampo", "selector_campos", QSize(560, 420), [](QDialog &s) {
            auto &p = static_cast<TdlgSeleccionarCampo &>(s);
            p.lbCampos->setCurrentRow(3);
            p.seDecimales->setValue(2);
        });
        prueba::conduce<QDialog>(d).pulsa(QStringLiteral("bInsertarCampo"));
        // An empty size makes captura use the dialog's own size hint.
        alAbrirCaptura(guion, "dlgEsperaProcesador", "espera_procesador", QSize());
        prueba::conduce<QDialog>(d).pulsa(QStringLiteral("bEditarFuera"));
        d.reject();
    });
    EditarPlantillaInforme(QStringLiteral("REC_PEN"));
    UltimaComunidad = QStringLiteral("1");
    eligeAsociacion(guion);
    alAbrirCaptura(guion, "frmMailing", "envio_cartas", QSize(1280, 800));
    EnvioMasivoCartas();
    alAbrirCaptura(guion, "frmCircular", "circular_pendientes", QSize(620, 220));
    CircularPendientes();
    alAbrirCaptura(guion, "frmCircularDevueltos", "circular_devueltos", QSize(620, 220));
    CircularDevueltos();

    // The users, once there are some: their window and the entry the program then asks for.
    for (const char *usuario : {"ADMINISTRACION", "RECEPCION"})
        m.ejecuta(QStringLiteral("INSERT INTO USUARIOS (USUARIO, CONTRASENA) VALUES ('%1', '%2')")
                      .arg(QLatin1String(usuario), HashContrasena(QStringLiteral("clave"))));
    // The users inserted just above give this window rows to list.
    alAbrirCaptura(guion, "frmUsuarios", "usuarios", QSize(760, 420));
    MostrarUsuarios();
    // The password typed here is the same one whose hash was stored just above.
    alAbrirCaptura(guion, "frmEntrada", "entrada", QSize(), [](QDialog &d) {
        auto e = prueba::conduce<TfrmEntrada>(d);
        e.control(QStringLiteral("edUsuario")).teclea(QStringLiteral("RECEPCION"));
        e.control(QStringLiteral("edContrasena")).teclea(QStringLiteral("clave"));
    });
    IdentificaUsuario();

    // The main window is closed while mainform still points to it; the pointer is cleared before
    // principal is destroyed at the end of main.
    principal.close();
    mainform = nullptr;
    // A message or window the script did not expect is reported by the test support as a
    // failure: the picture taken then may show the wrong thing.
    if (fallos || guion.pendientes() || ::testing::UnitTest::GetInstance()->ad_hoc_test_result().Failed()) {
        std::fprintf(stderr, "las capturas del manual no se han podido tomar todas\n");
        return 1;
    }
    QFile lista(QString::fromLocal8Bit(argv[2]));
    // LIST gets one name per line, ending with a newline; if the file cannot be opened or written,
    // main returns 1.
    if (!lista.open(QIODevice::WriteOnly | QIODevice::Text) || lista.write((tomadas.join(u'\n') + u'\n').toUtf8()) < 0) {
        std::fprintf(stderr, "no se puede escribir %s\n", argv[2]);
        return 1;
    }
    return 0;
}
