#include "support/BasesDePrueba.h"

#include <QFileInfo>
#include <gtest/gtest.h>

TEST(BasesDePrueba, CadaPruebaTieneSuCopia)
{
    prueba::BasesDePrueba a, b;
    EXPECT_NE(a.ficheroDatos(), b.ficheroDatos());
    EXPECT_TRUE(QFileInfo::exists(a.ficheroDatos()));
    EXPECT_TRUE(QFileInfo::exists(a.ficheroInformes()));
}

TEST(BasesDePrueba, LaMuestraTraeLaEmpresa)
{
    prueba::BasesDePrueba b(true);
    QString salida;
    const QString guion = prueba::CarpetaTemporal().ruta();
    ASSERT_EQ(prueba::ejecuta(QStringLiteral("sh"), {QStringLiteral("-c"),
        QStringLiteral("echo 'select count(*) from empresa;' | isql-fb -q '%1'").arg(b.ficheroDatos())}, &salida), 0) << salida.toStdString();
    EXPECT_TRUE(salida.contains(QLatin1Char('1'))) << salida.toStdString();
}
