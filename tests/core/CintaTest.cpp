// The main window's ribbon as a person meets it: every caption whole at 1280×800, a
// picture of the icon theme for each command, each command bound to its window or shown
// unavailable, and the calculator found on the PATH.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "app/EnlazaComandos.h"
#include "core/Ajustes.h"
#include "core/CintaPrincipal.h"
#include "core/Comandos.h"
#include "core/mainform.h"
#include "platform/ui/Application.h"
#include "platform/ui/Ribbon.h"
#include "support/BasesDePrueba.h"
#include "support/Guion.h"
#include "support/ModuloDatosPrueba.h"
#include "support/TextosCortados.h"

namespace {

using prueba::ModuloDatosPrueba;

class CintaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RutaDatos = carpeta.ruta();
        OlvidaComandos();
    }
    void TearDown() override { OlvidaComandos(); }

    // The object name a ribbon entry's control carries.
    static QString objeto(const EntradaCinta &e)
    {
        const QString c = QString::fromUtf8(e.comando);
        return QStringLiteral("b") + (c.startsWith(QLatin1Char('@')) ? c.mid(1) : c);
    }

    prueba::CarpetaTemporal carpeta;
    prueba::Guion guion;
};

TEST_F(CintaTest, A1280x800NingunTituloDeLaCintaQuedaCortado)
{
    ModuloDatosPrueba m(false, false);
    UbicacionBD = m.bases().ubicacion();
    EnlazaComandos();
    Tmainform w;
    mainform = &w;
    w.show();
    ASSERT_TRUE(QTest::qWaitFor([] { return FormularioAbierto(QStringLiteral("frmfondo")); }, 20000));
    w.setGeometry(0, 0, 1280, 800);
    QTest::qWait(20);

    auto *pestanas = w.Cinta->findChild<QTabWidget *>();
    ASSERT_TRUE(pestanas);
    const QTabBar *barra = pestanas->tabBar();
    EXPECT_LE(barra->tabRect(barra->count() - 1).right(), barra->width()) << "the last tab shows whole";
    int compactos = 0;
    for (int t = 0; t < w.Cinta->tabCount(); ++t) {
        w.Cinta->setCurrentTab(t);
        QTest::qWait(5);
        SCOPED_TRACE(w.Cinta->tabCaption(t).toStdString());
        EXPECT_EQ(prueba::textosCortados(&w).join(QLatin1Char('\n')).toStdString(), "");
        for (int g = 0; g < w.Cinta->groupCaptions(t).size(); ++g) {
            compactos += w.Cinta->groupIsCompact(t, g);
            for (QToolButton *b : w.Cinta->buttons(t, g))
                EXPECT_GE(b->width(), b->fontMetrics().horizontalAdvance(b->text().section(QLatin1Char('\n'), 0, 0)))
                    << b->objectName().toStdString();
        }
        prueba::guardaCaptura(&w, QStringLiteral("principal_%1").arg(t, 2, 10, QLatin1Char('0')));
    }
    EXPECT_GT(compactos, 0) << "the widest tab needs its small buttons at this width";

    // The backstage view and its items.
    w.Cinta->applicationButton()->click();
    w.Cinta->backstage()->clickTab(2);
    QTest::qWait(5);
    EXPECT_TRUE(w.Cinta->backstage()->isVisible());
    EXPECT_EQ(prueba::textosCortados(&w).join(QLatin1Char('\n')).toStdString(), "");
    prueba::guardaCaptura(&w, QStringLiteral("principal_archivo"));
    w.Cinta->applicationButton()->click();

    // Narrower than the screen it is meant for, the captions still show whole.
    w.Cinta->setCurrentTab(5);
    w.setGeometry(0, 0, 1400, 900);
    QTest::qWait(5);
    EXPECT_EQ(prueba::textosCortados(&w).join(QLatin1Char('\n')).toStdString(), "");
    w.close();
    mainform = nullptr;
}

TEST_F(CintaTest, CadaComandoTieneSuDibujoEnElTemaDeIconos)
{
    ui::useIconTheme();
    EXPECT_EQ(QIcon::themeName().toStdString(), ui::kIconTheme);
    for (const IconoCinta &i : IconosCinta())
        EXPECT_TRUE(QIcon::hasThemeIcon(QString::fromLatin1(i.icono))) << i.comando << ": " << i.icono;
    for (const EntradaCinta &e : EntradasCinta())
        EXPECT_FALSE(IconoDe(QString::fromUtf8(e.comando)).isEmpty()) << e.titulo;

    ModuloDatosPrueba m(false, false);
    Tmainform w;
    for (const EntradaCinta &e : EntradasCinta()) {
        if (e.desplegable)
            continue;
        const auto *b = w.findChild<QToolButton *>(objeto(e));
        ASSERT_TRUE(b) << e.titulo;
        EXPECT_FALSE(b->icon().isNull()) << e.titulo;
        EXPECT_EQ(b->icon().name().toStdString(), IconoDe(QString::fromUtf8(e.comando)).toStdString()) << e.titulo;
    }
    for (const char *otro : {"bFicherosDomiciliados", "bCalculadoraCinta", "bEscanear", "bUsuarios", "bCambiar"}) {
        const auto *b = w.findChild<QAbstractButton *>(QLatin1String(otro));
        ASSERT_TRUE(b) << otro;
        EXPECT_EQ(b->icon().name().toStdString(), IconoDe(QLatin1String(otro)).toStdString()) << otro;
    }
}

// With the program's own bindings, every command and backstage item either opens a built
// window or is unavailable; no binding names a command the ribbon does not have.
TEST_F(CintaTest, CadaComandoAbreUnaVentanaHechaOEstaNoDisponible)
{
    ModuloDatosPrueba m(false, false);
    EnlazaComandos();
    Tmainform w;
    QStringList enCinta;
    for (const EntradaCinta &e : EntradasCinta()) {
        const QString c = QString::fromUtf8(e.comando);
        enCinta << c;
        const bool propio = c.startsWith(QLatin1Char('@'));
        const bool hecho = propio ? (c != QLatin1String(kCmdDevoluciones) || DameCargaDevoluciones()) : ComandoDisponible(c);
        bool disponible = false;
        if (e.desplegable) {
            const QAction *a = w.findChild<QAction *>(objeto(e));
            ASSERT_TRUE(a) << e.titulo;
            disponible = a->isEnabled();
        } else {
            const QToolButton *b = w.findChild<QToolButton *>(objeto(e));
            ASSERT_TRUE(b) << e.titulo;
            disponible = b->isEnabled();
        }
        EXPECT_EQ(disponible, hecho) << e.titulo;
    }
    // Bound but not on the ribbon: the IBAN check the commands run first, and the
    // backstage view's scanner.
    for (const QString &c : ComandosRegistrados())
        EXPECT_TRUE(enCinta.contains(c) || c == QLatin1String("TraspasarCCC") || c == QLatin1String("AbrirEscaner"))
            << c.toStdString();

    // The direct-debit files' drop-down holds built windows.
    const auto *desplegable = w.findChild<QToolButton *>(QStringLiteral("bFicherosDomiciliados"));
    ASSERT_TRUE(desplegable);
    EXPECT_TRUE(desplegable->isEnabled());
    // The backstage view's scanner and users' items are built.
    for (const char *b : {"bEscanear", "bUsuarios", "bCambiar"})
        EXPECT_TRUE(w.findChild<QPushButton *>(QLatin1String(b))->isEnabled()) << b;
}

// A drop-down whose entries are all unavailable is itself unavailable; once one entry is
// bound, the drop-down becomes available and the other entries stay unavailable.
TEST_F(CintaTest, UnDesplegableSinEntradasDisponiblesNoEstaDisponible)
{
    ModuloDatosPrueba m(false, false);
    {
        Tmainform w;
        EXPECT_FALSE(w.findChild<QToolButton *>(QStringLiteral("bFicherosDomiciliados"))->isEnabled());
    }
    RegistraComando(QStringLiteral("RemesasBancarias"), [] {});
    Tmainform otra;
    EXPECT_TRUE(otra.findChild<QToolButton *>(QStringLiteral("bFicherosDomiciliados"))->isEnabled());
    EXPECT_FALSE(otra.findChild<QAction *>(QStringLiteral("bFicheroDomiciliados"))->isEnabled());
}

// "Calculadora" starts the first desktop calculator installed, found on the PATH.
TEST_F(CintaTest, LaCalculadoraEsLaPrimeraInstaladaEnElPath)
{
    ModuloDatosPrueba m(false, false);
    Tmainform w;
    const QByteArray path = qgetenv("PATH");
    auto instala = [&](const char *nombre) {
        QFile f(carpeta.fichero(QLatin1String(nombre)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n");
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    };
    instala("xcalc");
    instala("galculator");
    qputenv("PATH", carpeta.ruta().toLocal8Bit());
    w.Calculadora();
    QFile::remove(carpeta.fichero(QStringLiteral("galculator")));
    w.findChild<QToolButton *>(QStringLiteral("bCalculadoraCinta"))->click();
    qputenv("PATH", path);
    ASSERT_EQ(guion.programas().size(), 2);
    EXPECT_EQ(guion.programas()[0].first, carpeta.fichero(QStringLiteral("galculator"))) << "before xcalc, English only";
    EXPECT_EQ(guion.programas()[1].first, carpeta.fichero(QStringLiteral("xcalc")));
}

// The "Archivo" panel closes with Escape; closed, Escape is left to the windows.
TEST(CintaArchivo, EscapeCierraElPanelArchivo)
{
    QMainWindow principal;
    auto *cinta = new ui::Ribbon(&principal);
    principal.setMenuWidget(cinta);
    principal.resize(1280, 800);
    cinta->backstage()->addTab(QStringLiteral("Cambiar de usuario"), 1);
    prueba::muestraActiva(&principal);
    cinta->applicationButton()->click();
    ASSERT_TRUE(cinta->backstage()->isVisible());
    QTest::keyClick(&principal, Qt::Key_Escape);
    EXPECT_FALSE(cinta->backstage()->isVisible());
    EXPECT_FALSE(cinta->applicationButton()->isChecked());
    cinta->applicationButton()->click();
    EXPECT_TRUE(cinta->backstage()->isVisible());
}

}  // namespace
