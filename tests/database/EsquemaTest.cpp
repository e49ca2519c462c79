// The databases the scripts build, compared with the committed dump of their objects and
// sample rows (scripts/compara_esquema.sh writes it anew with --escribe): moving a
// definition between the scripts must not change what they build.
#include "support/BasesDePrueba.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

QString lee(const QString &fichero)
{
    QFile f(fichero);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

TEST(Esquema, TheScriptsBuildTheObjectsAndSampleRowsOfTheCommittedDump)
{
    const prueba::BasesDePrueba bases(true);
    const QString guion = QStringLiteral(ASOC_DIR_FUENTES "/scripts/compara_esquema.sh");
    const QString esperado = QStringLiteral(ASOC_DIR_FUENTES "/tests/database/esquema_esperado.txt");
    const prueba::CarpetaTemporal t;
    const QString volcado = t.fichero(QStringLiteral("volcado.txt"));
    QString salida;
    ASSERT_EQ(prueba::ejecuta(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("sh \"$0\" --vuelca \"$1\" > \"$2\""),
                                                     guion, bases.ubicacion(), volcado}, &salida), 0)
        << salida.toStdString();
    const QString hecho = lee(volcado);
    ASSERT_FALSE(hecho.isEmpty());
    if (hecho != lee(esperado)) {
        prueba::ejecuta(QStringLiteral("diff"), {QStringLiteral("-u"), esperado, volcado}, &salida);
        FAIL() << "the built databases differ from " << esperado.toStdString()
               << " (a schema change that is meant writes it anew: scripts/compara_esquema.sh --escribe):\n"
               << salida.left(20000).toStdString();
    }
}

}  // namespace
