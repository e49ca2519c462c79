// The association and member searches, answered by a scripted person on a real database.
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include "ListaDatosPrueba.h"
#include "core/Ajustes.h"
#include "core/frmBuscaComunidad.h"
#include "core/frmBuscaContri.h"
#include "core/FiltrosListado.h"
#include "core/frmMensajes.h"
#include "support/Guion.h"
#include "support/TextosCortados.h"
#include "support/Ventana.h"

namespace {

// Shorthand for UTF-8 literals, since the texts carry accents that a Latin-1 reading would garble.
QString S(const char *t)
{
    return QString::fromUtf8(t);
}

// Accepts the error message of the searches, whose end is the layer's own text.
class Guion : public prueba::Guion {
public:
    // Only messages with the searches' error prefix are taken here; their type and buttons are
    // checked and OK is returned.
    int message(const ui::MessageRequest &r, const std::function<int()> &show) override
    {
        if (r.text.startsWith(S("Ha ocurrido el siguiente error: "))) {
            errores << r.text;
            EXPECT_EQ(r.kind, mtInformation);
            EXPECT_EQ(r.buttons, mbOK);
            return mrOk;
        }
        return prueba::Guion::message(r, show);
    }
    QStringList errores;
};

// Provides m, used to run SQL against the sample data.
class BuscaDialogos : public prueba::ListaPrueba {};

// The name search opens on five associations; typing filters by containment ignoring case, so
// "gar" keeps LA GARZA and GARAJES. The code field clears the text, allows 12 characters and
// digits only, and "1" keeps codes 1 and 12. Return on the second row accepts it, and
// BuscaComunidad puts its CODIGO in campo and in UltimaComunidad.
TEST_F(BuscaDialogos, AsociacionPorNombreYPorCodigo)
{
    Guion guion;
    guion.alAbrir(S("frmBuscaComu"), [&](QDialog &d) {
        auto b = prueba::conduce<TfrmBuscaComu>(d);
        EXPECT_EQ(d.windowTitle(), S("Localizador de Asociaciones"));
        EXPECT_EQ(b->cbCampos->currentText(), S("Nombre de la Asociación"));
        EXPECT_EQ(b->cbCampos->count(), 2);
        EXPECT_TRUE(b->edBuscar->hasFocus());
        EXPECT_EQ(columna(b->qrybuscar, "NOMBRE").size(), 5);
        EXPECT_EQ(b->qrybuscar.fieldByName(S("NOMBRE")).asString(), S("ASOCIACION LA GARZA"));

        b.control(S("edBuscar")).teclea(S("gar"));
        EXPECT_EQ(columna(b->qrybuscar, "NOMBRE"), (QStringList{S("ASOCIACION LA GARZA"), S("GARAJES DEL NORTE")}));
        EXPECT_EQ(b.control(S("lbCuenta")).texto(), S("2"));

        b.control(S("cbCampos")).elige(S("Código"));
        EXPECT_EQ(b.control(S("edBuscar")).texto(), QString());
        EXPECT_EQ(b->edBuscar->maxLength(), 12);
        EXPECT_EQ(b->qrybuscar.recordCount(), 5);
        b.control(S("edBuscar")).teclea(S("1x"));  // the letter takes the digit back
        EXPECT_EQ(b.control(S("edBuscar")).texto(), QString());
        b.control(S("edBuscar")).teclea(S("1"));
        EXPECT_EQ(columna(b->qrybuscar, "CODIGO"), (QStringList{S("1"), S("12")}));
        b.rejilla(S("cxGrid1DBTableView1")).selecciona(1);
        b.control(S("edBuscar")).tecla(Qt::Key_Return);
        EXPECT_FALSE(b.abierta());
    });
    QString campo = S("CODIGO");
    bool acepta = false;
    BuscaComunidad(campo, acepta);
    EXPECT_TRUE(acepta);
    EXPECT_EQ(campo, S("12"));
    EXPECT_EQ(UltimaComunidad, S("12"));
}

// The code column stays narrow beside the names; together they fill the grid.
TEST_F(BuscaDialogos, LaRejillaDeAsociacionesRepartePorContenido)
{
    Guion guion;
    guion.alAbrir(S("frmBuscaComu"), [&](QDialog &d) {
        auto b = prueba::conduce<TfrmBuscaComu>(d);
        // A short wait lets the grid lay out its columns before sizes are read.
        QTest::qWait(5);
        auto *rejilla = d.findChild<QTableView *>(S("cxGrid1DBTableView1"));
        ASSERT_TRUE(rejilla);
        const QHeaderView *h = rejilla->horizontalHeader();
        // codigo stays -1 if no visible column is headed Codigo, which fails the EXPECT_GT below.
        int total = 0, codigo = -1;
        for (int c = 0; c < h->count(); ++c) {
            if (rejilla->isColumnHidden(c))
                continue;
            total += h->sectionSize(c);
            if (rejilla->model()->headerData(c, Qt::Horizontal).toString() == S("Codigo"))
                codigo = h->sectionSize(c);
        }
        // Visible columns together fill exactly the viewport's width.
        EXPECT_EQ(total, rejilla->viewport()->width());
        EXPECT_GT(codigo, 0);
        // For example, in a grid 600 wide the code column must be under 200.
        EXPECT_LT(codigo * 3, total) << "the code no longer takes half the grid";
        prueba::guardaCaptura(&d, S("buscar_asociacion"));
        b.pulsa(S("FlatButton2"));
    });
    QString campo = S("CODIGO");
    bool acepta = false;
    BuscaComunidad(campo, acepta);
}

// UltimaComunidad picks the row the dialog starts on. FlatButton1 accepts it, returning here the
// NOMBRE of code 3 and keeping UltimaComunidad as it was.
TEST_F(BuscaDialogos, AsociacionRecuerdaLaUltima)
{
    Guion guion;
    UltimaComunidad = S("3");
    guion.alAbrir(S("frmBuscaComu"), [&](QDialog &d) {
        auto b = prueba::conduce<TfrmBuscaComu>(d);
        EXPECT_EQ(b->qrybuscar.fieldByName(S("CODIGO")).asInteger(), 3);
        b.pulsa(S("FlatButton1"));
    });
    QString campo = S("NOMBRE");
    bool acepta = false;
    BuscaComunidad(campo, acepta);
    EXPECT_TRUE(acepta);
    EXPECT_EQ(campo, S("CLUB NAUTICO"));
    EXPECT_EQ(UltimaComunidad, S("3"));

    // A code that is gone leaves the grid on its first row; Esc returns not accepted.
    UltimaComunidad = S("99");
    guion.alAbrir(S("frmBuscaComu"), [&](QDialog &d) {
        auto b = prueba::conduce<TfrmBuscaComu>(d);
        // recNo counts from 0, so this is the first row.
        EXPECT_EQ(b->qrybuscar.recNo(), 0);
        b.tecla(Qt::Key_Escape);
        EXPECT_FALSE(b.abierta());
    });
    campo = S("NOMBRE");
    BuscaComunidad(campo, acepta);
    EXPECT_FALSE(acepta);
    EXPECT_EQ(campo, S("NOMBRE"));
    EXPECT_EQ(UltimaComunidad, S("99"));
}

// Queries read two rows a batch, so the associations (five) outgrow one.
struct LotesDeDos {
    // Set back to 0 when the object leaves scope, whatever the test's outcome.
    LotesDeDos() { db::Query::setDefaultBatchSize(2); }
    ~LotesDeDos() { db::Query::setDefaultBatchSize(0); }
};

// With 45 associations read two at a time, the query opens before all rows are in memory, and the
// count label is filled later. Keys typed without the event loop running start no search; the one
// search run after processEvents uses the final text. Return runs the pending search for the
// latest text before accepting, so the accepted row matches it.
TEST_F(BuscaDialogos, UnaBusquedaTecleadaMasDeprisaQueSusConsultasMuestraLaDelUltimoTexto)
{
    LotesDeDos lotes;
    // 40 more associations, more than the grid shows at once.
    m->ejecuta(S("EXECUTE BLOCK AS DECLARE I INTEGER = 100; BEGIN WHILE (I < 140) DO BEGIN "
                 "INSERT INTO COMUNIDAD (CODIGO, NOMBRE) VALUES (:I, 'SOCIEDAD ' || :I); I = I + 1; END END"));
    Guion guion;
    guion.alAbrir(S("frmBuscaComu"), [&](QDialog &d) {
        auto b = prueba::conduce<TfrmBuscaComu>(d);
        // The count comes once typing pauses, counted by the server: rows not read count too.
        ASSERT_FALSE(b->qrybuscar.allFetched());
        EXPECT_EQ(b->lbCuenta->text(), QString());
        EXPECT_TRUE(QTest::qWaitFor([&] { return !b->lbCuenta->text().isEmpty(); }, 5000));
        // 45 is the five sample associations plus the 40 inserted above.
        EXPECT_EQ(b->lbCuenta->text(), S("45"));
        EXPECT_LT(b->qrybuscar.fetchedCount(), 45);

        int busquedas = 0;
        // afterOpen fires once per opening of the query, so busquedas counts searches.
        b->qrybuscar.afterOpen.add([&](db::Query &) { ++busquedas; });
        // Keys faster than the searches: nothing runs between them.
        QTest::keyClicks(b->edBuscar, S("garaj"));
        QTest::keyClick(b->edBuscar, Qt::Key_Backspace);
        QTest::keyClick(b->edBuscar, Qt::Key_Backspace);
        // "garaj" then two Backspaces leave "gar", but no search has run yet.
        EXPECT_EQ(busquedas, 0);
        QApplication::processEvents();
        EXPECT_EQ(busquedas, 1);
        EXPECT_EQ(columna(b->qrybuscar, "NOMBRE"), (QStringList{S("ASOCIACION LA GARZA"), S("GARAJES DEL NORTE")}));
        // Right after the search the label may still be empty, or already show the new count.
        EXPECT_TRUE(b->lbCuenta->text().isEmpty() || b->lbCuenta->text() == S("2"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !b->lbCuenta->text().isEmpty(); }, 5000));
        EXPECT_EQ(b->lbCuenta->text(), S("2"));

        // Enter before the search of the last letters ran picks a row of that text.
        QTest::keyClicks(b->edBuscar, S("aj"));
        QTest::keyClick(b->edBuscar, Qt::Key_Return);
        // Return made the search for "garaj" run before accepting, so the chosen row is GARAJES
        // DEL NORTE.
        EXPECT_EQ(busquedas, 2);
        EXPECT_FALSE(b.abierta());
    });
    QString campo = S("NOMBRE");
    bool acepta = false;
    BuscaComunidad(campo, acepta);
    EXPECT_TRUE(acepta);
    EXPECT_EQ(campo, S("GARAJES DEL NORTE"));
}

// With no rows, neither Return nor FlatButton1 closes the dialog. FlatButton2 closes it, acepta
// turns false and campo is left unchanged.
TEST_F(BuscaDialogos, SinFilasNoSeSelecciona)
{
    Guion guion;
    guion.alAbrir(S("frmBuscaComu"), [&](QDialog &d) {
        auto b = prueba::conduce<TfrmBuscaComu>(d);
        b.control(S("edBuscar")).teclea(S("zz"));
        EXPECT_TRUE(b->qrybuscar.isEmpty());
        b.control(S("edBuscar")).tecla(Qt::Key_Return);
        b.pulsa(S("FlatButton1"));
        EXPECT_TRUE(b.abierta());
        b.pulsa(S("FlatButton2"));
    });
    QString campo = S("CODIGO");
    bool acepta = true;
    BuscaComunidad(campo, acepta);
    EXPECT_FALSE(acepta);
    EXPECT_EQ(campo, S("CODIGO"));
}

// POB is not among the association search's fields. Accepting gives one error naming it and
// nothing is accepted.
TEST_F(BuscaDialogos, CampoQueNoEstaEnLaBusqueda)
{
    Guion guion;
    guion.alAbrir(S("frmBuscaComu"), [](QDialog &d) { prueba::conduce<TfrmBuscaComu>(d).pulsa(S("FlatButton1")); });
    QString campo = S("POB");
    bool acepta = true;
    BuscaComunidad(campo, acepta);
    EXPECT_FALSE(acepta);
    EXPECT_EQ(campo, S("POB"));
    ASSERT_EQ(guion.errores.size(), 1);
    EXPECT_TRUE(guion.errores[0].contains(S("POB")));
}

// For association 1, members are listed by descending code, and "o'n" with its apostrophe matches
// member 101 only. A double-click accepts and returns the member number.
TEST_F(BuscaDialogos, SocioDeUnaAsociacionODeTodas)
{
    Guion guion;
    guion.alAbrir(S("frmBuscaContri"), [&](QDialog &d) {
        auto b = prueba::conduce<TfrmBuscaContri>(d);
        EXPECT_EQ(d.windowTitle(), S("Localiza un socio"));
        EXPECT_EQ(b->cbCampos->count(), 5);
        EXPECT_EQ(columna(b->qrybuscar, "CODIGO"), (QStringList{S("103"), S("102"), S("101")}));
        b.control(S("edBuscar")).teclea(S("o'n"));
        EXPECT_EQ(columna(b->qrybuscar, "CODIGO"), QStringList{S("101")});
        b.rejilla(S("cxGrid1DBTableView1")).vista()->doubleClicked({});
        EXPECT_FALSE(b.abierta());
    });
    QString campo = S("CODIGOSOCIO");
    bool acepta = false;
    TfrmBuscaContri::DameCampo(campo, 1, acepta);
    EXPECT_TRUE(acepta);
    EXPECT_EQ(campo, S("1"));  // the member number

    // Code 0: every association's members; any other field asked gives the key.
    guion.alAbrir(S("frmBuscaContri"), [&](QDialog &d) {
        auto b = prueba::conduce<TfrmBuscaContri>(d);
        b.control(S("edBuscar")).teclea(S("garcia"));
        // "garcia" matches regardless of case, across associations.
        EXPECT_EQ(columna(b->qrybuscar, "CODIGO"), (QStringList{S("201"), S("102")}));
        b.pulsa(S("FlatButton1"));
    });
    campo = S("APEYNOM");
    TfrmBuscaContri::DameCampo(campo, 0, acepta);
    EXPECT_TRUE(acepta);
    EXPECT_EQ(campo, S("201"));
}

// Four members of CLUB NAUTICO whose names a binary order puts out of place.
void SociosConTilde()
{
    // Codes 301 to 304 with member numbers 1 to 4, all in association 3.
    const char *const nombres[] = {"ÑÚÑEZ PAZ, ROSA", "NAVARRO GIL, LUIS", "ÁLVAREZ SOTO, JESÚS", "SANCHEZ MORA, ANA"};
    int codigo = 301;
    for (const char *n : nombres) {
        db::Query q(&dm->datos, &dm->transacion);
        q.setSql(S("INSERT INTO CLIENTES (CODIGO, CODCOMUNIDAD, CODIGOSOCIO, APEYNOM, DIRSIGLA, DIR, POB, PROVINCIA, "
                   "PAIS, REGIMENIVA) VALUES (:CODIGO, 3, :NUM, :NOMBRE, 'C', 'MAYOR', 'MADRID', 'MADRID', 'ESPAÑA', 0)"));
        q.paramByName(S("CODIGO")).setValue(codigo);
        q.paramByName(S("NUM")).setValue(QString::number(codigo - 300));
        q.paramByName(S("NOMBRE")).setValue(S(n));
        q.execSql();
        ++codigo;
    }
    // commitRetaining makes the rows visible while keeping the transaction open for the dialog's
    // queries.
    dm->transacion.commitRetaining();
}

// Association 3 must list Á with the A's and Ñ after N. Typing plain "alvarez" or "nu" must still
// find the accented names.
TEST_F(BuscaDialogos, LosNombresSeOrdenanYSeEncuentranComoLosLeeUnHispanohablante)
{
    SociosConTilde();
    Guion guion;
    guion.alAbrir(S("frmBuscaContri"), [&](QDialog &d) {
        auto b = prueba::conduce<TfrmBuscaContri>(d);
        EXPECT_EQ(columna(b->qrybuscar, "APEYNOM"),
                  (QStringList{S("ÁLVAREZ SOTO, JESÚS"), S("NAVARRO GIL, LUIS"), S("ÑÚÑEZ PAZ, ROSA"), S("SANCHEZ MORA, ANA")}))
            << "ÁLVAREZ under A, Ñ after N";
        b.control(S("edBuscar")).teclea(S("alvarez"));
        EXPECT_EQ(columna(b->qrybuscar, "APEYNOM"), QStringList{S("ÁLVAREZ SOTO, JESÚS")});
        b->edBuscar->clear();
        b.control(S("edBuscar")).teclea(S("nu"));
        EXPECT_EQ(columna(b->qrybuscar, "APEYNOM"), QStringList{S("ÑÚÑEZ PAZ, ROSA")});
        b.tecla(Qt::Key_Escape);
    });
    QString campo = S("APEYNOM");
    bool acepta = false;
    TfrmBuscaContri::DameCampo(campo, 3, acepta);
}

TEST_F(BuscaDialogos, LosLimitesDeNombreComparanSinMayusculasNiTildes)
{
    SociosConTilde();
    struct Caso {
        const char *nombre, *desde, *hasta, *socios;
    };
    // Each case gives the bounds as typed and the expected names joined by "|"; an empty bound
    // leaves that side open.
    const Caso casos[] = {
        {"de a hasta b, la Á con la A", "a", "b", "ÁLVAREZ SOTO, JESÚS"},
        {"hasta m en minúscula", "", "m", "ÁLVAREZ SOTO, JESÚS"},
        {"desde ñ, la Ñ antes de la O", "ñ", "", "ÑÚÑEZ PAZ, ROSA|SANCHEZ MORA, ANA"},
        {"el nombre escrito en minúsculas y sin tildes", "alvarez soto, jesus", "alvarez soto, jesus", "ÁLVAREZ SOTO, JESÚS"},
    };
    for (const Caso &c : casos) {
        // The condition text refers to the parameters named DESDE and HASTA, which PonParametros
        // sets on q after setSql.
        const CondicionSql r = RangoNombres(S("APEYNOM"), S(c.desde), S(c.hasta), S("DESDE"), S("HASTA"), 50, true);
        db::Query q(&dm->datos, &dm->transacion);
        q.setSql(S("SELECT APEYNOM FROM CLIENTES WHERE CODCOMUNIDAD = 3 AND ") + r.texto + S(" ORDER BY APEYNOM"));
        r.PonParametros(q);
        q.open();
        EXPECT_EQ(columna(q, "APEYNOM").join(QLatin1Char('|')).toStdString(), c.socios) << c.nombre;
    }
}

// Choosing a field keeps all three rows. Typing "t" leaves member 102, and deleting it back to an
// empty box does not bring the others back.
TEST_F(BuscaDialogos, TextoVaciadoDejaFueraLosCamposVacios)
{
    Guion guion;
    guion.alAbrir(S("frmBuscaContri"), [&](QDialog &d) {
        auto b = prueba::conduce<TfrmBuscaContri>(d);
        b.control(S("cbCampos")).elige(S("Nombre comercial"));
        EXPECT_EQ(b->qrybuscar.recordCount(), 3);  // choosing a field hides nothing
        b.control(S("edBuscar")).teclea(S("t"));
        EXPECT_EQ(columna(b->qrybuscar, "CODIGO"), QStringList{S("102")});
        b.control(S("edBuscar")).tecla(Qt::Key_Backspace);
        // LIKE '%%' stays: the members without a trade name are left out.
        EXPECT_EQ(columna(b->qrybuscar, "CODIGO"), QStringList{S("102")});
        b.tecla(Qt::Key_Escape);
    });
    QString campo = S("CODIGO");
    bool acepta = true;
    TfrmBuscaContri::DameCampo(campo, 1, acepta);
    EXPECT_FALSE(acepta);
    EXPECT_EQ(campo, S("CODIGO"));
}

// DameCampoH searches former members. Association 2 has one, 251, and the member-number field
// accepts 10 characters.
TEST_F(BuscaDialogos, AntiguosSociosDeUnaAsociacion)
{
    Guion guion;
    guion.alAbrir(S("frmBuscaContri"), [&](QDialog &d) {
        auto b = prueba::conduce<TfrmBuscaContri>(d);
        EXPECT_EQ(columna(b->qrybuscar, "CODIGO"), QStringList{S("251")});
        b.control(S("cbCampos")).elige(S("Número de Socio"));
        EXPECT_EQ(b->edBuscar->maxLength(), 10);
        b.control(S("edBuscar")).teclea(S("3"));
        b.pulsa(S("FlatButton1"));
    });
    QString campo = S("CODIGO");
    bool acepta = false;
    TfrmBuscaContri::DameCampoH(campo, 2, acepta);
    EXPECT_TRUE(acepta);
    EXPECT_EQ(campo, S("251"));
}

}  // namespace
