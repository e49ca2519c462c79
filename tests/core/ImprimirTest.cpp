// The print window and the printable receipt: the IMP_RECIBO row built from a receipt,
// its CSB 57 check digits, and receipts exported and previewed with the shipped layouts.
#include "support/ModuloDatosPrueba.h"
#include "support/Guion.h"

#include "core/Ajustes.h"
#include "core/Tdm.h"
#include "core/RutinasTexto.h"
#include "core/frmImprimir.h"
#include "platform/db/Query.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportPreview.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Prints a QString as quoted UTF-8 text in gtest failure messages.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

// pdftotext runs with -layout and writes to standard output ("-"), so a description and its amount
// stay on one line with spaces between them, which the " +" patterns in the tests depend on.
QString textoPdf(const QString &pdf)
{
    QString salida;
    prueba::ejecuta(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}, &salida);
    return salida;
}

class ImprimirTest : public ::testing::Test {
protected:
    prueba::ModuloDatosPrueba c;
    prueba::CarpetaTemporal datos;
    // Saved when the member is initialised, before the constructor body changes RutaDatos, so the
    // destructor can put it back.
    QString rutaAnterior = RutaDatos;

    ImprimirTest()
    {
        RutaDatos = datos.ruta();
        // The layouts are read from informes under RutaDatos: the budget test writes its model
        // there, and a missing model is reported by its .fr3 file name.
        QDir().mkpath(datos.fichero(QStringLiteral("informes")));
        const QDir origen(QStringLiteral(ASOC_DIR_FUENTES "/data/informes"));
        for (const QString &f : origen.entryList({QStringLiteral("*.fr3")}))
            QFile::copy(origen.filePath(f), datos.fichero(QStringLiteral("informes/") + f));
        c.ejecuta(QStringLiteral("INSERT INTO EMPRESA (CODIGO, NOMBRE, CIF, DIRECCION, MUNICIPIO, PROVINCIA, CODPOSTAL) "
                                 "VALUES (1, 'ADMINISTRACIONES DEL SUR, S.L.', 'B41234567', 'CALLE MAYOR, 12', 'SEVILLA', 'SEVILLA', '41001')"));
        c.ejecuta(QStringLiteral("INSERT INTO COMUNIDAD (CODIGO, NOMBRE, DIRSIGLA, DIR, DIRNUM, POB, CP, PROVINCIA) "
                                 "VALUES (7, 'ASOCIACIÓN VECINAL LA HUERTA', 'CL', 'ALAMEDA', '3', 'DOS HERMANAS', '41700', 'SEVILLA')"));
        c.ejecuta(QStringLiteral("INSERT INTO REMESAS (CODREMESAS, TEXTOREMESA, FECHAEMISION, CODCOMUNIDAD) "
                                 "VALUES (42, 'CUOTA MARZO 2024', '2024-03-01', 7)"));
    }
    ~ImprimirTest() override { RutaDatos = rutaAnterior; }

    // A receipt of the association with its concept lines (description, amount).
    int recibo(double importe, double pagado, const QVector<QPair<QString, double>> &lineas,
               const QString &dir = QStringLiteral("DEL \"SOL\" `NUEVA`"))
    {
        // Receipt codes run 1, 2, 3 within each test, because the counter starts at 0 with every
        // fixture.
        const int codigo = ++ultimo_;
        db::Query q(&dm->datos, &dm->transacion);
        // Every receipt belongs to client 15, community 7 and remittance 42. EUROIMPORTE and
        // EUROPRINCIPAL both take the amount due, and AEUROIMPORTE takes the amount paid.
        q.setSql(QStringLiteral("INSERT INTO VOLUNTA (CODRECAUDACION, CODCLIENTE, APEYNOM, NIF, DIRSIGLA, DIR, DIRNUM, DIRPISO, "
                                "DIRLETRA, POBLACION, CODPOSTAL, PROVINCIA, CODCOMUNIDAD, DEPARTAMENTO, REFRECIBO, FECHAEMISION, "
                                "CODREMESAS, EUROIMPORTE, EUROPRINCIPAL, EUROIVA, AEUROIMPORTE) VALUES (:C, 15, 'GARCÍA PÉREZ, ANA', "
                                "'12345678Z', 'AV', :DIR, '10', '2º', 'B', 'SEVILLA', '41002', 'SEVILLA', 7, NULL, :REF, '2024-03-01', "
                                "42, :IMP, :IMP, 0, :PAG)"));
        q.paramByName(QStringLiteral("C")).setValue(codigo);
        // The default address holds double quotes and backquotes. The expected DOMICILIOCLIENTE
        // "AV DEL  SOL   NUEVA 10 2º B" shows that each of them turns into a space.
        q.paramByName(QStringLiteral("DIR")).setValue(dir);
        // Gives "10000000" followed by the code padded to two digits: receipt 1 gets "1000000001",
        // the NUMERORECIBO checked later.
        q.paramByName(QStringLiteral("REF")).setValue(QStringLiteral("10000000%1").arg(codigo, 2, 10, QChar(u'0')));
        q.paramByName(QStringLiteral("IMP")).setValue(importe);
        q.paramByName(QStringLiteral("PAG")).setValue(pagado);
        q.execSql();
        // Each line adds an ATRIVAR_R row whose description is always 'CUOTA' and an
        // ATRIVAR_GASTOS row with the real description. The printed concept text checked later is
        // the one from ATRIVAR_GASTOS.
        for (const auto &l : lineas) {
            const int linea = ++lineas_;
            c.ejecuta(QStringLiteral("INSERT INTO ATRIVAR_R (CODTRIVAR_R, CODRECAUDACION, DESCONCEPTO, EUROIMPORTE) VALUES (%1, %2, 'CUOTA', %3)")
                          .arg(linea).arg(codigo).arg(l.second));
            db::Query g(&dm->datos, &dm->transacion);
            g.setSql(QStringLiteral("INSERT INTO ATRIVAR_GASTOS (CODTRIVAR_R, CODGASTO, DESCRIPCION, EUROIMPORTE) VALUES (:R, 1, :D, :I)"));
            g.paramByName(QStringLiteral("R")).setValue(linea);
            g.paramByName(QStringLiteral("D")).setValue(l.first);
            g.paramByName(QStringLiteral("I")).setValue(l.second);
            g.execSql();
        }
        return codigo;
    }

    // The print row is the report's, read in the same transaction: nothing is committed for it.
    QVariant imp(int clave, const QString &columna)
    {
        // The column name is put straight into the SQL text, so it must be a plain IMP_RECIBO
        // column name.
        return c.valorSinConfirmar(QStringLiteral("SELECT %1 FROM IMP_RECIBO WHERE CODIGO = %2").arg(columna).arg(clave));
    }

    void csb57()
    {
        // The issuer code is stored with spaces around it: the receipt shows it trimmed and padded
        // to "00004123". The suffix "5" becomes "005", and the 30 days of PLAZO_PAGO are counted
        // from the issue date.
        c.ejecuta(QStringLiteral("INSERT INTO CSB57 (CODCOMUNIDAD, EMISORA, SUFIJO, PLAZO_PAGO, BANCOS) "
                                 "VALUES (7, ' 4123 ', '5', 30, 'CAJA RURAL DEL SUR, BANCO SANTANDER')"));
    }

    // Counters for receipt codes and concept line codes, so the keys never repeat within one test.
    int ultimo_ = 0, lineas_ = 0;
};

// The check digits by whole-number arithmetic: 100 - the first two decimals of s / 97.
QString digitosEsperados(qint64 s)
{
    // Worked cases: s = 97 leaves remainder 0 and gives "00"; s = 96 gives 9600 / 97 = 98, so 100
    // - 98 = 2, written "02"; s = 1 gives 100 / 97 = 1 and then "99".
    const qint64 r = s % 97;
    return r == 0 ? QStringLiteral("00") : QStringLiteral("%1").arg(100 - r * 100 / 97, 2, 10, QChar(u'0'));
}

TEST(CalculaDcCsb57, DigitosDeControl)
{
    struct Caso { qint64 emisora, sufijo, identificacion, importe, referencia; };
    const Caso casos[] = {
        {41230000, 5, 42, 1000, 1000000001},
        {0, 0, 0, 97, 0},           // a whole quotient: "00"
        {12345678, 123, 999999, 2147483647, 2147483647},
        {1, 0, 0, 0, 0},
        {96, 0, 0, 0, 0},
    };
    for (const Caso &k : casos) {
        QString dc;
        CalculaDcCsb57(k.emisora, k.sufijo, k.identificacion, dc, k.importe, k.referencia);
        // Every case is checked against the whole-number formula applied to the sum of the five
        // parts.
        EXPECT_EQ(dc, digitosEsperados(k.emisora + k.sufijo + k.identificacion + k.importe + k.referencia)) << k.emisora;
    }
    // A quotient not whole but with "00" as its first decimals (a sum too large for the
    // division to be exact) gives 100, written "10".
    QString dc;
    CalculaDcCsb57(0, 0, 0, dc, 970000000000001, 0);
    // The whole-number formula would give 99 here, because the sum leaves remainder 1, so this
    // case is checked against a fixed value and not through digitosEsperados.
    EXPECT_EQ(dc, QStringLiteral("10"));
}

TEST_F(ImprimirTest, ElReciboQuedaEnImpRecibo)
{
    csb57();
    const int r = recibo(12.34, 2.34, {{QStringLiteral("CUOTA ORDINARIA"), 10.5}, {QStringLiteral("DERRAMA OBRAS"), 1.84}});
    // The return value is the key of the IMP_RECIBO row just written, and every read below uses
    // that key.
    const int clave = PreparaImpRecibo(r);
    EXPECT_EQ(imp(clave, "NUMERORECIBO").toString(), QStringLiteral("1000000001"));
    EXPECT_EQ(imp(clave, "NOMBRECLIENTE").toString(), QStringLiteral("GARCÍA PÉREZ, ANA"));
    EXPECT_EQ(imp(clave, "DOMICILIOCLIENTE").toString(), QStringLiteral("AV DEL  SOL   NUEVA 10 2º B"));
    EXPECT_EQ(imp(clave, "CPYPROVINCIACLIENTE").toString(), QStringLiteral("41002 SEVILLA"));
    EXPECT_EQ(imp(clave, "NOMBRECOMUNIDAD").toString(), QStringLiteral("ASOCIACIÓN VECINAL LA HUERTA"));
    EXPECT_EQ(imp(clave, "DOMICILIOCOMUNIDAD").toString(), QStringLiteral("CL ALAMEDA 3"));
    EXPECT_EQ(imp(clave, "CPYPROVINCIACOMUNIDAD").toString(), QStringLiteral("41700 SEVILLA"));
    EXPECT_EQ(imp(clave, "TEXTOREMESA").toString(), QStringLiteral("CUOTA MARZO 2024"));
    // The description is padded on the right to 33 characters, then come a space and the amount
    // with a decimal comma, the same layout built with RellenaDerecha in the amounts test.
    EXPECT_EQ(imp(clave, "CONCEPTO1").toString(), QStringLiteral("CUOTA ORDINARIA                   10,50"));
    EXPECT_EQ(imp(clave, "CONCEPTO2").toString(), QStringLiteral("DERRAMA OBRAS                     1,84"));
    EXPECT_TRUE(imp(clave, "CONCEPTO3").toString().isEmpty());
    EXPECT_NEAR(imp(clave, "IMPORTE").toDouble(), 12.34, 1e-9);
    EXPECT_EQ(imp(clave, "EMISORA").toString(), QStringLiteral("00004123"));
    EXPECT_EQ(imp(clave, "SUFIJO").toString(), QStringLiteral("005"));
    // Six digits made from 42, which matches the remittance code used in the fixture.
    EXPECT_EQ(imp(clave, "IDENTIFICACION").toString(), QStringLiteral("000042"));
    // 2024-03-01 plus the 30 days of CSB57.PLAZO_PAGO is 2024-03-31. Without a CSB57 row the date
    // stays at the issue date.
    EXPECT_EQ(imp(clave, "PLAZO_PAGO").toDateTime().date(), QDate(2024, 3, 31));
    EXPECT_EQ(imp(clave, "BANCOS").toString(), QStringLiteral("CAJA RURAL DEL SUR, BANCO SANTANDER"));
    // 12.34 due, 2.34 paid: 1000 cents, ten digits, then the closing "0".
    const QString dc = digitosEsperados(4123 + 5 + 42 + 1000 + 1000000001);
    EXPECT_EQ(imp(clave, "DC").toString(), dc);
    // Field by field: 5 + 8 issuer + 3 suffix + 1 + 10 reference + 2 check digits + 6
    // identification + 10 amount in cents + 1, which adds up to the 46 checked next.
    EXPECT_EQ(imp(clave, "CODIGOBARRAS").toString(),
              QStringLiteral("90507") + QStringLiteral("00004123") + QStringLiteral("005") + u'0' + QStringLiteral("1000000001") + dc
                  + QStringLiteral("000042") + QStringLiteral("0000001000") + u'0');
    EXPECT_EQ(imp(clave, "CODIGOBARRAS").toString().size(), 46);
    // A second print of the same receipt is a new row.
    EXPECT_GT(PreparaImpRecibo(r), clave);
}

TEST_F(ImprimirTest, CasosLimiteDelRecibo)
{
    // 25 concept groups print 20; a long description is cut to 33; no CSB 57 row.
    QVector<QPair<QString, double>> lineas;
    // Each description is 37 characters long, more than the 33 a concept line keeps, and concept i
    // has amount i.
    for (int i = 1; i <= 25; ++i)
        lineas.append({QStringLiteral("CONCEPTO %1 DE DESCRIPCIÓN LARGUÍSIMA").arg(i, 2, 10, QChar(u'0')), i});
    // 325 is 1 + 2 + … + 25, the sum of the concept amounts.
    const int r = recibo(325, 0, lineas);
    const int clave = PreparaImpRecibo(r);
    int llenas = 0;
    // The test does not fix which concepts go into which of the 20 slots. It reads the two-digit
    // number at position 9, after "CONCEPTO ", and checks that the slot holds that concept, cut to
    // 33, with its whole amount followed by ",00".
    for (int i = 1; i <= 20; ++i) {
        const QString l = imp(clave, QStringLiteral("CONCEPTO%1").arg(i)).toString();
        ASSERT_FALSE(l.isEmpty()) << i;
        const QString d = QStringLiteral("CONCEPTO %1 DE DESCRIPCIÓN LARGUÍSIMA").arg(l.mid(9, 2));
        EXPECT_EQ(l, d.left(33) + u' ' + QString::number(l.mid(9, 2).toInt()) + QStringLiteral(",00")) << l.toStdString();
        ++llenas;
    }
    EXPECT_EQ(llenas, 20);
    // With no CSB57 row for the community, the issuer and suffix are all zeros, the due date is
    // the issue date and the bank list is empty.
    EXPECT_EQ(imp(clave, "EMISORA").toString(), QStringLiteral("00000000"));
    EXPECT_EQ(imp(clave, "SUFIJO").toString(), QStringLiteral("000"));
    EXPECT_EQ(imp(clave, "PLAZO_PAGO").toDateTime().date(), QDate(2024, 3, 1));
    EXPECT_TRUE(imp(clave, "BANCOS").toString().isEmpty());

    // The longest address the receipt can hold fits whole.
    const QString dir90(90, u'D');
    const int largo = recibo(10, 0, {}, dir90);
    // The first arg fills %1 to %3 with 15 nines, 35 P and 50 A; the second fills %4 with the
    // receipt code.
    c.ejecuta(QStringLiteral("UPDATE VOLUNTA SET DIRSIGLA = 'XX', DIRNUM = '%1', DIRPISO = 'PPPP', DIRLETRA = 'LLLL', "
                             "CODPOSTAL = '99999', PROVINCIA = '%2', APEYNOM = '%3', NIF = 'X1234567L' WHERE CODRECAUDACION = %4")
                  .arg(QString(15, u'9'), QString(35, u'P'), QString(50, u'A')).arg(largo));
    c.ejecuta(QStringLiteral("UPDATE COMUNIDAD SET NOMBRE = '%1', DIR = '%2', DIRNUM = '9999', PROVINCIA = '%3' WHERE CODIGO = 7")
                  .arg(QString(40, u'N'), dir90, QString(35, u'P')));
    const int k = PreparaImpRecibo(largo);
    // 2 letters + 1 + 90 + 1 + 15 + 1 + 4 + 1 + 4 = 119: every part is joined with one space and
    // nothing is cut.
    EXPECT_EQ(imp(k, "DOMICILIOCLIENTE").toString().size(), 119);
    // A 5-digit postal code, a space and a 35-character province: 41.
    EXPECT_EQ(imp(k, "CPYPROVINCIACLIENTE").toString().size(), 41);
    // "CL", the 90-character street and "9999", with single spaces between them: 2 + 1 + 90 + 1 +
    // 4 = 98.
    EXPECT_EQ(imp(k, "DOMICILIOCOMUNIDAD").toString().size(), 98);
    EXPECT_EQ(imp(k, "CPYPROVINCIACOMUNIDAD").toString().size(), 41);

    // More paid than due: no bar code can be made, and nothing is written.
    const int negativo = recibo(5, 7.5, {});
    // The row count is taken first, so the check after the throw shows that the failed call left
    // no row behind.
    const QVariant antes = c.valor(QStringLiteral("SELECT COUNT(*) FROM IMP_RECIBO"));
    EXPECT_THROW(PreparaImpRecibo(negativo), std::runtime_error);
    EXPECT_EQ(c.valor(QStringLiteral("SELECT COUNT(*) FROM IMP_RECIBO")), antes);
}

TEST_F(ImprimirTest, ElReciboExportadoLlevaConceptosYCodigoDeBarras)
{
    csb57();
    const int r = recibo(12.34, 2.34, {{QStringLiteral("CUOTA ORDINARIA"), 10.5}, {QStringLiteral("DERRAMA OBRAS"), 1.84}});
    const QString pdf = datos.fichero(QStringLiteral("recibo.pdf"));
    ExportaReciboPdf(r, QStringLiteral("aso_recibo57"), pdf);
    const QString texto = textoPdf(pdf);
    // " +" accepts whatever run of spaces the layout puts between description and amount, and \b
    // stops "10,50" from matching the start of a longer number.
    EXPECT_TRUE(texto.contains(QRegularExpression(QStringLiteral("CUOTA ORDINARIA +10,50\\b")))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QRegularExpression(QStringLiteral("DERRAMA OBRAS +1,84\\b"))));
    EXPECT_TRUE(texto.contains(QStringLiteral("ADMINISTRACIONES DEL SUR, S.L.")));
    EXPECT_TRUE(texto.contains(QStringLiteral("12,34 €")));
    // The highest bar code is the one just written for this export, and it must appear as text in
    // the PDF.
    const QString codigo = c.valor(QStringLiteral("SELECT MAX(CODIGOBARRAS) FROM IMP_RECIBO")).toString();
    EXPECT_TRUE(texto.contains(codigo)) << codigo.toStdString();
    // Every receipt model loads and prints this receipt.
    for (const char *modelo : {"aso_recibo", "aso_recibobordes", "aso_reciboA4", "aso_recibosimple", "aso_reciboMatricial",
                               "ReciboMatricial", "copiarecibo"}) {
        const QString f = datos.fichero(QString::fromLatin1(modelo) + QStringLiteral(".pdf"));
        ExportaReciboPdf(r, QString::fromLatin1(modelo), f);
        const QString t = textoPdf(f);
        EXPECT_TRUE(t.contains(QStringLiteral("GARCÍA PÉREZ, ANA"))) << modelo;
        EXPECT_TRUE(t.contains(QStringLiteral("DERRAMA OBRAS"))) << modelo;
    }
}

// What the member reads: the number the association gives the member (not the program's
// key) and both localities as an address is written, in every receipt model.
TEST_F(ImprimirTest, ElReciboDiceElNumeroDeSocioDeLaAsociacionYLaLocalidadComoSeEscribe)
{
    const int r = recibo(30, 0, {{QStringLiteral("CUOTA ORDINARIA"), 30}});
    // CODCLIENTE 33 is the program's client key and DEPARTAMENTO '6' is the number the test
    // expects to see printed as the member's number.
    c.ejecuta(QStringLiteral("UPDATE VOLUNTA SET CODCLIENTE = 33, DEPARTAMENTO = '6' WHERE CODRECAUDACION = %1").arg(r));
    c.ejecuta(QStringLiteral("UPDATE COMUNIDAD SET POB = 'BORMUJOS', CP = '41930' WHERE CODIGO = 7"));
    int conNumero = 0;
    for (const char *modelo : {"aso_recibo", "aso_recibo57", "aso_recibobordes", "aso_reciboA4", "aso_recibosimple",
                               "aso_reciboMatricial", "ReciboMatricial", "copiarecibo"}) {
        const QString f = datos.fichero(QString::fromLatin1(modelo) + QStringLiteral(".pdf"));
        ExportaReciboPdf(r, QString::fromLatin1(modelo), f);
        const QString t = textoPdf(f);
        // The town differs from the province, so the province follows in parentheses. The client's
        // town equals its province, so only "41002 SEVILLA" is printed.
        EXPECT_TRUE(t.contains(QStringLiteral("41930 BORMUJOS (SEVILLA)"))) << modelo << t.toStdString();
        EXPECT_TRUE(t.contains(QStringLiteral("41002 SEVILLA"))) << modelo;
        // The community's postal code next to the province would mean the province was printed
        // where the town belongs.
        EXPECT_FALSE(t.contains(QStringLiteral("41930 SEVILLA"))) << modelo;
        EXPECT_FALSE(t.contains(QRegularExpression(QStringLiteral("Socio nº 33|\\b33 - GARC")))) << modelo;
        EXPECT_FALSE(t.contains(QStringLiteral("Departamento"))) << modelo;
        // Only models that print "Socio nº" are checked for the 6; the rest must still pass the
        // checks above.
        if (t.contains(QStringLiteral("Socio nº"))) {
            ++conNumero;
            EXPECT_TRUE(t.contains(QStringLiteral("Socio nº 6 "))) << modelo << t.toStdString();
        }
    }
    // Some models print the member's number: the check above must have met them.
    EXPECT_GT(conNumero, 0);
}

// The concept lines as the member reads them on the receipt: two decimals and the
// thousands point.
TEST_F(ImprimirTest, LosImportesDeLosConceptosSeLeenConDosDecimalesYPuntosDeMiles)
{
    const struct {
        double importe;
        const char *leido;
    } casos[] = {{12.5, "12,50"}, {30, "30,00"}, {1234.5, "1.234,50"}, {0.05, "0,05"}};
    QVector<QPair<QString, double>> lineas;
    for (int i = 0; i < int(std::size(casos)); ++i)
        lineas.append({QStringLiteral("CONCEPTO %1").arg(i + 1), casos[i].importe});
    // 1277.05 is 12.5 + 30 + 1234.5 + 0.05, the sum of the four concept amounts.
    const int r = recibo(1277.05, 0, lineas);
    const int clave = PreparaImpRecibo(r);
    const QString pdf = datos.fichero(QStringLiteral("importes.pdf"));
    ExportaReciboPdf(r, QStringLiteral("aso_recibo"), pdf);
    const QString texto = textoPdf(pdf);
    for (int i = 0; i < int(std::size(casos)); ++i) {
        // The stored line is the description padded to 33, a space and the amount as the member
        // reads it.
        const QString linea = RellenaDerecha(QStringLiteral("CONCEPTO %1").arg(i + 1), 33, u' ') + u' ' +
                              QString::fromUtf8(casos[i].leido);
        EXPECT_EQ(imp(clave, QStringLiteral("CONCEPTO%1").arg(i + 1)).toString(), linea);
        // The amount is escaped because its point and comma would otherwise act as regular
        // expression characters.
        EXPECT_TRUE(texto.contains(QRegularExpression(QStringLiteral("CONCEPTO %1 +%2\\b")
                                                          .arg(i + 1)
                                                          .arg(QRegularExpression::escape(QString::fromUtf8(casos[i].leido))))))
            << casos[i].leido << texto.toStdString();
    }
}

// One postal code, town and province, with the text expected for them.
struct CasoLocalidad {
    const char *cp, *poblacion, *provincia, *escrita;
};

TEST(LocalidadPostal, SeEscribeComoEnUnaDireccion)
{
    // Each part is trimmed. When the town equals the province, ignoring case, only the town is
    // kept in its own case. Otherwise the province goes in parentheses. An empty part drops out
    // together with the space or parentheses around it, and all parts empty gives an empty string.
    const CasoLocalidad casos[] = {
        {"41930", "BORMUJOS", "SEVILLA", "41930 BORMUJOS (SEVILLA)"},
        {"41003", "SEVILLA", "SEVILLA", "41003 SEVILLA"},
        {" 41003 ", " Sevilla ", "SEVILLA ", "41003 Sevilla"},
        {"", "BORMUJOS", "SEVILLA", "BORMUJOS (SEVILLA)"},
        {"41930", "BORMUJOS", "", "41930 BORMUJOS"},
        {"", "", "SEVILLA", "SEVILLA"},
        {"", "", "", ""},
    };
    for (const CasoLocalidad &k : casos)
        EXPECT_EQ(LocalidadPostal(QString::fromUtf8(k.cp), QString::fromUtf8(k.poblacion), QString::fromUtf8(k.provincia)),
                  QString::fromUtf8(k.escrita))
            << k.cp << "|" << k.poblacion << "|" << k.provincia;
}

// Counts the live widgets named frmImprimir, to show that the print window is gone after printing,
// whether the print succeeds or fails.
int ventanasImprimir()
{
    int n = 0;
    for (QWidget *w : QApplication::allWidgets())
        n += w->objectName() == QLatin1String("frmImprimir");
    return n;
}

TEST_F(ImprimirTest, ImprimeEnLaVistaPreviaYUnModeloQueFaltaLoDice)
{
    const int r = recibo(20, 0, {{QStringLiteral("CUOTA"), 20}});
    prueba::Guion guion;
    QString visto;
    // The preview opens as a dialog named frmPrevio. The callback keeps the text of page 0 and
    // rejects the preview, so ImprimeRecibo can return.
    guion.alAbrir(QStringLiteral("frmPrevio"), [&](QDialog &d) {
        visto = static_cast<report::ReportPreview &>(d).report().pageText(0);
        d.reject();
    });
    ImprimeRecibo(r, QStringLiteral("aso_recibo"));
    EXPECT_TRUE(visto.contains(QStringLiteral("GARCÍA PÉREZ, ANA")));
    EXPECT_EQ(ventanasImprimir(), 0);
    // After the print, the receipt dataset is no longer in the global registry.
    EXPECT_EQ(report::DatasetRegistry::global().find(QStringLiteral("fsRecibo")), nullptr);

    try {
        ImprimeRecibo(r, QStringLiteral("noexiste"));
        // Reached only if the missing model raises no ReportError.
        FAIL() << "no error";
    } catch (const report::ReportError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("No se encuentra el fichero del informe"))) << e.what();
        EXPECT_TRUE(e.message().contains(QStringLiteral("noexiste.fr3"))) << e.what();
    }
    // The failed print also leaves no window and no registered dataset behind.
    EXPECT_EQ(ventanasImprimir(), 0);
    EXPECT_EQ(report::DatasetRegistry::global().find(QStringLiteral("fsRecibo")), nullptr);
}

}  // namespace

namespace {

// The budget model also opens the receipt's concept lines and its remittance's budget lines.
TEST_F(ImprimirTest, ElModeloDePresupuestoLeeLineasYGastos)
{
    const int r = recibo(30, 0, {{QStringLiteral("CUOTA"), 30}});
    // The receipt's concept line is given concept 3 and a percentage of 100, so the printed line
    // reads "CUOTA ANUAL 100".
    c.ejecuta(QStringLiteral("UPDATE ATRIVAR_R SET CODCONCEPTO = 3, DESCONCEPTO = 'CUOTA ANUAL', PORCENTAJE = 100 WHERE CODRECAUDACION = %1").arg(r));
    // Two budget lines of the same remittance and community, one with concept 3 and one with
    // concept 4. The test expects only the one whose concept matches the receipt's line.
    c.ejecuta(QStringLiteral("INSERT INTO REMESA_GASTOSCOMUNIDAD (CODREMESAS, CODIGO, CODPRESUPUESTO, CODCOMUNIDAD, CODCONCEPTO, "
                             "DESCRIPCION, EUROIMPORTE) VALUES (42, 1, 1, 7, 3, 'LIMPIEZA', 120)"));
    c.ejecuta(QStringLiteral("INSERT INTO REMESA_GASTOSCOMUNIDAD (CODREMESAS, CODIGO, CODPRESUPUESTO, CODCOMUNIDAD, CODCONCEPTO, "
                             "DESCRIPCION, EUROIMPORTE) VALUES (42, 2, 1, 7, 4, 'OTRO CONCEPTO', 50)"));
    QFile f(datos.fichero(QStringLiteral("informes/ReciboPresupuesto.fr3")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A layout written for this test: one data band for fsAtrivar and one for fsGastos, each
    // printing two fields of its dataset.
    f.write(R"(<report><data dataset="fsAtrivar"><band height="5"><text x="0" y="0" w="90" h="5">[fsAtrivar."DESCONCEPTO"] [fsAtrivar."PORCENTAJE"]</text></band></data>
        <data dataset="fsGastos"><band height="5"><text x="0" y="0" w="90" h="5">[fsGastos."DESCRIPCION"] [fsGastos."EUROIMPORTE"]</text></band></data></report>)");
    f.close();
    const QString pdf = datos.fichero(QStringLiteral("p.pdf"));
    ExportaReciboPdf(r, QStringLiteral("ReciboPresupuesto"), pdf);
    const QString t = textoPdf(pdf);
    EXPECT_TRUE(t.contains(QStringLiteral("CUOTA ANUAL 100"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("LIMPIEZA 120")));
    // The concept 4 line is not printed, so the budget lines are limited to the receipt's concept.
    EXPECT_FALSE(t.contains(QStringLiteral("OTRO CONCEPTO")));
}

}  // namespace
