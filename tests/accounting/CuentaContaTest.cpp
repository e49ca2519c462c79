// The chart of accounts driven as a person would, with scripted answers, and its pickers.
#include "accounting/frmCuentaConta.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QTabWidget>
#include <gtest/gtest.h>

#include "core/Ajustes.h"
#include "core/frmMensajes.h"
#include "support/Guion.h"
#include "support/ModuloDatosPrueba.h"
#include "support/Ventana.h"

using prueba::Guion;
using prueba::ModuloDatosPrueba;

namespace {

// Exact message texts that the scripted answers must match.
const char *const kYaExiste = "La cuenta ya existe";
const char *const kEnUso = "Esta cuenta no se puede eliminar porque existen facturas o conceptos asociados";

class CuentaContaTest : public ::testing::Test {
protected:
    CuentaContaTest()
    {
        // The doubled quote is SQL escaping, so the description stored is BANCO O'NEIL. Each code
        // comes from the generator.
        const char *const cuentas[][2] = {{"4300001", "SOCIO ANA"},     {"5720001", "BANCO O''NEIL"},
                                          {"7000001", "CUOTAS ORDINARIAS"}, {"7050000", "ACTIVIDADES"},
                                          {"7590001", "CUOTAS EXTRA"}};
        for (const auto &c : cuentas)
            m.ejecuta(QStringLiteral("INSERT INTO CONTA_CUENTAS (CODIGO, CUENTA, DESCRIPCION) VALUES "
                                     "(GEN_ID(GEN_CONTA_CUENTAS_ID, 1), '%1', '%2')")
                          .arg(QLatin1String(c[0]), QLatin1String(c[1])));
    }
    prueba::Ventana<TfrmCuentaConta> Abre()
    {
        auto w = prueba::abre<TfrmCuentaConta>();
        w->AbreLista();
        return w;
    }
    int valor(const QString &sql) { return m.valor(sql).toInt(); }
    // Collects the first column of grid cxGrid1, row by row in screen order.
    QStringList cuentas(prueba::Conductor &w)
    {
        QStringList r;
        auto g = w.rejilla("cxGrid1");
        for (int i = 0; i < g.filas(); ++i)
            r << g.celda(i, 0);
        return r;
    }

    ModuloDatosPrueba m;
    Guion guion;
};

TEST_F(CuentaContaTest, TheMembersAccountsAreNeverListedAndTheDescriptionFilterTakesAQuote)
{
    auto w = Abre();
    EXPECT_EQ(w->PageControl1->currentIndex(), 1);
    // Four of the five accounts; 4300001 is never shown.
    EXPECT_EQ(cuentas(w), QStringList({"5720001", "7000001", "7050000", "7590001"}));
    // The quote in the filter reaches the search without breaking it, and lower case matches the
    // stored upper case.
    w.control("edBuscaDescripcion").teclea("o'n");
    EXPECT_EQ(cuentas(w), QStringList({"5720001"}));
    w.control("edBuscaDescripcion").reemplaza("socio");
    // Filtering by "socio" still does not show 4300001.
    EXPECT_TRUE(cuentas(w).isEmpty());
    // The account box clears the filter and moves to the first account it begins.
    w.control("edBuscaCuenta").teclea("70");
    EXPECT_TRUE(w->edBuscaDescripcion->text().isEmpty());
    EXPECT_EQ(cuentas(w).size(), 4);
    EXPECT_EQ(w->CuentaActual(), "7000001");
    // teclea adds to what is there, making "705", which moves to 7050000.
    w.control("edBuscaCuenta").teclea("5");
    EXPECT_EQ(w->CuentaActual(), "7050000");
}

TEST_F(CuentaContaTest, ThePickerReturnsTheCurrentAccountHoweverItCloses)
{
    guion.alAbrir("frmCuentaConta", [](QDialog &d) {
        auto w = prueba::conduce<TfrmCuentaConta>(d);
        // Row 2 is 7050000 in the order 5720001, 7000001, 7050000. Escape still returns the
        // current account.
        w.rejilla("cxGrid1").selecciona(2);
        w.tecla(Qt::Key_Escape);
    });
    EXPECT_EQ(SeleccionaCuentaContable(), "7050000");
    guion.alAbrir("frmCuentaConta", [](QDialog &d) {
        auto w = prueba::conduce<TfrmCuentaConta>(d);
        w.control("edBuscaDescripcion").teclea("extra");
        w.control("edBuscaDescripcion").tecla(Qt::Key_Return);
    });
    // With the filter "extra", Return returns the one match, 7590001.
    EXPECT_EQ(SeleccionaCuentaContableSinFiltro(), "7590001");
    guion.alAbrir("frmCuentaConta", [](QDialog &d) { prueba::conduce<TfrmCuentaConta>(d).pulsa("bsalir"); });
    // The argument "759" positions the list before bsalir closes it.
    EXPECT_EQ(SeleccionaCuentaContable("759"), "7590001");
}

TEST_F(CuentaContaTest, ANewAccountIsCheckedThenSavedAndADuplicateIsRefused)
{
    auto w = Abre();
    w.pulsa("btnInsert");
    // While inserting, only the edit page can be used, and printing is off.
    EXPECT_EQ(w->PageControl1->currentIndex(), 0);
    EXPECT_FALSE(w->PageControl1->isTabEnabled(1));
    EXPECT_FALSE(w.habilitado("bimprimir"));
    w.campo("CUENTA").teclea("5720001");
    guion.espera("Debe indicar el número y descripción de la cuenta", mtError, mbOK, mrOk);
    w.pulsa("btnpost");
    // The account is a duplicate of the fixture's 5720001, so the save is refused.
    w.campo("DESCRIPCION").teclea("otro banco");
    guion.espera(QString::fromUtf8(kYaExiste), mtError, mbOK, mrOk);
    w.pulsa("btnpost");
    // The refused record stays in insert mode, so it can be corrected.
    EXPECT_EQ(w->qryDatos.state(), db::DatasetState::Insert);
    w.campo("CUENTA").reemplaza("5720002");
    guion.espera(QString::fromUtf8(kGrabarCambios), mrYes);
    w.pulsa("btnpost");
    EXPECT_TRUE(w->PageControl1->isTabEnabled(1));
    EXPECT_TRUE(w.habilitado("bimprimir"));
    // The description typed as "otro banco" is stored as 'OTRO BANCO'.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CONTA_CUENTAS WHERE CUENTA = '5720002' AND DESCRIPCION = 'OTRO BANCO'"), 1);
}

// A number mistyped with letters or blanks in it is refused; nothing is saved.
TEST_F(CuentaContaTest, UnaCuentaConLetrasNoSeGraba)
{
    // The three entries hold a letter, a blank and a comma; each gets a fresh window.
    for (const char *cuenta : {"623abc0", "62 3001", "6,23001"}) {
        auto w = Abre();
        w.pulsa("btnInsert");
        w.campo("CUENTA").teclea(QString::fromUtf8(cuenta));
        w.campo("DESCRIPCION").teclea("reparaciones");
        guion.espera("La cuenta contable sólo puede tener números", mtError, mbOK, mrOk);
        w.pulsa("btnpost");
        EXPECT_EQ(w->qryDatos.state(), db::DatasetState::Insert) << cuenta;
        EXPECT_EQ(guion.pendientes(), 0) << cuenta;
        // The pending insert is cancelled before the next window opens.
        w->qryDatos.cancel();
    }
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CONTA_CUENTAS WHERE DESCRIPCION = 'REPARACIONES'"), 0);
}

TEST_F(CuentaContaTest, ADuplicateSavedMeanwhileByAnotherWorkstationIsRefusedByTheKey)
{
    auto w = Abre();
    w.pulsa("btnInsert");
    w.campo("CUENTA").teclea("6290001");
    w.campo("DESCRIPCION").teclea("otros gastos");
    // Another workstation saves the same number between the check and the save.
    w->qryDatos.beforePost.add([this](db::Query &) {
        prueba::BasesDePrueba &b = m.bases();
        db::Database otra(b.ficheroDatos());
        db::Transaction tr;
        otra.setDefaultTransaction(&tr);
        otra.open();
        tr.start();
        db::Query q(&otra, &tr);
        q.setSql(QStringLiteral("INSERT INTO CONTA_CUENTAS (CODIGO, CUENTA, DESCRIPCION) VALUES (9999, '6290001', 'X')"));
        q.execSql();
        tr.commit();
    });
    guion.espera(QString::fromUtf8(kGrabarCambios), mrYes);
    // Both answers are queued: the save is confirmed, then the duplicate is reported.
    guion.espera(QString::fromUtf8(kYaExiste), mtError, mbOK, mrOk);
    w.pulsa("btnpost");
    // The one row is the other connection's.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CONTA_CUENTAS WHERE CUENTA = '6290001'"), 1);
    // Drops the refused insert left in the dataset.
    w->qryDatos.cancelUpdates();
}

TEST_F(CuentaContaTest, AnAccountInAReceiptsSplitCannotBeDeletedOneUsedOnlyByAConceptCan)
{
    m.ejecuta(QStringLiteral("INSERT INTO COMUNIDAD (CODIGO, NOMBRE) VALUES (1, 'BARRIO ALTO')"));
    m.ejecuta(QStringLiteral("INSERT INTO COMUNIDAD_CONCEPTOS (CODCOMUNIDAD, CODIGO, DESCONCEPTO, CUENTACONTABLE) "
                             "VALUES (1, 1, 'CUOTA', '7000001')"));
    m.ejecuta(QStringLiteral("INSERT INTO VOLUNTA (CODRECAUDACION, CODCOMUNIDAD) VALUES (1, 1)"));
    m.ejecuta(QStringLiteral("INSERT INTO ATRIVAR_R (CODTRIVAR_R, CODRECAUDACION, DESCONCEPTO, EUROIMPORTE) "
                             "VALUES (1, 1, 'ACTIVIDADES', 10)"));
    // Account 7050000 is used only in the receipt's split.
    m.ejecuta(QStringLiteral("INSERT INTO ATRIVAR_GASTOS (CODTRIVAR_R, CODGASTO, CUENTACONTABLE, DESCRIPCION, "
                             "EUROIMPORTE) VALUES (1, 1, '7050000', 'ACTIVIDADES', 10)"));
    auto w = Abre();
    ASSERT_TRUE(w->qryDatos.locate("CUENTA", "7050000"));
    guion.espera(QString::fromUtf8(kEnUso), mtError, mbOK, mrOk);
    w.pulsa("btnDelete");
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CONTA_CUENTAS WHERE CUENTA = '7050000'"), 1);

    ASSERT_TRUE(w->qryDatos.locate("CUENTA", "7000001"));
    // Account 7000001 is used only by the concept, so after confirmation the account is deleted.
    guion.espera(QString::fromUtf8(kEliminarRegistro), mrYes);
    w.pulsa("btnDelete");
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CONTA_CUENTAS WHERE CUENTA = '7000001'"), 0);
}

TEST_F(CuentaContaTest, RenamingAnAccountInUseIsAllowed)
{
    m.ejecuta(QStringLiteral("INSERT INTO COMUNIDAD (CODIGO, NOMBRE) VALUES (1, 'BARRIO ALTO')"));
    m.ejecuta(QStringLiteral("INSERT INTO COMUNIDAD_CONCEPTOS (CODCOMUNIDAD, CODIGO, DESCONCEPTO, CUENTACONTABLE) "
                             "VALUES (1, 1, 'CUOTA', '7000001')"));
    auto w = Abre();
    ASSERT_TRUE(w->qryDatos.locate("CUENTA", "7000001"));
    w->PageControl1->setCurrentIndex(0);
    w.campo("CUENTA").reemplaza("7000009");
    guion.espera(QString::fromUtf8(kGrabarCambios), mrYes);
    w.pulsa("btnpost");
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CONTA_CUENTAS WHERE CUENTA = '7000009'"), 1);
    // The concept keeps the old number, 7000001; the rename does not change it.
    EXPECT_EQ(m.valor(QStringLiteral("SELECT CUENTACONTABLE FROM COMUNIDAD_CONCEPTOS")).toString(), "7000001");
}

TEST_F(CuentaContaTest, ThePrintoutListsTheAccountsAsFilteredOnScreen)
{
    QTemporaryDir carpeta;
    // Nothing puts RutaDatos back, so later tests see this folder's path.
    RutaDatos = carpeta.path();
    QDir().mkpath(carpeta.path() + QStringLiteral("/informes"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(ASOC_DIR_FUENTES "/data/informes/aso_conta_cuentas.fr3"),
                            carpeta.path() + QStringLiteral("/informes/aso_conta_cuentas.fr3")));
    auto w = Abre();
    w.control("edBuscaDescripcion").teclea("cuotas");
    const QString texto = guion.textoDelPrevio([&] { w.pulsa("bimprimir"); });
    EXPECT_TRUE(texto.contains("7000001")) << qPrintable(texto);
    EXPECT_TRUE(texto.contains("CUOTAS EXTRA")) << qPrintable(texto);
    EXPECT_FALSE(texto.contains("5720001")) << qPrintable(texto);
    // "cuotas" matches CUOTAS ORDINARIAS and CUOTAS EXTRA only, so the total is 2.
    EXPECT_TRUE(texto.contains("Total cuentas: 2")) << qPrintable(texto);
}

}  // namespace
