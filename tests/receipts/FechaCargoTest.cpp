// Re-dating a remittance and the remittance locator.
#include "receipts/frmBuscaRemesa.h"
#include "receipts/frmModificaFechas.h"

#include <QDialog>
#include <QLineEdit>

#include "FixturaRemesas.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Formats.h"
#include "support/Ventana.h"

namespace {

const char *const kGrabarDatos = "¿Está seguro de grabar los datos?";

class FechaCargoTest : public FixturaRemesas {
protected:
    // The dialog answered with this date typed over the one it shows.
    void Redata(const QString &fecha)
    {
        guion.alAbrir("frmModificaFechas", [fecha](QDialog &d) {
            auto w = prueba::conduce<TfrmModificaFechas>(d);
            EXPECT_EQ(w->edFechaCargo->text(), "10/03/2025");
            w.control("edFechaCargo").reemplaza(fecha);
            w.pulsa("bAceptar");
            if (w.abierta())
                w.pulsa("bCancelar");
        });
    }
    int fechasEn(int remesa, const char *fecha)
    {
        return entero(QStringLiteral("SELECT COUNT(*) FROM VOLUNTA WHERE CODREMESAS = %1 AND FECHACARGO = '%2'")
                          .arg(remesa)
                          .arg(QLatin1String(fecha)));
    }
};

TEST_F(FechaCargoTest, TheRemittanceAndEveryReceiptMoveTogetherAndStay)
{
    const int remesa = remesaDe({101, 102, 103});
    ejecuta("UPDATE VOLUNTA SET FECHABAJA = '01.04.2025' WHERE CODCLIENTE = 103");  // cancelled ones move too
    Redata("20/4/2025");
    guion.espera(QString::fromUtf8(kGrabarDatos), mrYes);
    guion.espera("El proceso ha finalizado correctamente", mtInformation, mbOK, mrOk);
    EXPECT_TRUE(ModificaFechaCargo(remesa, QDate(2025, 3, 10)));
    EXPECT_EQ(texto(QStringLiteral("SELECT FECHACARGO FROM REMESAS WHERE CODREMESAS = %1").arg(remesa)).left(10),
              "2025-04-20");
    EXPECT_EQ(fechasEn(remesa, "20.04.2025"), 3);
}

TEST_F(FechaCargoTest, AFailureInTheReceiptsUpdateChangesNeither)
{
    const int remesa = remesaDe({101, 102});
    ejecuta("CREATE EXCEPTION E_PRUEBA_FECHA 'fallo de prueba'");
    dm->transacion.commitRetaining();
    ejecuta("CREATE TRIGGER PRUEBA_FALLA_FECHA FOR VOLUNTA BEFORE UPDATE AS BEGIN "
            "IF (NEW.FECHACARGO IS DISTINCT FROM OLD.FECHACARGO) THEN EXCEPTION E_PRUEBA_FECHA; END");
    dm->transacion.commitRetaining();
    Redata("20/04/2025");
    guion.espera(QString::fromUtf8(kGrabarDatos), mrYes);
    guion.espera("El proceso no se ha podido realizar", mtError, mbOK, mrOk);
    EXPECT_FALSE(ModificaFechaCargo(remesa, QDate(2025, 3, 10)));
    dm->transacion.commitRetaining();
    EXPECT_EQ(texto(QStringLiteral("SELECT FECHACARGO FROM REMESAS WHERE CODREMESAS = %1").arg(remesa)).left(10),
              "2025-03-10");
    EXPECT_EQ(fechasEn(remesa, "10.03.2025"), 2);
}

TEST_F(FechaCargoTest, ATextThatIsNoDateIsRefusedAndNothingChanges)
{
    const int remesa = remesaDe({101});
    Redata("32/13/2025");
    guion.espera("Fecha invalida, pulsa escape para deshacer los cambios", mtError, mbOK, mrOk);
    guion.espera("Fecha de grabación inválida", mtError, mbOK, mrOk);
    EXPECT_FALSE(ModificaFechaCargo(remesa, QDate(2025, 3, 10)));
    EXPECT_EQ(fechasEn(remesa, "10.03.2025"), 1);
}

// A year of three digits is refused, a two-digit year and the "." or "-" a clerk writes
// are read as every date edit reads them; what is stored is read by another workstation.
TEST_F(FechaCargoTest, EveryTypedDateIsReadAsTheDateEditsReadItOrRefused)
{
    struct Caso {
        const char *tecleado;
        QDate guardada;  // invalid: refused, the remittance keeps 10/03/2025
    };
    bool ok = false;
    const Caso casos[] = {
        {"01/01/202", QDate()},
        {"31/02/2026", QDate()},
        {"05/13/2026", QDate()},
        {"15/05/65", ui::parseDate(QStringLiteral("15/05/65"), &ok)},
        {"17.12.2026", QDate(2026, 12, 17)},
        {"17-12-2026", QDate(2026, 12, 17)},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.tecleado);
        const int remesa = remesaDe({101});
        Redata(QLatin1String(c.tecleado));
        if (c.guardada.isValid()) {
            guion.espera(QString::fromUtf8(kGrabarDatos), mrYes);
            guion.espera("El proceso ha finalizado correctamente", mtInformation, mbOK, mrOk);
        } else {
            guion.espera("Fecha invalida, pulsa escape para deshacer los cambios", mtError, mbOK, mrOk);
            guion.espera(QString::fromUtf8("Fecha de grabación inválida"), mtError, mbOK, mrOk);
        }
        EXPECT_EQ(ModificaFechaCargo(remesa, QDate(2025, 3, 10)), c.guardada.isValid());
        const QDate esperada = c.guardada.isValid() ? c.guardada : QDate(2025, 3, 10);
        const QString cuenta = QStringLiteral("SELECT COUNT(*) FROM VOLUNTA WHERE CODREMESAS = %1 AND FECHACARGO = '%2'")
                                   .arg(remesa)
                                   .arg(esperada.toString(QStringLiteral("dd.MM.yyyy")));
        EXPECT_EQ(m.valorDeOtroPuesto(cuenta).toInt(), 1);
        EXPECT_EQ(m.valorDeOtroPuesto(QStringLiteral("SELECT COUNT(*) FROM REMESAS WHERE CODREMESAS = %1 AND "
                                                     "FECHACARGO = '%2'")
                                          .arg(remesa)
                                          .arg(esperada.toString(QStringLiteral("dd.MM.yyyy"))))
                      .toInt(),
                  1);
        EXPECT_EQ(guion.pendientes(), 0);
    }
}

TEST_F(FechaCargoTest, TheLocatorOffersTheRemittancesWithReceiptsOfTheAssociation)
{
    remesaDe({101});
    ejecuta("INSERT INTO REMESAS (CODREMESAS, TEXTOREMESA, CODCOMUNIDAD) VALUES (900, 'SIN RECIBOS', 1)");
    const int segunda = remesaDe({102});
    ejecuta("UPDATE REMESAS SET TEXTOREMESA = 'ABRIL' WHERE CODREMESAS = " + QByteArray::number(segunda));
    guion.alAbrir("frmBuscaRemesa", [](QDialog &d) {
        auto w = prueba::conduce<TfrmBuscaRemesa>(d);
        EXPECT_EQ(w->windowTitle(), "Selección de Remesas");
        auto g = w.rejilla("cxGrid1DBTableView1");
        ASSERT_EQ(g.filas(), 2);
        EXPECT_EQ(g.celda(0, 0), "ABRIL");
        g.selecciona(0);
        w.pulsa("FlatButton1");
    });
    QString campo = QStringLiteral("CODREMESAS");
    bool acepta = false;
    TfrmBuscaRemesa::DameCampo2(campo, 1, acepta);
    EXPECT_TRUE(acepta);
    EXPECT_EQ(campo.toInt(), segunda);

    guion.alAbrir("frmBuscaRemesa", [](QDialog &d) { prueba::conduce<TfrmBuscaRemesa>(d).pulsa("FlatButton2"); });
    campo = QStringLiteral("CODREMESAS");
    TfrmBuscaRemesa::DameCampo2(campo, 1, acepta);
    EXPECT_FALSE(acepta);
    EXPECT_EQ(campo, "CODREMESAS");
}

}  // namespace
