// The VAT types window: a new row's code comes from the database's next-key procedure;
// the percentage cell takes only what a number is written with.
#include "core/frmTipoIva.h"

#include "core/frmMensajes.h"
#include "support/Guion.h"
#include "support/ModuloDatosPrueba.h"
#include "support/Ventana.h"

#include <gtest/gtest.h>

namespace {

TEST(TipoIvaTest, NewRowTakesItsCodeFromCodIvaAndTypesItsDescription)
{
    prueba::ModuloDatosPrueba m;
    prueba::Guion guion;
    m.ejecuta("INSERT INTO COMUN_IVA (CODIGO, DESCRIPCION, PORCENTAJE) VALUES (90, 'GENERAL', 21)");
    // GEN_ID with an increment of zero reads the generator's current value without moving it, so
    // one more than that is the key the window's insert should draw.
    const int siguiente = m.valor("SELECT GEN_ID(GEN_IVA, 0) + 1 FROM RDB$DATABASE").toInt();
    auto w = prueba::abre<TfrmTipoIva>();
    w->qryDatos.open();
    EXPECT_EQ(w->windowTitle(), "Tipo de I.V.A.");
    auto r = w.rejilla("cxGrid1");
    // The stored 21 comes back formatted with a decimal comma and two decimals.
    EXPECT_EQ(r.celda(0, 2), "21,00");

    w.pulsa("btnInsert");
    // The new row's code was filled in at insert time, before anything was posted.
    EXPECT_EQ(w->qryDatos.fieldByName("CODIGO").asInteger(), siguiente);
    EXPECT_TRUE(w->cxGrid1->hasFocus());
    EXPECT_EQ(w->cxGrid1->currentIndex().column(), 1);  // the description
    // The grid's current row follows the dataset's record, so writing at recNo() edits the
    // inserted row.
    EXPECT_EQ(w->cxGrid1->currentIndex().row(), w->qryDatos.recNo());
    r.escribe(w->qryDatos.recNo(), 1, "reducido");
    r.escribe(w->qryDatos.recNo(), 2, "10");
    guion.espera(QString::fromUtf8(kGrabarCambios), mrYes);
    w.pulsa("btnpost");
    EXPECT_EQ(m.valor(QStringLiteral("SELECT DESCRIPCION || '|' || CAST(PORCENTAJE AS INTEGER) FROM COMUN_IVA "
                                     "WHERE CODIGO = %1").arg(siguiente))
                  .toString(),
              "reducido|10");
}

TEST(TipoIvaTest, APercentageThatIsNoneIsRefusedNamingTheColumnAndAValidOneIsStored)
{
    prueba::ModuloDatosPrueba m;
    prueba::Guion guion;
    m.ejecuta("INSERT INTO COMUN_IVA (CODIGO, DESCRIPCION, PORCENTAJE) VALUES (90, 'GENERAL', 21)");
    auto w = prueba::abre<TfrmTipoIva>();
    w->qryDatos.open();
    auto r = w.rejilla("cxGrid1");
    struct Caso {
        const char *tecleado, *mensaje;
    };
    // The messages show that a dot is read as a thousands separator: "1.250" becomes 1250 and
    // falls outside 0 to 100. "21.5" does not group in threes and is not a number. "-4" is below
    // the range.
    const Caso rechazos[] = {
        {"1.250", "«1.250» no está entre 0 y 100 en «Porcentaje»"},
        {"21.5", "«21.5» no es un número válido en «Porcentaje»"},
        {"-4", "«-4» no está entre 0 y 100 en «Porcentaje»"},
    };
    for (const Caso &c : rechazos) {
        SCOPED_TRACE(c.tecleado);
        guion.esperaError(QString::fromUtf8(c.mensaje));
        r.escribe(0, 2, QString::fromUtf8(c.tecleado));
        // No expected box is left waiting, so each refusal opened exactly its own error, and the
        // field kept 21.
        EXPECT_EQ(guion.pendientes(), 0);
        EXPECT_EQ(w->qryDatos.fieldByName("PORCENTAJE").asDouble(), 21.0);
    }
    r.escribe(0, 2, "21,5");
    guion.espera(QString::fromUtf8(kGrabarCambios), mrYes);
    w.pulsa("btnpost");
    // Reading from another connection shows that 21,5 was committed, not just posted.
    EXPECT_EQ(m.valorDeOtroPuesto("SELECT PORCENTAJE FROM COMUN_IVA WHERE CODIGO = 90").toDouble(), 21.5);
}

TEST(TipoIvaTest, LettersTypedInThePercentageAreRefusedAsTheyAreTyped)
{
    prueba::ModuloDatosPrueba m;
    prueba::Guion guion;  // no error box may open
    m.ejecuta("INSERT INTO COMUN_IVA (CODIGO, DESCRIPCION, PORCENTAJE) VALUES (90, 'GENERAL', 21)");
    auto w = prueba::abre<TfrmTipoIva>();
    w->qryDatos.open();
    auto r = w.rejilla("cxGrid1");
    r.escribe(0, 2, "1o,5%");
    // As "1o,5%" is typed, the letter and the percent sign are dropped, leaving "1,5", which is
    // displayed as "1,50".
    EXPECT_EQ(r.celda(0, 2), "1,50");
    guion.espera(QString::fromUtf8(kGrabarCambios), mrYes);
    w.pulsa("btnpost");
    EXPECT_EQ(m.valor("SELECT PORCENTAJE FROM COMUN_IVA WHERE CODIGO = 90").toDouble(), 1.5);
}

}  // namespace
