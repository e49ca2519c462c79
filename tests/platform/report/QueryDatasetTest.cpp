// A window's queries as report datasets: a master and a detail that follows it, read from
// a real database; the master ends on the row it was on.
#include "LeeFicheros.h"
#include "support/ConexionPrueba.h"

#include "platform/db/Query.h"
#include "platform/report/QueryDataset.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportError.h"

#include <gtest/gtest.h>

using namespace report;

TEST(QueryDataset, MaestroYDetalleDesdeLaBase)
{
    prueba::ConexionPrueba c;
    for (int i = 1; i <= 3; ++i)
        c.ejecuta(QStringLiteral("INSERT INTO COMUN_IVA (CODIGO, DESCRIPCION) VALUES (%1, 'TIPO %1')").arg(i));
    db::Query maestro(&c.datos(), &c.transaccion());
    maestro.setSql(QStringLiteral("SELECT CODIGO, DESCRIPCION AS NOMBRE FROM COMUN_IVA ORDER BY CODIGO"));
    maestro.open();
    db::Query detalle(&c.datos(), &c.transaccion());
    detalle.setSql(QStringLiteral("SELECT 'DETALLE DE ' || DESCRIPCION AS TEXTO FROM COMUN_IVA WHERE CODIGO = :CODIGO"));
    detalle.setMasterSource(&maestro);
    detalle.open();
    maestro.setRecNo(1);
    int avisos = 0;
    maestro.scrolled.add([&](db::Query &) { ++avisos; });

    QueryDataset dsMaestro(&maestro), dsDetalle(&detalle);
    auto r1 = registerDataset(QStringLiteral("fsDatos"), &dsMaestro);
    auto r2 = registerDataset(QStringLiteral("fsDetalle"), &dsDetalle);
    const ReportLayout l = ReportLayout::fromXml(R"(<report><data dataset="fsDatos">
        <band height="5"><text x="0" y="0" w="60" h="5">[fsDatos."CODIGO"] [fsDatos."NOMBRE"]</text></band>
        <detail dataset="fsDetalle"><band height="5"><text x="10" y="0" w="80" h="5">[fsDetalle."TEXTO"]</text></band></detail>
        </data></report>)", QStringLiteral("tipos"));
    const PreparedReport r = prepareReport(l, [](const QString &n) { return DatasetRegistry::global().find(n); });
    EXPECT_EQ(r.pageText(0), QStringLiteral("1 TIPO 1\nDETALLE DE TIPO 1\n2 TIPO 2\nDETALLE DE TIPO 2\n"
                                            "3 TIPO 3\nDETALLE DE TIPO 3"));
    EXPECT_EQ(maestro.recNo(), 1);
    EXPECT_EQ(avisos, 0);  // the grid over the query saw nothing of the walk

    // A name the query lacks is reported with the dataset's name.
    const ReportLayout mal = ReportLayout::fromXml(R"(<report><data dataset="fsDatos">
        <band height="5"><text x="0" y="0" w="60" h="5">[fsDatos."APELLIDOS"]</text></band></data></report>)", QStringLiteral("mal"));
    EXPECT_THROW(prepareReport(mal, [](const QString &n) { return DatasetRegistry::global().find(n); }), ReportError);
}
