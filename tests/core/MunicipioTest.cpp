// The file of municipalities: the picker's answer however the list closes, the search
// by a typed prefix, and the add/change dialog with its checks and the refusal of a
// municipality already kept.
#include "core/frmAltaMunicipio.h"
#include "core/frmMunicipio.h"

#include "core/frmMensajes.h"
#include "support/Guion.h"
#include "support/ModuloDatosPrueba.h"
#include "support/Ventana.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <functional>
#include <gtest/gtest.h>

using prueba::Guion;
using prueba::ModuloDatosPrueba;

namespace {

// Every test starts with three municipalities. The MADRID row is stored with padded province and
// country, yet the picker reads it back as MADRID, MADRID, ESPAÑA.
class MunicipioTest : public ::testing::Test {
protected:
    MunicipioTest()
    {
        // The doubled quote in 'L''ALFAS DEL PI' is SQL's way of writing one apostrophe.
        m.ejecuta("INSERT INTO MUNICIPIOS (DESMUNIINE, DESPROVINCIA, DESPAIS) VALUES ('ALCALA DE HENARES', 'MADRID', "
                  "'ESPAÑA')");
        m.ejecuta("INSERT INTO MUNICIPIOS (DESMUNIINE, DESPROVINCIA, DESPAIS) VALUES "
                  "('L''ALFAS DEL PI', 'ALICANTE', 'ESPAÑA')");
        m.ejecuta("INSERT INTO MUNICIPIOS (DESMUNIINE, DESPROVINCIA, DESPAIS) VALUES "
                  "('MADRID', 'MADRID  ', ' ESPAÑA ')");
    }
    prueba::Ventana<TfrmMunicipio> abre()
    {
        auto w = prueba::abre<TfrmMunicipio>();
        w->qryDatos.open();
        return w;
    }
    int municipios(const QString &condicion)
    {
        // The condition is appended as raw SQL text.
        return m.valor(QStringLiteral("SELECT COUNT(*) FROM MUNICIPIOS WHERE ") + condicion).toInt();
    }

    // m is declared before guion, so the database is built before the script and destroyed after
    // it.
    ModuloDatosPrueba m;
    Guion guion;
};

TEST_F(MunicipioTest, PickerGivesTheCurrentRowHoweverTheListCloses)
{
    struct Caso {
        const char *como;
        std::function<void(prueba::Ventana<TfrmMunicipio> &)> cierra;
        const char *provincia, *municipio, *pais;
    } casos[] = {
        {"title bar", [](auto &l) { l.cierra(); }, "MADRID", "ALCALA DE HENARES", "ESPAÑA"},
        {"Aceptar", [](auto &l) { l->qryDatos.last(); l.pulsa("bAceptar"); }, "MADRID", "MADRID", "ESPAÑA"},
        {"Enter in the search", [](auto &l) {
             // "L'" narrows the list to L'ALFAS DEL PI, and Enter in the search accepts that row.
             l.control("edBuscar").teclea("L'");
             l.control("edBuscar").tecla(Qt::Key_Return);
         }, "ALICANTE", "L'ALFAS DEL PI", "ESPAÑA"},
        {"double click", [](auto &l) {
             // Row 1 is the second by name, L'ALFAS DEL PI. The double click is emitted on the
             // current index.
             l.rejilla("cxGrid1").selecciona(1);
             emit l->cxGrid1->doubleClicked(l->cxGrid1->currentIndex());
         }, "ALICANTE", "L'ALFAS DEL PI", "ESPAÑA"},
    };
    for (Caso &c : casos) {
        // Each case installs its own handler before SeleccionaMunicipio opens the list modally.
        guion.alAbrir("frmMunicipio", [&](QDialog &d) {
            auto l = prueba::conduce<TfrmMunicipio>(d);
            EXPECT_EQ(l->windowTitle(), "Fichero de municipios");
            c.cierra(l);
            EXPECT_FALSE(l.abierta()) << c.como;
        });
        // The outputs start as "X", so the checks prove they were overwritten.
        QString provincia = "X", municipio = "X", pais = "X";
        SeleccionaMunicipio(provincia, municipio, pais);
        EXPECT_EQ(provincia, QString::fromUtf8(c.provincia)) << c.como;
        EXPECT_EQ(municipio, QString::fromUtf8(c.municipio)) << c.como;
        EXPECT_EQ(pais, QString::fromUtf8(c.pais)) << c.como;
    }

    // With the table empty, closing the list returns three empty strings instead of the "X"
    // inputs.
    m.ejecuta("DELETE FROM MUNICIPIOS");
    guion.alAbrir("frmMunicipio", [](QDialog &d) { prueba::conduce<TfrmMunicipio>(d).cierra(); });
    QString provincia = "X", municipio = "X", pais = "X";
    SeleccionaMunicipio(provincia, municipio, pais);
    EXPECT_TRUE(provincia.isEmpty() && municipio.isEmpty() && pais.isEmpty());
}

TEST_F(MunicipioTest, SearchListsTheNamesBeginningWithTheTypedText)
{
    auto w = abre();
    auto r = w.rejilla("cxGrid1");
    ASSERT_EQ(r.filas(), 3);
    EXPECT_EQ(r.celda(0, 1), "ALCALA DE HENARES");  // ordered by name at first
    struct Caso {
        const char *texto;
        int filas;
    } casos[] = {{"ma", 1}, {"l'al", 1}, {"' OR 1=1 --", 0}, {"alcala de henares x", 0}, {"  ", 3}, {"a", 1},
                 {"", 3}};
    for (const Caso &c : casos) {
        w.control("edBuscar").reemplaza(QString::fromUtf8(c.texto));
        EXPECT_EQ(r.filas(), c.filas) << c.texto;
    }
    // A text longer than the column finds nothing.
    {
        // Five copies of an 18-character name make 90 characters.
        w.control("edBuscar").reemplaza(QStringLiteral("ALCALA DE HENARES ").repeated(5));
        EXPECT_EQ(r.filas(), 0);
    }
    w.control("edBuscar").reemplaza(QStringLiteral("a"));
    EXPECT_EQ(w->edBuscar->text(), "A");  // typed in capitals
    // The query's controls stay enabled after searching.
    EXPECT_FALSE(w->qryDatos.controlsDisabled());
}

TEST_F(MunicipioTest, NewMunicipalityIsCheckedRefusedWhenKeptAndSaved)
{
    auto w = abre();
    guion.alAbrir("frmAltaMunicipio", [](QDialog &d) {
        auto a = prueba::conduce<TfrmAltaMunicipio>(d);
        EXPECT_TRUE(a->EsAlta);
        // The dialog opens with the focus on the country field.
        EXPECT_EQ(QApplication::focusWidget(), a.campo("DESPAIS").widget());
        const struct {
            const char *campo, *texto;
        } pasos[] = {{"DESPAIS", "españa"}, {"DESPROVINCIA", "madrid"}, {"DESMUNIINE", "alcala de henares "}};
        for (const auto &p : pasos) {
            // Each Aceptar with a blank field raises that field's error and moves the focus to it.
            // The order country, province, municipality matches the scripted errors below.
            a.pulsa("bAceptar");  // this field is the first blank one
            EXPECT_EQ(QApplication::focusWidget(), a.campo(p.campo).widget()) << p.campo;
            a.campo(p.campo).teclea(QString::fromUtf8(p.texto));
        }
        // Lower case plus a trailing space still matches ALCALA DE HENARES, MADRID, ESPAÑA, and
        // this press draws the "El municipio ya existe" error.
        a.pulsa("bAceptar");  // kept already (the database compares trimmed, any case)
        EXPECT_TRUE(a.abierta());
        a.campo("DESMUNIINE").reemplaza("getafe");
        a.pulsa("bAceptar");
        EXPECT_FALSE(a.abierta());
    });
    // The four error messages are scripted before bAlta opens the dialog, and each is answered
    // with Ok.
    guion.espera("Debe indicar el pais", mtError, mbOK, mrOk);
    guion.espera("Debe indicar la provincia", mtError, mbOK, mrOk);
    guion.espera("Debe indicar el municipio", mtError, mbOK, mrOk);
    guion.espera("El municipio ya existe", mtError, mbOK, mrOk);
    w.pulsa("bAlta");
    // The new row is stored in capitals with a non-null ID. The list ends on it with no updates
    // pending.
    EXPECT_EQ(municipios("DESMUNIINE = 'GETAFE' AND DESPROVINCIA = 'MADRID' AND DESPAIS = 'ESPAÑA'"), 1);
    EXPECT_EQ(municipios("ID IS NULL"), 0);
    EXPECT_FALSE(w->qryDatos.updatesPending());
    EXPECT_EQ(w->qryDatos.fieldByName("DESMUNIINE").asString(), "GETAFE");  // the list stands on it
    EXPECT_GT(w->qryDatos.fieldByName("ID").asInteger(), 0);
}

TEST_F(MunicipioTest, ChangingNeverAsksWhetherItIsKeptAndCerrarDropsANewRow)
{
    auto w = abre();
    // MADRID, MADRID changed into the province of ALCALA DE HENARES: no one asks the
    // database whether such a municipality exists.
    w->qryDatos.last();
    guion.alAbrir("frmAltaMunicipio", [](QDialog &d) {
        auto a = prueba::conduce<TfrmAltaMunicipio>(d);
        EXPECT_FALSE(a->EsAlta);
        a.campo("DESMUNIINE").reemplaza("ALCALA DE HENARES");
        a.pulsa("bAceptar");
    });
    w.pulsa("bModifica");
    // Two rows now carry ALCALA DE HENARES, because a change is stored without any duplicate
    // check.
    EXPECT_EQ(municipios("DESMUNIINE = 'ALCALA DE HENARES'"), 2);

    guion.alAbrir("frmAltaMunicipio", [](QDialog &d) {
        auto a = prueba::conduce<TfrmAltaMunicipio>(d);
        a.campo("DESMUNIINE").teclea("PINTO");
        a.pulsa("bCerrar");
    });
    w.pulsa("bAlta");
    // Cerrar after typing PINTO drops the new row. The list keeps 3 rows and nothing is stored.
    EXPECT_EQ(w->qryDatos.recordCount(), 3);
    EXPECT_EQ(municipios("DESMUNIINE = 'PINTO'"), 0);
}

}  // namespace
