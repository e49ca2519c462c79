// capturas_manual FOLDER: the screenshots of the user manual, taken offscreen on a fresh
// copy of the sample databases. Each window is opened through its own opener, as the
// ribbon opens it; the scripted person of the tests grabs it and closes it.
// scripts/capturas_manual.sh runs it into docs/manual/capturas.
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <cstdio>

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
#include "platform/ui/Ribbon.h"
#include "core/frmEmpresa.h"
#include "core/frmMunicipio.h"
#include "core/frmTipoIva.h"
#include "core/mainform.h"
#include "correspondence/Correo.h"
#include "receipts/frmBancos.h"
#include "receipts/frmCalculoIban.h"
#include "receipts/frmCuentasCli.h"
#include "receipts/frmDomiciliados.h"
#include "support/BasesDePrueba.h"
#include "support/Guion.h"
#include "support/ModuloDatosPrueba.h"
#include "support/Ventana.h"

namespace {

QString carpetaSalida;
int fallos = 0;

// Lays the window out at that size, lets it paint, and keeps it as NAME.png.
void captura(QWidget &w, const char *nombre, QSize tamano)
{
    w.setWindowState(Qt::WindowNoState);
    w.resize(tamano);
    QTest::qWait(150);
    const QString fichero = carpetaSalida + QLatin1Char('/') + QString::fromLatin1(nombre) + QStringLiteral(".png");
    if (!w.grab().save(fichero)) {
        std::fprintf(stderr, "no se puede escribir %s\n", qPrintable(fichero));
        ++fallos;
    } else {
        std::printf("%s\n", qPrintable(fichero));
    }
}

// The window the opener shows next is grabbed and closed.
void alAbrirCaptura(prueba::Guion &guion, const char *ventana, const char *nombre, QSize tamano,
                    std::function<void(QDialog &)> prepara = {})
{
    guion.alAbrir(QString::fromLatin1(ventana), [=](QDialog &d) {
        if (prepara)
            prepara(d);
        captura(d, nombre, tamano);
        d.reject();
    });
}

// The data folder the program expects: data/ of the sources.
void copiaCarpeta(const QString &origen, const QString &destino)
{
    QDirIterator it(origen, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        const QString d = destino + f.mid(origen.size());
        QDir().mkpath(QFileInfo(d).absolutePath());
        QFile::copy(f, d);
    }
}

}  // namespace

int main(int argc, char **argv)
{
    prueba::entornoDePrueba();
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "uso: capturas_manual CARPETA\n");
        return 2;
    }
    carpetaSalida = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(carpetaSalida);

    prueba::CarpetaTemporal carpeta;
    RutaDatos = carpeta.ruta();
    copiaCarpeta(QStringLiteral(ASOC_DIR_FUENTES "/data"), RutaDatos);
    prueba::ModuloDatosPrueba m(true, false);
    UbicacionBD = m.bases().ubicacion();
    prueba::Guion guion;

    // The commands bound as the program binds them at start-up.
    EnlazaComandos();

    Tmainform principal;
    mainform = &principal;
    principal.resize(1280, 800);
    principal.show();
    if (!QTest::qWaitFor([] { return FormularioAbierto(QStringLiteral("frmfondo")); }, 20000)) {
        std::fprintf(stderr, "la ventana principal no ha arrancado\n");
        return 1;
    }
    // The tab whose commands are all built.
    for (int t = 0; t < principal.Cinta->tabCount(); ++t)
        if (principal.Cinta->tabCaption(t) == QLatin1String("TABLAS"))
            principal.Cinta->setCurrentTab(t);
    captura(principal, "ventana_principal", QSize(1280, 800));

    alAbrirCaptura(guion, "frmBancos", "bancos", QSize(900, 600));
    QString banco = QStringLiteral("0049"), sucursal = QStringLiteral("1500");
    SeleccionaBancoSucursal(banco, sucursal);

    UltimaComunidad = QStringLiteral("1");
    guion.alAbrir(QStringLiteral("frmBuscaComu"), [](QDialog &d) { prueba::conduce<TfrmBuscaComu>(d).pulsa(QStringLiteral("FlatButton1")); });
    alAbrirCaptura(guion, "frmCuentasCli", "cuentas", QSize(900, 560), [](QDialog &d) {
        static_cast<TfrmCuentasCli &>(d).PageControl1->setCurrentIndex(1);
    });
    CuentasAsociacion();

    alAbrirCaptura(guion, "frmCalculoIban", "calculo_iban", QSize(620, 200), [](QDialog &d) {
        auto &w = static_cast<TfrmCalculoIban &>(d);
        w.edBanco->setText(QStringLiteral("2100"));
        w.edSucursal->setText(QStringLiteral("0418"));
        w.edDc->setText(QStringLiteral("45"));
        w.edCuenta->setText(QStringLiteral("0200051332"));
    });
    QString iban, dc, cuenta;
    bool aceptado = false;
    CalculaIBANDesdeCCC(iban, banco, sucursal, dc, cuenta, aceptado);

    alAbrirCaptura(guion, "frmEmpresa", "empresa", QSize(900, 600));
    MostrarEmpresa();
    alAbrirCaptura(guion, "frmTipoIva", "tipos_iva", QSize(560, 360));
    MostrarTiposIva();
    alAbrirCaptura(guion, "frmMunicipio", "municipios", QSize(620, 520));
    MostrarMunicipios();

    alAbrirCaptura(guion, "frmMail", "correo", QSize(1100, 700));
    NuevoMail();

    guion.alAbrir(QStringLiteral("frmDomiciliados"), [&](QDialog &d) {
        prueba::conduce<TfrmDomiciliados>(d).control(QStringLiteral("edAsociacion")).teclea(QStringLiteral("ASOCIACION CULTURAL EL OLIVAR"));
        alAbrirCaptura(guion, "frmPrevio", "vista_previa", QSize(1000, 700));
        prueba::conduce<TfrmDomiciliados>(d).pulsa(QStringLiteral("bImprimir"));
        d.reject();
    });
    ListadoDomiciliados();

    // Expenses and incomes, account movements, balance figures and accounting listings.
    UltimaComunidad = QStringLiteral("1");
    guion.alAbrir(QStringLiteral("frmBuscaComu"), [](QDialog &d) { prueba::conduce<TfrmBuscaComu>(d).pulsa(QStringLiteral("FlatButton1")); });
    FicheroGastosIngresos();
    if (auto *g = qobject_cast<TfrmGastos *>(DameFormularioAbierto(QStringLiteral("frmGastos")))) {
        g->qryDatos.next();  // on a paid entry: the pending one above stands out
        captura(*g->parentWidget(), "gastos", QSize(1280, 800));  // its frame in the main window
        g->close();
    }
    alAbrirCaptura(guion, "frmAltaGastos", "alta_gasto", QSize(620, 520));
    bool grabado = false;
    AltaGasto(1, grabado);
    alAbrirCaptura(guion, "frmCuentasMvto", "movimientos_cuentas", QSize(1280, 800));
    MovimientosCuentasBancarias();
    alAbrirCaptura(guion, "frmSaldoComunidad", "saldo_asociacion", QSize(900, 480));
    SaldoAsociacion();
    guion.alAbrir(QStringLiteral("frmListadoGastosIngresos"), [&](QDialog &d) {
        captura(d, "listado_gastos", QSize(560, 280));
        alAbrirCaptura(guion, "frmPrevio", "vista_gastos", QSize(1280, 800));
        prueba::conduce<QDialog>(d).pulsa(QStringLiteral("bImprimir"));
        d.reject();
    });
    ListadoGastosIngresos(false);
    alAbrirCaptura(guion, "frmListadoFacturaHonorario", "listado_facturas_honorarios", QSize(560, 280));
    ListadoFacturasHonorarios();

    principal.close();
    mainform = nullptr;
    return fallos == 0 && guion.pendientes() == 0 ? 0 : 1;
}
