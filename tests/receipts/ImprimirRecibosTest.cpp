// Bulk printing of a remittance's receipts and the CSB 57 settings they print with: the
// settings saved through their window, the bank-counter receipts read back from the PDF
// (text and GS1-128 symbols), the four orders, the reference bounds, the domiciled
// receipts, and a receipt that cannot be prepared.
#include "receipts/frmConfigura57.h"
#include "receipts/frmImprimirRecibos.h"
#include "receipts/frmRemesa.h"

#include "FixturaRecibos.h"
#include "PdfRecibos.h"
#include "core/Ajustes.h"
#include "core/frmBuscaComunidad.h"
#include "core/frmMensajes.h"
#include "platform/report/Barcode128.h"
#include "platform/report/ReportExport.h"
#include "platform/report/ReportPreview.h"
#include "support/Ventana.h"

#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

using prueba::ciclo::sql;

// Points RutaDatos at a temporary folder holding copies of the five report templates.
// `rutaAnterior` is initialised before the constructor body runs, so it keeps the previous path
// for the destructor to restore.
class ImprimirRecibosTest : public prueba::FixturaRecibos {
protected:
    ImprimirRecibosTest()
    {
        RutaDatos = carpeta.ruta();
        QDir().mkpath(carpeta.fichero("informes"));
        const QDir origen(QStringLiteral(ASOC_DIR_FUENTES "/data/informes"));
        for (const char *f : {"aso_recibo57", "aso_recibosimple", "aso_recibobordes", "aso_reciboA4", "ReciboMatricial"})
            QFile::copy(origen.filePath(QString::fromLatin1(f) + ".fr3"), carpeta.fichero(QStringLiteral("informes/%1.fr3").arg(f)));
        // Cleared so that no association chosen in an earlier test is carried into this one.
        UltimaComunidad.clear();
    }
    ~ImprimirRecibosTest() override { RutaDatos = rutaAnterior; }

    // The dialog choices, with defaults. Each modifier returns a changed copy, so calls chain, for
    // example `Desde(...).SinDomiciliados()`, without altering the original.
    struct Eleccion {
        QString orden = QStringLiteral("Apellidos y Nombre");
        QString desde;
        bool solo = false;
        QString formato = QStringLiteral("Laser sin bordes");
        // Each true flag clicks its checkbox once, so the effect depends on the box's state when
        // the dialog opens.
        bool domiciliados = true;
        Eleccion Orden(const char *t) const { Eleccion e = *this; e.orden = QString::fromUtf8(t); return e; }
        Eleccion Desde(const char *t, bool soloEsa) const { Eleccion e = *this; e.desde = QString::fromUtf8(t); e.solo = soloEsa; return e; }
        Eleccion Formato(const char *t) const { Eleccion e = *this; e.formato = QString::fromUtf8(t); return e; }
        Eleccion SinDomiciliados() const { Eleccion e = *this; e.domiciliados = false; return e; }
    };
    // Fills the dialog as a person would and prints; `enPrevio` gets the preview.
    void Imprime(const Eleccion &e, const std::function<void(report::ReportPreview &)> &enPrevio)
    {
        auto w = prueba::abre<TfrmImprimirRecibos>(remesa);
        w.control("cbOrden").elige(e.orden);
        w.control("edReferencia").reemplaza(e.desde);
        if (e.solo)
            w.control("chkSolo").pulsa();
        w.control("cbFormato").elige(e.formato);
        if (e.domiciliados)
            w.control("chkDomiciliados").pulsa();
        if (enPrevio)
            guion.alAbrir(QStringLiteral("frmPrevio"), [&](QDialog &d) {
                enPrevio(static_cast<report::ReportPreview &>(d));
                d.reject();
            });
        w.pulsa("bImprimir");
        EXPECT_EQ(w->ProgressBar1->value(), 0);
    }
    // The members in the order their receipts were printed.
    QStringList Orden(const Eleccion &e)
    {
        // A name is added once for each page whose text contains it, so the list gives both the
        // order and the number of receipts printed.
        QStringList nombres;
        Imprime(e, [&](report::ReportPreview &p) {
            const report::PreparedReport r = p.report();
            for (int i = 0; i < r.pageCount(); ++i)
                for (const char *n : {"ALONSO", "BENITEZ", "CORTES"})
                    if (r.pageText(i).contains(QLatin1String(n)))
                        nombres << QString::fromLatin1(n);
        });
        return nombres;
    }

    prueba::CarpetaTemporal carpeta;
    QString rutaAnterior = RutaDatos;
};

// Through the window, for an association without a row, as the bank gave them.
TEST_F(ImprimirRecibosTest, LosAjustesCsb57SeGrabanParaLaAsociacionYLosRecibosLlevanSuCodigo)
{
    // Preset so that the association search window opens on association 1.
    UltimaComunidad = "1";
    guion.alAbrir("frmBuscaComu", [](QDialog &d) { prueba::conduce<TfrmBuscaComu>(d).pulsa("FlatButton1"); });
    guion.alAbrir("frmConfigura57", [&](QDialog &d) {
        auto w = prueba::conduce<TfrmConfigura57>(d);
        EXPECT_EQ(w->lbComunidad->text(), "ASOCIACION : ASOCIACION DE PRUEBA");
        EXPECT_FALSE(w.habilitado("btnInsert"));
        w.campo("EMISORA").teclea("4123");
        w.campo("SUFIJO").teclea("7");
        w.campo("PLAZO_PAGO").teclea("15");
        w.campo("BANCOS").teclea("caja rural del sur");
        guion.espera("¿Está seguro de grabar los cambios?", mrYes);
        w.pulsa("btnpost");
        w.pulsa("bsalir");
    });
    ConfiguraCSB57();
    // Read as committed, so the window's save is shown to be durable. The suffix "7" comes back as
    // "007" and the bank is upper-cased.
    EXPECT_EQ(textoDurable("SELECT EMISORA || '|' || SUFIJO || '|' || PLAZO_PAGO || '|' || BANCOS FROM CSB57 "
                           "WHERE CODCOMUNIDAD = 1"),
              "4123|007|15|CAJA RURAL DEL SUR");

    // The remittance's three receipts, one partly paid, printed for the bank counter.
    cobra(recibo(103), 20);
    const QString pdf = carpeta.fichero("recibos57.pdf");
    Imprime(Eleccion{}.Formato("Laser Cobro en Banco CSB57"),
            [&](report::ReportPreview &p) { report::exportPdf(p.report(), pdf); });
    const QString texto = prueba::textoPdf(pdf);
    EXPECT_EQ(texto.count("20/03/2025"), 3) << texto.toStdString();  // issued 05/03 + 15 days
    EXPECT_EQ(texto.count("CAJA RURAL DEL SUR"), 3);

    QStringList esperados;  // in print order: by name, 101, 102, 103
    for (int socio : {101, 102, 103}) {
        const QString r = QString::number(recibo(socio));
        const QString ref = m.valorSinConfirmar("SELECT REFRECIBO FROM VOLUNTA WHERE CODRECAUDACION = " + r).toString();
        const QString codigo = m.valorSinConfirmar("SELECT CODIGOBARRAS FROM IMP_RECIBO WHERE NUMERORECIBO = '" + ref + "'").toString();
        const QString pendiente = socio == 103 ? "0000003000" : "0000004250";
        EXPECT_EQ(codigo.size(), 46);
        // The 46 characters are a fixed prefix, the emitter 4123 padded to eight digits, suffix
        // 007, a 0 and the reference. They end with the remittance code padded to six digits, the
        // pending amount in ten digits and a final 0.
        EXPECT_TRUE(codigo.startsWith("90507" "00004123" "007" "0" + ref)) << codigo.toStdString();
        EXPECT_TRUE(codigo.endsWith(QStringLiteral("%1").arg(remesa, 6, 10, QChar(u'0')) + pendiente + "0")) << codigo.toStdString();
        // Code set C right after FNC1: the digits go in pairs.
        const report::Barcode128 b = report::encodeCode128(codigo, true);
        EXPECT_EQ(b.codes.mid(0, 2), (QVector<int>{105, 102}));
        esperados << codigo;
    }
    // Only the PDF decoding below needs zbarimg; everything above has already been checked when
    // the test is skipped.
    if (QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty())
        GTEST_SKIP() << "zbarimg no está instalado";
    ASSERT_EQ(prueba::ejecuta("pdftoppm", {"-r", "300", "-png", pdf, carpeta.fichero("pagina")}), 0);
    QStringList leidos;
    const QStringList paginas = QDir(carpeta.ruta()).entryList({"pagina*.png"}, QDir::Files, QDir::Name);
    ASSERT_EQ(paginas.size(), 3);
    for (const QString &png : paginas) {
        QString salida;
        prueba::ejecuta("zbarimg", {"-q", "--raw", carpeta.fichero(png)}, &salida);
        QStringList simbolos = salida.split(u'\n', Qt::SkipEmptyParts);
        // Keeps only lines of digits, with or without the "]C1" GS1-128 symbology identifier, and
        // strips that prefix so each result compares with the stored code. Pages are taken in name
        // order, which follows print order.
        simbolos.removeIf([](const QString &l) { return !l.contains(QRegularExpression("^(\\]C1)?\\d+$")); });
        ASSERT_EQ(simbolos.size(), 1) << png.toStdString() << ": " << salida.toStdString();
        leidos << simbolos[0].remove("]C1");
    }
    EXPECT_EQ(leidos, esperados);
}
}  // namespace

namespace {

// References and association names that make every order tell itself apart.
class OrdenesTest : public ImprimirRecibosTest {
protected:
    // Gives the orders different results: by name 101, 102, 103; by reference 102 (0100), 103
    // (0200), 101 (0300); by association and name 103 (A) first, then 101 and 102; by association
    // and reference 103, 102, 101.
    OrdenesTest()
    {
        const struct { int socio; const char *ref, *comunidad; } recibos[] = {
            {101, "0000000300", "B"}, {102, "0000000100", "B"}, {103, "0000000200", "A"}};
        for (const auto &r : recibos)
            sql(bd(), QStringLiteral("UPDATE VOLUNTA SET REFRECIBO = '%1', DESCOMUNIDAD = '%2' WHERE CODRECAUDACION = %3")
                          .arg(QLatin1String(r.ref), QLatin1String(r.comunidad)).arg(recibo(r.socio)));
        dm->transacion.commitRetaining();
    }
};

TEST_F(OrdenesTest, CadaOrdenYCadaLimiteImprimenSusRecibos)
{
    struct Caso {
        const char *nombre;
        Eleccion eleccion;
        QStringList orden;
    } const casos[] = {
        {"por nombre", Eleccion{}, {"ALONSO", "BENITEZ", "CORTES"}},
        {"por referencia", Eleccion{}.Orden("Referencia Recibo"), {"BENITEZ", "CORTES", "ALONSO"}},
        {"por asociación y nombre", Eleccion{}.Orden("Comunidad,Apellidos y Nombre"), {"CORTES", "ALONSO", "BENITEZ"}},
        {"por asociación y referencia", Eleccion{}.Orden("Comunidad,Referencia"), {"CORTES", "BENITEZ", "ALONSO"}},
        {"desde una referencia", Eleccion{}.Desde("0000000100", false), {"BENITEZ", "CORTES"}},
        {"solo esa referencia", Eleccion{}.Desde("0000000100", true), {"BENITEZ"}},
        {"sin los domiciliados", Eleccion{}.SinDomiciliados(), {"CORTES"}},
        {"en matricial", Eleccion{}.Formato("Matricial Standard"), {"ALONSO", "BENITEZ", "CORTES"}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        EXPECT_EQ(Orden(c.eleccion), c.orden);
    }
    EXPECT_EQ(guion.pendientes(), 0);
}

TEST_F(OrdenesTest, SinReciboQueImprimirLoDiceYNoHayVistaPrevia)
{
    // Neither choice selects a receipt: 9999 is not in this remittance, and 0100 belongs to a
    // domiciled member who is excluded. Each must show the message without opening a preview.
    const struct { const char *nombre; Eleccion eleccion; } casos[] = {
        {"una referencia de otra remesa", Eleccion{}.Desde("0000009999", false)},
        {"la referencia de un domiciliado sin los domiciliados", Eleccion{}.Desde("0000000100", true).SinDomiciliados()},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nombre);
        guion.espera("No existen registros para esta consulta.", mtConfirmation, mbOK, mrOk);
        Imprime(c.eleccion, nullptr);
        EXPECT_EQ(guion.pendientes(), 0);
    }
}

// The run stops at a receipt without a whole-number reference, naming it; none of the
// receipts prepared before it is left behind, and nothing is shown.
TEST_F(OrdenesTest, UnReciboQueNoSePuedePrepararParaLaTirada)
{
    // "00002X" is not a whole number, so preparing this receipt fails. IMP_RECIBO must then be
    // empty, with no rows left from receipts prepared before it.
    sql(bd(), QStringLiteral("UPDATE VOLUNTA SET REFRECIBO = '00002X' WHERE CODRECAUDACION = %1").arg(recibo(103)));
    guion.esperaQueContenga("No se puede imprimir el recibo 00002X");
    Imprime({}, nullptr);
    EXPECT_EQ(guion.pendientes(), 0);
    EXPECT_EQ(m.valorSinConfirmar("SELECT COUNT(*) FROM IMP_RECIBO").toInt(), 0);
}

// The remittances window opens the dialog on its current remittance.
TEST_F(OrdenesTest, LaVentanaDeRemesasAbreLaImpresionMasivaDeSuRemesa)
{
    auto w = prueba::abre<TfrmRemesa>();
    w->cCodComunidad = 1;
    w->Abre();
    // Asserts that the window's current row is the fixture's remittance, so the comparison after
    // the menu click has meaning.
    ASSERT_EQ(w->qryDatos.fieldByName("CODREMESAS").asInteger(), remesa);
    int abierta = 0;
    guion.alAbrir("frmImprimirRecibos", [&](QDialog &d) {
        abierta = prueba::conduce<TfrmImprimirRecibos>(d)->CodRemesa;
        d.reject();
    });
    w.pulsa("mImprimirRecibos");
    EXPECT_EQ(abierta, remesa);
}

}  // namespace
