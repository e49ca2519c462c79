// The direct-debit file windows against a real database: the file of a remittance and
// its collection, the refusals before the save dialog, grouped bank remittances, the
// returns read from a bank's report and the re-sending of returned receipts.
#include <algorithm>
#include <cstdio>

#include <QApplication>
#include <QDialog>
#include <QDateEdit>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <gtest/gtest.h>

#include "LeeFicheroSepa.h"
#include "core/Ajustes.h"
#include "core/RutinasFicheros.h"
#include "core/Tdm.h"
#include "core/frmBuscaComunidad.h"
#include "core/frmMensajes.h"
#include "core/mainform.h"
#include "platform/db/Plan.h"
#include "platform/db/Savepoint.h"
#include "platform/ui/DatasetModel.h"
#include "database/CicloTest.h"
#include "receipts/Devoluciones.h"
#include "receipts/DevolucionesSepa.h"
#include "receipts/RemesasSepa.h"
#include "receipts/ComandosRecibo.h"
#include "receipts/frmControlCaja.h"
#include "receipts/frmDarcobro.h"
#include "receipts/frmDevoluciones.h"
#include "receipts/frmDiscoDomi.h"
#include "receipts/frmRemesaLiqui.h"
#include "receipts/frmRemesasBancarias.h"
#include "support/BasesDePrueba.h"
#include "support/Carreras.h"
#include "support/Guion.h"
#include "support/ModuloDatosPrueba.h"
#include "support/Ventana.h"

using namespace prueba;
using casos_sepa::compruebaTotales;
using casos_sepa::validaEsquema;

namespace {

const QDate kEmision{2025, 3, 5};
const QDate kCargo{2025, 3, 10};

QByteArray lee(const QString &fichero)
{
    QFile f(fichero);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << fichero.toStdString();
    return f.readAll();
}

// The file with what changes from run to run (message identifier, today) fixed.
QByteArray SinFechas(QByteArray xml)
{
    const QString hoy = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    const QString hoyJunto = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    QString t = QString::fromUtf8(xml);
    t.replace(QRegularExpression(QStringLiteral("<MsgId>[^<]*</MsgId>")), QStringLiteral("<MsgId>MSGID</MsgId>"));
    t.replace(hoy + QStringLiteral("T00:02:02"), QStringLiteral("HOYT00:02:02"));
    t.replace(QStringLiteral("<PmtInfId>") + hoyJunto, QStringLiteral("<PmtInfId>HOY"));
    return t.toUtf8();
}

}  // namespace

// Association 1 (collection accounts 1, 2100-0418, and 2, 0049-1500) and association 2
// (account 3, 0049-1500), the firm, the banks with their BIC, and remittances built
// receipt by receipt.
class FicherosSepaTest : public ::testing::Test {
protected:
    FicherosSepaTest()
    {
        ciclo::creaAsociacion(bd());
        sql("INSERT INTO EMPRESA (CODIGO, NOMBRE, CIF) VALUES (1, 'ADMINISTRACIONES DEL SUR SL', 'B12345674')");
        for (const char *banco : {"('2100', 'CAIXABANK', 'CAIXESBBXXX')", "('0182', 'BBVA', 'BBVAESMMXXX')",
                                  "('0049', 'SANTANDER', 'BSCHESMMXXX')"})
            sql(QStringLiteral("INSERT INTO COMUN_BANCOS (CODBANCO, DESBANCO, SWIFT) VALUES ") + QLatin1String(banco));
        sql("INSERT INTO COMUN_CUENTASCLIENTE (CODIGO, CODCOMUNIDAD, IBAN, BANCO, SUCURSAL, DC, CUENTA, CUENTA1, "
            "CUENTA2, CUENTA3, SUFIJO, SALDO_INICIAL) VALUES (2, 1, 'ES07', '0049', '1500', '05', '1234567892', "
            "'0512', '3456', '7892', '002', 0)");
        sql("INSERT INTO COMUNIDAD (CODIGO, NOMBRE, DIRSIGLA, DIR, DIRNUM, POB, CP, PROVINCIA, NIF, FECHAINICIO, "
            "TIPOFACTURACION, TIPOLIQUIDACION, ORDENANZA, CODCUENTACOBRO, RETENCIONES) VALUES (2, "
            "'PEÑA CULTURAL LA ALAMEDA', 'CL', 'ALAMEDA', '7', 'SEVILLA', '41002', 'SEVILLA', 'G41999995', "
            "'01.01.2020', 3, 6, 'IMPORTE MANUAL', 3, 'N')");
        sql("INSERT INTO COMUN_CUENTASCLIENTE (CODIGO, CODCOMUNIDAD, IBAN, BANCO, SUCURSAL, DC, CUENTA, CUENTA1, "
            "CUENTA2, CUENTA3, SUFIJO, SALDO_INICIAL) VALUES (3, 2, 'ES79', '0049', '1500', '01', '2345678901', "
            "'0123', '4567', '8901', '001', 0)");
        sql("UPDATE CLIENTES SET FECHA_MANDATO = '15.06.2021', REFDOMICI = 'M' || CODIGO");
        dm->transacion.commitRetaining();
        RutaDatos = carpeta.ruta();
        QDir().mkpath(carpeta.fichero(QStringLiteral("informes")));
        for (const char *informe : {"aso_discobancario", "aso_discobancarioAgrupado", "aso_liquidacion"})
            QFile::copy(QStringLiteral(ASOC_DIR_FUENTES "/data/informes/") + QLatin1String(informe) +
                            QStringLiteral(".fr3"),
                        carpeta.fichero(QStringLiteral("informes/")) + QLatin1String(informe) + QStringLiteral(".fr3"));
    }

    db::Database &bd() { return dm->datos; }
    void sql(const QString &texto) { ciclo::sql(bd(), texto); }
    void sql(const char *texto) { sql(QString::fromUtf8(texto)); }
    QVariant valor(const QString &texto) { return ciclo::valor(bd(), texto); }
    // As another workstation reads it: only what was committed.
    QVariant durable(const QString &texto)
    {
        OtroPuesto otro(m.bases().ficheroDatos());
        return ciclo::valor(otro.bd, texto);
    }
    qint64 centimosDurables(const QString &texto)
    {
        OtroPuesto otro(m.bases().ficheroDatos());
        return ciclo::centimos(otro.bd, texto);
    }

    int remesa(int asociacion, const QString &texto, const QDate &cargo = kCargo)
    {
        const int r = ciclo::ejecuta(bd(), "CODREMESAS")->paramByName(QStringLiteral("CODIGO")).asInteger();
        db::Query q(&bd());
        q.setSql(QStringLiteral("INSERT INTO REMESAS (CODREMESAS, TEXTOREMESA, FECHAEMISION, FECHACARGO, FALTA, "
                                "CODCOMUNIDAD, APLICADO_DOMI, NUMERORECIBOS) VALUES (:R, :T, :E, :C, :E, :A, 'N', 0)"));
        q.paramByName(QStringLiteral("R")).setValue(r);
        q.paramByName(QStringLiteral("T")).setValue(texto);
        q.paramByName(QStringLiteral("E")).setValue(kEmision);
        q.paramByName(QStringLiteral("C")).setValue(cargo);
        q.paramByName(QStringLiteral("A")).setValue(asociacion);
        q.execSql();
        return r;
    }
    struct Recibo {
        Recibo(int s, const QString &n, double i, int c = 1, const QString &b = QStringLiteral("2100"),
               const QString &fuera = {}, int a = 1)
            : socio(s), nombre(n), importe(i), cuenta(c), banco(b), cuentaAmerica(fuera), asociacion(a)
        {
        }
        int socio;
        QString nombre;
        double importe;
        int cuenta;
        QString banco;
        QString cuentaAmerica;
        int asociacion;
    };
    // A receipt of the remittance; its key.
    int recibo(int r, const Recibo &d)
    {
        static int numero = 0;
        db::Query q(&bd());
        q.setSql(QStringLiteral(
            "INSERT INTO VOLUNTA (CODRECAUDACION, CODCLIENTE, APEYNOM, CODCOMUNIDAD, DESCOMUNIDAD, CODREMESAS, CODCUENTACOBRO, IBAN, "
            "BANCO, SUCURSAL, DC, CUENTA, CUENTA1, CUENTA2, CUENTA3, CUENTA_AMERICA, EUROIMPORTE, EUROPRINCIPAL, "
            "DEPARTAMENTO, REFDOMICI, FECHAEMISION, FECHACARGO) VALUES (:CODIGO, :SOCIO, :NOMBRE, :A, "
            "(SELECT NOMBRE FROM COMUNIDAD WHERE CODIGO = :A), :R, :CUENTA, :IBAN, :BANCO, :SUCURSAL, '16', "
            "'1234567890', '1612', '3456', '7890', :AMERICA, :IMPORTE, :IMPORTE, :NUMERO, :MANDATO, :E, :C)"));
        const int codigo = valor(QStringLiteral("SELECT GEN_ID(GEN_VOLUNTA, 1) FROM RDB$DATABASE")).toInt();
        q.paramByName(QStringLiteral("CODIGO")).setValue(codigo);
        const bool espanol = !d.banco.isEmpty();
        q.paramByName(QStringLiteral("SOCIO")).setValue(d.socio);
        q.paramByName(QStringLiteral("NOMBRE")).setValue(d.nombre);
        q.paramByName(QStringLiteral("A")).setValue(d.asociacion);
        q.paramByName(QStringLiteral("R")).setValue(r);
        q.paramByName(QStringLiteral("CUENTA")).setValue(d.cuenta);
        q.paramByName(QStringLiteral("IBAN")).setValue(espanol ? QStringLiteral("ES24") : QString());
        q.paramByName(QStringLiteral("BANCO")).setValue(d.banco);
        q.paramByName(QStringLiteral("SUCURSAL")).setValue(espanol ? QStringLiteral("3000") : QString());
        q.paramByName(QStringLiteral("AMERICA")).setValue(d.cuentaAmerica);
        q.paramByName(QStringLiteral("IMPORTE")).setValue(d.importe);
        q.paramByName(QStringLiteral("NUMERO")).setValue(QString::number(++numero));
        q.paramByName(QStringLiteral("MANDATO")).setValue(QStringLiteral("M%1").arg(d.socio));
        q.paramByName(QStringLiteral("E")).setValue(kEmision);
        q.paramByName(QStringLiteral("C")).setValue(kCargo);
        q.execSql();
        return codigo;
    }
    void cobra(int codigo, double importe)
    {
        ciclo::ejecuta(bd(), "DARCOBRO", {{"CODRECAUDACION", codigo}, {"FECHACOBRO", QDate(2025, 3, 1)},
                                          {"EUROIMPORTE", ciclo::euros(importe)}, {"CODCUENTACLI", 1}});
    }
    QString referencia(int codigo)
    {
        return valor(QStringLiteral("SELECT REFRECIBO FROM VOLUNTA WHERE CODRECAUDACION = %1").arg(codigo))
            .toString()
            .trimmed();
    }
    // The remittance of the first scenario: two collection accounts and every kind of
    // receipt a file leaves out.
    struct RemesaMixta {
        int remesa = 0, ana = 0, luis = 0, baja = 0, pagado = 0, cero = 0, parcial = 0, sinCuenta = 0;
    };
    RemesaMixta remesaMixta()
    {
        RemesaMixta x;
        x.remesa = remesa(1, QStringLiteral("CUOTAS MARZO 2025"));
        x.ana = recibo(x.remesa, {101, QStringLiteral("ALONSO PEREZ, ANA"), 42.5});
        x.luis = recibo(x.remesa, {102, QStringLiteral("BENITEZ RUIZ, LUIS"), 42.5, 2, QStringLiteral("0182")});
        x.baja = recibo(x.remesa, {101, QStringLiteral("DADO DE BAJA, PEDRO"), 25});
        x.pagado = recibo(x.remesa, {102, QStringLiteral("PAGADO YA, MARTA"), 20});
        x.cero = recibo(x.remesa, {101, QStringLiteral("SIN IMPORTE, JUAN"), 0});
        x.parcial = recibo(x.remesa, {102, QStringLiteral("PEÑA ÍÑIGUEZ, JOSÉ"), 30});
        x.sinCuenta = recibo(x.remesa, {101, QStringLiteral("SIN CUENTA, ROSA"), 15, 99});
        sql(QStringLiteral("UPDATE VOLUNTA SET FECHABAJA = '01.03.2025' WHERE CODRECAUDACION = %1").arg(x.baja));
        cobra(x.pagado, 20);
        cobra(x.parcial, 10);
        ciclo::ejecuta(bd(), "ACTUREMESAS", {{"ICODREMESAS", x.remesa}});
        dm->transacion.commitRetaining();
        return x;
    }
    // "Generar fichero" with the presenter's suffix and the concept typed.
    void generaDesdeVentana(Ventana<TfrmDiscoDomi> &w, const QString &fichero)
    {
        guion.alAbrir(QStringLiteral("frmModSepa"), [](QDialog &d) {
            auto s = conduce<TfrmModSepa>(d);
            s.campo(QStringLiteral("PRESENTADOR_SUFIJO")).reemplaza(QStringLiteral("000"));
            s.control(QStringLiteral("edConcepto")).reemplaza(QStringLiteral("CUOTA Nº 5 & CÍA"));
            s.pulsa(QStringLiteral("bAceptar"));
        });
        guion.fichero(fichero);
        guion.espera(QStringLiteral("El fichero se ha generado en ") + fichero + QStringLiteral(".xml"));
        w.pulsa(QStringLiteral("bGenerarFichero"));
    }
    Ventana<TfrmDiscoDomi> abreFichero(int asociacion = 1)
    {
        auto w = abre<TfrmDiscoDomi>();
        w->cCodComunidad = asociacion;
        w->Abre();
        return w;
    }

    CarpetaTemporal carpeta;
    ModuloDatosPrueba m;
    Guion guion;
};

TEST_F(FicherosSepaTest, TheFileHoldsThePendingReceiptsAndPagosCollectsExactlyThoseWritten)
{
    const RemesaMixta x = remesaMixta();
    auto w = abreFichero();
    ASSERT_EQ(w.rejilla(QStringLiteral("grRecibos")).filas(), 7);  // every domiciled receipt is listed
    const QString fichero = carpeta.fichero(QStringLiteral("marzo"));
    generaDesdeVentana(w, fichero);

    const QString xml = fichero + QStringLiteral(".xml");
    validaEsquema(xml);
    const casos_sepa::Recuento r = compruebaTotales(xml);
    EXPECT_EQ(r.transacciones, 3);
    EXPECT_EQ(r.centimos, 4250 + 4250 + 2000);
    const QByteArray bytes = lee(xml);
    EXPECT_EQ(bytes.count("<PmtInf>"), 2);
    for (int fuera : {x.baja, x.pagado, x.cero, x.sinCuenta})
        EXPECT_FALSE(bytes.contains(referencia(fuera).toUtf8())) << fuera;
    EXPECT_EQ(SinFechas(bytes), lee(casos_sepa::kDatosSepa + QStringLiteral("sepa_ventana_remesa.xml")));
    // The presenter accepted stays in the association.
    EXPECT_EQ(valor("SELECT PRESENTADOR_NOMBRE FROM COMUNIDAD WHERE CODIGO = 1").toString(),
              QStringLiteral("ADMINISTRACIONES DEL SUR SL"));

    // The receipts control open on the association shows the collections afterwards.
    Tmainform principal;
    mainform = &principal;
    UltimaComunidad = QStringLiteral("1");
    guion.alAbrir(QStringLiteral("frmBuscaComu"),
                  [](QDialog &d) { conduce<TfrmBuscaComu>(d).pulsa(QStringLiteral("FlatButton1")); });
    AbreControlCaja();
    auto *caja = qobject_cast<TfrmControlCaja *>(DameFormularioAbierto(QStringLiteral("frmControlCaja")));
    ASSERT_TRUE(caja);

    guion.esperaQueContenga(QStringLiteral("¿Está seguro de aplicar los cobros"), mrYes);
    guion.espera(QStringLiteral("Se han aplicado los cobros al fichero de domiciliados"));
    w.pulsa(QStringLiteral("dxBarLargeButton8"));
    EXPECT_TRUE(std::any_of(guion.esperas().begin(), guion.esperas().end(), [](const ui::ProgressState &e) {
        return e.line1 == QLatin1String("Aplicando los cobros de la remesa ....");
    })) << "the collection shows a wait window while it runs";
    EXPECT_EQ(durable("SELECT COUNT(*) FROM SALDO_PENDIENTE_MVTO WHERE CODCOMUNIDAD = 1").toInt(), 1)
        << "the pending rows are summed into one, so the figure reads few rows however old the association is";
    ASSERT_TRUE(caja->qryDatos.locate(QStringLiteral("CODRECAUDACION"), x.ana));
    EXPECT_DOUBLE_EQ(caja->qryDatos.fieldByName(QStringLiteral("AEUROIMPORTE")).asDouble(), 42.5);
    const struct {
        int recibo;
        qint64 pagado;
    } pagos[] = {{x.ana, 4250}, {x.luis, 4250}, {x.parcial, 3000}, {x.baja, 0}, {x.pagado, 2000},
                 {x.cero, 0}, {x.sinCuenta, 0}};
    for (const auto &p : pagos)
        EXPECT_EQ(centimosDurables(QStringLiteral("SELECT AEUROIMPORTE FROM VOLUNTA WHERE CODRECAUDACION = %1")
                                       .arg(p.recibo)), p.pagado) << p.recibo;
    EXPECT_EQ(durable(QStringLiteral("SELECT APLICADO_DOMI FROM REMESAS WHERE CODREMESAS = %1").arg(x.remesa))
                  .toString(), QStringLiteral("S"));
    EXPECT_EQ(w->qryDatos.fieldByName(QStringLiteral("APLICADO_DOMI")).asString(), QStringLiteral("S"));

    guion.espera(QStringLiteral("La remesa ya ha sido aplicada"), mtConfirmation, mbOK, mrOk);
    w.pulsa(QStringLiteral("dxBarLargeButton8"));
    EXPECT_EQ(guion.pendientes(), 0);
    caja->close();
    mainform = nullptr;
}

// A receipt in a file written and not yet collected by "Pagos" goes to the bank: paying it
// by hand, cancelling its payment, deleting it or writing it in another file first asks,
// naming the file. "Pagos"
// frees the receipts of its remittance. The check reads what another workstation wrote.
// The file was written; since then a receipt it holds names a collection account that no
// longer exists (data of an older version): "Pagos" says so and applies nothing, so the
// remittance can be applied once the account is mended.
TEST_F(FicherosSepaTest, PagosAppliesNothingWhenAReceiptOfTheFileHasNoAccountToBookTo)
{
    const RemesaMixta x = remesaMixta();
    auto w = abreFichero();
    generaDesdeVentana(w, carpeta.fichero(QStringLiteral("marzo")));
    sql(QStringLiteral("UPDATE VOLUNTA SET CODCUENTACOBRO = 77 WHERE CODRECAUDACION = %1").arg(x.ana));
    dm->transacion.commitRetaining();
    guion.esperaQueContenga(QStringLiteral("¿Está seguro de aplicar los cobros"), mrYes);
    guion.espera(QStringLiteral("1 recibo de la remesa (42,50 €) se cobra en una cuenta bancaria que no existe: "
                                "no se han aplicado los cobros"),
                 mtError, mbOK, mrOk);
    w.pulsa(QStringLiteral("dxBarLargeButton8"));
    EXPECT_EQ(guion.pendientes(), 0);
    EXPECT_EQ(durable(QStringLiteral("SELECT APLICADO_DOMI FROM REMESAS WHERE CODREMESAS = %1").arg(x.remesa)).toString(),
              QStringLiteral("N"));
    EXPECT_EQ(centimosDurables(QStringLiteral("SELECT AEUROIMPORTE FROM VOLUNTA WHERE CODRECAUDACION = %1").arg(x.luis)), 0);
    EXPECT_EQ(durable(QStringLiteral("SELECT COUNT(*) FROM RECIBOS_EN_FICHERO WHERE CODRECAUDACION = %1").arg(x.ana)).toInt(),
              1)
        << "the file is still to be applied";
}

TEST_F(FicherosSepaTest, AReceiptInAWrittenFileIsPaidDeletedOrWrittenAgainOnlyAfterAQuestionNamingTheFile)
{
    const RemesaMixta x = remesaMixta();
    auto w = abreFichero();
    const QString fichero = carpeta.fichero(QStringLiteral("marzo"));
    generaDesdeVentana(w, fichero);
    const QString enFichero = QStringLiteral("El recibo está en el fichero de domiciliaciones \"") + fichero +
                              QStringLiteral(".xml\", generado el ");
    auto pagaAMano = [&](int recibo) {
        guion.alAbrir(QStringLiteral("frmDarcobro"), [](QDialog &d) {
            auto c = conduce<TfrmDarcobro>(d);
            c.pulsa(QStringLiteral("bDarCobro"));
            if (c.abierta())
                c.pulsa(QStringLiteral("bCancelar"));
        });
        bool acepta = false;
        OtroModuloDatos otro(m);  // the office next door, on the same files
        otro.en([&] { PideCobroRecibo(1, 1, recibo, acepta); });
        return acepta;
    };

    // "No" leaves the receipt as the bank will charge it; "Sí" pays it all the same.
    guion.esperaQueContenga(enFichero, mrNo);
    EXPECT_FALSE(pagaAMano(x.ana));
    EXPECT_EQ(centimosDurables(QStringLiteral("SELECT AEUROIMPORTE FROM VOLUNTA WHERE CODRECAUDACION = %1").arg(x.ana)), 0);
    guion.esperaQueContenga(enFichero, mrYes);
    EXPECT_TRUE(pagaAMano(x.ana));
    EXPECT_EQ(centimosDurables(QStringLiteral("SELECT AEUROIMPORTE FROM VOLUNTA WHERE CODRECAUDACION = %1").arg(x.ana)),
              4250);

    // Cancelling that payment asks the same before its own question.
    guion.esperaQueContenga(enFichero, mrNo);
    EXPECT_EQ(AnulaCobroRecibo(x.ana), ResultadoRecibo::Nada);
    EXPECT_EQ(centimosDurables(QStringLiteral("SELECT AEUROIMPORTE FROM VOLUNTA WHERE CODRECAUDACION = %1").arg(x.ana)),
              4250);

    // Deleting an unpaid receipt of the file asks the same before its own question.
    guion.esperaQueContenga(enFichero, mrNo);
    EXPECT_EQ(BorraRecibo(x.luis), ResultadoRecibo::Nada);
    EXPECT_EQ(durable(QStringLiteral("SELECT COUNT(*) FROM VOLUNTA WHERE CODRECAUDACION = %1").arg(x.luis)).toInt(), 1);

    // Another file of the same remittance: asked first, naming the first file.
    guion.esperaQueContenga(QStringLiteral("recibos de esta selección están ya en el fichero de domiciliaciones \"") +
                                fichero + QStringLiteral(".xml\""),
                            mrNo);
    guion.alAbrir(QStringLiteral("frmModSepa"), [](QDialog &d) {
        auto s = conduce<TfrmModSepa>(d);
        s.campo(QStringLiteral("PRESENTADOR_SUFIJO")).reemplaza(QStringLiteral("000"));
        s.control(QStringLiteral("edConcepto")).reemplaza(QStringLiteral("CUOTA"));
        s.pulsa(QStringLiteral("bAceptar"));
    });
    w.pulsa(QStringLiteral("bGenerarFichero"));

    // "Pagos" collects the file: then a payment by hand asks nothing more of it.
    guion.esperaQueContenga(QStringLiteral("¿Está seguro de aplicar los cobros"), mrYes);
    guion.espera(QStringLiteral("Se han aplicado los cobros al fichero de domiciliados"));
    w.pulsa(QStringLiteral("dxBarLargeButton8"));
    EXPECT_EQ(durable(QStringLiteral("SELECT COUNT(*) FROM RECIBOS_EN_FICHERO")).toInt(), 0);
    EXPECT_EQ(guion.pendientes(), 0);
}

// The clerk writes a file, then another of the same receipts (she answered Sí), or of some
// of them with new ones, or of others: each receipt written has one row, under the latest
// file that holds it, with that file's date and this machine; the rest keep theirs.
TEST_F(FicherosSepaTest, EachReceiptWrittenHasOneRowUnderTheLatestFileThatHoldsIt)
{
    const RemesaMixta x = remesaMixta();
    const int claves[] = {x.ana, x.luis, x.parcial, x.pagado};
    const struct Caso {
        const char *nombre;
        QList<int> antes;  // indexes into claves: the earlier file
        QList<int> ahora;  // the latest file
    } casos[] = {
        {"none of them in a file yet", {}, {0, 1, 2}},
        {"all of them in an earlier file", {0, 1, 2}, {0, 1, 2}},
        {"some of them in an earlier file, some new", {1}, {0, 1, 2}},
        {"other receipts in an earlier file", {3}, {0, 1}},
    };
    const QString maquina = DameNombreOrdenador().left(80);
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        sql("DELETE FROM RECIBOS_EN_FICHERO");
        dm->transacion.commitRetaining();
        auto deClaves = [&](const QList<int> &indices) {
            QList<int> r;
            for (int i : indices)
                r.append(claves[i]);
            return r;
        };
        if (!c.antes.isEmpty())
            RegistraFicheroSepa(QStringLiteral("/remesas/primero.xml"), deClaves(c.antes));
        RegistraFicheroSepa(QStringLiteral("/remesas/segundo.xml"), deClaves(c.ahora));

        QStringList esperado;
        for (int i = 0; i < 4; ++i) {
            if (c.ahora.contains(i))
                esperado << QStringLiteral("%1 /remesas/segundo.xml").arg(claves[i]);
            else if (c.antes.contains(i))
                esperado << QStringLiteral("%1 /remesas/primero.xml").arg(claves[i]);
        }
        esperado.sort();
        OtroPuesto otro(m.bases().ficheroDatos());  // committed, as the next workstation sees it
        db::Query q(&otro.bd, &otro.tr);
        q.setSql(QStringLiteral("SELECT CODRECAUDACION, FICHERO, FECHA, MAQUINA FROM RECIBOS_EN_FICHERO"));
        q.open();
        QStringList filas;
        QSet<QString> fechasDe[2];  // of each file: every row of one file carries its date
        for (; !q.eof(); q.next()) {
            const QString fichero = q.field(1).asString();
            filas << QStringLiteral("%1 %2").arg(q.field(0).asInteger()).arg(fichero);
            fechasDe[fichero.contains(QLatin1String("segundo"))].insert(q.field(2).asDateTime().toString(Qt::ISODateWithMs));
            EXPECT_EQ(q.field(3).asString(), maquina);
        }
        filas.sort();
        EXPECT_EQ(filas, esperado);
        EXPECT_EQ(fechasDe[1].size(), 1);
        EXPECT_LE(fechasDe[0].size(), 1);
    }
}

// The BIC notice stops the file; the concept the clerk typed is offered again at the next
// try, not replaced by the association's fee text.
TEST_F(FicherosSepaTest, TheConceptTypedIsKeptAfterTheBicNotice)
{
    const RemesaMixta x = remesaMixta();
    sql("UPDATE COMUN_BANCOS SET SWIFT = NULL WHERE CODBANCO = '0182'");
    dm->transacion.commitRetaining();
    auto w = abreFichero();
    ASSERT_TRUE(w->qryDatos.locate("CODREMESAS", x.remesa));
    guion.alAbrir(QStringLiteral("frmModSepa"), [](QDialog &d) {
        auto s = conduce<TfrmModSepa>(d);
        s.campo(QStringLiteral("PRESENTADOR_SUFIJO")).reemplaza(QStringLiteral("000"));
        s.control(QStringLiteral("edConcepto")).reemplaza(QStringLiteral("cuota de marzo"));
        s.pulsa(QStringLiteral("bAceptar"));
    });
    guion.esperaQueContenga(QStringLiteral("No ha definido el Swift/Bic del banco 0182"));
    guion.alAbrir(QStringLiteral("frmBancos"), [](QDialog &d) { d.reject(); });
    w.pulsa(QStringLiteral("bGenerarFichero"));
    EXPECT_EQ(guion.pendientes(), 0);
    QString ofrecido;
    guion.alAbrir(QStringLiteral("frmModSepa"), [&](QDialog &d) {
        auto s = conduce<TfrmModSepa>(d);
        ofrecido = s.control(QStringLiteral("edConcepto")).texto();
        s.pulsa(QStringLiteral("bCancelar"));
    });
    w.pulsa(QStringLiteral("bGenerarFichero"));
    EXPECT_EQ(ofrecido, "CUOTA DE MARZO");
}

// Each refusal stops before the save dialog (none is scripted: one would fail the test)
// or, once the name is chosen, leaves no file behind.
TEST_F(FicherosSepaTest, AFileThatCannotBeCompleteIsNeverWritten)
{
    const RemesaMixta x = remesaMixta();
    const QString bloqueo = carpeta.fichero(QStringLiteral("no_carpeta"));
    {
        QFile f(bloqueo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    struct Caso {
        const char *nombre;
        std::function<void()> prepara;
        std::function<void()> espera;
    } casos[] = {
        {"a debtor bank without BIC", [&] { sql("UPDATE COMUN_BANCOS SET SWIFT = NULL WHERE CODBANCO = '0182'"); },
         [&] {
             guion.esperaQueContenga(QStringLiteral("No ha definido el Swift/Bic del banco 0182"));
             guion.alAbrir(QStringLiteral("frmBancos"), [](QDialog &d) { d.reject(); });
         }},
        {"the creditor bank without BIC", [&] { sql("UPDATE COMUN_BANCOS SET SWIFT = '' WHERE CODBANCO = '0049'"); },
         [&] {
             guion.esperaQueContenga(QStringLiteral("No ha definido el Swift/Bic del banco 0049"));
             guion.alAbrir(QStringLiteral("frmBancos"), [](QDialog &d) { d.reject(); });
         }},
        {"a receipt domiciled only abroad",
         [&] { recibo(x.remesa, {101, QStringLiteral("EXTRANJERO, TOM"), 10, 1, {}, QStringLiteral("US12345")}); },
         [&] {
             guion.esperaQueContenga(QStringLiteral("No ha definido el Swift/Bic del banco  "));
             guion.alAbrir(QStringLiteral("frmBancos"), [](QDialog &d) { d.reject(); });
         }},
        {"nothing left to write",
         [&] { sql(QStringLiteral("UPDATE VOLUNTA SET AEUROIMPORTE = EUROIMPORTE WHERE CODREMESAS = %1").arg(x.remesa)); },
         [&] {
             guion.fichero(carpeta.fichero(QStringLiteral("vacio")));
             guion.espera(QStringLiteral("No existen registros para esta consulta."));
         }},
        {"a folder that cannot exist", [] {},
         [&] {
             guion.fichero(bloqueo + QStringLiteral("/remesa"));
             guion.esperaQueContenga(QStringLiteral("No se puede escribir el fichero"));
         }},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        db::Savepoint deshaz(dm->datos, dm->transacion);
        c.prepara();
        c.espera();
        EXPECT_FALSE(GeneraFicheroSepa(nullptr, SeleccionSepa::Remesa, x.remesa, QStringLiteral("CUOTA")));
        EXPECT_EQ(guion.pendientes(), 0);
        deshaz.rollback();
    }
    EXPECT_EQ(QDir(carpeta.ruta()).entryList(QDir::Files), QStringList{QStringLiteral("no_carpeta")});  // and informes/
}

class RemesasAgrupadasTest : public FicherosSepaTest {
protected:
    RemesasAgrupadasTest()
    {
        r1 = remesa(1, QStringLiteral("CUOTAS ASOCIACION 1"));
        ana = recibo(r1, {101, QStringLiteral("ALONSO PEREZ, ANA"), 42.5});
        luis = recibo(r1, {102, QStringLiteral("BENITEZ RUIZ, LUIS"), 42.5, 1, QStringLiteral("0182")});
        r2 = remesa(2, QStringLiteral("CUOTAS PEÑA"));
        eva = recibo(r2, {101, QStringLiteral("CORTES GIL, EVA"), 30, 3, QStringLiteral("0049"), {}, 2});
        pagadoAntes = recibo(r2, {102, QStringLiteral("GARCIA LOPEZ, RAFAEL"), 18, 3, QStringLiteral("0049"), {}, 2});
        cobra(pagadoAntes, 18);
        dm->transacion.commitRetaining();
    }
    // "Nuevo": the dialog with the charge date, every remittance marked, the text.
    void agrupaDesdeVentana(Ventana<TfrmRemesasBancarias> &w, const QString &separar, const QString &mensaje,
                            int remesas = 2)
    {
        guion.alAbrir(QStringLiteral("frmAltaRemesaBancaria"), [=](QDialog &d) {
            auto a = conduce<TfrmAltaRemesaBancaria>(d);
            a->edCargo->setDate(kCargo);
            EXPECT_EQ(a.rejilla(QStringLiteral("grRemesas")).filas(), remesas);
            a.control(QStringLiteral("rbMarcar")).pulsa();
            a.control(QStringLiteral("edTexto")).teclea(QStringLiteral("domiciliaciones marzo"));
            a.control(QStringLiteral("cbSeparar")).elige(separar);
            a.pulsa(QStringLiteral("bGrabar"));
        });
        guion.espera(mensaje);
        w.pulsa(QStringLiteral("dxBarLargeButton1"));
    }
    Ventana<TfrmRemesasBancarias> abreAgrupadas()
    {
        auto w = abre<TfrmRemesasBancarias>();
        w->Abre();
        return w;
    }
    int agrupada(const char *banco)
    {
        return durable(QStringLiteral("SELECT CODIGO FROM REMESAS_BANCARIAS WHERE BANCO = '%1'").arg(QLatin1String(banco)))
            .toInt();
    }
    int r1 = 0, r2 = 0, ana = 0, luis = 0, eva = 0, pagadoAntes = 0;
};

TEST_F(RemesasAgrupadasTest, SeparatingBanksSaysTheRemittancesAlsoWhenOneBankCollectsThemAll)
{
    sql(QStringLiteral("DELETE FROM VOLUNTA WHERE CODREMESAS = %1").arg(r2));
    sql(QStringLiteral("DELETE FROM REMESAS WHERE CODREMESAS = %1").arg(r2));
    dm->transacion.commitRetaining();
    auto w = abreAgrupadas();
    agrupaDesdeVentana(w, QStringLiteral("Si"), QStringLiteral("Se han incluido 2 recibos en las remesas"), 1);
    EXPECT_EQ(durable(QStringLiteral("SELECT COUNT(*) FROM REMESAS_BANCARIAS")).toInt(), 1);
}

TEST_F(RemesasAgrupadasTest, ThePresenterDialogTabsInTheOrderOfTheFormAndFromTheSuffixToTheConcept)
{
    guion.alAbrir(QStringLiteral("frmPresentadorSepa"), [](QDialog &d) {
        auto p = conduce<TfrmPresentadorSepa>(d);
        EXPECT_EQ(QApplication::focusWidget(), p->edCif);
        QStringList orden;
        for (int i = 0; i < 6; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            orden << QApplication::focusWidget()->objectName();
        }
        EXPECT_EQ(orden, (QStringList{"edNombre", "edBanco", "edSucursal", "bBanco", "edSufijo", "edConcepto"}));
        p.pulsa(QStringLiteral("bCancelar"));
    });
    QString concepto;
    bool acepta = true;
    PresentadorSepa(0, QStringLiteral("2100-0418"), kEmision, concepto, acepta);
    EXPECT_FALSE(acepta);
}

TEST_F(RemesasAgrupadasTest, SeparatingBanksGivesOneGroupPerCollectionBankAndNotSeparatingOneVarios)
{
    {
        auto w = abreAgrupadas();
        agrupaDesdeVentana(w, QStringLiteral("Si"), QStringLiteral("Se han incluido 3 recibos en las remesas"));
        EXPECT_EQ(w.rejilla(QStringLiteral("grTabla")).filas(), 2);
        ASSERT_TRUE(w->qryDatos.locate(QStringLiteral("BANCO"), QStringLiteral("2100-0418")));
        EXPECT_EQ(w.rejilla(QStringLiteral("grTabla2")).filas(), 2);  // its receipts below
    }
    EXPECT_EQ(durable(QStringLiteral("SELECT COUNT(*) FROM VOLUNTA WHERE CODREMESA_BANCARIA = %1")
                          .arg(agrupada("2100-0418"))).toInt(), 2);
    EXPECT_EQ(durable(QStringLiteral("SELECT COUNT(*) FROM VOLUNTA WHERE CODREMESA_BANCARIA = %1")
                          .arg(agrupada("0049-1500"))).toInt(), 1);

    sql("DELETE FROM REMESAS_BANCARIAS");
    dm->transacion.commitRetaining();
    auto w = abreAgrupadas();
    agrupaDesdeVentana(w, QStringLiteral("No"), QStringLiteral("Se han incluido 3 recibos en la remesa"));
    const int varios = agrupada("VARIOS");
    ASSERT_GT(varios, 0);
    // The paid receipt stays out of the group.
    EXPECT_TRUE(durable(QStringLiteral("SELECT CODREMESA_BANCARIA FROM VOLUNTA WHERE CODRECAUDACION = %1")
                            .arg(pagadoAntes)).isNull());

    guion.alAbrir(QStringLiteral("frmPresentadorSepa"), [](QDialog &d) {
        auto p = conduce<TfrmPresentadorSepa>(d);
        EXPECT_EQ(p->edBanco->text(), QString());  // "VARIOS": the firm's stored bank, none yet
        p.campo(QStringLiteral("PRESENTADOR_NIF")).reemplaza(QStringLiteral("B12345674"));
        p.campo(QStringLiteral("PRESENTADOR_NOMBRE")).reemplaza(QStringLiteral("ADMINISTRACIONES DEL SUR SL"));
        p.campo(QStringLiteral("PRESENTADOR_SUFIJO")).reemplaza(QStringLiteral("000"));
        p->edBanco->setText(QStringLiteral("2100"));
        p->edSucursal->setText(QStringLiteral("0418"));
        p.pulsa(QStringLiteral("bAceptar"));
    });
    const QString fichero = carpeta.fichero(QStringLiteral("agrupada"));
    guion.fichero(fichero);
    guion.espera(QStringLiteral("El fichero se ha generado en ") + fichero + QStringLiteral(".xml"));
    w.pulsa(QStringLiteral("bGenerarFichero"));
    validaEsquema(fichero + QStringLiteral(".xml"));
    EXPECT_EQ(compruebaTotales(fichero + QStringLiteral(".xml")).centimos, 4250 + 4250 + 3000);
    EXPECT_EQ(lee(fichero + QStringLiteral(".xml")).count("<PmtInf>"), 2);
    EXPECT_EQ(valor("SELECT PRESENTADOR_BANCO FROM EMPRESA").toString(), QStringLiteral("2100"));
}

TEST_F(RemesasAgrupadasTest, PagosCollectsOnlyTheGroupedReceiptsOfTheRemittancesNotYetApplied)
{
    AgrupaRemesas({QStringLiteral("MARZO"), kEmision, kCargo, false, {{r1, QStringLiteral("2100-0418")},
                                                                      {r2, QStringLiteral("0049-1500")}}});
    const int varios = agrupada("VARIOS");
    // r2 applied on its own before; a receipt of r1 made pending after the grouping.
    ciclo::ejecuta(bd(), "DARCOBRODOMI", {{"CODREMESA", r2}, {"DEVOLUCION", QStringLiteral("N")}});
    const int tarde = recibo(r1, {101, QStringLiteral("TARDIO, LUCAS"), 12});
    dm->transacion.commitRetaining();

    auto w = abreAgrupadas();
    guion.esperaQueContenga(QStringLiteral("¿Está seguro de aplicar los cobros"), mrYes);
    guion.espera(QStringLiteral("Se han aplicado los cobros al fichero de domiciliados"));
    w.pulsa(QStringLiteral("dxBarLargeButton8"));
    for (int recibo : {ana, luis})
        EXPECT_EQ(centimosDurables(QStringLiteral("SELECT AEUROIMPORTE FROM VOLUNTA WHERE CODRECAUDACION = %1")
                                       .arg(recibo)), 4250);
    EXPECT_EQ(centimosDurables(QStringLiteral("SELECT AEUROIMPORTE FROM VOLUNTA WHERE CODRECAUDACION = %1").arg(tarde)), 0);
    EXPECT_EQ(centimosDurables(QStringLiteral("SELECT AEUROIMPORTE FROM VOLUNTA WHERE CODRECAUDACION = %1").arg(eva)), 3000);
    EXPECT_EQ(durable(QStringLiteral("SELECT APLICADO_DOMI FROM REMESAS_BANCARIAS WHERE CODIGO = %1").arg(varios))
                  .toString(), QStringLiteral("S"));
}

// The receipts a file of the selection would write.
static int RecibosEnFichero(SeleccionSepa s, int codigo)
{
    int n = 0;
    OrigenSepaRemesas(s, codigo, QStringLiteral("CUOTA"), [](const QString &) { return QStringLiteral("CAIXESBBXXX"); })
        .recorre([](const BloqueSepa &) {}, [&](const TransaccionSepa &) { ++n; });
    return n;
}

// A receipt paid by hand stays out of the grouping; its payment is then cancelled.
TEST_F(RemesasAgrupadasTest, AReceiptLeftOutOfTheGroupKeepsItsRemittanceApplicableAndOfferedForGrouping)
{
    const int pilar = recibo(r1, {101, QStringLiteral("DIAZ MORA, PILAR"), 28.75});
    cobra(pilar, 28.75);
    dm->transacion.commitRetaining();
    AgrupaRemesas({QStringLiteral("MARZO"), kEmision, kCargo, true, {{r1, QStringLiteral("2100-0418")}}});
    const int grupo = agrupada("2100-0418");
    ciclo::ejecuta(bd(), "ELIMINACOBRO", {{"ICODRECAUDACION", pilar}, {"IFECHA", QDate(2025, 3, 9)}});
    dm->transacion.commitRetaining();

    EXPECT_TRUE(PagaRemesaAgrupada(grupo));
    auto aplicada = [&](int r) {
        return durable(QStringLiteral("SELECT APLICADO_DOMI FROM REMESAS WHERE CODREMESAS = %1").arg(r)).toString();
    };
    EXPECT_EQ(aplicada(r1), QStringLiteral("N"));
    EXPECT_EQ(centimosDurables(QStringLiteral("SELECT AEUROIMPORTE FROM VOLUNTA WHERE CODRECAUDACION = %1").arg(ana)), 4250);
    EXPECT_EQ(centimosDurables(QStringLiteral("SELECT AEUROIMPORTE FROM VOLUNTA WHERE CODRECAUDACION = %1").arg(pilar)), 0);
    EXPECT_EQ(RecibosEnFichero(SeleccionSepa::Agrupada, grupo), 0);  // the applied group writes nothing more
    EXPECT_EQ(RecibosEnFichero(SeleccionSepa::Remesa, r1), 1);       // Pilar, whom its own "Pagos" takes

    {
        auto w = abreAgrupadas();
        guion.alAbrir(QStringLiteral("frmAltaRemesaBancaria"), [](QDialog &d) {
            auto a = conduce<TfrmAltaRemesaBancaria>(d);
            a->edCargo->setDate(kCargo);
            EXPECT_EQ(a.rejilla(QStringLiteral("grRemesas")).filas(), 2);  // r1 offered again, with r2
            a.pulsa(QStringLiteral("bCerrar"));
        });
        w.pulsa(QStringLiteral("dxBarLargeButton1"));
    }

    ciclo::ejecuta(bd(), "DARCOBRODOMI", {{"CODREMESA", r1}, {"DEVOLUCION", QStringLiteral("N")}});
    dm->transacion.commitRetaining();
    EXPECT_EQ(centimosDurables(QStringLiteral("SELECT AEUROIMPORTE FROM VOLUNTA WHERE CODRECAUDACION = %1").arg(pilar)), 2875);
    EXPECT_EQ(aplicada(r1), QStringLiteral("S"));
    EXPECT_EQ(durable(QStringLiteral("SELECT COUNT(*) FROM COBRO_BASE WHERE CODRECAUDACION = %1").arg(ana)).toInt(),
              1);  // no double payment
}

TEST_F(RemesasAgrupadasTest, AGroupThatTookEveryPendingReceiptMarksItsRemittanceApplied_AndItsFileThenWritesNothing)
{
    AgrupaRemesas({QStringLiteral("MARZO"), kEmision, kCargo, true, {{r1, QStringLiteral("2100-0418")}}});
    EXPECT_TRUE(PagaRemesaAgrupada(agrupada("2100-0418")));
    EXPECT_EQ(durable(QStringLiteral("SELECT APLICADO_DOMI FROM REMESAS WHERE CODREMESAS = %1").arg(r1)).toString(),
              QStringLiteral("S"));
    // A payment cancelled afterwards: no "Pagos" can take it, so no file writes it.
    ciclo::ejecuta(bd(), "ELIMINACOBRO", {{"ICODRECAUDACION", ana}, {"IFECHA", QDate(2025, 3, 12)}});
    dm->transacion.commitRetaining();
    EXPECT_EQ(RecibosEnFichero(SeleccionSepa::Remesa, r1), 0);
}

TEST_F(RemesasAgrupadasTest, AnotherWorkstationsLockOrGroupingLeavesNothingHalfDone)
{
    AgrupaRemesas({QStringLiteral("MARZO"), kEmision, kCargo, false, {{r1, QStringLiteral("2100-0418")}}});
    const int grupo = agrupada("2100-0418");
    {
        // A receipt of the group held by another workstation: nothing is applied.
        OtroPuesto otro(m.bases().ficheroDatos());
        ciclo::sql(otro.bd, QStringLiteral("UPDATE VOLUNTA SET MARCA = 'S' WHERE CODRECAUDACION = %1").arg(luis));
        EXPECT_THROW(PagaRemesaAgrupada(grupo), db::DbError);
        EXPECT_EQ(valor(QStringLiteral("SELECT APLICADO_DOMI FROM REMESAS WHERE CODREMESAS = %1").arg(r1)).toString(),
                  QStringLiteral("N"));
        EXPECT_EQ(ciclo::centimos(bd(), QStringLiteral("SELECT AEUROIMPORTE FROM VOLUNTA WHERE CODRECAUDACION = %1")
                                            .arg(ana)), 0);
        // Its grouping of r2 committed first: ours takes none of r2's receipts.
        ciclo::sql(otro.bd, QStringLiteral("INSERT INTO REMESAS_BANCARIAS (CODIGO, TEXTO, APLICADO_DOMI, BANCO) "
                                           "VALUES (900, 'OTRO PUESTO', 'N', '0049-1500')"));
        ciclo::sql(otro.bd, QStringLiteral("UPDATE VOLUNTA SET CODREMESA_BANCARIA = 900 WHERE CODREMESAS = %1").arg(r2));
        otro.tr.commit();
    }
    EXPECT_EQ(AgrupaRemesas({QStringLiteral("ABRIL"), kEmision, kCargo, true, {{r2, QStringLiteral("0049-1500")}}}), 0);
    EXPECT_EQ(durable(QStringLiteral("SELECT COUNT(*) FROM VOLUNTA WHERE CODREMESA_BANCARIA = 900")).toInt(), 2);
}

TEST_F(RemesasAgrupadasTest, OpeningThePurgeSparesARemittanceStillBeingFilled)
{
    const int llenandose = remesa(1, QStringLiteral("LLENANDOSE"));
    sql(QStringLiteral("UPDATE REMESAS SET NUMERORECIBOS = NULL, FALTA = 'TODAY' WHERE CODREMESAS = %1").arg(llenandose));
    const int vacia = remesa(1, QStringLiteral("VACIA"));
    dm->transacion.commitRetaining();
    {
        auto w = abreAgrupadas();
        w.cierra();
    }
    EXPECT_EQ(durable(QStringLiteral("SELECT COUNT(*) FROM REMESAS WHERE CODREMESAS = %1").arg(llenandose)).toInt(), 1);
    EXPECT_EQ(durable(QStringLiteral("SELECT COUNT(*) FROM REMESAS WHERE CODREMESAS = %1").arg(vacia)).toInt(), 0);
}

// A German member's debit beside two Spanish ones whose banks lack their BIC: the clerk is
// told both Spanish banks at once, never the German bank's digits; once they are defined,
// the file goes with the German debit under no BIC ("NOTPROVIDED"), as the scheme allows.
TEST_F(FicherosSepaTest, AForeignDebtorGoesWithoutABic_AndTheSpanishBanksLackingOneAreNamedAtOnce)
{
    const int r = remesa(1, QStringLiteral("CUOTAS MAYO"));
    recibo(r, {101, QStringLiteral("ALONSO PEREZ, ANA"), 42.5});
    recibo(r, {102, QStringLiteral("BENITEZ RUIZ, LUIS"), 30, 1, QStringLiteral("0182")});
    const int hans = recibo(r, {103, QStringLiteral("MÜLLER, HANS"), 25});
    sql(QStringLiteral("UPDATE VOLUNTA SET IBAN = 'DE89', BANCO = '3704', SUCURSAL = '0044', CUENTA1 = '0532', "
                       "CUENTA2 = '0130', CUENTA3 = '00' WHERE CODRECAUDACION = %1").arg(hans));
    sql("UPDATE COMUN_BANCOS SET SWIFT = NULL WHERE CODBANCO IN ('2100', '0182')");
    sql("UPDATE COMUNIDAD SET PRESENTADOR_NOMBRE = 'ADMINISTRACIONES DEL SUR SL', PRESENTADOR_NIF = 'B12345674', "
        "PRESENTADOR_SUFIJO = '000' WHERE CODIGO = 1");  // as the presenter's dialog leaves it
    dm->transacion.commitRetaining();

    guion.espera(QStringLiteral("No ha definido el Swift/Bic de los bancos 2100, 0182 deberá acceder a la pantalla de "
                                "bancos e indicar el Swift/Bic de cada uno de ellos"),
                 mtWarning, mbOK, mrOk);
    guion.alAbrir(QStringLiteral("frmBancos"), [](QDialog &d) { d.reject(); });
    EXPECT_FALSE(GeneraFicheroSepa(nullptr, SeleccionSepa::Remesa, r, QStringLiteral("CUOTA")));
    EXPECT_EQ(guion.pendientes(), 0);

    sql("UPDATE COMUN_BANCOS SET SWIFT = 'CAIXESBBXXX' WHERE CODBANCO = '2100'");
    sql("UPDATE COMUN_BANCOS SET SWIFT = 'BBVAESMMXXX' WHERE CODBANCO = '0182'");
    dm->transacion.commitRetaining();
    const QString fichero = carpeta.fichero(QStringLiteral("mayo"));
    guion.fichero(fichero);
    guion.espera(QStringLiteral("El fichero se ha generado en ") + fichero + QStringLiteral(".xml"));
    EXPECT_TRUE(GeneraFicheroSepa(nullptr, SeleccionSepa::Remesa, r, QStringLiteral("CUOTA")));
    const QString xml = fichero + QStringLiteral(".xml");
    validaEsquema(xml);
    EXPECT_EQ(compruebaTotales(xml).transacciones, 3);
    const QString texto = QString::fromUtf8(lee(xml));
    const qsizetype deHans = texto.indexOf(QStringLiteral("DE89370400440532013000"));
    ASSERT_GT(deHans, 0);
    const qsizetype agente = texto.lastIndexOf(QStringLiteral("<DbtrAgt>"), deHans);
    EXPECT_TRUE(texto.mid(agente, deHans - agente).contains(QStringLiteral("<Othr>")))
        << texto.mid(agente, deHans - agente).toStdString();
    EXPECT_TRUE(texto.mid(agente, deHans - agente).contains(QStringLiteral("<Id>NOTPROVIDED</Id>")));
    EXPECT_EQ(texto.count(QStringLiteral("<BIC>")), 3);  // the creditor's and the two Spanish debtors'
    EXPECT_EQ(guion.pendientes(), 0);
}

class DevolucionesFicheroTest : public FicherosSepaTest {
protected:
    DevolucionesFicheroTest()
    {
        r = remesa(1, QStringLiteral("CUOTAS MARZO"));
        ana = recibo(r, {101, QStringLiteral("ALONSO PEREZ, ANA"), 42.5});
        luis = recibo(r, {102, QStringLiteral("BENITEZ RUIZ, LUIS"), 30, 1, QStringLiteral("0182")});
        // Both collected by the remittance's direct debit.
        ciclo::ejecuta(bd(), "DARCOBRODOMI", {{"CODREMESA", r}, {"DEVOLUCION", QStringLiteral("N")}});
        dm->transacion.commitRetaining();
        fichero = carpeta.fichero(QStringLiteral("devoluciones.xml"));
        QFile f(fichero);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("<Document>\n<OrgnlEndToEndId> %1 </OrgnlEndToEndId>\n"
                               "<OrgnlEndToEndId>9999999999</OrgnlEndToEndId>\n"
                               "<OrgnlEndToEndId>%2</OrgnlEndToEndId>\n</Document>\n")
                    .arg(referencia(ana), referencia(luis)).toUtf8());
    }
    int historicos()
    {
        return durable(QStringLiteral("SELECT COUNT(*) FROM VOLUNTA_HISTORICO WHERE MOVIMIENTO = 'Devolución recibo ' "
                                      "AND CODRECAUDACION IN (%1, %2)").arg(ana).arg(luis)).toInt();
    }
    int r = 0, ana = 0, luis = 0;
    QString fichero;
};

// A bank's status report gives each returned receipt its reason code: the receipt keeps
// the code with its Spanish meaning, the preview shows it; one without a code keeps the
// plain reason.
TEST_F(DevolucionesFicheroTest, EachReturnKeepsTheBanksReasonCodeWithItsSpanishMeaning)
{
    QFile f(fichero);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QStringLiteral("<Document><CstmrPmtStsRpt><OrgnlPmtInfAndSts>"
                           "<TxInfAndSts><OrgnlEndToEndId>%1</OrgnlEndToEndId><TxSts>RJCT</TxSts>"
                           "<StsRsnInf><Rsn><Cd>AM04</Cd></Rsn></StsRsnInf></TxInfAndSts>"
                           "<TxInfAndSts><OrgnlEndToEndId>9999999999</OrgnlEndToEndId>"
                           "<StsRsnInf><Rsn><Prtry>MD01</Prtry></Rsn></StsRsnInf></TxInfAndSts>"
                           "<TxInfAndSts><OrgnlEndToEndId>%2</OrgnlEndToEndId><TxSts>RJCT</TxSts></TxInfAndSts>"
                           "</OrgnlPmtInfAndSts></CstmrPmtStsRpt></Document>")
                .arg(referencia(ana), referencia(luis)).toUtf8());
    f.close();
    auto w = abre<TfrmDevoluciones>();
    w->Fichero = fichero;
    w->Previa();
    EXPECT_EQ(w->libro->toPlainText(),
              referencia(ana) + QStringLiteral("...ALONSO PEREZ, ANA (AM04 Fondos insuficientes)\n9999999999...RECIBO NO "
                                               "ENCONTRADO EN LA BASE DE DATOS (MD01 Sin mandato)\n") +
                  referencia(luis) + QStringLiteral("...BENITEZ RUIZ, LUIS"));
    guion.espera(QStringLiteral("Las devoluciones se han aplicado correctamente. Aplicadas: 2. No encontradas: 1."));
    w.pulsa(QStringLiteral("btnAplica"));
    EXPECT_EQ(durable(QStringLiteral("SELECT MOTIVODEVOLUCION FROM VOLUNTA WHERE CODRECAUDACION = %1").arg(ana)).toString(),
              QStringLiteral("AM04 Fondos insuficientes"));
    EXPECT_EQ(durable(QStringLiteral("SELECT MOTIVODEVOLUCION FROM VOLUNTA WHERE CODRECAUDACION = %1").arg(luis)).toString(),
              QStringLiteral("Incorriente"));
    EXPECT_EQ(MotivoDevolucion(QStringLiteral(" md06 ")), QStringLiteral("MD06 Devolución solicitada por el deudor"));
    EXPECT_EQ(MotivoDevolucion(QStringLiteral("ZZ99")), QStringLiteral("ZZ99"));
}

TEST_F(DevolucionesFicheroTest, TheReturnsAreAppliedOnceCommittedAndCounted)
{
    {
        auto w = abre<TfrmDevoluciones>();
        w->Fichero = fichero;
        w->Previa();
        EXPECT_EQ(w->libro->toPlainText(),
                  referencia(ana) + QStringLiteral("...ALONSO PEREZ, ANA\n9999999999...RECIBO NO ENCONTRADO EN LA BASE "
                                                   "DE DATOS\n") + referencia(luis) + QStringLiteral("...BENITEZ RUIZ, LUIS"));
        guion.espera(QStringLiteral("Las devoluciones se han aplicado correctamente. Aplicadas: 2. No encontradas: 1."));
        w.pulsa(QStringLiteral("btnAplica"));
        EXPECT_FALSE(w->btnAplica->isEnabled());
    }
    for (int recibo : {ana, luis}) {
        EXPECT_EQ(durable(QStringLiteral("SELECT DEVUELTO FROM VOLUNTA WHERE CODRECAUDACION = %1").arg(recibo)).toString(),
                  QStringLiteral("S"));
        EXPECT_EQ(centimosDurables(QStringLiteral("SELECT AEUROIMPORTE FROM VOLUNTA WHERE CODRECAUDACION = %1").arg(recibo)), 0);
    }
    EXPECT_EQ(centimosDurables(QStringLiteral("SELECT IMPORTE FROM VOLUNTA_HISTORICO WHERE CODRECAUDACION = %1").arg(luis)),
              3000);
    EXPECT_EQ(historicos(), 2);

    // The same file again in a new window: nothing left to return, and it says why.
    auto otra = abre<TfrmDevoluciones>();
    otra->Fichero = fichero;
    guion.espera(QStringLiteral("No se ha aplicado ninguna devolución. No encontradas: 1. Ya devueltas antes: 2."));
    otra.pulsa(QStringLiteral("btnAplica"));
    EXPECT_EQ(historicos(), 2);
}

// References no receipt can have, beside two that are: the SEPA placeholder, one longer
// than a receipt's reference that begins with one, and one of some 70,000 characters that
// begins with the first receipt's. Each previews as not found and the others are applied.
struct ReferenciaAjena {
    const char *nombre;
    int largo;  // 0: the placeholder itself
};

class ReferenciasAjenasTest : public DevolucionesFicheroTest, public ::testing::WithParamInterface<ReferenciaAjena> {};

TEST_P(ReferenciasAjenasTest, AReferenceNoReceiptCanHavePreviewsAsNotFoundAndTheOthersAreApplied)
{
    const QString ajena = GetParam().largo == 0
                              ? QStringLiteral("NOTPROVIDED")
                              : (referencia(ana) + QString(GetParam().largo, QLatin1Char('9'))).left(GetParam().largo);
    QFile f(fichero);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("<Document><OrgnlEndToEndId>%1</OrgnlEndToEndId><OrgnlEndToEndId>%2</OrgnlEndToEndId>"
                           "<OrgnlEndToEndId>%3</OrgnlEndToEndId></Document>")
                .arg(referencia(ana), ajena, referencia(luis)).toUtf8());
    f.close();
    auto w = abre<TfrmDevoluciones>();
    w->Fichero = fichero;
    w->Previa();
    const QStringList lineas = w->libro->toPlainText().split(QLatin1Char('\n'));
    ASSERT_EQ(lineas.size(), 3) << w->libro->toPlainText().left(300).toStdString();
    EXPECT_EQ(lineas[0], referencia(ana) + QStringLiteral("...ALONSO PEREZ, ANA"));
    EXPECT_TRUE(lineas[1].endsWith(QStringLiteral("...RECIBO NO ENCONTRADO EN LA BASE DE DATOS")))
        << lineas[1].left(80).toStdString();
    EXPECT_LE(lineas[1].size(), 100) << "the preview shows a bounded reference";
    guion.espera(QStringLiteral("Las devoluciones se han aplicado correctamente. Aplicadas: 2. No encontradas: 1."));
    w.pulsa(QStringLiteral("btnAplica"));
    EXPECT_EQ(historicos(), 2);
    EXPECT_EQ(guion.pendientes(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Referencias, ReferenciasAjenasTest,
    ::testing::Values(ReferenciaAjena{"el_marcador_sepa", 0}, ReferenciaAjena{"once_caracteres", 11},
                      ReferenciaAjena{"treinta_y_seis_caracteres", 36},
                      ReferenciaAjena{"diez_mas_65536_caracteres", 10 + 65536},
                      ReferenciaAjena{"setenta_mil_caracteres", 70000}),
    [](const ::testing::TestParamInfo<ReferenciaAjena> &i) { return std::string(i.param.nombre); });

TEST_F(DevolucionesFicheroTest, AFailureKeepsTheReturnsBeforeItAndARetryAppliesTheRest)
{
    auto w = abre<TfrmDevoluciones>();
    w->Fichero = fichero;
    {
        OtroPuesto otro(m.bases().ficheroDatos());
        ciclo::sql(otro.bd, QStringLiteral("UPDATE VOLUNTA SET MARCA = 'S' WHERE CODRECAUDACION = %1").arg(luis));
        guion.esperaQueContenga(QStringLiteral("Devoluciones aplicadas: 1."));
        w.pulsa(QStringLiteral("btnAplica"));
        EXPECT_TRUE(w->btnAplica->isEnabled());
    }
    EXPECT_EQ(historicos(), 1);
    EXPECT_EQ(durable(QStringLiteral("SELECT DEVUELTO FROM VOLUNTA WHERE CODRECAUDACION = %1").arg(luis)).toString(),
              QStringLiteral("N"));
    // The retry tells the receipt the first attempt returned apart from the unknown reference.
    guion.espera(QStringLiteral("Las devoluciones se han aplicado correctamente. Aplicadas: 1. No encontradas: 1. "
                                "Ya devueltas antes: 1."));
    w.pulsa(QStringLiteral("btnAplica"));
    EXPECT_EQ(historicos(), 2);
}

TEST_F(DevolucionesFicheroTest, AReferenceTheFileRepeatsIsReturnedOnceAndNamed)
{
    QFile f(fichero);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QStringLiteral("<Document>\n<OrgnlEndToEndId>%1</OrgnlEndToEndId>\n<OrgnlEndToEndId>%2</OrgnlEndToEndId>\n"
                           "<OrgnlEndToEndId>%1</OrgnlEndToEndId>\n</Document>\n")
                .arg(referencia(ana), referencia(luis)).toUtf8());
    f.close();
    auto w = abre<TfrmDevoluciones>();
    w->Fichero = fichero;
    guion.espera(QStringLiteral("Las devoluciones se han aplicado correctamente. Aplicadas: 2. No encontradas: 0. "
                                "Repetidas en el fichero (aplicadas una vez): ") + referencia(ana) + QLatin1Char('.'));
    w.pulsa(QStringLiteral("btnAplica"));
    EXPECT_EQ(durable(QStringLiteral("SELECT COUNT(*) FROM VOLUNTA_HISTORICO WHERE CODRECAUDACION = %1").arg(ana)).toInt(), 1);
}

// Ana's 42,50: 20,00 paid at the office, the rest collected by the remittance's direct debit.
TEST_F(DevolucionesFicheroTest, TheBankTakesBackOnlyWhatItCollected_AndTheOfficePaymentKeepsTheReceiptFromASecondReturn)
{
    const int otra = remesa(1, QStringLiteral("CUOTAS ABRIL"));
    const int marta = recibo(otra, {101, QStringLiteral("CASTRO GIL, MARTA"), 42.5});
    cobra(marta, 20);
    ciclo::ejecuta(bd(), "DARCOBRODOMI", {{"CODREMESA", otra}, {"DEVOLUCION", QStringLiteral("N")}});
    dm->transacion.commitRetaining();
    QFile f(fichero);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QStringLiteral("<Document>\n<OrgnlEndToEndId>%1</OrgnlEndToEndId>\n</Document>\n").arg(referencia(marta)).toUtf8());
    f.close();
    for (const char *mensaje : {"Las devoluciones se han aplicado correctamente. Aplicadas: 1. No encontradas: 0.",
                                "No se ha aplicado ninguna devolución. No encontradas: 0. Ya devueltas antes: 1."}) {
        auto w = abre<TfrmDevoluciones>();
        w->Fichero = fichero;
        guion.espera(QString::fromUtf8(mensaje));
        w.pulsa(QStringLiteral("btnAplica"));
        EXPECT_EQ(centimosDurables(QStringLiteral("SELECT AEUROIMPORTE FROM VOLUNTA WHERE CODRECAUDACION = %1").arg(marta)),
                  2000);
        EXPECT_EQ(centimosDurables(QStringLiteral("SELECT SUM(IMPORTE) FROM VOLUNTA_HISTORICO WHERE CODRECAUDACION = %1")
                                       .arg(marta)),
                  2250);
    }
}

// The file was written with Marta's 28,75; she then paid it at the office (the clerk answered
// "Sí" to the question about the file), "Pagos" skipped her, and the bank returns the charge
// it made with Ana's. Ana's collection goes back; Marta's office payment stays, she is not
// marked returned (so no re-sending charges her again) and the summary names her.
TEST_F(DevolucionesFicheroTest, AReceiptPaidAtTheOfficeAfterTheFileKeepsItsPaymentWhenTheBankReturnsItsCharge)
{
    const int otra = remesa(1, QStringLiteral("CUOTAS ABRIL"));
    const int marta = recibo(otra, {103, QStringLiteral("CASTRO GIL, MARTA"), 28.75});
    RegistraFicheroSepa(carpeta.fichero(QStringLiteral("abril.xml")), {marta});
    cobra(marta, 28.75);
    ciclo::ejecuta(bd(), "DARCOBRODOMI", {{"CODREMESA", otra}, {"DEVOLUCION", QStringLiteral("N")}});
    dm->transacion.commitRetaining();
    QFile f(fichero);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QStringLiteral("<Document>\n<OrgnlEndToEndId>%1</OrgnlEndToEndId>\n<OrgnlEndToEndId>%2</OrgnlEndToEndId>\n"
                           "</Document>\n").arg(referencia(marta), referencia(ana)).toUtf8());
    f.close();

    for (const QString &mensaje :
         {QStringLiteral("Las devoluciones se han aplicado correctamente. Aplicadas: 1. No encontradas: 0. Pagados de "
                         "otra forma, sin cobro del banco que devolver (su pago se mantiene): ") + referencia(marta) +
              QLatin1Char('.'),
          QStringLiteral("No se ha aplicado ninguna devolución. No encontradas: 0. Ya devueltas antes: 1. Pagados de otra forma, sin "
                         "cobro del banco que devolver (su pago se mantiene): ") + referencia(marta) + QLatin1Char('.')}) {
        auto w = abre<TfrmDevoluciones>();
        w->Fichero = fichero;
        guion.espera(mensaje);
        w.pulsa(QStringLiteral("btnAplica"));
        EXPECT_EQ(centimosDurables(QStringLiteral("SELECT AEUROIMPORTE FROM VOLUNTA WHERE CODRECAUDACION = %1").arg(marta)),
                  2875);
        EXPECT_EQ(durable(QStringLiteral("SELECT COALESCE(DEVUELTO, 'N') FROM VOLUNTA WHERE CODRECAUDACION = %1")
                              .arg(marta)).toString(), QStringLiteral("N"));
        EXPECT_EQ(centimosDurables(QStringLiteral("SELECT AEUROIMPORTE FROM VOLUNTA WHERE CODRECAUDACION = %1").arg(ana)), 0);
        // The account gives back only the charge the bank made: Ana's.
        EXPECT_EQ(durable(QStringLiteral("SELECT LIST(CODRECAUDACION || ':' || CAST(CENTIMOS(IMPORTE) AS INTEGER)) FROM "
                                         "COMUN_CUENTASCLIENTEMVTO WHERE TIPOMVTO IN ('DEVOLUCION', 'ANULACION')"))
                      .toString(), QStringLiteral("%1:-4250").arg(ana));
        EXPECT_EQ(durable(QStringLiteral("SELECT COUNT(*) FROM VOLUNTA_HISTORICO WHERE CODRECAUDACION = %1 "
                                         "AND MOVIMIENTO STARTING WITH 'Devol'").arg(marta)).toInt(), 0);
    }
    EXPECT_EQ(guion.pendientes(), 0);
}

// "Anula el cobro" came first: the office cancelled the direct debit's payment before the
// bank's returns file was applied. The bank has nothing left to take back: the receipt
// stays pending as the cancellation left it, is not marked returned, and the summary names
// it apart from the references not found.
TEST_F(DevolucionesFicheroTest, AReceiptWhosePaymentTheOfficeCancelledFirstIsNamedApartAndStaysPending)
{
    const int otra = remesa(1, QStringLiteral("CUOTAS MAYO"));
    const int pablo = recibo(otra, {101, QStringLiteral("DIAZ RUIZ, PABLO"), 42.5});
    ciclo::ejecuta(bd(), "DARCOBRODOMI", {{"CODREMESA", otra}, {"DEVOLUCION", QStringLiteral("N")}});
    ciclo::ejecuta(bd(), "ELIMINACOBRO", {{"ICODRECAUDACION", pablo}, {"IFECHA", QDate(2025, 3, 12)}});
    dm->transacion.commitRetaining();
    QFile f(fichero);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QStringLiteral("<Document>\n<OrgnlEndToEndId>%1</OrgnlEndToEndId>\n<OrgnlEndToEndId>9999999999</OrgnlEndToEndId>\n"
                           "</Document>\n").arg(referencia(pablo)).toUtf8());
    f.close();
    auto w = abre<TfrmDevoluciones>();
    w->Fichero = fichero;
    guion.espera(QStringLiteral("No se ha aplicado ninguna devolución. No encontradas: 1. Sin cobro que devolver, porque se anuló en la "
                                "oficina antes de aplicar el fichero (quedan pendientes y no se marcan como devueltos): %1.")
                     .arg(referencia(pablo)));
    w.pulsa(QStringLiteral("btnAplica"));
    EXPECT_EQ(durable(QStringLiteral("SELECT COALESCE(DEVUELTO, 'N') || CAST(ROUND(AEUROIMPORTE * 100, 0) AS INTEGER) "
                                     "FROM VOLUNTA WHERE CODRECAUDACION = %1").arg(pablo)).toString(),
              QStringLiteral("N0"));
}

// A file of a thousand returns takes seconds: the wait window says what runs and counts the
// references read, and the window's buttons are back once it is done.
TEST_F(DevolucionesFicheroTest, ApplyingShowsTheWaitWindowCountingTheReferencesRead)
{
    auto w = abre<TfrmDevoluciones>();
    w->Fichero = fichero;
    guion.espera(QStringLiteral("Las devoluciones se han aplicado correctamente. Aplicadas: 2. No encontradas: 1."));
    w.pulsa(QStringLiteral("btnAplica"));
    QStringList vistas;
    for (const ui::ProgressState &e : guion.esperas())
        vistas << e.line1 + QLatin1Char('|') + e.line2;
    EXPECT_TRUE(vistas.contains(QStringLiteral("Aplicando las devoluciones ....|Referencias leídas: 1")))
        << vistas.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(w->btnCerrar->isEnabled());
}

// Each statement a return runs for every reference of the file reaches its receipt by an
// index and never walks one in key order: such a walk reads every receipt of the firm
// before it comes to this month's, so a file took longer with every year of history.
TEST_F(FicherosSepaTest, EveryStatementRunPerReturnedReferenceReachesItsReceiptByAnIndexWithoutWalkingTheOthers)
{
    const QStringList sentencias = SentenciasPorReferencia();
    ASSERT_EQ(sentencias.size(), 5);
    for (QString sql : sentencias) {
        sql.replace(QRegularExpression(QStringLiteral(":[A-Z_]+")), QStringLiteral("?"));
        const QString plan = db::planOf(bd(), dm->transacion, sql);
        EXPECT_TRUE(plan.contains(QLatin1String("INDEX"))) << plan.toStdString();
        EXPECT_FALSE(plan.contains(QLatin1String("NATURAL"))) << plan.toStdString();
        EXPECT_FALSE(plan.contains(QLatin1String(" ORDER "))) << plan.toStdString();
    }
}

TEST_F(FicherosSepaTest, TheResendingFileTakesTheTickedReturnsUnderTheCurrentCollectionAccount)
{
    const int r = remesa(1, QStringLiteral("CUOTAS MARZO"));
    const int ana = recibo(r, {101, QStringLiteral("ALONSO PEREZ, ANA"), 42.5});
    const int luis = recibo(r, {102, QStringLiteral("BENITEZ RUIZ, LUIS"), 30, 1, QStringLiteral("0182")});
    const int baja = recibo(r, {101, QStringLiteral("DADO DE BAJA, PEDRO"), 25});
    sql(QStringLiteral("UPDATE VOLUNTA SET DEVUELTO = 'S', FECHADEVOLUCION = '20.03.2025', MOTIVODEVOLUCION = "
                       "'Incorriente' WHERE CODREMESAS = %1").arg(r));
    sql(QStringLiteral("UPDATE VOLUNTA SET FECHABAJA = '21.03.2025' WHERE CODRECAUDACION = %1").arg(baja));
    sql("UPDATE COMUNIDAD SET CODCUENTACOBRO = 2 WHERE CODIGO = 1");
    dm->transacion.commitRetaining();

    auto w = abre<TfrmDiscoDevolucion>();
    w->cCodComunidad = 1;
    w->Abre();
    auto rejilla = w.rejilla(QStringLiteral("grRecibos"));
    ASSERT_EQ(rejilla.filas(), 2);
    ASSERT_TRUE(w->qryRecibos.locate(QStringLiteral("CODRECAUDACION"), luis));
    auto *g = w->grRecibos;
    g->model()->setData(g->model()->index(w->qryRecibos.recNo(), 7), Qt::Unchecked, Qt::CheckStateRole);

    const QString texto = guion.textoDelPrevio([&] { w.pulsa(QStringLiteral("dxBarLargeButton9")); });
    EXPECT_TRUE(texto.contains(QStringLiteral("ALONSO PEREZ, ANA"))) << qPrintable(texto);
    EXPECT_FALSE(texto.contains(QStringLiteral("BENITEZ"))) << qPrintable(texto);
    EXPECT_EQ(valor(QStringLiteral("SELECT MARCA FROM VOLUNTA WHERE CODRECAUDACION = %1").arg(luis)).toString(),
              QStringLiteral("N"));
    EXPECT_EQ(rejilla.filas(), 2);

    guion.alAbrir(QStringLiteral("frmModSepa"), [](QDialog &d) {
        auto s = conduce<TfrmModSepa>(d);
        s.campo(QStringLiteral("PRESENTADOR_SUFIJO")).reemplaza(QStringLiteral("000"));
        s.pulsa(QStringLiteral("bAceptar"));
    });
    const QString fichero = carpeta.fichero(QStringLiteral("reenvio"));
    guion.fichero(fichero);
    guion.espera(QStringLiteral("El fichero se ha generado en ") + fichero + QStringLiteral(".xml"));
    w.pulsa(QStringLiteral("bGenerarFichero"));
    const QString xml = fichero + QStringLiteral(".xml");
    validaEsquema(xml);
    const QByteArray bytes = lee(xml);
    EXPECT_EQ(compruebaTotales(xml).transacciones, 1);
    EXPECT_TRUE(bytes.contains(referencia(ana).toUtf8()));
    EXPECT_TRUE(bytes.contains("<IBAN>ES0700491500051234567892</IBAN>")) << bytes.constData();
}

TEST_F(FicherosSepaTest, TheThreeLayoutsRender)
{
    const RemesaMixta x = remesaMixta();
    {
        auto w = abreFichero();
        const QString texto = guion.textoDelPrevio([&] { w.pulsa(QStringLiteral("dxBarLargeButton9")); });
        EXPECT_TRUE(texto.contains(QStringLiteral("CUOTAS MARZO 2025"))) << qPrintable(texto);
        EXPECT_TRUE(texto.contains(QStringLiteral("PEÑA ÍÑIGUEZ, JOSÉ"))) << qPrintable(texto);
    }
    {
        AgrupaRemesas({QStringLiteral("DOMICILIACIONES MARZO"), kEmision, kCargo, true,
                       {{x.remesa, QStringLiteral("2100-0418")}}});
        auto w = abre<TfrmRemesasBancarias>();
        w->Abre();
        const QString texto = guion.textoDelPrevio([&] { w.pulsa(QStringLiteral("dxBarLargeButton9")); });
        EXPECT_TRUE(texto.contains(QStringLiteral("DOMICILIACIONES MARZO"))) << qPrintable(texto);
        EXPECT_TRUE(texto.contains(QStringLiteral("ALONSO PEREZ, ANA"))) << qPrintable(texto);
        EXPECT_EQ(w->semaforo, 0);
    }
    auto w = abre<TfrmRemesaLiqui>();
    w->Abre();
    const QString texto = guion.textoDelPrevio([&] { w.pulsa(QStringLiteral("dxBarLargeButton9")); });
    EXPECT_TRUE(texto.contains(QStringLiteral("LIQUIDACIÓN DE LA REMESA"))) << qPrintable(texto);
    EXPECT_TRUE(texto.contains(QStringLiteral("BENITEZ RUIZ, LUIS"))) << qPrintable(texto);
}

TEST(ReglasFicherosSepa, TheGroupsOfAGroupingFollowTheBankTextsInTheirFirstOrder)
{
    const QList<RemesaMarcada> marcadas = {{1, QStringLiteral("2100-0418")},
                                           {2, QStringLiteral("0049-1500 ")},
                                           {3, QStringLiteral("2100-0418")}};
    struct {
        const char *nombre;
        bool separar;
        QList<RemesaMarcada> marcadas;
        QStringList bancos;
        QList<QList<int>> remesas;
    } casos[] = {
        {"separating banks gives one group a text", true, marcadas,
         {QStringLiteral("2100-0418"), QStringLiteral("0049-1500")}, {{1, 3}, {2}}},
        {"not separating mixes them as VARIOS", false, marcadas, {QStringLiteral("VARIOS")}, {{1, 2, 3}}},
        {"not separating one bank keeps its text", false,
         {{1, QStringLiteral("2100-0418")}, {3, QStringLiteral("2100-0418")}}, {QStringLiteral("2100-0418")}, {{1, 3}}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nombre);
        const QList<GrupoRemesas> g = GruposDeRemesas({QStringLiteral("MARZO"), {}, {}, c.separar, c.marcadas});
        ASSERT_EQ(g.size(), c.bancos.size());
        for (qsizetype i = 0; i < g.size(); ++i) {
            EXPECT_EQ(g[i].banco, c.bancos[i]);
            EXPECT_EQ(g[i].remesas, c.remesas[i]);
        }
    }
}

TEST(ReglasFicherosSepa, TheTextsAndDatesOfTheFileWindows)
{
    const BancoReceptor empresa{QStringLiteral("0049"), QStringLiteral("1500")};
    EXPECT_EQ(BancoReceptorDeTexto(QStringLiteral("2100-0418"), empresa).banco, QStringLiteral("2100"));
    EXPECT_EQ(BancoReceptorDeTexto(QStringLiteral("2100-0418"), empresa).sucursal, QStringLiteral("0418"));
    EXPECT_EQ(BancoReceptorDeTexto(QStringLiteral("varios"), empresa).sucursal, QStringLiteral("1500"));

    const QDate hoy(2025, 3, 20);
    EXPECT_EQ(FechaFirmaMandato(QDate(2021, 6, 15), hoy), QDate(2021, 6, 14));
    EXPECT_EQ(FechaFirmaMandato(QDate(), hoy), hoy);
    EXPECT_EQ(FechaFirmaMandato(QDate(1900, 4, 9), hoy), hoy);  // the day before is before 9 April 1900

    EXPECT_EQ(LineaDevolucion(QStringLiteral("1000000001"), QStringLiteral(" PEREZ, ANA ")),
              QStringLiteral("1000000001...PEREZ, ANA"));
    EXPECT_EQ(LineaDevolucion(QStringLiteral("1000000001"), QString()),
              QStringLiteral("1000000001...RECIBO NO ENCONTRADO EN LA BASE DE DATOS"));
    EXPECT_EQ(MensajeDevoluciones({0, 3, {}, 0, {}}), QStringLiteral("No se ha aplicado ninguna devolución. No encontradas: 3."));
}

// A clerk pays a receipt by hand at the moment another workstation writes the file that
// holds it: the payment either waits for the file to be recorded (told to try again) and
// is then asked about it, or goes first and the file leaves the receipt out. Paid by hand
// and charged by the bank is never an outcome.
TEST(CarrerasDeFicheroYCobro, AHandPaymentWhileTheFileIsWrittenIsAskedOrLeftOutButNeverChargedTwice)
{
    using namespace prueba::carreras;
    const Recuento r = CarrerasDeCobroDuranteFichero(NumeroDeCarreras(30));
    std::printf("%s\n", qPrintable(Describe(QStringLiteral("Cobro a mano mientras se escribe el fichero"), r)));
    EXPECT_EQ(r.malas, 0);
    EXPECT_EQ(r.otrosErrores, 0) << r.ultimoError.toStdString();
    EXPECT_GT(r.hechas, r.carreras / 2) << "most races write the file or pay";
}
