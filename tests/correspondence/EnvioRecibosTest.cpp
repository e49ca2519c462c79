/*
 * Tests the window that mails the receipts of chosen remittances. It covers how receipts are
 * counted across remittances, dropping domiciled receipts, sending through a test SMTP server or
 * the desktop mail program, the receipt PDFs left in the data folder, the remittance selection
 * dialog, settlement mode and an SMTP server that does not answer. The fixture repoints RutaDatos
 * to a temporary folder holding the report layouts and sends the mail code to the test server
 * through environment variables. It then seeds members, two remittances, four receipts and one
 * mail account, and its destructor undoes the global changes. Dialogs that open during a button
 * press are answered by handlers registered on guion beforehand.
 */
#include "correspondence/frmEnvioRecibos.h"
#include "correspondence/frmEnviarMail.h"
#include "correspondence/frmSeleccionaMail.h"
#include "correspondence/frmSelecremesas.h"

#include "FixturaCorreo.h"
#include "core/Ajustes.h"
#include "core/frmMensajes.h"
#include "correspondence/CuentasMail.h"
#include "platform/mail/AnalizaMime.h"
#include "platform/mail/ServidorSmtpPrueba.h"
#include "support/Guion.h"
#include "support/TextosCortados.h"
#include "support/Ventana.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>
#include <ostream>

namespace {

// Runs pdftotext with -layout, writing to "-" (standard output), and returns the text. The exit
// status is ignored, so a failed run gives an empty or partial string and the caller's contains()
// check fails.
QString TextoPdf(const QString &pdf)
{
    QString salida;
    prueba::ejecuta(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}, &salida);
    return salida;
}

// Remittances 701 (receipts of 5001, 5002 without mail, 5003 with two addresses) and 702
// (5004, domiciled), with the receipt layouts in the data folder and one mail account.
class EnvioRecibos : public ::testing::Test {
protected:
    // datos_ captures the current RutaDatos before the body repoints it, so the destructor can
    // restore it for later tests.
    EnvioRecibos() : datos_(RutaDatos)
    {
        // Receipt PDFs are written into this folder; the tests look for them as
        // dir.fichero("documento_<receipt>.pdf").
        RutaDatos = dir.ruta();
        // The .fr3 layouts are copied under informes in the new data path, since RutaDatos no
        // longer points at the source data folder.
        QDir().mkpath(dir.fichero(QStringLiteral("informes")));
        for (const QString &n : QDir(QStringLiteral(ASOC_DIR_FUENTES "/data/informes")).entryList({QStringLiteral("*.fr3")}))
            QFile::copy(QStringLiteral(ASOC_DIR_FUENTES "/data/informes/") + n, dir.fichero(QStringLiteral("informes/") + n));
        // The port and CA of the test server reach the mail code through the environment. The
        // unreachable-server test overwrites the port afterwards, and the destructor unsets both
        // variables.
        qputenv("ZORBELINK_SMTP_PUERTO", QByteArray::number(servidor.puerto()));
        qputenv("ZORBELINK_SMTP_CA", servidor.ca().toLocal8Bit());
        CreaSociosCorreo(m);
        // Member 5003 gets two addresses joined by ';', so its one receipt yields two messages.
        m.ejecuta(QStringLiteral("UPDATE CLIENTES SET MAIL = 'a@x.es;b@y.es' WHERE CODIGO = 5003"));
        m.ejecuta(QStringLiteral("INSERT INTO REMESAS (CODREMESAS, TEXTOREMESA, FECHAEMISION, CODCOMUNIDAD) VALUES "
                                 "(701, 'CUOTA ENERO', '10.01.2026', 501)"));
        m.ejecuta(QStringLiteral("INSERT INTO REMESAS (CODREMESAS, TEXTOREMESA, FECHAEMISION, CODCOMUNIDAD) VALUES "
                                 "(702, 'CUOTA ENERO', '10.01.2026', 502)"));
        // Receipts 9101–9103 belong to remittance 701 and 9104 to 702; member 5002 (receipt 9102)
        // has no mail and is never counted.
        CreaReciboCorreo(m, 9101, 5001, 30, 0, false, 701);
        CreaReciboCorreo(m, 9102, 5002, 30, 0, false, 701);
        CreaReciboCorreo(m, 9103, 5003, 30, 0, false, 701);
        CreaReciboCorreo(m, 9104, 5004, 30, 0, false, 702);
        // REFRECIBO is the receipt code plus 7000000, so receipt 9101 gets "7009101", the number
        // the PDF test searches for. Name and association description are copied from CLIENTES and
        // COMUNIDAD.
        m.ejecuta(QStringLiteral("UPDATE VOLUNTA V SET REFRECIBO = CAST(CAST(V.CODRECAUDACION + 7000000 AS INTEGER) AS VARCHAR(10)), FECHAEMISION = '10.01.2026', "
                                 "APEYNOM = (SELECT APEYNOM FROM CLIENTES C WHERE C.CODIGO = V.CODCLIENTE), "
                                 "DESCOMUNIDAD = (SELECT NOMBRE FROM COMUNIDAD CO WHERE CO.CODIGO = V.CODCOMUNIDAD)"));
        // Giving 9104 a bank makes it domiciled, which is the receipt the "no domiciliados"
        // checkbox removes from the count.
        m.ejecuta(QStringLiteral("UPDATE VOLUNTA SET BANCO = '0049' WHERE CODRECAUDACION = 9104"));
        bool guardada = false;
        // The account row stores the sealed form of the test server's password; the guardada flag
        // is not checked here.
        const QString sellada = SellaContrasenaMail(servidor.opciones().contrasena, guardada);
        m.ejecuta(QStringLiteral("INSERT INTO CUENTASMAIL (CODIGO, NOMBREUSUARIO, MAIL, USUARIO, CONTRASENA, "
                                 "SERVIDOR_SAL, AUTENTIFICACION) VALUES (1, 'Gestoría', 'envios@fincas.es', '%1', '%2', "
                                 "'localhost', 'N')")
                      .arg(servidor.opciones().usuario, sellada));
    }
    // Unsets the SMTP variables and restores RutaDatos, so the global state does not leak into
    // other tests.
    ~EnvioRecibos() override
    {
        qunsetenv("ZORBELINK_SMTP_PUERTO");
        qunsetenv("ZORBELINK_SMTP_CA");
        RutaDatos = datos_;
    }

    // The window as EnviarRecibosPorMail prepares it.
    prueba::Ventana<TfrmEnvioRecibos> abre(const QStringList &remesas)
    {
        // The false argument opens receipt mode; the settlement test opens with true. The three
        // calls that follow prepare counts and accounts in that order before the window is used.
        auto w = prueba::abre<TfrmEnvioRecibos>(false);
        w->PonRemesas(remesas);
        w->CuentaCorreos();
        w->AbreCuentas();
        return w;
    }
    // Remittance 701 sent through the account, subject "Recibo de enero".
    prueba::Ventana<TfrmEnvioRecibos> envia701()
    {
        // The program-choice handler must be registered before btnEnviar is pressed, because the
        // choice dialog opens inside that press.
        auto w = abre({QStringLiteral("701")});
        w->edAsunto->setText(QStringLiteral("Recibo de enero"));
        eligePrograma(false);
        w.pulsa(QStringLiteral("btnEnviar"));
        return w;
    }
    void eligePrograma(bool escritorio)
    {
        // The handler drives the frmSeleccionaMail dialog: rbOutlook picks the desktop mail
        // program, rbZorbelink sends through the configured account, and btnAceptar confirms.
        guion.alAbrir(QStringLiteral("frmSeleccionaMail"), [escritorio](QDialog &d) {
            auto s = prueba::conduce<TfrmSeleccionaMail>(d);
            s.control(escritorio ? QStringLiteral("rbOutlook") : QStringLiteral("rbZorbelink")).pulsa();
            s.pulsa(QStringLiteral("btnAceptar"));
        });
    }

    // These members are constructed before the constructor body runs, so the folder, server and
    // database already exist when the body uses them.
    prueba::CarpetaTemporal dir;
    prueba::ServidorSmtpPrueba servidor;
    prueba::ModuloDatosPrueba m;
    prueba::Guion guion;
    QString datos_;
};

}  // namespace

TEST_F(EnvioRecibos, DosRemesasSeCuentanJuntasYLaCasillaQuitaLosDomiciliados)
{
    auto w = abre({QStringLiteral("701"), QStringLiteral("702")});
    EXPECT_EQ(w->str_remesas, QStringLiteral("'701','702'"));
    // Three receipts have mail: 9101 and 9103 in 701 and 9104 in 702. 5003's two addresses count
    // once, because the total counts receipts.
    EXPECT_EQ(w->total_recibos, 3);
    EXPECT_EQ(w->lbTotal->text(), QStringLiteral("Total de correos a enviar: 3"));
    // Ticking the box drops the domiciled 9104, which leaves 2.
    w->chkNoDomiciliados->click();
    EXPECT_EQ(w->total_recibos, 2);
    EXPECT_EQ(w->cbCuenta->currentText(), QStringLiteral("envios@fincas.es"));
}

TEST_F(EnvioRecibos, CadaDireccionRecibeSuMensajeConElPdfDeSuReciboQueSeQuedaEnLaCarpeta)
{
    auto w = envia701();
    // Messages arrive in this order: 5001's address, then 5003's two addresses, each sent as its
    // own message.
    const auto recibidos = servidor.recibidos();
    ASSERT_EQ(recibidos.size(), 3);
    const QStringList para = {QStringLiteral("ana@alameda.es"), QStringLiteral("a@x.es"), QStringLiteral("b@y.es")};
    // Maps each message index to its receipt, so both of 5003's messages carry receipt 9103.
    const int recibos[] = {9101, 9103, 9103};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(recibidos[i].destinos, QStringList{para[i]});
        int pdfs = 0;
        // Counts the MIME leaf parts typed application/pdf; each message must carry exactly one.
        for (const QJsonObject &hoja : prueba::hojasMime(prueba::analizaMime(recibidos[i].datos)))
            if (hoja.value(QStringLiteral("type")).toString() == QStringLiteral("application/pdf"))
                ++pdfs;
        EXPECT_EQ(pdfs, 1) << i;
        const QString pdf = dir.fichero(QStringLiteral("documento_%1.pdf").arg(recibos[i]));
        ASSERT_TRUE(QFile::exists(pdf));
        // The PDF text must contain the reference set in the fixture, for example 7009103 for
        // receipt 9103.
        EXPECT_TRUE(TextoPdf(pdf).contains(QString::number(7000000 + recibos[i]))) << TextoPdf(pdf).toStdString();
    }
    // Three messages went out but the label says 2, because it counts receipts sent.
    EXPECT_EQ(w->lbEnviados->text(), QStringLiteral("Correos enviados: 2"));
    EXPECT_TRUE(w->Envio->Lineas().contains(QStringLiteral("b@y.es=> Envío correcto ")));
}

// The member's mail field as clerks fill it: several addresses separated by commas or ";",
// with blanks around them; each address gets the receipt, as from the mail window.
struct CasoMailSocio {
    // caso names the generated test and is what PrintTo prints; mail is the raw field value stored
    // for member 5003.
    const char *caso;
    const char *mail;
};

// Prints a parameter by its case name, so failure output shows that name instead of the struct's
// bytes.
void PrintTo(const CasoMailSocio &c, std::ostream *os) { *os << c.caso; }

class MailDelSocio : public EnvioRecibos, public ::testing::WithParamInterface<CasoMailSocio> {};

TEST_P(MailDelSocio, CadaDireccionDelCampoRecibeElRecibo)
{
    m.ejecuta(QStringLiteral("UPDATE CLIENTES SET MAIL = '%1' WHERE CODIGO = 5003").arg(QLatin1String(GetParam().mail)));
    auto w = envia701();
    const auto recibidos = servidor.recibidos();
    ASSERT_EQ(recibidos.size(), 3);
    EXPECT_EQ(recibidos[1].destinos, QStringList{QStringLiteral("a@x.es")});
    EXPECT_EQ(recibidos[2].destinos, QStringList{QStringLiteral("b@y.es")});
    EXPECT_EQ(w->lbEnviados->text(), QStringLiteral("Correos enviados: 2"));
    EXPECT_TRUE(w->Envio->Lineas().contains(QStringLiteral("a@x.es=> Envío correcto ")));
    EXPECT_TRUE(w->Envio->Lineas().contains(QStringLiteral("b@y.es=> Envío correcto ")));
}

// The name generator uses caso, whose values are valid identifiers, as the suffix of each
// instantiated test.
INSTANTIATE_TEST_SUITE_P(
    Casos, MailDelSocio,
    ::testing::Values(CasoMailSocio{"SeparadasPorComaYEspacio", "a@x.es, b@y.es"},
                      CasoMailSocio{"SeparadasPorComaSinEspacio", "a@x.es,b@y.es"},
                      CasoMailSocio{"ConUnaComaAlFinal", " a@x.es ,b@y.es, "},
                      CasoMailSocio{"ComaYPuntoYComaMezclados", "a@x.es;, b@y.es"},
                      CasoMailSocio{"SeparadasPorPuntoYComa", "a@x.es;b@y.es"}),
    [](const ::testing::TestParamInfo<CasoMailSocio> &i) { return std::string(i.param.caso); });

TEST_F(EnvioRecibos, UnReciboDadoDeBajaNiSeCuentaNiSeEnvia)
{
    // A drop date on 9103 removes it from both the count (which drops from 2 to 1) and the
    // sending, so no PDF is generated for it.
    m.ejecuta(QStringLiteral("UPDATE VOLUNTA SET FECHABAJA = '20.01.2026', MOTIVOBAJA = 'BAJA DEL SOCIO' "
                             "WHERE CODRECAUDACION = 9103"));
    auto w = abre({QStringLiteral("701")});
    EXPECT_EQ(w->lbTotal->text(), QStringLiteral("Total de correos a enviar: 1"));
    w->edAsunto->setText(QStringLiteral("Recibo de enero"));
    eligePrograma(false);
    w.pulsa(QStringLiteral("btnEnviar"));
    const auto recibidos = servidor.recibidos();
    ASSERT_EQ(recibidos.size(), 1);
    EXPECT_EQ(recibidos[0].destinos, QStringList{QStringLiteral("ana@alameda.es")});
    EXPECT_FALSE(QFile::exists(dir.fichero(QStringLiteral("documento_9103.pdf"))));
    EXPECT_EQ(w->lbEnviados->text(), QStringLiteral("Correos enviados: 1"));
}

TEST_F(EnvioRecibos, ConElProgramaDeCorreoDelEscritorioCadaMensajeLlevaElPdf)
{
    // 9104 is domiciled but the box is left unticked, so it is still sent. With the desktop
    // program nothing reaches the SMTP server; the PDF path must appear among the arguments of the
    // last program guion recorded.
    auto w = abre({QStringLiteral("702")});
    w->edAsunto->setText(QStringLiteral("Recibo de enero"));
    eligePrograma(true);
    w.pulsa(QStringLiteral("btnEnviar"));
    ASSERT_FALSE(guion.programas().isEmpty());
    const QStringList argumentos = guion.programas().last().second;
    const QString pdf = dir.fichero(QStringLiteral("documento_9104.pdf"));
    EXPECT_TRUE(argumentos.contains(pdf)) << argumentos.join(u' ').toStdString();
    EXPECT_TRUE(QFile::exists(pdf));
}

TEST_F(EnvioRecibos, ElListadoDetalladoSeAdjuntaConElModeloCopiarecibo)
{
    // Renders one receipt with the named layout into the data folder and returns the file's path.
    const QString pdf = TfrmEnvioRecibos::DocumentoRecibo(9101, QStringLiteral("copiarecibo"));
    EXPECT_EQ(pdf, dir.fichero(QStringLiteral("documento_9101.pdf")));
    EXPECT_TRUE(QFile::exists(pdf));
}

TEST_F(EnvioRecibos, LaSeleccionDeRemesasSinFechasTomaTodasLasEmisiones)
{
    // With every filter empty, both remittances come back; the date argument is fixed so the
    // result does not depend on the day the test runs.
    const CondicionSql c = SqlRemesasMail({}, {}, {}, {}, {}, {}, QDate(2026, 12, 16));
    // The condition's parameters are bound only after setSql, because PonParametros works on the
    // query's current SQL.
    db::Query q(&dm->datos, &dm->transacion);
    q.setSql(c.texto);
    c.PonParametros(q);
    QStringList r;
    for (q.open(); !q.eof(); q.next())
        r << q.field(0).asString();
    EXPECT_EQ(r, QStringList({QStringLiteral("701"), QStringLiteral("702")}));

    auto w = prueba::abre<TfrmSelecremesas>();
    // Limiting the association range to BAHIA SUR (association 502) leaves only remittance 702.
    w->edDesdeComunidad->setText(QStringLiteral("BAHIA SUR"));
    w->edHastaComunidad->setText(QStringLiteral("BAHIA SUR"));
    w.pulsa(QStringLiteral("bAceptar"));
    EXPECT_TRUE(w->aceptar);
    EXPECT_EQ(w->Remesas, QStringList{QStringLiteral("702")});
}

TEST_F(EnvioRecibos, LaSeleccionSinRemesasLoAvisaYSeQuedaAbierta)
{
    auto w = prueba::abre<TfrmSelecremesas>();
    // A start date after every emission leaves no rows, so the warning is expected once, aceptar
    // stays false and the dialog stays open.
    w->edDesdeFecha->setText(QStringLiteral("01/01/2027"));
    guion.espera(QStringLiteral("No existen registros para esta consulta."), mtConfirmation, mbOK, 1);
    w.pulsa(QStringLiteral("bAceptar"));
    EXPECT_FALSE(w->aceptar);
    EXPECT_TRUE(w.abierta());
}

TEST_F(EnvioRecibos, LasVentanasSeVenEnteras)
{
    auto w = abre({QStringLiteral("701"), QStringLiteral("702")});
    w->resize(1280, 800);
    // textosCortados lists texts clipped at 1280×800, and an empty list is expected; the captures
    // are saved for inspection.
    EXPECT_EQ(prueba::textosCortados(w.get()), QStringList());
    prueba::guardaCaptura(w.get(), QStringLiteral("envio_recibos"));
    auto s = prueba::abre<TfrmSelecremesas>();
    EXPECT_EQ(prueba::textosCortados(s.get()), QStringList());
    prueba::guardaCaptura(s.get(), QStringLiteral("selecremesas"));
}

TEST_F(EnvioRecibos, EnModoLiquidacionCadaMensajeLlevaLaLiquidacionDeSuRemesa)
{
    // An accounting account and one concept line of 123.45 for remittance 702 and association 502,
    // which is what the settlement PDF of receipt 9104 must show.
    m.ejecuta(QStringLiteral("INSERT INTO CONTA_CUENTAS (CODIGO, CUENTA, DESCRIPCION) VALUES (1, '6220001', 'REPARACIONES')"));
    m.ejecuta(QStringLiteral("INSERT INTO REMESA_COMUNIDAD_CONCEPTOS_DET (CODIGO, CODREMESAS, CODCOMUNIDAD, GRUPO, FECHA, "
                             "DESCONCEPTO, DESGASTO, CUENTACONTABLE, IMPORTE) VALUES (1, 702, 502, 'MANTENIMIENTO', "
                             "'05.01.2026', 'ASCENSOR', 'REVISION ANUAL', '6220001', 123.45)"));
    auto w = prueba::abre<TfrmEnvioRecibos>(true);
    w->PonRemesas({QStringLiteral("702")});
    w->CuentaCorreos();
    w->AbreCuentas();
    // Settlement mode hides the format combo and words the checkbox for settlements.
    EXPECT_FALSE(w->cbFormato->isVisible());
    EXPECT_EQ(w->chkNoDomiciliados->text(), QStringLiteral("Enviar por mail solo las liquidaciones no domiciliadas "));
    w->edAsunto->setText(QStringLiteral("Liquidación"));
    eligePrograma(false);
    w.pulsa(QStringLiteral("btnEnviar"));
    ASSERT_EQ(servidor.recibidos().size(), 1);
    const QString texto = TextoPdf(dir.fichero(QStringLiteral("documento_9104.pdf")));
    EXPECT_TRUE(texto.contains(QStringLiteral("REVISION ANUAL"))) << texto.toStdString();
    // The amount appears with a decimal comma, 123,45.
    EXPECT_TRUE(texto.contains(QStringLiteral("123,45"))) << texto.toStdString();
}

TEST_F(EnvioRecibos, UnServidorQueNoRespondeSeAvisaUnaVezEnTodoElEnvio)
{
    // Port 1 overrides the fixture's port before the window opens, so every connection attempt
    // fails.
    qputenv("ZORBELINK_SMTP_PUERTO", "1");
    auto w = abre({QStringLiteral("701")});
    w->edAsunto->setText(QStringLiteral("Recibo de enero"));
    eligePrograma(false);
    // The message is expected once even though two receipts with three addresses are attempted.
    guion.esperaQueContenga(QStringLiteral("Error al conectar con servidor SMTP: "));
    w.pulsa(QStringLiteral("btnEnviar"));
    EXPECT_EQ(w->lbEnviados->text(), QStringLiteral("Correos enviados: 0"));
    EXPECT_EQ(w->Envio->Lineas().size(), 5);
}
