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

#include "platform/os/DesktopPrograms.h"
#include "platform/ui/Interaction.h"
#include "support/Guion.h"

#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace {

struct Documento {
    const char *caso;
    const char *fichero;
    const char *tipo;
};

// A desktop of its own: the XDG folders are empty but for the programs the test installs.
class Escritorio : public ::testing::TestWithParam<Documento> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(carpeta.isValid());
        QDir(carpeta.path()).mkpath(QStringLiteral("datos/applications"));
        QDir(carpeta.path()).mkpath(QStringLiteral("config"));
        pon("XDG_DATA_HOME", carpeta.filePath(QStringLiteral("datos")));
        // The system's MIME types stay (through a folder of their own), its programs do not.
        QDir(carpeta.path()).mkpath(QStringLiteral("tipos"));
        QFile::link(QStringLiteral("/usr/share/mime"), carpeta.filePath(QStringLiteral("tipos/mime")));
        pon("XDG_DATA_DIRS", carpeta.filePath(QStringLiteral("datos")) + QLatin1Char(':') +
                                 carpeta.filePath(QStringLiteral("tipos")));
        pon("XDG_CONFIG_HOME", carpeta.filePath(QStringLiteral("config")));
        pon("XDG_CONFIG_DIRS", carpeta.filePath(QStringLiteral("config")));
        pon("XDG_CURRENT_DESKTOP", QStringLiteral("X-Generic"));
        for (const char *v : {"KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID", "MATE_DESKTOP_SESSION_ID",
                              "DESKTOP_SESSION", "LXQT_SESSION_CONFIG"})
            pon(v, {});
    }
    void TearDown() override
    {
        for (auto it = antes.rbegin(); it != antes.rend(); ++it) {
            if (it->second.isNull())
                qunsetenv(it->first);
            else
                qputenv(it->first, it->second);
        }
    }

    void pon(const char *variable, const QString &valor)
    {
        antes.emplace_back(variable, qEnvironmentVariableIsSet(variable) ? qgetenv(variable) : QByteArray());
        if (valor.isEmpty())
            qunsetenv(variable);
        else
            qputenv(variable, valor.toLocal8Bit());
    }

    QString escribe(const char *nombre)
    {
        const QString ruta = carpeta.filePath(QString::fromLatin1(nombre));
        QFile f(ruta);
        f.open(QIODevice::WriteOnly);
        f.write(ruta.endsWith(QLatin1String(".html")) ? QByteArray("<html><body></body></html>")
                                                       : QByteArray("PK\x03\x04"));
        return ruta;
    }

    void instalaPrograma(const char *tipo)
    {
        QFile f(carpeta.filePath(QStringLiteral("datos/applications/prueba-ofimatica.desktop")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("[Desktop Entry]\nType=Application\nName=Prueba\nExec=true %U\nMimeType=") + tipo + ";\n");
    }

    QTemporaryDir carpeta;
    std::vector<std::pair<const char *, QByteArray>> antes;
};

TEST_P(Escritorio, SinProgramaParaSuTipoElFicheroNoSeDaPorAbierto)
{
    const QString fichero = escribe(GetParam().fichero);
    ui::DesktopAnswerer escritorio;
    EXPECT_FALSE(escritorio.openWithDesktop(fichero));
}

TEST_P(Escritorio, ConUnProgramaParaSuTipoSeSabeCualLoAbre)
{
    instalaPrograma(GetParam().tipo);
    const QString fichero = escribe(GetParam().fichero);
    EXPECT_EQ(os::desktopEntryFor(QString::fromLatin1(GetParam().tipo)), QStringLiteral("prueba-ofimatica.desktop"));
    EXPECT_TRUE(os::desktopCanOpen(fichero));
}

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
    prueba::Guion guion;
    QMainWindow principal;
    principal.setObjectName(QStringLiteral("frmPrincipal"));
    QWidget ventana;
    ventana.setObjectName(QStringLiteral("frmAgenda"));
    prueba::muestraActiva(&principal);
    prueba::muestraActiva(&ventana);
    QDialog dialogo;
    dialogo.setObjectName(QStringLiteral("frmImprimirAgenda"));
    QWindow *delanteDe = nullptr;
    guion.alAbrir(QStringLiteral("frmImprimirAgenda"), [&](QDialog &d) {
        delanteDe = d.windowHandle() ? d.windowHandle()->transientParent() : nullptr;
        d.accept();
    });
    ui::runModal(dialogo);
    ASSERT_NE(ventana.windowHandle(), nullptr);
    EXPECT_EQ(delanteDe, ventana.windowHandle());
}

}  // namespace
