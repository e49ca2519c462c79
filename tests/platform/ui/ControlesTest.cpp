// The data-aware controls against a real query: they follow the dataset, a person's first
// change starts the edit, what is typed reaches the field.
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Formats.h"
#include "support/ConexionPrueba.h"
#include "support/FichasPrueba.h"
#include "support/ListaFichas.h"
#include "support/Guion.h"
#include "support/Ventana.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

using db::DatasetState;

// bd, con, qryDatos and dsDatos are not declared here, so they come from the ListaFichas base.
// ediciones counts how many edits or inserts the dataset started.
class Controles : public ::testing::Test, protected prueba::ListaFichas {
protected:
    Controles()
    {
        bd.ficha(1, "Ana", 10.5, "S");
        bd.ficha(2, "Luis", 1234.5, "N");
        // Row 1 gets a date and TIPO 2, while row 2 keeps both NULL. This lets the tests see a
        // filled and an empty date and lookup.
        bd.ejecuta("UPDATE PRUEBA_FICHAS SET FECHA = '2024-02-01', TIPO = 2 WHERE CODIGO = 1");
        qryDatos.setSql(prueba::kFichasSelect);
        // The lookup list is two fixed rows built from RDB$DATABASE, Firebird's one-row system
        // table: key 1 is "Socio" and key 2 is "Proveedor".
        qryTipos.setSql("SELECT 1 AS CLAVE, 'Socio' AS TEXTO FROM RDB$DATABASE UNION ALL "
                        "SELECT 2, 'Proveedor' FROM RDB$DATABASE");
        // Both hooks add to ediciones, so a test can check that one person's change started
        // exactly one edit or insert.
        qryDatos.beforeEdit.add([this](db::Query &) { ediciones++; });
        qryDatos.beforeInsert.add([this](db::Query &) { ediciones++; });
    }

    // Builds the controls in a shown window and opens the queries.
    prueba::Ventana<QWidget> ventana(bool abrir = true)
    {
        auto *w = new QWidget;
        w->setObjectName("frmControles");
        auto *l = new QVBoxLayout(w);
        l->addWidget(edNombre = new ui::DbEdit(&dsDatos, "NOMBRE"));
        l->addWidget(new ui::DbMemo(&dsDatos, "NOTAS"));
        l->addWidget(new ui::DbDateEdit(&dsDatos, "FECHA"));
        l->addWidget(edImporte = new ui::DbNumberEdit(&dsDatos, "IMPORTE"));
        l->addWidget(new ui::DbCheckBox(&dsDatos, "ACTIVO", "Activo"));
        l->addWidget(cbTipo = new ui::DbLookupCombo(&dsDatos, "TIPO", &dsTipos, "CLAVE", "TEXTO"));
        l->addWidget(imFoto = new ui::DbImage(&dsDatos, "FOTO"));
        // The window is shown before the queries open, so the controls must pick up the values as
        // the dataset opens. abrir false leaves both queries closed.
        prueba::muestraActiva(w);
        if (abrir) {
            qryTipos.open();
            qryDatos.open();
        }
        return prueba::Ventana<QWidget>(w, true);
    }

    // Encodes a 4×4 red image as PNG in memory. The test calls it twice and compares the results
    // byte for byte.
    static QByteArray png()
    {
        QImage i(4, 4, QImage::Format_RGB32);
        i.fill(Qt::red);
        QByteArray b;
        QBuffer buf(&b);
        buf.open(QIODevice::WriteOnly);
        i.save(&buf, "PNG");
        return b;
    }

    db::Query qryTipos{&con.datos()};
    ui::DataSource dsTipos{&qryTipos};
    ui::DbEdit *edNombre = nullptr;
    ui::DbNumberEdit *edImporte = nullptr;
    ui::DbLookupCombo *cbTipo = nullptr;
    ui::DbImage *imFoto = nullptr;
    // Tests reset it to 0 just before the action they measure.
    int ediciones = 0;
};

TEST_F(Controles, MuestranLaFilaActualYLaSiguen)
{
    auto w = ventana();
    EXPECT_EQ(w.campo("NOMBRE").texto(), "Ana");
    EXPECT_EQ(w.campo("FECHA").texto(), "01/02/2024");
    // Amounts show a comma decimal, point thousands and two decimals: 10.5 shows "10,50" and
    // 1234.5 shows "1.234,50".
    EXPECT_EQ(w.campo("IMPORTE").texto(), "10,50");
    EXPECT_EQ(w.campo("ACTIVO").texto(), "S");
    EXPECT_EQ(w.campo("TIPO").texto(), "Proveedor");
    qryDatos.next();
    EXPECT_EQ(w.campo("NOMBRE").texto(), "Luis");
    EXPECT_EQ(w.campo("IMPORTE").texto(), "1.234,50");
    // Row 2's NULL date and NULL type both show as empty text.
    EXPECT_EQ(w.campo("FECHA").texto(), "");
    EXPECT_EQ(w.campo("ACTIVO").texto(), "N");
    EXPECT_EQ(w.campo("TIPO").texto(), "");
    // A value set by code shows, and does not count as a person's change.
    qryDatos.edit();
    qryDatos.fieldByName("NOMBRE").setValue("Luisa");
    EXPECT_EQ(w.campo("NOMBRE").texto(), "Luisa");
    qryDatos.cancel();
    EXPECT_EQ(w.campo("NOMBRE").texto(), "Luis");
    qryDatos.close();
    EXPECT_EQ(w.campo("NOMBRE").texto(), "");
    EXPECT_EQ(edNombre->maxLength(), 20);  // the column's size
}

TEST_F(Controles, ElPrimerCambioDeUnaPersonaEmpiezaLaEdicionYLlegaAlCampo)
{
    struct Caso {
        const char *campo;
        std::function<void(prueba::Ventana<QWidget> &)> persona;
        QVariant esperado;
    };
    // Each case pairs a person's action with the field value expected after it. ACTIVO starts "S"
    // on row 1, so one click gives "N". "Socio" stores key 1.
    const Caso casos[] = {
        {"NOMBRE", [](auto &w) { w.campo("NOMBRE").teclea("x"); }, "Anax"},
        {"NOTAS", [](auto &w) { w.campo("NOTAS").teclea("hola"); }, "hola"},
        {"FECHA", [](auto &w) { w.campo("FECHA").reemplaza("31/12/2023"); }, QDateTime(QDate(2023, 12, 31), QTime(0, 0))},
        {"IMPORTE", [](auto &w) { w.campo("IMPORTE").reemplaza("1.234,56"); }, 1234.56},
        // Kept with the decimals the field shows, not a fraction of a cent beyond them.
        {"IMPORTE", [](auto &w) { w.campo("IMPORTE").reemplaza("2,675"); }, 2.68},
        {"ACTIVO", [](auto &w) { w.campo("ACTIVO").pulsa(); }, "N"},
        {"TIPO", [](auto &w) { w.campo("TIPO").elige("Socio"); }, 1},
    };
    // Each case gets a fresh window and a zeroed counter. It then posts, applies and closes, so
    // the next case reopens on stored data.
    for (const Caso &c : casos) {
        auto w = ventana();
        ediciones = 0;
        c.persona(w);
        EXPECT_EQ(qryDatos.state(), DatasetState::Edit) << c.campo;
        EXPECT_EQ(ediciones, 1) << c.campo;
        // Both sides go through db::value::toString, so a QDateTime, a double and a string compare
        // the same way whatever their QVariant type.
        EXPECT_EQ(db::value::toString(qryDatos.fieldByName(c.campo).value()), db::value::toString(c.esperado)) << c.campo;
        qryDatos.post();
        qryDatos.applyUpdates();
        qryDatos.close();
    }
    // The picture, given by the window's own button.
    auto w = ventana();
    // setPicture alone must start the edit and store exactly the given bytes; the non-null pixmap
    // shows those bytes were decoded.
    imFoto->setPicture(png());
    EXPECT_EQ(qryDatos.state(), DatasetState::Edit);
    EXPECT_EQ(qryDatos.fieldByName("FOTO").value().toByteArray(), png());
    EXPECT_FALSE(imFoto->pixmap().isNull());
}

TEST_F(Controles, EnUnaConsultaVaciaLaPrimeraTeclaCreaLaFilaYNoSePierde)
{
    bd.ejecuta("DELETE FROM PRUEBA_FICHAS");
    auto w = ventana();
    ASSERT_TRUE(qryDatos.isEmpty());
    // With no rows, the first key starts an Insert instead of an Edit, counted through the
    // beforeInsert hook. The typed text must survive in both the control and the field.
    w.campo("NOMBRE").teclea("Pepe");
    EXPECT_EQ(qryDatos.state(), DatasetState::Insert);
    EXPECT_EQ(w.campo("NOMBRE").texto(), "Pepe");
    EXPECT_EQ(qryDatos.fieldByName("NOMBRE").asString(), "Pepe");
    EXPECT_EQ(ediciones, 1);
}

TEST_F(Controles, MayusculasYPuntoDecimal)
{
    auto w = ventana();
    // Upper case also covers accented letters: "peña" must become "PEÑA" in the field and in the
    // control.
    edNombre->setUpperCase(true);
    w.campo("NOMBRE").reemplaza("peña");
    EXPECT_EQ(qryDatos.fieldByName("NOMBRE").asString(), "PEÑA");
    EXPECT_EQ(w.campo("NOMBRE").texto(), "PEÑA");

    w.campo("IMPORTE").reemplaza("12.5");  // a point that groups no thousands: no number
    // Because "12.5" is not a number here, the post refuses it with a DbError.
    EXPECT_THROW(qryDatos.post(), db::DbError);
    // With setDotIsComma, the same typed text reads as 12,5.
    edImporte->setDotIsComma(true);
    w.campo("IMPORTE").reemplaza("12.5");
    EXPECT_EQ(w.campo("IMPORTE").texto(), "12,5");
    EXPECT_DOUBLE_EQ(qryDatos.fieldByName("IMPORTE").asDouble(), 12.5);
    w.campo("NOMBRE").widget()->setFocus();  // leaving shows the format
    QApplication::processEvents();
    EXPECT_EQ(w.campo("IMPORTE").texto(), "12,50");
}

// Where a typed "." is the decimal comma, the edit's own display ("1.234,50", thousands
// points and comma) reads back as the value it shows; only a text without the comma takes
// its point for the comma.
TEST_F(Controles, ConPuntoDecimalLoQueMuestraElEditSeLeeComoLoMuestra)
{
    prueba::Guion guion;  // any message fails the test
    auto w = ventana();
    edImporte->setDotIsComma(true);
    ASSERT_TRUE(qryDatos.locate("CODIGO", 2));
    EXPECT_EQ(w.campo("IMPORTE").texto(), "1.234,50");
    bool leido = false;
    // value reads the shown "1.234,50" back as 1234.5 and sets leido to true.
    EXPECT_DOUBLE_EQ(edImporte->value(&leido), 1234.5);
    EXPECT_TRUE(leido);
    EXPECT_TRUE(edImporte->check());  // no refusal box: the script allows none
    struct Caso {
        const char *texto;
        bool ok;
        double valor;
    };
    // Points followed by a comma group thousands. A single point with no comma is the decimal
    // comma, so "1.250" is 1.25, not 1250. "1.2.3" and "1.25,0" are refused, with a value of 0.
    const Caso casos[] = {
        {"1.234,50", true, 1234.5}, {"2.000.000,5", true, 2000000.5}, {"12.5", true, 12.5},
        {"1.250", true, 1.25},      {"1.2.3", false, 0},              {"1.25,0", false, 0},
    };
    for (const Caso &c : casos) {
        // ok starts as the opposite of the expected flag, so the check passes only if parseAmount
        // writes it.
        bool ok = !c.ok;
        EXPECT_DOUBLE_EQ(ui::parseAmount(QString::fromUtf8(c.texto), true, &ok), c.valor) << c.texto;
        EXPECT_EQ(ok, c.ok) << c.texto;
    }
}

TEST_F(Controles, UnaFechaONumeroAMedioEscribirDetieneLaGrabacion)
{
    struct Caso {
        const char *campo;
        const char *texto;
        const char *mensaje;
        bool nuncaFueValor;  // no text typed on the way was a value either
    };
    // "31/02/2024" is no calendar date and "01/02" has no year, so no text on the way to either
    // was a date. "1,2,3" passes through "1,2" on the way, and "1,2" is a number, so that field
    // may already have changed.
    const Caso casos[] = {
        {"FECHA", "31/02/2024", "«31/02/2024» no es una fecha válida", true},
        {"FECHA", "01/02", "«01/02» no es una fecha válida", true},
        {"IMPORTE", "1,2,3", "«1,2,3» no es un número válido", false},
    };
    for (const Caso &c : casos) {
        auto w = ventana();
        const QVariant antes = qryDatos.fieldByName(c.campo).value();
        w.campo(c.campo).reemplaza(c.texto);
        if (c.nuncaFueValor) {
            EXPECT_EQ(qryDatos.fieldByName(c.campo).value(), antes) << c.texto;
        }
        // The post must throw with exactly the expected message, and the dataset must stay in
        // Edit.
        try {
            qryDatos.post();
            ADD_FAILURE() << "se grabó " << c.texto;
        } catch (const db::DbError &e) {
            EXPECT_EQ(e.text(), QString::fromUtf8(c.mensaje));
        }
        EXPECT_EQ(qryDatos.state(), DatasetState::Edit) << c.texto;
        w.campo(c.campo).reemplaza("");  // emptied: NULL, and the post goes on
        qryDatos.post();
        EXPECT_TRUE(qryDatos.fieldByName(c.campo).isNull());
        // Cancelling and closing make the next case start from the stored values.
        qryDatos.cancelUpdates();
        qryDatos.close();
    }
}

// A date typed with the "." or "-" a Spanish clerk writes reaches the field as that date.
TEST_F(Controles, UnaFechaConPuntosOGuionesSeGuardaComoSeEscribe)
{
    for (const char *texto : {"17.12.2026", "17-12-2026", "17/12/2026"}) {
        auto w = ventana();
        // Whatever the separator, the control keeps the text as typed, and the field gets 17
        // December 2026.
        w.campo("FECHA").reemplaza(texto);
        EXPECT_EQ(w.campo("FECHA").texto(), texto);
        qryDatos.post();
        EXPECT_EQ(qryDatos.fieldByName("FECHA").asDate(), QDate(2026, 12, 17)) << texto;
        qryDatos.cancelUpdates();
        qryDatos.close();
    }
}

TEST_F(Controles, ListaDeValoresFijos)
{
    auto w = ventana();
    auto *cb = new ui::DbComboBox(&dsDatos, "ACTIVO", w.get());
    cb->setObjectName("cbActivo");
    // The first list is what shows and the second is what is stored, so "Sí" stands for "S".
    cb->setEntries({"Sí", "No"}, {"S", "N"});
    auto *cbNombre = new ui::DbComboBox(&dsDatos, "NOMBRE", w.get());
    cbNombre->setObjectName("cbNombre");
    // Given no second list, the shown text is stored itself. setEditable lets a person type a text
    // that is not in the list.
    cbNombre->setEntries({"Ana", "Luis"});
    cbNombre->setEditable(true);
    w->layout()->addWidget(cb);
    w->layout()->addWidget(cbNombre);
    EXPECT_EQ(w.control("cbActivo").texto(), "Sí");
    EXPECT_EQ(w.control("cbNombre").texto(), "Ana");
    w.control("cbActivo").elige("No");
    EXPECT_EQ(qryDatos.state(), DatasetState::Edit);
    EXPECT_EQ(qryDatos.fieldByName("ACTIVO").asString(), "N");
    EXPECT_EQ(w.campo("ACTIVO").texto(), "N");  // the check box on the same field follows
    w.control("cbNombre").reemplaza("Otro");     // a text of its own
    EXPECT_EQ(qryDatos.fieldByName("NOMBRE").asString(), "Otro");
    // Cancelling must return both combos to the stored values of row 1.
    qryDatos.cancel();
    EXPECT_EQ(w.control("cbActivo").texto(), "Sí");
    EXPECT_EQ(w.control("cbNombre").texto(), "Ana");
}

TEST_F(Controles, SiLaVentanaRehusaLaEdicionElControlVuelveAlValor)
{
    auto w = ventana();
    // An Abort thrown from beforeEdit refuses the edit without any message. The state stays
    // Browse, the text returns to "Ana" and the check box to "S".
    qryDatos.beforeEdit.add([](db::Query &) { throw db::Abort(); });
    w.campo("NOMBRE").teclea("x");
    EXPECT_EQ(qryDatos.state(), DatasetState::Browse);
    EXPECT_EQ(w.campo("NOMBRE").texto(), "Ana");
    w.campo("ACTIVO").pulsa();
    EXPECT_EQ(w.campo("ACTIVO").texto(), "S");

    // Any other failure shows in the error box and leaves the value as well.
    prueba::Guion guion;
    guion.esperaError("No se puede");
    // clear removes the Abort hook, so only the DbError hook runs. The script expects exactly its
    // text in the error box.
    qryDatos.beforeEdit.clear();
    qryDatos.beforeEdit.add([](db::Query &) { throw db::DbError("No se puede"); });
    w.campo("NOMBRE").teclea("x");
    EXPECT_EQ(w.campo("NOMBRE").texto(), "Ana");
}

}  // namespace
