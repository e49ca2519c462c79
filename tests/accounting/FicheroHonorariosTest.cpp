// The firm's fee remittance to its bank: "Generar fichero" of the fee remittances window
// writes a SEPA direct-debit file, valid against the ISO schema, with the firm as creditor
// on the account its fees are paid into and each association debited on its collection
// account, under a mandate whose reference and signature date stay the same file after file.
#include "accounting/Honorarios.h"
#include "accounting/SepaHonorarios.h"
#include "accounting/frmDiscoHonorarios.h"
#include "accounting/frmSepaHonorarios.h"

#include "core/Tdm.h"
#include "core/frmMensajes.h"
#include "core/Iban.h"
#include "receipts/LeeFicheroSepa.h"
#include "support/BasesDePrueba.h"
#include "support/Guion.h"
#include "support/ModuloDatosPrueba.h"
#include "support/Ventana.h"

#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QMultiMap>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

using prueba::Guion;

namespace {

// Every leaf element of the file by name, in file order.
QMultiMap<QString, QString> Hojas(const QString &fichero)
{
    // EXPECT rather than ASSERT, because gtest's ASSERT macros need a function returning void; a
    // file that fails to open is reported and the test carries on.
    QFile f(fichero);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    QXmlStreamReader x(&f);
    QMultiMap<QString, QString> m;
    QString nombre;
    while (!x.atEnd()) {
        x.readNext();
        // Text is filed under the element most recently started. For <Cdtr><Nm>X</Nm></Cdtr> this
        // gives "Nm" → "X". Blank text between tags is skipped, so an element holding only child
        // elements gets no entry.
        if (x.isStartElement())
            nombre = x.name().toString();
        else if (x.isCharacters() && !x.isWhitespace())
            m.insert(nombre, x.text().toString());
    }
    return m;
}

// Lists the values of one leaf name in the order they appear in the file. The list is empty when
// the name never occurs.
QStringList Valores(const QMultiMap<QString, QString> &m, const char *nombre)
{
    QStringList l = m.values(QLatin1String(nombre));
    std::reverse(l.begin(), l.end());  // QMultiMap gives the latest first
    return l;
}

// Each test starts from the firm, three banks, three associations and a February remittance
// already generated and issued. DELTA has an account and a start date, EPSILON has only an
// account, and ZETA has no collection account, which is why every file asks about ZETA.
class FicheroHonorariosTest : public ::testing::Test {
protected:
    FicheroHonorariosTest()
    {
        // DELTA's FECHAINICIO 01.05.2019 is the mandate signature date the tests expect for it.
        // EPSILON has no FECHAINICIO, so its date comes from its first invoice. ZETA has no
        // CODCUENTACOBRO and no COMUN_CUENTASCLIENTE row.
        for (const char *s : {
                 "INSERT INTO EMPRESA (CODIGO, NOMBRE, CIF) VALUES (1, 'ADMINISTRACIONES DEL SUR SL', 'B12345674')",
                 "INSERT INTO COMUN_BANCOS (CODBANCO, DESBANCO, SWIFT) VALUES ('2100', 'CAIXABANK', 'CAIXESBBXXX')",
                 "INSERT INTO COMUN_BANCOS (CODBANCO, DESBANCO, SWIFT) VALUES ('0049', 'SANTANDER', 'BSCHESMMXXX')",
                 "INSERT INTO COMUN_BANCOS (CODBANCO, DESBANCO, SWIFT) VALUES ('0182', 'BBVA', 'BBVAESMMXXX')",
                 "INSERT INTO COMUNIDAD (CODIGO, NOMBRE, HONORARIOS, NIF, FECHAINICIO, CODCUENTACOBRO) "
                 "VALUES (9401, 'ASOCIACION DELTA', 120, 'G41000401', '01.05.2019', 9501)",
                 "INSERT INTO COMUNIDAD (CODIGO, NOMBRE, HONORARIOS, CODCUENTACOBRO) VALUES (9402, 'ASOCIACION EPSILON', 90, 9502)",
                 "INSERT INTO COMUNIDAD (CODIGO, NOMBRE, HONORARIOS) VALUES (9403, 'ASOCIACION ZETA', 60)",
                 "INSERT INTO COMUN_CUENTASCLIENTE (CODIGO, CODCOMUNIDAD, IBAN, BANCO, SUCURSAL, DC, CUENTA, CUENTA1, "
                 "CUENTA2, CUENTA3) VALUES (9501, 9401, 'ES70', '0049', '1500', '01', '0512345678', '0105', '1234', '5678')",
                 "INSERT INTO COMUN_CUENTASCLIENTE (CODIGO, CODCOMUNIDAD, IBAN, BANCO, SUCURSAL, DC, CUENTA, CUENTA1, "
                 "CUENTA2, CUENTA3) VALUES (9502, 9402, 'ES76', '0182', '4567', '16', '0011223344', '1600', '1122', '3344')"})
            m.ejecuta(QString::fromUtf8(s));
        // Tests that need a second remittance assign remesa again, so it always holds the latest
        // code.
        remesa = genera(QDate(2031, 2, 10), QDate(2031, 2, 15), "FEBRERO");
    }

    // A fee remittance of the three associations (VAT 21 %, withholding 15 %), its invoices
    // issued on their date.
    int genera(const QDate &factura, const QDate &cargo, const char *nombre)
    {
        // Fills a GeneracionHonorarios and has GeneraHonorarios return the new remittance's code
        // through r. Invoices are numbered across remittances: the first gives 00001 to 00003, the
        // second 00004 to 00006.
        GeneracionHonorarios g;
        g.fechaFactura = factura;
        g.fechaTexto = factura.toString(QStringLiteral("dd/MM/yyyy"));
        g.irpf = 15;
        g.conRemesa = true;
        g.nombreRemesa = QLatin1String(nombre);
        g.fechaEmision = g.fechaCargo = cargo;
        g.comunidades = {9401, 9402, 9403};
        int r = 0;
        GeneraHonorarios(g, &r);
        // A file only takes issued invoices, as the third test checks. This marks every invoice of
        // the remittance as issued on its invoice date.
        m.ejecuta(QStringLiteral("UPDATE HONORARIO_FACTURAS SET FECHAEMISION = FECHAFACTURA WHERE REMESA = %1").arg(r));
        // Commits on the shared transaction so the windows opened later read the new remittance
        // and its invoices.
        dm->transacion.commitRetaining();
        return r;
    }

    // The clerk accepts the creditor's data as typed, then is asked about the association
    // without an account.
    void generaFichero(const QString &sufijo, const QString &iban, const QString &fichero,
                       const char *facturaZeta = "00003")
    {
        // The dialog handler and the expected messages are queued before the button is pressed,
        // because pressing runs all the dialogs. A null sufijo or iban leaves the field as the
        // dialog proposes it. propuesto captures the proposed IBAN before any edit.
        auto w = prueba::abre<TfrmDiscoHonorarios>();
        w->qryDatos.open();
        guion.alAbrir(QStringLiteral("frmSepaHonorarios"), [&](QDialog &d) {
            auto s = prueba::conduce<TfrmSepaHonorarios>(d);
            propuesto = s->edIban->text();
            if (!sufijo.isNull())
                s.control(QStringLiteral("edSufijo")).reemplaza(sufijo);
            if (!iban.isNull())
                s.control(QStringLiteral("edIban")).reemplaza(iban);
            s.pulsa(QStringLiteral("bAceptar"));
        });
        // ZETA's invoice number is a parameter because it depends on how many remittances exist:
        // 00003 for the first, 00006 for the second.
        guion.espera(QStringLiteral("Estas facturas no irán en el fichero porque su asociación no tiene cuenta bancaria "
                                    "de cobro: ASOCIACION ZETA (factura %1). ¿Desea generar el fichero con las demás?")
                         .arg(QLatin1String(facturaZeta)),
                     mtConfirmation, mbYesNo, mrYes);
        // Gives the save dialog the path to write the file to.
        guion.fichero(fichero + QStringLiteral(".xml"));
        guion.espera(QStringLiteral("El fichero se ha generado en ") + fichero + QStringLiteral(".xml"));
        w.pulsa(QStringLiteral("bGenerarFichero"));
        // Zero pending means every queued dialog appeared and was answered.
        EXPECT_EQ(guion.pendientes(), 0);
    }

    // m runs SQL on the test database, carpeta holds the written files, and guion answers the
    // dialogs.
    prueba::ModuloDatosPrueba m;
    prueba::CarpetaTemporal carpeta;
    Guion guion;
    int remesa = 0;
    QString propuesto;
};

TEST_F(FicheroHonorariosTest, LaRemesaDeHonorariosSaleEnUnFicheroSepaValidoConLaEmpresaComoAcreedor)
{
    const QString fichero = carpeta.fichero(QStringLiteral("honorarios_febrero"));
    // The IBAN is typed in lower case with blanks, and the stored form is checked at the end of
    // the test.
    generaFichero(QStringLiteral("001"), QStringLiteral("es91 2100 0418 4502 0005 1332"), fichero);
    const QString xml = fichero + QStringLiteral(".xml");
    casos_sepa::validaEsquema(xml);
    const casos_sepa::Recuento r = casos_sepa::compruebaTotales(xml);
    // Two transactions, because ZETA's invoice is left out.
    EXPECT_EQ(r.transacciones, 2);
    EXPECT_EQ(r.centimos, 12720 + 9540);  // 120 + 25.20 - 18.00 and 90 + 18.90 - 13.50

    const auto h = Hojas(xml);
    // The firm's name appears twice before the debtors' names, which follow in invoice order.
    EXPECT_EQ(Valores(h, "Nm"), (QStringList{"ADMINISTRACIONES DEL SUR SL", "ADMINISTRACIONES DEL SUR SL",
                                             "ASOCIACION DELTA", "ASOCIACION EPSILON"}));
    // Each debtor's expected IBAN is its account row's IBAN, BANCO, SUCURSAL, DC and CUENTA
    // joined. For example 'ES70', '0049', '1500', '01' and '0512345678' give
    // ES7000491500010512345678.
    EXPECT_EQ(Valores(h, "IBAN"), (QStringList{"ES9121000418450200051332", "ES7000491500010512345678",
                                               "ES7601824567160011223344"}));
    // Each BIC is the SWIFT of the COMUN_BANCOS row whose code matches the bank digits of that
    // IBAN: 2100 for the firm, 0049 for DELTA and 0182 for EPSILON.
    EXPECT_EQ(Valores(h, "BIC"), (QStringList{"CAIXESBBXXX", "BSCHESMMXXX", "BBVAESMMXXX"}));
    // The expected identifier is built from the typed sufijo and the firm's CIF. The first Id in
    // the file must be this identifier, and it must appear at least once.
    const QString acreedor = IdentificadorAcreedor(QStringLiteral("001"), QStringLiteral("B12345674"));
    EXPECT_EQ(Valores(h, "Id").mid(0, 1), QStringList{acreedor});  // the presenter
    EXPECT_TRUE(Valores(h, "Id").contains(acreedor));
    EXPECT_EQ(Valores(h, "ReqdColltnDt"), QStringList{"2031-02-15"});
    EXPECT_EQ(Valores(h, "InstdAmt"), (QStringList{"127.20", "95.40"}));
    // The expected value is HON, then the invoice year 2031, then the invoice number: 00001 gives
    // HON203100001.
    EXPECT_EQ(Valores(h, "EndToEndId"), (QStringList{"HON203100001", "HON203100002"}));
    // The expected value is HON followed by the association code padded to eight digits: 9401
    // gives HON00009401.
    EXPECT_EQ(Valores(h, "MndtId"), (QStringList{"HON00009401", "HON00009402"}));
    // DELTA's mandate dates from when the firm took it on; EPSILON's from its first invoice.
    EXPECT_EQ(Valores(h, "DtOfSgntr"), (QStringList{"2019-05-01", "2031-02-10"}));
    EXPECT_EQ(Valores(h, "Ustrd").value(0), "FACTURA 00001 HONORARIOS ASOCIACION DELTA FECHA: 10/02/2031");

    // The accepted data is saved on the firm in normalised form, and the next file proposes it.
    EXPECT_EQ(m.valor("SELECT IBAN_HONORARIOS FROM EMPRESA").toString(), "ES9121000418450200051332");
    EXPECT_EQ(m.valor("SELECT PRESENTADOR_SUFIJO FROM EMPRESA").toString(), "001");
}

TEST_F(FicheroHonorariosTest, ElSiguienteFicheroProponeLaCuentaYFirmaLosMandatosElMismoDia)
{
    generaFichero(QStringLiteral("001"), QStringLiteral("ES9121000418450200051332"),
                  carpeta.fichero(QStringLiteral("febrero")));
    // Adds a March remittance, whose invoices are 00004 to 00006.
    remesa = genera(QDate(2031, 3, 10), QDate(2031, 3, 15), "MARZO");
    const QString marzo = carpeta.fichero(QStringLiteral("marzo"));
    generaFichero(QString(), QString(), marzo, "00006");  // accepted as proposed
    // The saved IBAN comes back in groups of four.
    EXPECT_EQ(propuesto, "ES91 2100 0418 4502 0005 1332");
    const auto h = Hojas(marzo + QStringLiteral(".xml"));
    casos_sepa::validaEsquema(marzo + QStringLiteral(".xml"));
    EXPECT_EQ(Valores(h, "ReqdColltnDt"), QStringList{"2031-03-15"});
    EXPECT_EQ(Valores(h, "MndtId"), (QStringList{"HON00009401", "HON00009402"}));
    // The mandate dates stay as in February. EPSILON's remains 2031-02-10 although it now has a
    // March invoice.
    EXPECT_EQ(Valores(h, "DtOfSgntr"), (QStringList{"2019-05-01", "2031-02-10"}));
}

// DELTA's invoice is not issued yet, and the clerk presses "Generar fichero" a second time:
// the file holds only EPSILON's issued invoice, and the second file is asked about first.
TEST_F(FicheroHonorariosTest, AFileTakesOnlyIssuedInvoices_AndASecondFileOfTheRemittanceIsAskedAboutFirst)
{
    // Undoes the fixture's issuing for DELTA's invoice only.
    m.ejecuta(QStringLiteral("UPDATE HONORARIO_FACTURAS SET FECHAEMISION = NULL WHERE CODCOMUNIDAD = 9401"));
    dm->transacion.commitRetaining();
    const QString primero = carpeta.fichero(QStringLiteral("primero"));
    generaFichero(QStringLiteral("001"), QStringLiteral("ES9121000418450200051332"), primero);
    const auto h = Hojas(primero + QStringLiteral(".xml"));
    EXPECT_EQ(Valores(h, "InstdAmt"), QStringList{"95.40"});
    EXPECT_EQ(Valores(h, "MndtId"), QStringList{"HON00009402"});
    // The remittance records the path of the file written for it.
    EXPECT_EQ(m.valorDeOtroPuesto(QStringLiteral("SELECT FICHERO FROM HONORARIO_REMESA WHERE REMESA = %1").arg(remesa))
                  .toString(), primero + QStringLiteral(".xml"));

    // This is only the start of the question, since the generation time follows it, so the
    // question is matched with esperaQueContenga.
    const QString pregunta = QStringLiteral("Esta remesa de honorarios ya se escribió en el fichero de domiciliaciones "
                                            "\"%1.xml\", generado el ").arg(primero);
    const QString segundo = carpeta.fichero(QStringLiteral("segundo"));
    // The first pass answers No, so no further dialog is queued and no file is written. The second
    // pass answers Yes and then meets the ZETA question and the save dialog.
    for (const int respuesta : {mrNo, mrYes}) {
        auto w = prueba::abre<TfrmDiscoHonorarios>();
        w->qryDatos.open();
        guion.alAbrir(QStringLiteral("frmSepaHonorarios"),
                      [](QDialog &d) { prueba::conduce<TfrmSepaHonorarios>(d).pulsa(QStringLiteral("bAceptar")); });
        guion.esperaQueContenga(pregunta, respuesta);
        if (respuesta == mrYes) {
            guion.esperaQueContenga(QStringLiteral("ASOCIACION ZETA"), mrYes);
            guion.fichero(segundo + QStringLiteral(".xml"));
            guion.espera(QStringLiteral("El fichero se ha generado en ") + segundo + QStringLiteral(".xml"));
        }
        w.pulsa(QStringLiteral("bGenerarFichero"));
        EXPECT_EQ(guion.pendientes(), 0);
        EXPECT_EQ(QFile::exists(segundo + QStringLiteral(".xml")), respuesta == mrYes);
    }
    // After the second file, the remittance records the second path.
    EXPECT_EQ(m.valorDeOtroPuesto(QStringLiteral("SELECT FICHERO FROM HONORARIO_REMESA WHERE REMESA = %1").arg(remesa))
                  .toString(), segundo + QStringLiteral(".xml"));
}

// What a clerk may get wrong in the creditor's data: the dialog says so and stays open;
// nothing is written.
struct CasoAcreedor {
    // caso names the generated test, so it must be unique and valid as a test name.
    const char *caso;
    const char *sufijo;
    const char *iban;
    const char *mensaje;
};

class DatosAcreedor : public FicheroHonorariosTest, public ::testing::WithParamInterface<CasoAcreedor> {};

// The error is queued inside the handler because it is raised while the dialog is open. abierto is
// read between Aceptar and Cancelar, to show that Aceptar did not close the dialog.
TEST_P(DatosAcreedor, NoSeAceptanYNoSeEscribeNada)
{
    const CasoAcreedor &c = GetParam();
    auto w = prueba::abre<TfrmDiscoHonorarios>();
    w->qryDatos.open();
    bool abierto = false;
    guion.alAbrir(QStringLiteral("frmSepaHonorarios"), [&](QDialog &d) {
        auto s = prueba::conduce<TfrmSepaHonorarios>(d);
        s.control(QStringLiteral("edSufijo")).reemplaza(QString::fromUtf8(c.sufijo));
        s.control(QStringLiteral("edIban")).reemplaza(QString::fromUtf8(c.iban));
        guion.espera(QString::fromUtf8(c.mensaje), mtError, mbOK, mrOk);
        s.pulsa(QStringLiteral("bAceptar"));
        abierto = d.isVisible();
        s.pulsa(QStringLiteral("bCancelar"));
    });
    w.pulsa(QStringLiteral("bGenerarFichero"));
    EXPECT_TRUE(abierto);
    EXPECT_EQ(guion.pendientes(), 0);
    // The fixture inserts the firm without IBAN_HONORARIOS, so NULL here means nothing was saved.
    EXPECT_TRUE(m.valor("SELECT IBAN_HONORARIOS FROM EMPRESA").isNull());
}

// The sufijo " " shows that blanks alone count as an empty sufijo.
INSTANTIATE_TEST_SUITE_P(
    Errores, DatosAcreedor,
    ::testing::Values(
        CasoAcreedor{"UnDigitoCambiadoEnLaCuenta", "001", "ES91 2100 0418 4502 0005 1333",
                     "La cuenta de abono no es un IBAN correcto"},
        CasoAcreedor{"LaCuentaSinElPais", "001", "2100 0418 4502 0005 1332", "La cuenta de abono no es un IBAN correcto"},
        CasoAcreedor{"LaCuentaVacia", "001", "", "Debe indicar la cuenta de abono de los honorarios"},
        CasoAcreedor{"ElSufijoVacio", " ", "ES91 2100 0418 4502 0005 1332", "Debe indicar el SUFIJO del presentador"}),
    [](const ::testing::TestParamInfo<CasoAcreedor> &i) { return std::string(i.param.caso); });

// The IBAN as typed: blanks and case do not matter, the check digits do.
struct CasoIban {
    const char *caso;
    const char *tecleado;
    const char *leido;
};

// Needs no database, since only NormalizaIban is called.
class IbanTecleado : public ::testing::TestWithParam<CasoIban> {};

TEST_P(IbanTecleado, SeLeeEnteroOSeRechaza)
{
    // An empty result means the typed text is rejected.
    EXPECT_EQ(NormalizaIban(QString::fromUtf8(GetParam().tecleado)), QString::fromUtf8(GetParam().leido));
}

// Blanks and lower case are accepted, but a hyphen, a short Spanish IBAN, wrong check digits or
// empty input give an empty result. A foreign IBAN is accepted in full.
INSTANTIATE_TEST_SUITE_P(
    Cuentas, IbanTecleado,
    ::testing::Values(CasoIban{"EnGruposYMinusculas", "es91 2100 0418 4502 0005 1332", "ES9121000418450200051332"},
                      CasoIban{"Seguido", "ES7921000813610123456789", "ES7921000813610123456789"},
                      CasoIban{"Extranjero", "DE89 3704 0044 0532 0130 00", "DE89370400440532013000"},
                      CasoIban{"ConElDigitoDeControlCccMal", "ES2921000418460200051332", ""},
                      CasoIban{"EspanolCorto", "ES91 2100 0418 4502 0005", ""},
                      CasoIban{"ConUnGuion", "ES91-2100-0418-4502-0005-1332", ""},
                      CasoIban{"Vacio", "", ""}),
    [](const ::testing::TestParamInfo<CasoIban> &i) { return std::string(i.param.caso); });

}  // namespace
