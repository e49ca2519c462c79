/*
 * Checks the test-database helper. Each instance gets its own data and report files, and the
 * sample set holds a company row. The creation script also works with blanks and apostrophes in
 * both its own path and the target folder. The checks run the database's command-line client
 * through a shell.
 */
#include "support/BasesDePrueba.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

TEST(BasesDePrueba, CadaPruebaTieneSuCopia)
{
    // Two instances side by side must not share a data file.
    prueba::BasesDePrueba a, b;
    EXPECT_NE(a.ficheroDatos(), b.ficheroDatos());
    EXPECT_TRUE(QFileInfo::exists(a.ficheroDatos()));
    EXPECT_TRUE(QFileInfo::exists(a.ficheroInformes()));
}

TEST(BasesDePrueba, LaMuestraTraeLaEmpresa)
{
    // true asks for the sample data, whose EMPRESA table the count below reads.
    prueba::BasesDePrueba b(true);
    QString salida;
    const QString guion = prueba::CarpetaTemporal().ruta();
    ASSERT_EQ(prueba::ejecuta(QStringLiteral("sh"), {QStringLiteral("-c"),
        QStringLiteral("echo 'select count(*) from empresa;' | isql-fb -q '%1'").arg(b.ficheroDatos())}, &salida), 0) << salida.toStdString();
    // The count appears somewhere in the client's output.
    EXPECT_TRUE(salida.contains(QLatin1Char('1'))) << salida.toStdString();
}

// The creation script wherever it and the data folder lie: a blank or a quote in either path
// must not break it (a cut run used to leave an empty database that later runs kept).
TEST(BasesDePrueba, ElGuionAdmiteBlancosYComillasEnLasRutas)
{
    const prueba::CarpetaTemporal t;
    const QString raiz = t.ruta() + QStringLiteral("/mis bases d'ejemplo");
    const QString guion = raiz + QStringLiteral("/database/crea_bases.sh");
    // Small schemas of one table each stand for the real ones.
    for (const char *carpeta : {"datos", "informes"})
        QDir().mkpath(raiz + QStringLiteral("/database/") + QLatin1String(carpeta));
    // ASOC_DIR_FUENTES names the source tree, from which the real script and permissions file are
    // copied beside the small schemas.
    ASSERT_TRUE(QFile::copy(QStringLiteral(ASOC_DIR_FUENTES "/database/crea_bases.sh"), guion));
    ASSERT_TRUE(QFile::copy(QStringLiteral(ASOC_DIR_FUENTES "/database/permisos.sql"),
                            raiz + QStringLiteral("/database/permisos.sql")));
    const auto escribe = [&](const char *fichero, const char *texto) {
        QFile f(raiz + QStringLiteral("/database/") + QLatin1String(fichero));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(texto);
    };
    escribe("datos/00_a.sql", "CREATE TABLE TABLA_UNO (ID INTEGER);");
    escribe("datos/10_b.sql", "CREATE TABLE TABLA_DOS (ID INTEGER);");
    escribe("informes/00_c.sql", "CREATE TABLE TABLA_TRES (ID INTEGER);");

    const QString ubicacion = raiz + QStringLiteral("/datos de O'Neil");
    QString salida;
    const QStringList entorno{QStringLiteral("CREA_BASES_ASINCRONO=1")};
    // env passes the variable to sh, and the location goes as one argument with its blank and
    // apostrophe.
    ASSERT_EQ(prueba::ejecuta(QStringLiteral("env"), entorno + QStringList{QStringLiteral("sh"), guion, ubicacion}, &salida), 0)
        << salida.toStdString();
    // The script must create DATOS/DataSP78.IB and DATOS/LISTADOSA.IB under the location; the
    // first must hold the tables of both numbered data schemas.
    const QString datos = ubicacion + QStringLiteral("/DATOS/DataSP78.IB");
    // $0 receives datos as a separate argument, so the shell quotes the path rather than it being
    // pasted into the command text.
    ASSERT_EQ(prueba::ejecuta(QStringLiteral("sh"), {QStringLiteral("-c"),
        QStringLiteral("echo 'show tables;' | isql-fb -q \"$0\""),
        datos}, &salida), 0) << salida.toStdString();
    EXPECT_TRUE(salida.contains(QStringLiteral("TABLA_UNO")) && salida.contains(QStringLiteral("TABLA_DOS")))
        << salida.toStdString();
    EXPECT_TRUE(QFileInfo::exists(ubicacion + QStringLiteral("/DATOS/LISTADOSA.IB")));
}
