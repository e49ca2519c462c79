#include "core/RutinasFicheros.h"
#include "support/BasesDePrueba.h"
#include "support/Guion.h"

#include <QApplication>
#include <QWidget>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <stdexcept>

namespace {

QString escribe(const prueba::CarpetaTemporal &c, const QString &nombre, const QByteArray &contenido)
{
    QFile f(c.fichero(nombre));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(contenido);
    return f.fileName();
}

// Points the temporary folder somewhere else for the life of the object.
// The system's temporary folder and the user's runtime folder (none unless given) as a
// test sets them, put back afterwards.
class CarpetaTemporalDelSistema {
public:
    explicit CarpetaTemporalDelSistema(const QString &ruta, const QString &ejecucion = QString())
        : antes_(qgetenv("TMPDIR")), ejecucionAntes_(qgetenv("XDG_RUNTIME_DIR"))
    {
        qputenv("TMPDIR", ruta.toLocal8Bit());
        ejecucion.isEmpty() ? qunsetenv("XDG_RUNTIME_DIR") : qputenv("XDG_RUNTIME_DIR", ejecucion.toLocal8Bit());
    }
    ~CarpetaTemporalDelSistema()
    {
        antes_.isNull() ? qunsetenv("TMPDIR") : qputenv("TMPDIR", antes_);
        ejecucionAntes_.isNull() ? qunsetenv("XDG_RUNTIME_DIR") : qputenv("XDG_RUNTIME_DIR", ejecucionAntes_);
    }

private:
    QByteArray antes_, ejecucionAntes_;
};

mode_t Permisos(const QString &ruta)
{
    struct stat st;
    if (::lstat(QFile::encodeName(ruta).constData(), &st) != 0)
        return 0;
    return st.st_mode & 0777;
}

}  // namespace

TEST(RutinasFicheros, TiposDeFicheroDeDevoluciones)
{
    prueba::CarpetaTemporal c;
    const QString csb19 = escribe(c, QStringLiteral("d.txt"), "2119B12345678000\r\n5619...\r\n");
    const QString otro = escribe(c, QStringLiteral("o.txt"), "0119B12345678000\r\n2119\r\n");
    const QString sepa = escribe(c, QStringLiteral("s.xml"),
                                 "<a><OrgnlEndToEndId>R1</OrgnlEndToEndId></a>");
    const QString minusculas = escribe(c, QStringLiteral("m.xml"), "<a><orgnlendtoendid>R1</orgnlendtoendid></a>");
    // The mark across the boundary of the blocks the file is read in.
    QByteArray grande(65536 - 5, ' ');
    grande += "<OrgnlEndToEndId>R1</OrgnlEndToEndId>";
    const QString partido = escribe(c, QStringLiteral("p.xml"), grande);
    const QString vacio = escribe(c, QStringLiteral("v.txt"), "");

    EXPECT_TRUE(EsDevolucionCsb19(csb19));
    EXPECT_FALSE(EsDevolucionCsb19(otro));
    EXPECT_FALSE(EsDevolucionCsb19(vacio));
    EXPECT_FALSE(EsDevolucionSepa(csb19));
    EXPECT_TRUE(EsDevolucionSepa(sepa));
    EXPECT_FALSE(EsDevolucionSepa(minusculas));
    EXPECT_TRUE(EsDevolucionSepa(partido));
    EXPECT_FALSE(EsDevolucionSepa(vacio));
    EXPECT_THROW(EsDevolucionSepa(c.fichero(QStringLiteral("no-existe.xml"))), std::runtime_error);
    EXPECT_THROW(EsDevolucionCsb19(c.fichero(QStringLiteral("no-existe.txt"))), std::runtime_error);
}

TEST(RutinasFicheros, FicheroTemporalSoloCambiaSuNombre)
{
    prueba::CarpetaTemporal c;
    const QString carpeta = c.ruta() + QStringLiteral("/tmp.datos");
    ASSERT_TRUE(QDir().mkpath(carpeta));
    CarpetaTemporalDelSistema tmp(carpeta);

    QString propia = DameCarpetaTemporal();
    EXPECT_TRUE(propia.startsWith(carpeta + QLatin1Char('/'))) << propia.toStdString();
    propia.chop(1);
    const QString a = DameFicheroTemporal(QStringLiteral("doc"));
    const QString b = DameFicheroTemporal(QStringLiteral("doc"));
    ASSERT_FALSE(a.isEmpty());
    EXPECT_NE(a, b);
    // "tmp" in the folder stays; the file's own ".tmp" becomes the extension.
    EXPECT_EQ(QFileInfo(a).path(), propia);
    EXPECT_TRUE(QFileInfo(a).fileName().startsWith(QLatin1String("doc")));
    EXPECT_TRUE(a.endsWith(QLatin1String(".doc")));
    // The empty placeholder stays; the returned name is free for the caller.
    QString marcador = a;
    marcador.chop(3);
    marcador += QLatin1String("tmp");
    EXPECT_TRUE(QFileInfo::exists(marcador));
    EXPECT_EQ(QFileInfo(marcador).size(), 0);
    EXPECT_FALSE(QFileInfo::exists(a));

    const QString x = DameFicheroTemporal(QStringLiteral("xlsx"));
    EXPECT_TRUE(QFileInfo(x).fileName().startsWith(QLatin1String("xls")));
    EXPECT_TRUE(x.endsWith(QLatin1String(".xlsx")));
}

// The program's temporary files (grid exports, merged letters) hold member data: they go
// into a folder of the program's, readable by the user alone, and what an ended run left
// there goes at the next start, while a running one keeps its own.
TEST(RutinasFicheros, LaCarpetaTemporalEsDelUsuarioSoloYSeLimpiaAlArrancar)
{
    prueba::CarpetaTemporal c;
    const QString sistema = c.ruta() + QStringLiteral("/tmp.sistema");
    ASSERT_TRUE(QDir().mkpath(sistema));
    CarpetaTemporalDelSistema tmp(sistema);
    const QString usuario = sistema + QStringLiteral("/zorbelink-") + QString::number(::getuid());
    // What two earlier runs left: one that has ended, one still running (this test's parent).
    QProcess hijo;
    hijo.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("echo $$")});
    ASSERT_TRUE(hijo.waitForFinished());
    const QString acabada = usuario + QLatin1Char('/') + QString::fromLatin1(hijo.readAllStandardOutput()).trimmed();
    const QString viva = usuario + QLatin1Char('/') + QString::number(::getppid());
    for (const QString &d : {acabada, viva}) {
        ASSERT_TRUE(QDir().mkpath(d));
        QFile f(d + QStringLiteral("/xls1A2B3.xlsx"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("socios");
    }

    const QString propia = DameCarpetaTemporal();
    ASSERT_FALSE(propia.isEmpty());
    EXPECT_TRUE(propia.startsWith(usuario + QLatin1Char('/'))) << propia.toStdString();
    for (const QString &d : {usuario, QString(propia).chopped(1)}) {
        struct stat st;
        ASSERT_EQ(::stat(QFile::encodeName(d).constData(), &st), 0) << d.toStdString();
        EXPECT_EQ(st.st_mode & 0777, 0700u) << d.toStdString();
        EXPECT_EQ(st.st_uid, ::getuid());
    }
    const QString fichero = DameFicheroTemporal(QStringLiteral("xlsx"));
    EXPECT_TRUE(fichero.startsWith(propia)) << fichero.toStdString();
    EXPECT_FALSE(QFileInfo::exists(acabada)) << "left by a run that has ended";
    EXPECT_TRUE(QFileInfo::exists(viva + QStringLiteral("/xls1A2B3.xlsx"))) << "a running program keeps its files";

    // A folder of the user's left open to others is closed again.
    ASSERT_EQ(::chmod(QFile::encodeName(usuario).constData(), 0755), 0);
    EXPECT_FALSE(DameCarpetaTemporal().isEmpty());
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(usuario).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// The predictable name in the shared temporary folder can be taken first by another local
// user (here a link to a folder of theirs): the program's folder then goes under the user's
// runtime folder when there is one, or into a new folder of a random name, never through
// the link.
TEST(RutinasFicheros, LaCarpetaTemporalVaALaDeEjecucionDelUsuarioOAUnNombreAlAzarSiOtroTomaElSuyo)
{
    prueba::CarpetaTemporal c;
    const QString sistema = c.ruta() + QStringLiteral("/tmp.sistema");
    const QString ajena = c.ruta() + QStringLiteral("/de.otro");
    const QString ejecucion = c.ruta() + QStringLiteral("/run.usuario");
    for (const QString &d : {sistema, ajena, ejecucion})
        ASSERT_TRUE(QDir().mkpath(d));
    ASSERT_EQ(::chmod(QFile::encodeName(ejecucion).constData(), 0700), 0);
    const QString predecible = sistema + QStringLiteral("/zorbelink-") + QString::number(::getuid());
    ASSERT_TRUE(QFile::link(ajena, predecible));

    {
        CarpetaTemporalDelSistema tmp(sistema, ejecucion);
        const QString propia = DameCarpetaTemporal();
        EXPECT_TRUE(propia.startsWith(ejecucion + QStringLiteral("/zorbelink/"))) << propia.toStdString();
        EXPECT_EQ(Permisos(ejecucion + QStringLiteral("/zorbelink")), 0700u);
    }
    {
        CarpetaTemporalDelSistema tmp(sistema);
        const QString propia = DameCarpetaTemporal();
        ASSERT_FALSE(propia.isEmpty()) << TextoSinFicheroTemporal().toStdString();
        EXPECT_TRUE(propia.startsWith(predecible + QLatin1Char('-'))) << propia.toStdString();
        EXPECT_EQ(Permisos(QFileInfo(QString(propia).chopped(1)).path()), 0700u);
        EXPECT_EQ(DameCarpetaTemporal(), propia) << "the same folder for the whole run";
        const QString fichero = DameFicheroTemporal(QStringLiteral("xlsx"));
        EXPECT_TRUE(fichero.startsWith(propia)) << fichero.toStdString();
        EXPECT_TRUE(QDir(ajena).isEmpty()) << "nothing went through the other user's link";
    }
}

TEST(RutinasFicheros, SinCarpetaTemporalNoHayNombre)
{
    CarpetaTemporalDelSistema tmp(QStringLiteral("/no/existe/esta/carpeta"));
    EXPECT_EQ(DameCarpetaTemporal(), QString());
    EXPECT_EQ(TextoSinFicheroTemporal(), QStringLiteral("No se ha podido crear un fichero temporal: el sistema no tiene carpeta temporal"));
    EXPECT_EQ(DameFicheroTemporal(QStringLiteral("doc")), QString());
}

TEST(RutinasFicheros, NombreDelOrdenador)
{
    const QString n = DameNombreOrdenador();
    EXPECT_FALSE(n.isEmpty());
    EXPECT_LE(n.size(), 80);
}

namespace {

// Handing a merged letter to the desktop's word processor shows the wait window while the
// hand-off lasts, and takes it away afterwards, whether a program took the file or not.
TEST(RutinasFicheros, AlEntregarUnFicheroAlEscritorioSeVeLaVentanaDeEspera)
{
    for (const bool hayPrograma : {true, false}) {
        prueba::CarpetaTemporal c;
        const QString carta = escribe(c, QStringLiteral("carta.docx"), "PK");
        prueba::Guion guion;
        if (!hayPrograma) {
            guion.sinProgramaDeEscritorio();
            guion.esperaQueContenga(QStringLiteral("No se ha podido abrir el documento. El fichero se ha guardado en"));
        }
        EXPECT_EQ(AbreFicheroGenerado(carta, QStringLiteral("No se ha podido abrir el documento")), hayPrograma);
        EXPECT_EQ(guion.abiertos(), QStringList{carta});
        ASSERT_FALSE(guion.esperas().isEmpty());
        EXPECT_EQ(guion.esperas().first().line1, QStringLiteral("Abriendo carta.docx ..."));
        for (QWidget *w : QApplication::topLevelWidgets())
            EXPECT_FALSE(w->isVisible() && w->inherits("TfrmProgreso")) << "la ventana de espera sigue abierta";
    }
}

}  // namespace
