// The data module, the login and the main window's opening sequence and exit, against
// real databases.
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QTcpServer>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "HijoVentanas.h"
#include "core/Ajustes.h"
#include "core/CintaPrincipal.h"
#include "core/Comandos.h"
#include "core/Contrasenas.h"
#include "core/RutinasFicheros.h"
#include "core/Tdm.h"
#include "core/frmEntrada.h"
#include "core/frmHijoM.h"
#include "core/frmMensajes.h"
#include "core/mainform.h"
#include "platform/ui/Ribbon.h"
#include "support/FichasPrueba.h"
#include "support/Guion.h"
#include "support/ModuloDatosPrueba.h"
#include "support/Ventana.h"

namespace {

using prueba::ModuloDatosPrueba;

// Answers the connection-failure message, whose end is the server's own text.
class Guion : public prueba::Guion {
public:
    // Takes only an error with a single OK button whose text begins with the connection-failure
    // prefix: it records the full text and answers OK. Every other message goes to the base
    // script.
    int message(const ui::MessageRequest &r, const std::function<int()> &show) override
    {
        if (r.text.startsWith(QLatin1String("Imposible conectar con la base de datos: ")) && r.kind == mtError && r.buttons == mbOK) {
            fallos << r.text;
            return mrOk;
        }
        return prueba::Guion::message(r, show);
    }
    // Each connection failure shown, in order; tests assert there was exactly one.
    QStringList fallos;
};

// Region.Pais is cleared first, so the expected value shows that building the data module loads
// it.
TEST(Tdm, AbreAmbasBasesEnUnaTransaccion)
{
    Region.Pais.clear();
    ModuloDatosPrueba m;
    EXPECT_TRUE(dm->datos.isOpen());
    EXPECT_TRUE(dm->dbInformes.isOpen());
    EXPECT_TRUE(dm->transacion.isActive());
    EXPECT_EQ(Region.Pais.toStdString(), "España");
    EXPECT_EQ(dm->datos.databaseName(), m.bases().ficheroDatos());
    EXPECT_EQ(dm->dbInformes.databaseName(), m.bases().ficheroInformes());

    // One commit covers both files.
    m.ejecuta(QStringLiteral("INSERT INTO EMPRESA (CODIGO, NOMBRE) VALUES (7, 'UNO')"));
    // The report database's query runs in the data module's transaction, the same one used for the
    // EMPRESA insert.
    db::Query q(&dm->dbInformes, &dm->transacion);
    q.setSql(QStringLiteral("INSERT INTO LIST_INFORME (CODLISTADO, NOMBRECORTO) VALUES (901, 'X')"));
    q.execSql();
    // Disconnecting commits what is pending; both rows are read back after reconnecting, one from
    // each database.
    dm->Desconecta();
    dm->Conecta();
    EXPECT_EQ(m.valor(QStringLiteral("SELECT NOMBRE FROM EMPRESA WHERE CODIGO = 7")).toString().toStdString(), "UNO");
    db::Query r(&dm->dbInformes, &dm->transacion);
    r.setSql(QStringLiteral("SELECT COUNT(*) FROM LIST_INFORME WHERE CODLISTADO = 901"));
    r.open();
    EXPECT_EQ(r.field(0).asInteger(), 1);
}

// Types the user and password into the login dialog and presses a button.
std::function<void(QDialog &)> entra(const QString &usuario, const QString &clave, const char *boton = "bAceptar")
{
    // Captures by value because the lambda runs later, when the dialog opens inside
    // IdentificaUsuario, after entra has returned.
    return [=](QDialog &d) {
        auto w = prueba::conduce<TfrmEntrada>(d);
        w.control(QStringLiteral("edUsuario")).teclea(usuario);
        w.control(QStringLiteral("edContrasena")).teclea(clave);
        w.pulsa(QString::fromLatin1(boton));
    };
}

// Each test gets fresh test databases and a script that answers dialogs and messages.
class LoginTest : public ::testing::Test {
protected:
    ModuloDatosPrueba m;
    Guion guion;
};

TEST_F(LoginTest, SinUsuariosEntraComoTodosSinPreguntar)
{
    UsuarioActual.clear();
    EXPECT_TRUE(IdentificaUsuario());
    EXPECT_EQ(UsuarioActual.toStdString(), "TODOS");
    EXPECT_TRUE(guion.peticiones().isEmpty());
}

// The stored clear password in capitals accepts "ana"/"clave1" typed in lower case. After that
// login the stored value is replaced by a hash.
TEST_F(LoginTest, ClaveAntiguaEntraUnaVezYQuedaCifrada)
{
    m.ejecuta(QStringLiteral("INSERT INTO USUARIOS (USUARIO, CONTRASENA) VALUES ('ANA', 'CLAVE1')"));
    guion.alAbrir(QStringLiteral("frmEntrada"), entra(QStringLiteral("ana"), QStringLiteral("clave1")));
    EXPECT_TRUE(IdentificaUsuario());
    EXPECT_EQ(UsuarioActual.toStdString(), "ANA");
    const QString guardada = m.valor(QStringLiteral("SELECT CONTRASENA FROM USUARIOS WHERE USUARIO = 'ANA'")).toString();
    EXPECT_TRUE(EsHashContrasena(guardada)) << guardada.toStdString();

    // The next login verifies the hash; the old clear value no longer matches anything else.
    guion.alAbrir(QStringLiteral("frmEntrada"), entra(QStringLiteral("ANA"), QStringLiteral("CLAVE1")));
    EXPECT_TRUE(IdentificaUsuario());
}

// A wrong password gives a warning, clears both fields and keeps the dialog open. Accepting with
// empty fields gives the second warning, and cancel makes IdentificaUsuario return false.
TEST_F(LoginTest, ClaveErroneaVaciaLosCamposYSalirDevuelveFalso)
{
    m.ejecuta(QStringLiteral("INSERT INTO USUARIOS (USUARIO, CONTRASENA) VALUES ('ANA', '%1')").arg(HashContrasena(QStringLiteral("BUENA"))));
    guion.espera(QStringLiteral("Contraseña incorrecta"), mtWarning, mbOK, mrOk);
    guion.espera(QStringLiteral("Debe indicar el usuario y la contraseña de acceso"), mtWarning, mbOK, mrOk);
    guion.alAbrir(QStringLiteral("frmEntrada"), [](QDialog &d) {
        auto w = prueba::conduce<TfrmEntrada>(d);
        w.control(QStringLiteral("edUsuario")).teclea(QStringLiteral("ANA"));
        w.control(QStringLiteral("edContrasena")).teclea(QStringLiteral("MALA"));
        w.pulsa(QStringLiteral("bAceptar"));
        EXPECT_TRUE(w->edUsuario->text().isEmpty());
        EXPECT_TRUE(w->edContrasena->text().isEmpty());
        EXPECT_TRUE(w->isVisible());
        w.pulsa(QStringLiteral("bAceptar"));  // both empty now
        w.pulsa(QStringLiteral("bCancelar"));
    });
    EXPECT_FALSE(IdentificaUsuario());
}

// The hash stored is of all twenty characters, so the login succeeds only if the field keeps every
// one of them.
TEST_F(LoginTest, LaClaveAdmiteVeinteCaracteres)
{
    const QString larga = QStringLiteral("ABCDEFGHIJKLMNOPQRST");
    m.ejecuta(QStringLiteral("INSERT INTO USUARIOS (USUARIO, CONTRASENA) VALUES ('ANA', '%1')").arg(HashContrasena(larga)));
    guion.alAbrir(QStringLiteral("frmEntrada"), entra(QStringLiteral("ANA"), larga));
    EXPECT_TRUE(IdentificaUsuario());
}

// The main window on a data folder of its own.
class PrincipalTest : public ::testing::Test {
protected:
    // RutaDatos points at a fresh folder, so any location file is this test's own. Registered
    // commands are forgotten before and after, so none leaks between tests.
    void SetUp() override
    {
        RutaDatos = carpeta.ruta();
        OlvidaComandos();
    }
    void TearDown() override { OlvidaComandos(); }

    // Shows the main window and runs the event loop until it closes or the time ends.
    void muestraYEspera(Tmainform &w, int ms = 20000)
    {
        // Each test sets mainform back to nullptr before the window leaves scope, so the global
        // never points at a destroyed window.
        mainform = &w;
        w.show();
        (void)QTest::qWaitFor([&] { return !w.isVisible(); }, ms);
    }
    // Shows the main window and waits until the opening sequence has put up the background.
    static bool arranca(Tmainform &w)
    {
        mainform = &w;
        w.show();
        // frmfondo being open marks that connection and login finished; after 20 seconds false is
        // returned and ASSERT_TRUE fails the test.
        return QTest::qWaitFor([] { return FormularioAbierto(QStringLiteral("frmfondo")); }, 20000);
    }
    // Listening on the loopback address succeeds only if nothing else holds the port; s releases
    // it when it goes out of scope.
    static bool puertoLibre(quint16 puerto)
    {
        QTcpServer s;
        return s.listen(QHostAddress::LocalHost, puerto);
    }
    QByteArray ficheroUbicacion() const
    {
        QFile f(carpeta.fichero(QStringLiteral("tarvelA.sys")));
        // "(no existe)" cannot be a location, so tests can tell that no file was written.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(no existe)");
    }

    prueba::CarpetaTemporal carpeta;
    Guion guion;
};

// With no server on port 3050, the LOCALHOST: location fails and the main window retries with the
// plain path. The good retry stores the plain path in UbicacionBD and in the location file, then
// the window closes.
TEST_F(PrincipalTest, ServidorAusenteReintentaEnLocalYReescribeLaUbicacion)
{
    // With a server listening there, the first attempt could succeed and the retry would not be
    // exercised.
    if (!puertoLibre(3050))
        GTEST_SKIP() << "a server listens on 3050";
    ModuloDatosPrueba m(false, false);
    const QString local = m.bases().ubicacion();
    UbicacionBD = QStringLiteral("LOCALHOST:") + local;
    {
        Tmainform w;
        muestraYEspera(w);
        EXPECT_FALSE(w.isVisible()) << "the window closes after a good retry";
        mainform = nullptr;
    }
    EXPECT_EQ(UbicacionBD, local);
    EXPECT_EQ(ficheroUbicacion(), local.toUtf8());
}

// A data folder brought from another system may name the file in capitals: the good retry
// replaces that file rather than leaving a second one beside it for the next start to pick.
TEST_F(PrincipalTest, ElReintentoReescribeElFicheroDeUbicacionConSuNombre)
{
    if (!puertoLibre(3050))
        GTEST_SKIP() << "a server listens on 3050";
    ModuloDatosPrueba m(false, false);
    const QString local = m.bases().ubicacion();
    UbicacionBD = QStringLiteral("LOCALHOST:") + local;
    // The file is written as tarvelA.SYS. Afterwards that must be the folder's only file, found
    // with a case-insensitive lookup and holding the local location.
    EscribeUbicacion(carpeta.fichero(QStringLiteral("tarvelA.SYS")), UbicacionBD);
    {
        Tmainform w;
        muestraYEspera(w);
        mainform = nullptr;
    }
    EXPECT_EQ(QDir(carpeta.ruta()).entryList(QDir::Files), QStringList{QStringLiteral("tarvelA.SYS")});
    EXPECT_EQ(LeeUbicacion(BuscaFicheroSinMayusculas(carpeta.ruta(), QLatin1String(kFicheroUbicacion))), local);
}

// A path that does not exist fails, yet only one failure message is shown and the window closes.
TEST_F(PrincipalTest, SiFallanAmbasSeAvisaYSeCierra)
{
    ModuloDatosPrueba m(false, false);
    UbicacionBD = carpeta.ruta() + QStringLiteral("/no/existe");
    {
        Tmainform w;
        muestraYEspera(w);
        EXPECT_FALSE(w.isVisible());
        mainform = nullptr;
    }
    ASSERT_EQ(guion.fallos.size(), 1);
    // The prefix "Imposible conectar con la base de datos: " is 41 characters, so more than 45
    // means at least five characters of server text follow it.
    EXPECT_GT(guion.fallos[0].size(), 45) << "the server's text follows";
    EXPECT_EQ(ficheroUbicacion(), QByteArray("(no existe)")) << "nothing written on failure";
}

// Dropping USUARIOS lets the connection succeed and the login's query fail. The error still comes
// through the same message, but the location is neither toggled nor written.
TEST_F(PrincipalTest, ErrorTrasConectarSeMuestraSinTocarLaUbicacion)
{
    ModuloDatosPrueba m(false, false);
    UbicacionBD = m.bases().ubicacion();
    // A users table the login cannot read: the failure comes after a good connection.
    {
        db::Database d(m.bases().ficheroDatos());
        d.open();
        // A connection and transaction of its own, committed and closed before the window opens
        // its own.
        db::Transaction t({&d});
        t.start();
        db::Query q(&d, &t);
        q.setSql(QStringLiteral("DROP TABLE USUARIOS"));
        q.execSql();
        t.commit();
        d.close();
    }
    {
        Tmainform w;
        muestraYEspera(w);
        EXPECT_FALSE(w.isVisible());
        mainform = nullptr;
    }
    ASSERT_EQ(guion.fallos.size(), 1);
    EXPECT_TRUE(guion.fallos[0].contains(QLatin1String("USUARIOS"))) << guion.fallos[0].toStdString();
    EXPECT_EQ(UbicacionBD, m.bases().ubicacion()) << "the location is not toggled";
    EXPECT_EQ(ficheroUbicacion(), QByteArray("(no existe)"));
}

// After a full opening, closing the main window must free registered children, commit pending
// rows, disconnect and show a closing notice first.
TEST_F(PrincipalTest, AbreConFondoYAlCerrarLiberaLosHijosYConfirma)
{
    ModuloDatosPrueba m(false, false);
    UbicacionBD = m.bases().ubicacion();
    Tmainform w;
    ASSERT_TRUE(arranca(w));
    EXPECT_EQ(UsuarioActual.toStdString(), "TODOS");
    EXPECT_TRUE(w.tbEmpresa->isOpen());
    // A bare widget registered with AgregaHijo counts as an open form under its object name, and
    // the lookup compares names case-sensitively.
    auto *otra = new QWidget;
    otra->setObjectName(QStringLiteral("frmControlCaja"));
    AgregaHijo(otra);
    otra->show();
    EXPECT_TRUE(FormularioAbierto(QStringLiteral("frmControlCaja")));
    EXPECT_FALSE(FormularioAbierto(QStringLiteral("frmcontrolcaja"))) << "names compare exactly";
    QPointer<QWidget> vigila(otra);

    // Not committed here; the reconnect at the end shows that closing committed it.
    db::Query q(&dm->datos, &dm->transacion);
    q.setSql(QStringLiteral("INSERT INTO EMPRESA (CODIGO, NOMBRE) VALUES (9, 'PENDIENTE')"));
    q.execSql();
    w.close();
    mainform = nullptr;
    // QPointer turns null when its widget is deleted, so this shows the close deleted the child.
    EXPECT_TRUE(vigila.isNull()) << "children are freed at exit";
    EXPECT_FALSE(dm->Conectado());
    ASSERT_FALSE(guion.esperas().isEmpty());
    EXPECT_EQ(guion.esperas().first().line1.toStdString(), "Cerrando Aplicación ...");
    dm->Conecta();
    EXPECT_EQ(m.valor(QStringLiteral("SELECT NOMBRE FROM EMPRESA WHERE CODIGO = 9")).toString().toStdString(), "PENDIENTE")
        << "what was pending is committed at exit";
}

// A child form with an open edit is asked about when the program closes. No cancels the close,
// keeping window, form and connection; Yes lets the close finish and disconnect.
TEST_F(PrincipalTest, AlSalirCadaHijoPreguntaPorSuEdicionAbierta)
{
    ModuloDatosPrueba m(false, false);
    UbicacionBD = m.bases().ubicacion();
    Tmainform w;
    ASSERT_TRUE(arranca(w));
    prueba::FichasPrueba fichas{dm->datos, dm->transacion};
    auto *hijo = new TfrmFichas;
    AgregaHijo(hijo);
    hijo->show();
    hijo->qryDatos.open();
    prueba::conduce<TfrmFichas>(*hijo).campo("NOMBRE").teclea("Eva");
    // Typing into a field takes the dataset out of Browse, which is what raises the pending-data
    // question.
    ASSERT_NE(hijo->qryDatos.state(), db::DatasetState::Browse);

    const QString pendientes = TextoMensaje(QString::fromUtf8(kDatosPendientes));
    guion.espera(pendientes, mrNo);
    w.close();
    // The refused question must stop the whole close, not only the child's.
    EXPECT_TRUE(w.isVisible()) << "a window keeping its edit keeps the program open";
    EXPECT_TRUE(FormularioAbierto(QStringLiteral("frmFichas")));
    EXPECT_TRUE(dm->Conectado());

    guion.espera(pendientes, mrYes);
    w.close();
    mainform = nullptr;
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(dm->Conectado());
}

// "Salir" at a change of user ends the program as any exit does: an open edit is asked about.
TEST_F(PrincipalTest, CambioDeUsuarioRechazadoPreguntaPorLaEdicionAbierta)
{
    ModuloDatosPrueba m(false, false);
    UbicacionBD = m.bases().ubicacion();
    Tmainform w;
    ASSERT_TRUE(arranca(w));
    m.ejecuta(QStringLiteral("INSERT INTO USUARIOS (USUARIO, CONTRASENA) VALUES ('ANA', 'CLAVE1')"));
    prueba::FichasPrueba fichas{dm->datos, dm->transacion};
    auto *hijo = new TfrmFichas;
    AgregaHijo(hijo);
    hijo->show();
    hijo->qryDatos.open();
    prueba::conduce<TfrmFichas>(*hijo).campo("NOMBRE").teclea("Eva");

    const QString pendientes = TextoMensaje(QString::fromUtf8(kDatosPendientes));
    guion.alAbrir(QStringLiteral("frmEntrada"), entra(QStringLiteral("ANA"), QString(), "bCancelar"));
    guion.espera(pendientes, mrNo);
    // Gallery item 1 starts the change of user; the cancelled login leads to exit, which asks
    // about the open edit.
    w.dxRibbonBackstageViewGalleryControl2ItemClick(1);
    // Lets queued events run so the refused exit settles before the checks.
    QTest::qWait(50);
    ASSERT_TRUE(FormularioAbierto(QStringLiteral("frmFichas"))) << "the edit kept is not thrown away";
    EXPECT_NE(hijo->qryDatos.state(), db::DatasetState::Browse);
    EXPECT_EQ(UsuarioActual, QStringLiteral("TODOS")) << "the refused login's name is not taken";

    // Second round: the login is cancelled again, and Yes to the question lets the program end.
    guion.alAbrir(QStringLiteral("frmEntrada"), entra(QString(), QString(), "bCancelar"));
    guion.espera(pendientes, mrYes);
    w.dxRibbonBackstageViewGalleryControl2ItemClick(1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w.isVisible(); }, 5000)) << "the refused change ends the program";
    mainform = nullptr;
    EXPECT_FALSE(dm->Conectado());
}

// The window is built but not shown. A ribbon button is enabled only when its command is
// registered. The returns button depends on a registered reader at the time the window is built,
// hence the second window.
TEST_F(PrincipalTest, CintaEnOrdenYComandosSinVentanaDeshabilitados)
{
    ModuloDatosPrueba m(false, false);
    bool llamado = false;
    RegistraComando(QStringLiteral("MostrarSocios"), [&] { llamado = true; });
    Tmainform w;
    const QStringList pestanas = {"FICHEROS", "GESTION DE INGRESOS", "FICHEROS BANCARIOS", "CONTABILIDAD", "SMS/MAIL",
                                  "MÁS INFORMES", "ASAMBLEAS", "CARTAS", "MANTENIMIENTO GESTIONES", "TABLAS", "UTILIDADES"};
    ASSERT_EQ(w.Cinta->tabCount(), pestanas.size());
    for (int i = 0; i < pestanas.size(); ++i)
        EXPECT_EQ(w.Cinta->tabCaption(i), pestanas[i]);
    // The second group's caption keeps its two trailing blanks; the comparison is exact.
    EXPECT_EQ(w.Cinta->groupCaptions(2), (QStringList{"Ficheros de domiciliaciones", "Carga automática de movimientos  ", "Cajeros automáticos"}));
    EXPECT_EQ(w.Cinta->buttonCaptions(0, 0).size(), 10);
    EXPECT_EQ(w.Cinta->buttonCaptions(5, 0).size(), 15);

    auto *socios = w.findChild<QToolButton *>(QStringLiteral("bMostrarSocios"));
    auto *asociaciones = w.findChild<QToolButton *>(QStringLiteral("bMostrarAsociaciones"));
    ASSERT_TRUE(socios && asociaciones);
    EXPECT_TRUE(socios->isEnabled());
    EXPECT_FALSE(asociaciones->isEnabled());
    // Each button's tooltip repeats its caption.
    EXPECT_EQ(socios->toolTip(), socios->text());
    socios->click();
    EXPECT_TRUE(llamado);

    // The returns files need their reader.
    auto *devoluciones = w.findChild<QToolButton *>(QStringLiteral("bDevoluciones"));
    ASSERT_TRUE(devoluciones);
    EXPECT_FALSE(devoluciones->isEnabled());
    RegistraCargaDevoluciones([](const QString &) {});
    Tmainform conLector;
    EXPECT_TRUE(conLector.findChild<QToolButton *>(QStringLiteral("bDevoluciones"))->isEnabled());
}

// Every available ribbon entry except @Devoluciones runs in ribbon order with its compruebaIban
// flag. The expected list shows TraspasarCCC run just before each of four commands, while
// AbreRemesas runs without it.
TEST_F(PrincipalTest, ComprobacionIbanAntesDeLosCuatroComandos)
{
    ModuloDatosPrueba m(false, false);
    QStringList orden;
    RegistraComando(QStringLiteral("TraspasarCCC"), [&] { orden << "TraspasarCCC"; });
    // c is captured by value: the loop variable changes, but the literal it points at does not.
    for (const char *c : {"FicheroDomiciliados", "RemesasBancarias", "ReenvioDevueltos", "RemesasHonorarios", "AbreRemesas"})
        RegistraComando(QString::fromLatin1(c), [&orden, c] { orden << QString::fromLatin1(c); });
    Tmainform w;
    for (const EntradaCinta &e : EntradasCinta())
        if (QString::fromLatin1(e.comando) != QLatin1String("@Devoluciones") && ComandoDisponible(QString::fromLatin1(e.comando)))
            w.EjecutaComando(QString::fromLatin1(e.comando), e.compruebaIban);
    EXPECT_EQ(orden, (QStringList{"AbreRemesas", "TraspasarCCC", "RemesasHonorarios", "TraspasarCCC",
                                  "FicheroDomiciliados", "TraspasarCCC", "RemesasBancarias", "TraspasarCCC",
                                  "ReenvioDevueltos"}));
}

// A returns file's content, and whether it must reach the registered reader or be refused with a
// format error.
struct CasoDevolucion {
    const char *nombre;
    const char *contenido;
    bool alLector;
};
// Failures name the case, not its bytes.
void PrintTo(const CasoDevolucion &c, std::ostream *os) { *os << c.nombre; }

// Adds the file case as a parameter to PrincipalTest's own data folder and script.
class DevolucionesTest : public PrincipalTest, public ::testing::WithParamInterface<CasoDevolucion> {};

TEST_P(DevolucionesTest, ElFicheroVaAlLectorOSeRechaza)
{
    ModuloDatosPrueba m(false, false);
    QString leido;
    RegistraCargaDevoluciones([&](const QString &f) { leido = f; });
    const QString f = carpeta.fichero(QStringLiteral("devoluciones.txt"));
    {
        QFile q(f);
        ASSERT_TRUE(q.open(QIODevice::WriteOnly));
        q.write(GetParam().contenido);
    }
    Tmainform w;
    // The script answers the file chooser with f.
    guion.fichero(f);
    if (!GetParam().alLector)
        guion.espera(QStringLiteral("El fichero no es un formato de devoluciones correcto"), mtError, mbOK, mrOk);
    w.CargarDevoluciones();
    // leido stays empty exactly when the file was refused.
    EXPECT_EQ(leido.isEmpty(), !GetParam().alLector);
}

// A leading 2119 line, an OrgnlEndToEndId tag or both send the file to the reader; other content
// is refused.
INSTANTIATE_TEST_SUITE_P(Ficheros, DevolucionesTest, ::testing::Values(
    CasoDevolucion{"Csb19AunqueNombreOperacionesSepa", "2119xxxx\n<OrgnlEndToEndId>0000000001</OrgnlEndToEndId>\n", true},
    CasoDevolucion{"XmlConOperacionesSepa", "<a>\n  <OrgnlEndToEndId>1</OrgnlEndToEndId>\n</a>\n", true},
    CasoDevolucion{"Csb19", "2119000000000\nresto\n", true},
    CasoDevolucion{"OtroFormato", "cualquier otra cosa\n", false}),
    [](const ::testing::TestParamInfo<CasoDevolucion> &i) { return std::string(i.param.nombre); });

TEST_F(PrincipalTest, NombreDelOrdenador)
{
    ModuloDatosPrueba m(false, false);
    Tmainform w;
    // The expected text is built from DameNombreOrdenador, so the message must carry the same
    // name.
    guion.espera(QStringLiteral("El nombre de este ordenador es: ") + DameNombreOrdenador(), mtInformation, mbOK, mrOk);
    w.NombreOrdenador();
}

// The desktop cannot open the file: no program for PDF files.
class SinProgramaPdf : public prueba::Guion {
public:
    // Records the target through the base script, then reports failure, as a desktop with no
    // program for the file type does.
    bool openWithDesktop(const QString &target) override
    {
        prueba::Guion::openWithDesktop(target);
        return false;
    }
};

// A file with a PDF header in RutaDatos/manual opens through the desktop with no message at all.
TEST_F(PrincipalTest, ElManualSeAbreConElProgramaDelEscritorio)
{
    const QString manual = RutaDatos + QStringLiteral("/manual/manual.pdf");
    QDir().mkpath(RutaDatos + QStringLiteral("/manual"));
    QFile f(manual);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("%PDF-1.4\n");
    f.close();
    ModuloDatosPrueba m(false, false);
    Tmainform w;
    w.Manual();
    EXPECT_EQ(guion.abiertos(), QStringList{manual});
    EXPECT_TRUE(guion.mensajes().isEmpty());
}

// One opening attempt is made; when it fails, the missing-program message follows.
TEST_F(PrincipalTest, SinProgramaParaElManualSeDiceQueFalta)
{
    QDir().mkpath(RutaDatos + QStringLiteral("/manual"));
    QFile f(RutaDatos + QStringLiteral("/manual/manual.pdf"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    ModuloDatosPrueba m(false, false);
    Tmainform w;
    SinProgramaPdf sinPdf;
    sinPdf.espera(QStringLiteral("No se ha podido iniciar el manual de ayuda, necesita tener instalado el programa Adobe Reader."),
                  mtInformation, mbOK, mrOk);
    w.Manual();
    EXPECT_EQ(sinPdf.abiertos().size(), 1);
}

// With no file, the error names the full path searched and nothing is opened.
TEST_F(PrincipalTest, SinElFicheroDelManualSeDiceDondeSeBusca)
{
    ModuloDatosPrueba m(false, false);
    Tmainform w;
    guion.espera(QStringLiteral("No se encuentra el manual de ayuda: ") + RutaDatos + QStringLiteral("/manual/manual.pdf"),
                 mtError, mbOK, mrOk);
    w.Manual();
    EXPECT_TRUE(guion.abiertos().isEmpty());
}

}  // namespace
