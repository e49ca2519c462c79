// Handing a written file to the desktop's program: on a desktop where no program takes
// that kind of file the hand-off fails, so the caller can say so, instead of starting
// xdg-open for nothing.
#include <QApplication>
#include <QByteArray>
#include <QDialog>
#include <QMainWindow>
#include <QWindow>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QDateTime>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLocale>
#include <QMap>
#include <QTest>
#include <QTreeView>
#include <memory>

#include "platform/os/DesktopPrograms.h"
#include "platform/ui/Application.h"
#include "platform/ui/Interaction.h"
#include "support/Guion.h"

#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace {

// One case of the desktop tests. caso becomes the generated test's name through the lambda given
// to INSTANTIATE_TEST_SUITE_P, so each one must be a distinct identifier. fichero is the name
// written into the temporary folder, and tipo is the MIME type a program gets installed for.
struct Documento {
    const char *caso;
    const char *fichero;
    const char *tipo;
};

// A desktop of its own: the XDG folders are empty but for the programs the test installs.
class Escritorio : public ::testing::TestWithParam<Documento> {
protected:
    // Builds the desktop inside carpeta. datos/applications receives the .desktop entries and
    // config stands empty. Every variable is then changed through pon, so TearDown can put back
    // what was there before.
    void SetUp() override
    {
        // If this fails, the test stops before any variable is touched, so antes stays empty and
        // TearDown restores nothing.
        ASSERT_TRUE(carpeta.isValid());
        QDir(carpeta.path()).mkpath(QStringLiteral("datos/applications"));
        QDir(carpeta.path()).mkpath(QStringLiteral("config"));
        pon("XDG_DATA_HOME", carpeta.filePath(QStringLiteral("datos")));
        // The system's MIME types stay (through a folder of their own), its programs do not.
        QDir(carpeta.path()).mkpath(QStringLiteral("tipos"));
        // The link keeps the system's MIME database reachable as tipos/mime. File types can then
        // still be resolved, while no system applications folder lies on the search path.
        QFile::link(QStringLiteral("/usr/share/mime"), carpeta.filePath(QStringLiteral("tipos/mime")));
        // This list replaces the system's data folders with just datos and tipos, separated by
        // ':'. That is why programs installed on the machine are not found.
        pon("XDG_DATA_DIRS", carpeta.filePath(QStringLiteral("datos")) + QLatin1Char(':') +
                                 carpeta.filePath(QStringLiteral("tipos")));
        pon("XDG_CONFIG_HOME", carpeta.filePath(QStringLiteral("config")));
        pon("XDG_CONFIG_DIRS", carpeta.filePath(QStringLiteral("config")));
        // The generic desktop name, together with the session variables unset below, keeps the
        // host session's desktop markers away from the code under test.
        pon("XDG_CURRENT_DESKTOP", QStringLiteral("X-Generic"));
        for (const char *v : {"KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID", "MATE_DESKTOP_SESSION_ID",
                              "DESKTOP_SESSION", "LXQT_SESSION_CONFIG"})
            pon(v, {});
    }
    void TearDown() override
    {
        // Restoring in reverse order means that if pon had saved one variable twice, the value
        // saved first (the one from before the test) is written last and wins.
        for (auto it = antes.rbegin(); it != antes.rend(); ++it) {
            // A null QByteArray is how pon records a variable that was not set, so it is unset
            // again rather than set to empty.
            if (it->second.isNull())
                qunsetenv(it->first);
            else
                qputenv(it->first, it->second);
        }
    }

    // Saves the variable's current value before changing it. An empty valor, as in the {} passed
    // for the session variables, unsets the variable instead of setting it to an empty string.
    void pon(const char *variable, const QString &valor)
    {
        // The qEnvironmentVariableIsSet check stores a null QByteArray for an unset variable,
        // which is the mark TearDown looks for.
        antes.emplace_back(variable, qEnvironmentVariableIsSet(variable) ? qgetenv(variable) : QByteArray());
        if (valor.isEmpty())
            qunsetenv(variable);
        else
            qputenv(variable, valor.toLocal8Bit());
    }

    // Writes a file called nombre in carpeta and returns its full path. The content follows the
    // extension: a name ending in .html gets a minimal HTML document, and every other name gets
    // the same four bytes.
    QString escribe(const char *nombre)
    {
        const QString ruta = carpeta.filePath(QString::fromLatin1(nombre));
        QFile f(ruta);
        f.open(QIODevice::WriteOnly);
        f.write(ruta.endsWith(QLatin1String(".html")) ? QByteArray("<html><body></body></html>")
                                                       : QByteArray("PK\x03\x04"));
        return ruta;
    }

    // Installs one program whose MimeType list holds tipo. Its Exec runs the true command with the
    // file. The entry's file name is fixed, so test 112 expects "prueba-ofimatica.desktop", and a
    // second call would overwrite the same entry.
    void instalaPrograma(const char *tipo)
    {
        QFile f(carpeta.filePath(QStringLiteral("datos/applications/prueba-ofimatica.desktop")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The trailing ';' closes the MimeType list, as the desktop entry format writes string
        // lists.
        f.write(QByteArray("[Desktop Entry]\nType=Application\nName=Prueba\nExec=true %U\nMimeType=") + tipo + ";\n");
    }

    // QTemporaryDir removes the folder and everything in it when the fixture is destroyed, entries
    // and written files included.
    QTemporaryDir carpeta;
    // Name and prior value of each variable, in the order pon changed them. The names are string
    // literals, so the pointers stay valid until TearDown.
    std::vector<std::pair<const char *, QByteArray>> antes;
};

// No entry is installed here, and the data folders hold none of the system's programs.
// openWithDesktop must therefore report failure for every document type.
TEST_P(Escritorio, SinProgramaParaSuTipoElFicheroNoSeDaPorAbierto)
{
    const QString fichero = escribe(GetParam().fichero);
    ui::DesktopAnswerer escritorio;
    EXPECT_FALSE(escritorio.openWithDesktop(fichero));
}

// For this to pass, the type resolved from the written file must match the parameter:
// xls1A2B3.xlsx has to resolve to the spreadsheet type that the installed entry declares.
TEST_P(Escritorio, ConUnProgramaParaSuTipoSeSabeCualLoAbre)
{
    instalaPrograma(GetParam().tipo);
    const QString fichero = escribe(GetParam().fichero);
    EXPECT_EQ(os::desktopEntryFor(QString::fromLatin1(GetParam().tipo)), QStringLiteral("prueba-ofimatica.desktop"));
    EXPECT_TRUE(os::desktopCanOpen(fichero));
}

// Two office types and text/html. Each generated test is named after its caso, for example
// Documentos/Escritorio.ConUnProgramaParaSuTipoSeSabeCualLoAbre/UnaRejillaEnHtml.
INSTANTIATE_TEST_SUITE_P(
    Documentos, Escritorio,
    ::testing::Values(
        Documento{"UnaHojaExportada", "xls1A2B3.xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
        Documento{"UnaCartaCombinada", "doc9C178.docx",
                  "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
        Documento{"UnaRejillaEnHtml", "htm4D5E6.html", "text/html"}),
    [](const ::testing::TestParamInfo<Documento> &i) { return std::string(i.param.caso); });

// A dialog made without a parent (as most openers make theirs) opens over the window the
// clerk was working in, so no window manager can put it behind.
TEST(DialogoDelante, UnDialogoSinPadreSeAbreDelanteDeLaVentanaQueLoAbrio)
{
    // The handler given to guion.alAbrir for the dialog's object name records what the test checks
    // and accepts the dialog, which lets runModal return.
    prueba::Guion guion;
    QMainWindow principal;
    principal.setObjectName(QStringLiteral("frmPrincipal"));
    QWidget ventana;
    ventana.setObjectName(QStringLiteral("frmAgenda"));
    // ventana is shown active last, so it is the active window when the dialog opens. The expected
    // transient parent is ventana's window, not principal's.
    prueba::muestraActiva(&principal);
    prueba::muestraActiva(&ventana);
    QDialog dialogo;
    dialogo.setObjectName(QStringLiteral("frmImprimirAgenda"));
    QWindow *delanteDe = nullptr;
    guion.alAbrir(QStringLiteral("frmImprimirAgenda"), [&](QDialog &d) {
        // A dialog without a native window has no windowHandle. The guard then leaves nullptr,
        // which the check below rejects.
        delanteDe = d.windowHandle() ? d.windowHandle()->transientParent() : nullptr;
        d.accept();
    });
    ui::runModal(dialogo);
    // Without this assert, a missing handle on ventana and a missing parent on the dialog would
    // both be nullptr, and the EXPECT_EQ would pass.
    ASSERT_NE(ventana.windowHandle(), nullptr);
    EXPECT_EQ(delanteDe, ventana.windowHandle());
}

// Every dialog opens centred on the window that opened it, whether its opener made it with
// a parent or without one, and whatever its code's own window kind; one its code has put in
// a place of its own stays there.
TEST(DialogoDelante, UnDialogoSeAbreCentradoSobreLaVentanaQueLoAbrio)
{
    // Each case combines a parent or none with the window kind passed to the dialog's constructor.
    // The three cases cover parentless Window, parentless Dialog and parented Window.
    struct Caso {
        const char *que;
        bool conPadre;
        Qt::WindowFlags tipo;
    };
    const Caso casos[] = {
        {"sin padre, ventana", false, Qt::Window},
        {"sin padre, dialogo", false, Qt::Dialog},
        {"con padre, ventana", true, Qt::Window},
    };
    for (const Caso &c : casos) {
        prueba::Guion guion;
        QMainWindow principal;
        // principal's centre is (640,410), while ventana's is about (950,550). A dialog centred on
        // the wrong window therefore misses the 2-pixel tolerance by hundreds of pixels.
        principal.setGeometry(20, 60, 1240, 700);
        prueba::muestraActiva(&principal);
        // A parentless QDialog flagged Qt::Window stands in for the form the clerk works in.
        QDialog ventana(nullptr, Qt::Window);
        ventana.setObjectName(QStringLiteral("frmBajaSocio"));
        ventana.setGeometry(700, 400, 500, 300);
        prueba::muestraActiva(&ventana);
        QDialog dialogo(c.conPadre ? &ventana : nullptr, c.tipo);
        dialogo.setObjectName(QStringLiteral("frmPideFecha"));
        dialogo.resize(300, 120);
        QRect vista;
        guion.alAbrir(QStringLiteral("frmPideFecha"), [&](QDialog &d) {
            vista = d.frameGeometry();
            d.accept();
        });
        ui::runModal(dialogo);
        // A tolerance of 2 in Manhattan length absorbs rounding when halving odd frame sizes. For
        // example, a 1-pixel error on each axis sums to 2 and passes.
        EXPECT_LE((vista.center() - ventana.frameGeometry().center()).manhattanLength(), 2)
            << c.que << ": " << vista.x() << "," << vista.y();
        // The size seen when the dialog opened must equal its size afterwards, so centring moved
        // the dialog without resizing it.
        EXPECT_EQ(vista.size(), dialogo.frameGeometry().size()) << c.que;
    }
    // The loop's windows are already destroyed here. This dialog, placed by its own setGeometry
    // with no window behind it, must keep its top-left corner instead of being centred.
    prueba::Guion guion;
    QDialog puesto;
    puesto.setObjectName(QStringLiteral("frmPuesto"));
    puesto.setGeometry(100, 150, 300, 120);
    QPoint donde;
    guion.alAbrir(QStringLiteral("frmPuesto"), [&](QDialog &d) {
        // geometry(), not frameGeometry(), is read because setGeometry set the client area. The
        // comparison is therefore between like and like.
        donde = d.geometry().topLeft();
        d.accept();
    });
    ui::runModal(puesto);
    EXPECT_EQ(donde, QPoint(100, 150));
}

// Qt's file dialog speaks the program's Spanish: a folder's type, a file's date in Spain's
// format, headings not cut.
TEST(DialogoFichero, HablaEspanolConFechasDeEspanaYTitulosEnteros)
{
    // Installed before the dialog is made, so the dialog and its model are built with the
    // translations in place.
    ui::installSpanishTranslations();
    QTemporaryDir carpeta;
    QDir(carpeta.path()).mkdir(QStringLiteral("Recibos"));
    const QString fichero = carpeta.filePath(QStringLiteral("remesa.xml"));
    QFile f(fichero);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<x/>");
    f.close();
    // Day 3 and month 2 differ, so a date written month first would not match the Spanish short
    // format.
    const QDateTime cuando(QDate(2031, 2, 3), QTime(10, 15));
    // QFileDevice::setFileTime works on an open file, so it is reopened read-only after the write.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    ASSERT_TRUE(f.setFileTime(cuando, QFileDevice::FileModificationTime));
    f.close();
    // The caller owns the dialog that makeFileDialog returns, and unique_ptr deletes it at the end
    // of the test.
    std::unique_ptr<QFileDialog> d(ui::makeFileDialog(
        nullptr, {ui::FileRequest::Open, QStringLiteral("Abrir remesa"), carpeta.path(), QStringLiteral("Ficheros XML (*.xml)")}));
    // Detail view shows the tree with its Name, Size, Type and Date Modified columns, which the
    // checks below read.
    d->setViewMode(QFileDialog::Detail);
    d->resize(1000, 600);
    d->show();
    // This needs the dialog built from Qt's own widgets. Without a QFileSystemModel child, the
    // assert stops the test.
    auto *modelo = d->findChild<QFileSystemModel *>();
    ASSERT_NE(modelo, nullptr);
    const QModelIndex raiz = modelo->index(carpeta.path());
    // QFileSystemModel fills the folder's rows asynchronously. This waits up to 100 × 50 ms = 5 s
    // for the folder and the file to appear.
    for (int i = 0; i < 100 && modelo->rowCount(raiz) < 2; ++i)
        QTest::qWait(50);
    ASSERT_EQ(modelo->rowCount(raiz), 2);
    QMap<QString, QStringList> filas;
    // Each row is keyed by its name in column 0 and holds every column in order. Index 2 is
    // therefore the type and index 3 the modification date.
    for (int i = 0; i < modelo->rowCount(raiz); ++i)
        for (int c = 0; c < modelo->columnCount(raiz); ++c)
            filas[modelo->index(i, 0, raiz).data().toString()] << modelo->index(i, c, raiz).data().toString();
    ASSERT_TRUE(filas.contains(QStringLiteral("Recibos")) && filas.contains(QStringLiteral("remesa.xml")));
    // QStringList::value gives an empty string when the column is missing, so the check fails
    // instead of reading out of range.
    EXPECT_EQ(filas[QStringLiteral("Recibos")].value(2), QStringLiteral("Carpeta"));
    EXPECT_EQ(filas[QStringLiteral("remesa.xml")].value(3),
              QLocale(QLocale::Spanish, QLocale::Spain).toString(cuando, QLocale::ShortFormat));
    EXPECT_EQ(d->locale().language(), QLocale::Spanish);
    auto *vista = d->findChild<QTreeView *>();
    ASSERT_NE(vista, nullptr);
    QHeaderView *cabecera = vista->header();
    // Every header section must be wider than its title's text. A translated heading longer than
    // the default width would otherwise be cut.
    for (int i = 0; i < cabecera->count(); ++i) {
        const QString titulo = modelo->headerData(i, Qt::Horizontal).toString();
        EXPECT_GT(cabecera->sectionSize(i), cabecera->fontMetrics().horizontalAdvance(titulo)) << titulo.toStdString();
    }
}

// A file saved under a name typed without an extension takes its filter's; a name the clerk
// gave an extension keeps it.
TEST(DialogoFichero, UnNombreSinExtensionTomaLaDeSuFiltro)
{
    struct Caso {
        const char *escrito, *filtro, *guardado;
    };
    // The cases are: a typed name without extension gains .ics; .ics is kept; .txt is kept and not
    // replaced; an "(*)" filter adds nothing; an empty answer comes back empty.
    const Caso casos[] = {
        {"/tmp/agenda/citas", "Calendario (*.ics)", "/tmp/agenda/citas.ics"},
        {"/tmp/agenda/citas.ics", "Calendario (*.ics)", "/tmp/agenda/citas.ics"},
        {"/tmp/agenda/citas.txt", "Calendario (*.ics)", "/tmp/agenda/citas.txt"},
        {"/tmp/agenda/informe", "Todos los ficheros (*)", "/tmp/agenda/informe"},
        {"", "Calendario (*.ics)", ""},
    };
    for (const Caso &c : casos) {
        prueba::Guion guion;
        // Sets the name the scripted save dialog answers with, in place of a clerk typing it.
        guion.fichero(QString::fromUtf8(c.escrito));
        EXPECT_EQ(ui::saveFileName(nullptr, QStringLiteral("Exportar datos a calendario (.ics)"), QStringLiteral("agenda.ics"),
                                   QString::fromUtf8(c.filtro)),
                  QString::fromUtf8(c.guardado))
            << c.escrito;
    }
}

}  // namespace
