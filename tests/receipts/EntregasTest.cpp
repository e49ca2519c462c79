// The payments on account of an association: the balances and the receipts each payment
// paid, the save's checks, the delete refusal of a used payment, the printed voucher.
#include "receipts/frmEntregas.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <functional>
#include <ostream>

#include "FixturaRecibos.h"
#include "accounting/frmCuentaConta.h"
#include "core/Ajustes.h"
#include "core/frmBuscaComunidad.h"
#include "core/frmHijoM.h"
#include "core/frmMensajes.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DatasetModel.h"
#include "receipts/frmCuentasCli.h"
#include "support/Ventana.h"

using prueba::FixturaRecibos;

namespace {

QString Q(const char *t) { return QString::fromUtf8(t); }

// Member 103 paid 50 on account twice; the older payment paid 30 of its 50 receipt.
class EntregasTest : public FixturaRecibos {
protected:
    EntregasTest()
    {
        for (const char *entrega : {"'01.02.2025', 50, 'ENTREGA FEBRERO'", "'01.03.2025', 50, 'ENTREGA MARZO'"})
            m.ejecuta(QStringLiteral("INSERT INTO COMPENSACIONES (CODCOMUNIDAD, CODPROPIETARIO, FECHAENTREGA, "
                                     "IMPORTEENTREGA, COMENTARIO, CUENTACONTA, CODCUENTACOBRO) "
                                     "VALUES (1, 103, %1, '7590001', 1)").arg(QLatin1String(entrega)));
        prueba::ciclo::ejecuta(bd(), "EJECUTA_COMPENSACION2",
                               {{"CCODRECAUDACION", recibo(103)}, {"CODCUENTACOBRO", 1},
                                {"SALDO", prueba::ciclo::euros(100)}, {"IMPORTE", prueba::ciclo::euros(30)}});
        dm->transacion.commitRetaining();
        usada = m.valor("SELECT MIN(CODIGO) FROM COMPENSACIONES").toInt();
    }

    prueba::Ventana<TfrmEntregas> abre()
    {
        auto w = prueba::abre<TfrmEntregas>();
        w->Abre(1);
        return w;
    }
    static void vaA(prueba::Ventana<TfrmEntregas> &w, int codigo) { ASSERT_TRUE(w->qryDatos.locate("CODIGO", codigo)); }
    int entregas() { return m.valor("SELECT COUNT(*) FROM COMPENSACIONES").toInt(); }
    int usada = 0;
};

TEST_F(EntregasTest, TheOpenerShowsEachPaymentsBalanceAndTheReceiptsItPaid)
{
    UltimaComunidad = QStringLiteral("1");
    guion.alAbrir("frmBuscaComu", [](QDialog &d) { prueba::conduce<TfrmBuscaComu>(d).pulsa("FlatButton1"); });
    guion.alAbrir("frmEntregas", [this](QDialog &d) {
        auto w = prueba::conduce<TfrmEntregas>(d);
        EXPECT_EQ(w->windowTitle(), "Entregas a cuenta ASOCIACION DE PRUEBA");
        auto lista = w.rejilla("grListado");
        ASSERT_EQ(lista.filas(), 2);
        QStringList saldos;
        for (int i = 0; i < 2; ++i)
            saldos << lista.celda(i, 0) + " " + lista.celda(i, 3);
        saldos.sort();
        EXPECT_EQ(saldos.join(" | "), "CORTES GIL, EVA 20,00 | CORTES GIL, EVA 50,00");
        vaA(w, usada);
        EXPECT_EQ(w->lbSaldo->text(), "Saldo 20,00");
        EXPECT_EQ(w->cbSocio->currentText(), "CORTES GIL, EVA");
        EXPECT_EQ(w->edCC->text(), "ES91 2100-0418-45-0200051332");
        auto detalle = w.rejilla("grDetalle");
        ASSERT_EQ(detalle.filas(), 1);
        EXPECT_EQ(detalle.celda(0, 0), m.valor(QStringLiteral("SELECT REFRECIBO FROM VOLUNTA WHERE CODRECAUDACION = %1")
                                                   .arg(recibo(103))).toString());
        EXPECT_EQ(detalle.celda(0, 3), "50,00");
        EXPECT_EQ(detalle.celda(0, 4), "30,00");
        EXPECT_EQ(detalle.celda(0, 5), "30,00");
        EXPECT_TRUE(w->edImporte->isReadOnly());
        w.cierra();
    });
    EntregasACuenta();
    UltimaComunidad.clear();
}

TEST_F(EntregasTest, AUsedPaymentIsRefusedBeforeTheDatabaseIsAsked_AnUnusedOneIsDeleted)
{
    auto w = abre();
    vaA(w, usada);
    guion.espera(Q("Esta entrega a cuenta no se puede eliminar porque tiene recibos compensados"), mtInformation, mbOK,
                 mrOk);
    w.pulsa("btnDelete");
    EXPECT_EQ(entregas(), 2);
    ASSERT_TRUE(w->qryDatos.locate("CODIGO", usada + 1));
    guion.espera(QString::fromUtf8(kEliminarRegistro), mrYes);
    w.pulsa("btnDelete");
    EXPECT_EQ(entregas(), 1);
    EXPECT_EQ(w.rejilla("grListado").filas(), 1);
}

// A new payment filled in as a person would, leaving out one thing.
enum Falta { Nada, Socio, Comentario, Importe, CuentaConta, CuentaBanco };

void Rellena(prueba::Ventana<TfrmEntregas> &w, Falta falta, const char *importe, prueba::Guion &guion)
{
    w.pulsa("btnInsert");
    if (falta != Socio)
        w.control("cbSocio").elige("CORTES GIL, EVA");
    if (falta != Comentario)
        w.control("edComentario").teclea("entrega en ventanilla");
    w.control("edImporte").teclea(falta == Importe ? "0" : importe);
    if (falta != CuentaConta)
        w.control("edCuentaConta").teclea("7590001");
    if (falta != CuentaBanco) {
        guion.alAbrir("frmCuentasCli", [](QDialog &d) { prueba::conduce<TfrmCuentasCli>(d).pulsa("bAceptar"); });
        w.pulsa("bCuentaBancaria");
    }
}

struct CasoGrabar {
    const char *nombre;
    Falta falta;
    const char *mensaje;
    const char *foco;
};

void PrintTo(const CasoGrabar &c, std::ostream *os) { *os << c.nombre; }

class GrabarEntregaTest : public EntregasTest, public ::testing::WithParamInterface<CasoGrabar> {};

TEST_P(GrabarEntregaTest, EachMissingThingStopsTheSaveWithItsMessageAndFocus)
{
    const CasoGrabar &c = GetParam();
    auto w = abre();
    Rellena(w, c.falta, "25", guion);
    guion.espera(Q(c.mensaje), mtError, mbOK, mrOk);
    w.pulsa("btnpost");
    EXPECT_EQ(w->qryDatos.state(), db::DatasetState::Insert);
    ASSERT_TRUE(w->focusWidget());
    EXPECT_EQ(w->focusWidget()->objectName().toStdString(), c.foco);
    EXPECT_EQ(entregas(), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, GrabarEntregaTest,
    ::testing::Values(CasoGrabar{"SinSocio", Socio, "Debe indicar el socio que hace la entrega", "cbSocio"},
                      CasoGrabar{"SinComentario", Comentario, "Debe indicar un comentario para la entrega", "edComentario"},
                      CasoGrabar{"ImporteCero", Importe, "Debe indicar el importe de la entrega", "edImporte"},
                      CasoGrabar{"SinCuentaContable", CuentaConta, "Debe indicar la cuenta contable", "edCuentaConta"},
                      CasoGrabar{"SinCuentaBancaria", CuentaBanco, "Debe indicar la cuenta bancaria de la asociación",
                                 "bCuentaBancaria"}),
    [](const ::testing::TestParamInfo<CasoGrabar> &i) { return std::string(i.param.nombre); });

TEST_F(EntregasTest, ANegativePaymentIsSavedWithItsBalanceAndItsAmountIsThenReadOnly)
{
    auto w = abre();
    w->PageControl1->setCurrentIndex(1);
    Rellena(w, Nada, "-10", guion);
    EXPECT_EQ(w->PageControl1->currentIndex(), 0);
    EXPECT_FALSE(w->edImporte->isReadOnly());
    w->PageControl1->setCurrentIndex(1);  // refused while adding
    EXPECT_EQ(w->PageControl1->currentIndex(), 0);
    EXPECT_FALSE(w->PageControl1->isTabEnabled(1));
    EXPECT_EQ(w->edComentario->text(), "ENTREGA EN VENTANILLA");
    guion.espera(QString::fromUtf8(kGrabarCambios), mrYes);
    w.pulsa("btnpost");
    EXPECT_EQ(entregas(), 3);
    EXPECT_EQ(centimosDurables("SELECT SALDO FROM COMPENSACIONES WHERE IMPORTEENTREGA < 0"), -1000);
    EXPECT_EQ(textoDurable(QStringLiteral("SELECT FECHAENTREGA FROM COMPENSACIONES WHERE IMPORTEENTREGA < 0")),
              m.valor("SELECT CAST('TODAY' AS DATE) FROM RDB$DATABASE").toString().trimmed());
    EXPECT_EQ(w->lbSaldo->text(), "Saldo -10,00");
    EXPECT_EQ(w->edCC->text(), "ES91 2100-0418-45-0200051332");
    EXPECT_TRUE(w->edImporte->isReadOnly());
    EXPECT_TRUE(w->PageControl1->isTabEnabled(1));
}

// A saved payment shows its amount with the thousands point; a change of its comment saves
// with the amount read back as shown.
TEST_F(EntregasTest, APaymentOfAThousandOrMoreKeepsItsAmountWhenItsCommentChanges)
{
    m.ejecuta(QStringLiteral("UPDATE COMPENSACIONES SET IMPORTEENTREGA = 1250 WHERE CODIGO <> %1").arg(usada));
    dm->transacion.commitRetaining();
    const int otra = m.valor(QStringLiteral("SELECT CODIGO FROM COMPENSACIONES WHERE CODIGO <> %1").arg(usada)).toInt();
    auto w = abre();
    vaA(w, otra);
    EXPECT_EQ(w->edImporte->text(), "1.250,00");
    w.campo("COMENTARIO").reemplaza("ENTREGA CORREGIDA");
    guion.espera(QString::fromUtf8(kGrabarCambios), mrYes);
    w.pulsa("btnpost");
    EXPECT_EQ(guion.pendientes(), 0);
    EXPECT_EQ(textoDurable(QStringLiteral("SELECT TRIM(COMENTARIO) || '|' || CAST(CENTIMOS(IMPORTEENTREGA) AS INTEGER) "
                                          "FROM COMPENSACIONES WHERE CODIGO = %1")
                               .arg(otra)),
              "ENTREGA CORREGIDA|125000");
}

TEST_F(EntregasTest, ATypedDotBecomesTheDecimalComma)
{
    auto w = abre();
    w.pulsa("btnInsert");
    w.control("edImporte").teclea("12.5");
    EXPECT_EQ(w->edImporte->text(), "12,5");
}

TEST_F(EntregasTest, F2InTheAccountPicksItFromTheChartAndPutsTheRowInEdit)
{
    auto w = abre();
    guion.alAbrir("frmCuentaConta", [](QDialog &d) {
        auto &plan = static_cast<TfrmCuentaConta &>(d);
        EXPECT_TRUE(plan.qryDatos.locate("CUENTA", QStringLiteral("7210001")));
        d.close();
    });
    w.control("edCuentaConta").tecla(Qt::Key_F2);
    EXPECT_EQ(w->qryDatos.state(), db::DatasetState::Edit);
    EXPECT_EQ(w->qryDatos.fieldByName("CUENTACONTA").asString(), "7210001");
    EXPECT_EQ(w->edCuentaConta->text(), "7210001");
}

TEST_F(EntregasTest, AnAccountMissingFromTheChartIsEmptied)
{
    auto w = abre();
    w.pulsa("btnInsert");
    w.control("edCuentaConta").teclea("5720009");
    guion.espera(Q("La cuenta no está dada de alta"), mtError, mbOK, mrOk);
    w.control("edComentario").teclea("X");  // leaving the account
    EXPECT_EQ(w->edCuentaConta->text(), "");
    EXPECT_TRUE(w->qryDatos.fieldByName("CUENTACONTA").asString().isEmpty());
}

TEST_F(EntregasTest, PrintingShowsThePaymentThenTheListHoldsEveryPaymentAgainOnItsFirstRow)
{
    const QString antes = RutaDatos;
    RutaDatos = QStringLiteral(ASOC_DIR_FUENTES "/data");
    auto w = abre();
    ASSERT_TRUE(w->qryDatos.locate("CODIGO", usada + 1));
    const QString texto = guion.textoDelPrevio([&] { w.pulsa("bimprimir"); });
    EXPECT_TRUE(texto.contains("CORTES GIL, EVA")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("ENTREGA MARZO")) << texto.toStdString();
    EXPECT_FALSE(texto.contains("ENTREGA FEBRERO")) << texto.toStdString();
    EXPECT_EQ(w->qryDatos.recordCount(), 2);
    EXPECT_EQ(w->qryDatos.recNo(), 0);
    RutaDatos = antes;
}

}  // namespace
