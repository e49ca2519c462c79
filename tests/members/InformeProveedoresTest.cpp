// The printed suppliers file: every column shows what the clerk typed, whole, on the
// landscape page (no text clipped to its box).
#include "core/Ajustes.h"
#include "core/Tdm.h"
#include "members/FichaContacto.h"
#include "platform/db/Query.h"
#include "platform/report/PreparedReport.h"
#include "support/Guion.h"
#include "support/ModuloDatosPrueba.h"

#include <gtest/gtest.h>

namespace {

struct CasoProveedor {
    const char *nombre;
    const char *campo;  // a column of PROVEEDORES
    const char *valor;  // as typed, up to the column's length
};

class InformeProveedores : public ::testing::TestWithParam<CasoProveedor> {};

TEST_P(InformeProveedores, LaColumnaMuestraElDatoEntero)
{
    const CasoProveedor &c = GetParam();
    const QString rutaAnterior = RutaDatos;
    RutaDatos = QStringLiteral(ASOC_DIR_FUENTES "/data");
    prueba::ModuloDatosPrueba m(true);
    prueba::Guion guion;
    m.ejecuta(QStringLiteral("UPDATE PROVEEDORES SET %1 = '%2' WHERE CODIGO = (SELECT MIN(CODIGO) FROM PROVEEDORES)")
                  .arg(QLatin1String(c.campo), QString::fromUtf8(c.valor)));
    db::Query q(&dm->datos, &dm->transacion);
    q.setSql(QStringLiteral("SELECT * FROM PROVEEDORES"));
    q.open();
    const report::PreparedReport informe = guion.previo([&] { ImprimeFicha(q, QStringLiteral("aso_proveedores")); });
    RutaDatos = rutaAnterior;
    // The value's text on the page, and whether it had to be clipped to its box.
    int vistos = 0;
    for (const report::Page &p : informe.pages)
        for (const report::PageItem &i : p.items)
            if (i.kind == report::PageItem::Text && i.text == QString::fromUtf8(c.valor)) {
                ++vistos;
                EXPECT_FALSE(i.overflows) << i.rect.width() << " mm for «" << c.valor << "»";
            }
    EXPECT_EQ(vistos, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Columnas, InformeProveedores,
    ::testing::Values(CasoProveedor{"UnCorreoDeTreintaYCincoLetras", "EMAIL", "administracion.general@limpiezas.es"},
                      CasoProveedor{"UnCorreoCorriente", "EMAIL", "info@graficas-sur.example"},
                      CasoProveedor{"UnaEmpresaDeNombreLargo", "EMPRESA", "SERVICIOS INTEGRALES GUADALQUIVIR S.L."},
                      CasoProveedor{"UnMovilConEspacios", "MOVIL", "655 11 12 22"}),
    [](const ::testing::TestParamInfo<CasoProveedor> &i) { return std::string(i.param.nombre); });

}  // namespace
