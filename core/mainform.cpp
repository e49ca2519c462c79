/*
 * Builds the main window, whose ribbon is generated from the EntradasCinta table and whose own and
 * registered commands are dispatched by name through EjecutaComando. The opening sequence runs
 * once, after the first show: it connects the data module, asks for the login, opens the EMPRESA
 * query and maximizes the background child. If the first connection fails, falloConexion switches
 * the database location, writes it to the location file and closes. Closing goes through
 * closeEvent, which asks each MDI child first unless cierraLuego forced the exit, and then
 * FormClose, which frees the children and disconnects. The free functions find and add MDI
 * children by object name through the global mainform pointer.
 */
#include "core/mainform.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLinearGradient>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/Ajustes.h"
#include "core/CintaPrincipal.h"
#include "core/Comandos.h"
#include "core/Formatos.h"
#include "core/RutinasFicheros.h"
#include "core/Tdm.h"
#include "core/frmEntrada.h"
#include "core/frmMensajes.h"
#include "core/frmProgreso.h"
#include "core/frmUsuarios.h"
#include "platform/db/DbError.h"
#include "platform/os/Firewall.h"
#include "platform/os/SingleInstance.h"
#include "platform/ui/Application.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/Ribbon.h"

// The free functions below do nothing, or return nullptr, while this is null, and the destructor
// clears it only when it still points at that window.
Tmainform *mainform = nullptr;

namespace {

const char *const kEmpresa = "SELECT * FROM EMPRESA";
const char *const kTitulo = "Gestión y administración de asociaciones Version ZANFO";

// Fills the whole pixmap with a diagonal gradient from the top-left to the bottom-right corner,
// then draws the text centred and word-wrapped in bold 26-point white. With an empty text only the
// gradient is drawn, which is what the background window uses.
QPixmap dibujoPortada(const QSize &tamano, const QString &texto)
{
    QPixmap p(tamano);
    QPainter g(&p);
    QLinearGradient degradado(0, 0, tamano.width(), tamano.height());
    degradado.setColorAt(0, QColor(0x1f, 0x4e, 0x79));
    degradado.setColorAt(1, QColor(0x9d, 0xc3, 0xe6));
    g.fillRect(p.rect(), degradado);
    g.setPen(Qt::white);
    QFont f = g.font();
    f.setPointSize(26);
    f.setBold(true);
    g.setFont(f);
    g.drawText(p.rect(), Qt::AlignCenter | Qt::TextWordWrap, texto);
    return p;
}

// The splash window: frameless, fixed at 800x600, with the picture drawn at exactly that size.
class TfrmInicio : public QLabel {
public:
    TfrmInicio()
    {
        setObjectName(QStringLiteral("frmInicio"));
        setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
        setFixedSize(800, 600);
        setScaledContents(true);
        setPixmap(dibujoPortada(size(), QStringLiteral("Gestión y administración de Asociaciones")));
    }
};

// The picture is drawn once at 1280x800 and stretched by setScaledContents, so it follows the size
// of the maximized child frame.
class Tfrmfondo : public QLabel {
public:
    Tfrmfondo()
    {
        setObjectName(QStringLiteral("frmfondo"));
        setScaledContents(true);
        setPixmap(dibujoPortada(QSize(1280, 800), QString()));
    }
};

// Frees a child window and its frame now (a closed frame would otherwise wait for the event
// loop).
void liberaHijo(QMdiSubWindow *s)
{
    // The widget is detached before it is deleted, so the frame no longer holds it, and the frame
    // itself is deleted immediately after.
    QWidget *w = s->widget();
    s->setWidget(nullptr);
    delete w;
    delete s;
}

QString textoExcepcion(const std::exception &e) { return QString::fromUtf8(e.what()); }

// An empty icon name gives a null QIcon without a theme lookup.
QIcon iconoDe(const QString &comando)
{
    const QString nombre = IconoDe(comando);
    return nombre.isEmpty() ? QIcon() : ui::themeIcon(nombre);
}

}  // namespace

bool AplicacionArrancada(const QString &nombre) { return os::acquireNamedLock(nombre); }

// A local event loop keeps the splash on screen for the given time without returning to the
// caller; the single-shot timer ends the loop, and processEvents lets the close be handled before
// returning.
void MostrarInicio(int milisegundos)
{
    TfrmInicio f;
    // Centred on the primary screen only when there is one; otherwise the window stays where it
    // was created.
    if (const QScreen *s = QGuiApplication::primaryScreen())
        f.move(s->geometry().center() - f.rect().center());
    QEventLoop bucle;
    f.show();
    QTimer::singleShot(milisegundos, &bucle, &QEventLoop::quit);
    bucle.exec();
    f.close();
    QApplication::processEvents();
}

// Without a main window the widget is not placed anywhere.
void AgregaHijo(QWidget *ventana)
{
    if (!mainform)
        return;
    QMdiSubWindow *sub = mainform->Mdi->addSubWindow(ventana);
    sub->setObjectName(ventana->objectName());
    // When the child widget is destroyed, the connection below closes its frame, and
    // WA_DeleteOnClose then deletes that frame too, so no empty frame stays in the area.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(ventana, &QObject::destroyed, sub, [sub] { sub->close(); });
}

// Goes through the frames in the MDI area's list order and returns the first widget with that
// object name; frames without a widget are skipped.
QWidget *DameFormularioAbierto(const QString &nombre)
{
    if (!mainform)
        return nullptr;
    for (QMdiSubWindow *s : mainform->Mdi->subWindowList())
        if (s->widget() && s->widget()->objectName() == nombre)
            return s->widget();
    return nullptr;
}

bool FormularioAbierto(const QString &nombre) { return DameFormularioAbierto(nombre) != nullptr; }

// parentWidget is the MDI frame that AgregaHijo created. Changing its window flags hides it, as in
// Qt, so showMaximized shows it again, frameless and filling the area.
void MostrarFondo()
{
    if (!mainform)
        return;
    auto *f = new Tfrmfondo;
    AgregaHijo(f);
    f->parentWidget()->setWindowFlags(Qt::FramelessWindowHint);
    f->parentWidget()->showMaximized();
}

// The ribbon is built before the query. tbEmpresa uses dm's database and transaction, so dm must
// already exist; the query is only prepared here and opened in FormShow after the login.
Tmainform::Tmainform(QWidget *owner) : QMainWindow(owner)
{
    setObjectName(QStringLiteral("mainform"));
    setWindowTitle(QString::fromUtf8(kTitulo));
    Mdi = new QMdiArea(this);
    Mdi->setObjectName(QStringLiteral("Mdi"));
    setCentralWidget(Mdi);
    Cinta = new ui::Ribbon(this);
    setMenuWidget(Cinta);
    construyeCinta();
    tbEmpresa = std::make_unique<db::Query>(&dm->datos, &dm->transacion);
    tbEmpresa->setSql(QString::fromLatin1(kEmpresa));
    FormCreate();
}

Tmainform::~Tmainform()
{
    if (mainform == this)
        mainform = nullptr;
}

// Entries must come grouped by tab and then by group: a new tab is added each time the tab text
// changes and a new group each time the group text changes, so a tab or group whose entries are
// not consecutive is added a second time.
void Tmainform::construyeCinta()
{
    QString pestanaActual, grupoActual;
    int pestana = -1, grupo = -1;
    QToolButton *desplegable = nullptr;
    QString nombreDesplegable;
    for (const EntradaCinta &e : EntradasCinta()) {
        const QString p = QString::fromUtf8(e.pestana), g = QString::fromUtf8(e.grupo);
        if (p != pestanaActual) {
            pestana = Cinta->addTab(p);
            pestanaActual = p;
            // Resetting the current group forces the first entry of a new tab to add its own
            // group, even when that group has the same name as the last group of the previous tab.
            grupoActual = QStringLiteral("\x01");
        }
        if (g != grupoActual) {
            grupo = Cinta->addGroup(pestana, g);
            grupoActual = g;
            desplegable = nullptr;
        }
        const QString comando = QString::fromUtf8(e.comando);
        const bool iban = e.compruebaIban;
        // Names starting with '@' belong to the main window and are matched in EjecutaComando; the
        // button's object name drops the '@', so "@Abc" gives "bAbc" while "Abc" also gives
        // "bAbc".
        const bool propio = comando.startsWith(QLatin1Char('@'));
        // The main window's own commands are always there, but for the returns files, which
        // need their reader.
        const bool disponible = propio ? (comando != QLatin1String(kCmdDevoluciones) || DameCargaDevoluciones())
                                       : ComandoDisponible(comando);
        // Each click runs the command by name, with the IBAN flag of its entry, through
        // ui::guarded.
        auto accion = [this, comando, iban] { ui::guarded([=, this] { EjecutaComando(comando, iban); }); };
        const QString objeto = QStringLiteral("b") + (propio ? comando.mid(1) : comando);
        // Consecutive entries with the same drop-down title share one button; a new group or a
        // plain button in between resets it, so a later entry with the same title opens a new
        // drop-down. Every drop-down gets the "bFicherosDomiciliados" object name and icon.
        if (e.desplegable) {
            const QString titulo = QString::fromUtf8(e.desplegable);
            if (!desplegable || nombreDesplegable != titulo) {
                desplegable = Cinta->addDropDown(pestana, grupo, titulo, QStringLiteral("bFicherosDomiciliados"),
                                                 iconoDe(QStringLiteral("bFicherosDomiciliados")));
                nombreDesplegable = titulo;
            }
            QAction *a = Cinta->addDropDownEntry(desplegable, QString::fromUtf8(e.titulo), objeto, accion);
            a->setIcon(iconoDe(comando));
            a->setEnabled(disponible);  // the drop-down follows its entries
            continue;
        }
        desplegable = nullptr;
        QToolButton *b =
            Cinta->addButton(pestana, grupo, QString::fromUtf8(e.titulo), objeto, accion, iconoDe(comando));
        b->setEnabled(disponible);
    }
    Cinta->addCornerButton(QStringLiteral("Calculadora"), QStringLiteral("bCalculadoraCinta"),
                           [this] { ui::guarded([this] { Calculadora(); }); }, iconoDe(QStringLiteral("bCalculadoraCinta")));

    // The tab tags are 1, 2 and 99, and gallery items are numbered within their tab; the click
    // handlers below rely on these exact numbers.
    ui::RibbonBackstage *b = Cinta->backstage();
    b->addTab(QStringLiteral("Escanear documentos"), 1);
    // Unavailable until the scanner window is bound.
    b->addGalleryItem(1, QStringLiteral("Escanear"), 0, QStringLiteral("bEscanear"))
        ->setEnabled(ComandoDisponible(QStringLiteral("AbrirEscaner")));
    b->addTab(QStringLiteral("Gestion de usuarios"), 2);
    b->addGalleryItem(2, QStringLiteral("Usuarios"), 0, QStringLiteral("bUsuarios"));
    b->addGalleryItem(2, QStringLiteral("Cambiar"), 1, QStringLiteral("bCambiar"));
    b->addTab(QStringLiteral("Salir del programa"), 99);
    // Icons are looked up by each push button's object name, so only buttons that already exist at
    // this point get one.
    for (QPushButton *item : b->findChildren<QPushButton *>())
        item->setIcon(iconoDe(item->objectName()));
    connect(b, &ui::RibbonBackstage::tabClicked, this,
            [this](int tag) { ui::guarded([=, this] { dxRibbonBackstageView1TabClick(tag); }); });
    connect(b, &ui::RibbonBackstage::galleryItemClicked, this, [this](int tab, int item) {
        ui::guarded([=, this] {
            if (tab == 1)
                dxRibbonBackstageViewGalleryControl1ItemClick();
            else if (tab == 2)
                dxRibbonBackstageViewGalleryControl2ItemClick(item);
        });
    });
}

// The main window's own commands are checked first, and for them the IBAN flag is ignored. A name
// with no registered command does nothing; otherwise "TraspasarCCC", if registered, runs before
// the command when the flag is set.
void Tmainform::EjecutaComando(const QString &nombre, bool compruebaIban)
{
    if (nombre == QLatin1String(kCmdDevoluciones))
        return CargarDevoluciones();
    if (nombre == QLatin1String(kCmdNombreOrdenador))
        return NombreOrdenador();
    if (nombre == QLatin1String(kCmdCalculadora))
        return Calculadora();
    if (nombre == QLatin1String(kCmdManual))
        return Manual();
    const Comando c = DameComando(nombre);
    if (!c)
        return;
    if (compruebaIban)
        if (const Comando traspaso = DameComando(QStringLiteral("TraspasarCCC")))
            traspaso();
    c();
}

void Tmainform::FormCreate() {}

// Runs on every activation of the main window, through changeEvent.
void Tmainform::FormActivate() { AplicaFormatos(); }

// forzado_ makes closeEvent skip asking the children. The close is deferred with a zero timer, so
// it runs after the current handler, for example FormShow, has returned.
void Tmainform::cierraLuego()
{
    forzado_ = true;
    QTimer::singleShot(0, this, [this] { close(); });
}

// Runs once, from the first showEvent. A failure to connect goes to falloConexion; a failure after
// connecting is shown as it is and the program closes.
void Tmainform::FormShow()
{
    try {
        dm->Conecta();
    } catch (const std::exception &) {
        // Only the retry's error is shown; the first one is expected on this path.
        falloConexion();
        return;
    }
    // Once connected, a failure is reported as it is: toggling the location and
    // rewriting the location file would hide it and break the next start.
    try {
        // A refused login minimizes the window and forces the exit.
        if (!IdentificaUsuario()) {
            showMinimized();
            cierraLuego();
            return;
        }
        tbEmpresa->open();
        os::authorizeApplication(QStringLiteral("zorbelink asociacion"));
        os::openTcpPort(3050, QStringLiteral("i1"));
        os::openTcpPort(1089, QStringLiteral("i2"));
        os::openTcpPort(21, QStringLiteral("i3"));
        // The background child is added before the window takes the available geometry of its
        // screen; processEvents lets both be laid out before returning.
        MostrarFondo();
        if (const QScreen *s = screen())
            setGeometry(s->availableGeometry());
        QApplication::processEvents();
    } catch (const std::exception &e) {
        MuestraMensaje(QStringLiteral("Imposible conectar con la base de datos: ") + textoExcepcion(e), mtError, mbOK);
        cierraLuego();
    }
}

// When an installation script exists in the data folder's bin directory, the helper programs are
// started first. The location is then toggled and the connection retried; errors from the
// disconnect are ignored.
void Tmainform::falloConexion()
{
    const QString bin = RutaEnDatos({QStringLiteral("bin")});
    if (QFile::exists(bin + QStringLiteral("/install_super.sh")) || QFile::exists(bin + QStringLiteral("/install_super.bat"))) {
        ui::startProgram(bin + QStringLiteral("/instreg"), {QStringLiteral("install"), QStringLiteral("-z")});
        ui::startProgram(bin + QStringLiteral("/instsvc"),
                         {QStringLiteral("install"), QStringLiteral("-auto"), QStringLiteral("-superserver"),
                          QStringLiteral("-guardian"), QStringLiteral("-z")});
        ui::startProgram(bin + QStringLiteral("/instsvc"), {QStringLiteral("start")});
    }
    UbicacionBD = AlternaUbicacion(UbicacionBD);
    try {
        dm->Desconecta();
    } catch (...) {
    }
    try {
        dm->Conecta();
        // After a successful retry the new location is written and the program still closes, so
        // the next start reads the location that worked.
        if (dm->datos.isOpen()) {
            // The file the start read, whatever the case of its name: a second one beside
            // it could be the one the next start reads.
            QString fichero = BuscaFicheroSinMayusculas(RutaDatos, QLatin1String(kFicheroUbicacion));
            // When no location file of any case exists, a new one is written under the data
            // folder's own name.
            if (fichero.isEmpty())
                fichero = RutaEnDatos({QLatin1String(kFicheroUbicacion)});
            EscribeUbicacion(fichero, UbicacionBD);
            cierraLuego();
        }
    } catch (const std::exception &e) {
        MuestraMensaje(QStringLiteral("Imposible conectar con la base de datos: ") + textoExcepcion(e), mtError, mbOK);
        cierraLuego();
    }
}

// The children are freed without being asked: on an ordinary exit, closeEvent has already asked
// them. The progress window lives only until the end of this block, while the query closes and the
// data module disconnects.
void Tmainform::FormClose()
{
    for (QMdiSubWindow *s : Mdi->subWindowList())
        liberaHijo(s);
    if (dm && dm->Conectado()) {
        TfrmProgreso espera;
        espera.PonTexto(QStringLiteral("Cerrando Aplicación ..."));
        espera.Muestra();
        tbEmpresa->close();
        dm->Desconecta();
    }
}

// Deferring FormShow with a zero timer lets the window appear before the opening sequence, and
// mostrado_ keeps later shows, such as restoring from minimized, from running it again.
void Tmainform::showEvent(QShowEvent *e)
{
    QMainWindow::showEvent(e);
    if (!mostrado_) {
        mostrado_ = true;
        QTimer::singleShot(0, this, [this] { FormShow(); });
    }
}

// Example: if the second child refuses to close, the event is ignored and cerrado_ stays false, so
// the next close asks the remaining children again. cerrado_ keeps FormClose from running twice.
void Tmainform::closeEvent(QCloseEvent *e)
{
    // Each open window closes first as when the person closes it, so it asks about an edit
    // still open and applies its changes; one that stays open keeps the program open.
    if (!cerrado_ && !forzado_) {
        for (QMdiSubWindow *s : Mdi->subWindowList())
            if (s->close())
                liberaHijo(s);
            else {
                e->ignore();
                return;
            }
    }
    if (!cerrado_) {
        cerrado_ = true;
        ui::guarded([this] { FormClose(); });
    }
    e->accept();
}

void Tmainform::changeEvent(QEvent *e)
{
    QMainWindow::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

// Tag 99 is the "Salir del programa" tab; the other tabs only show their items.
void Tmainform::dxRibbonBackstageView1TabClick(int tag)
{
    if (tag == 99)
        close();
}

void Tmainform::dxRibbonBackstageViewGalleryControl1ItemClick()
{
    if (const Comando c = DameComando(QStringLiteral("AbrirEscaner")))
        c();
}

// Item 0 of the users tab opens the users window, and item 1 logs in again.
void Tmainform::dxRibbonBackstageViewGalleryControl2ItemClick(int tag)
{
    if (tag == 0) {
        MostrarUsuarios();
    } else if (tag == 1) {
        const QString anterior = UsuarioActual;
        if (!IdentificaUsuario()) {
            // A window keeping its edit may keep the program open: the name typed in the
            // refused login must not become the current user.
            UsuarioActual = anterior;
            showMinimized();
            // An ordinary exit: the open windows are asked about their edits and apply
            // their changes; one kept open keeps the program open.
            QTimer::singleShot(0, this, [this] { close(); });
        } else {
            UsuarioCambiado();
        }
    }
}

// A cancelled dialog does nothing. A file recognised as SEPA or CSB19 goes to the registered
// loader, and if there is none it is silently dropped; any other file gets the error message.
void Tmainform::CargarDevoluciones()
{
    const QString fichero = ui::openFileName(this, QStringLiteral("Abrir"), {},
                                             QStringLiteral("Fichero de devoluciones (*)"));
    if (fichero.isEmpty())
        return;
    if (EsDevolucionSepa(fichero) || EsDevolucionCsb19(fichero)) {
        if (const ComandoFichero carga = DameCargaDevoluciones())
            carga(fichero);
        return;
    }
    MuestraMensaje(QStringLiteral("El fichero no es un formato de devoluciones correcto"), mtError, mbOK);
}

void Tmainform::NombreOrdenador()
{
    MuestraMensaje(QStringLiteral("El nombre de este ordenador es: ") + DameNombreOrdenador(), mtInformation, mbOK);
}

// The first calculator from this list found on the PATH is started; if none is found,
// gnome-calculator is still tried.
void Tmainform::Calculadora()
{
    for (const char *c : {"gnome-calculator", "kcalc", "galculator", "mate-calc", "qalculate-gtk", "xcalc"}) {
        const QString ruta = QStandardPaths::findExecutable(QLatin1String(c));
        if (!ruta.isEmpty()) {
            ui::startProgram(ruta);
            return;
        }
    }
    ui::startProgram(QStringLiteral("gnome-calculator"));
}

// The manual is looked up in the data folder's manual directory and opened with the desktop's
// handler for the file.
void Tmainform::Manual()
{
    const QString manual = RutaEnDatos({QStringLiteral("manual"), QStringLiteral("manual.pdf")});
    if (!QFile::exists(manual)) {
        MuestraMensaje(QStringLiteral("No se encuentra el manual de ayuda: ") + manual, mtError, mbOK);
        return;
    }
    if (!ui::openWithDesktop(manual))
        MuestraMensaje(QStringLiteral("No se ha podido iniciar el manual de ayuda, necesita tener \r\n"
                                      "instalado el programa Adobe Reader."),
                       mtInformation, mbOK);
}
