/*
 * Builds a printable receipt, then shows or exports it. PreparaImpRecibo reads one VOLUNTA row
 * with its community, remittance, concept totals and CSB57 settings, computes the control digits
 * and bar code, takes a new key from COD_IMPRECIBO and inserts the IMP_RECIBO row.
 * PreparaImpresion then opens TfrmImprimir's queries, all on dm's database and transaction, and
 * loads the .fr3 layout, which reads them through the datasets registered as fsRecibo, fsEmpresa,
 * fsAtrivar and fsGastos. ImprimeRecibo previews the result and ExportaReciboPdf writes it to a
 * PDF. The row must be inserted before qryRecibo opens, and dm must exist first.
 */
#include "core/frmImprimir.h"

#include "core/Ajustes.h"
#include "core/RutinasTexto.h"
#include "core/Tdm.h"
#include "platform/db/Currency.h"
#include "platform/db/Database.h"
#include "platform/db/StoredProc.h"
#include "platform/db/Transaction.h"
#include "platform/report/ReportExport.h"
#include "platform/report/ReportFormat.h"
#include "platform/ui/Formats.h"

#include <QFileInfo>
#include <cmath>
#include <stdexcept>

namespace {
// The row PreparaImpRecibo inserted, read back by the new key it returned.
const char *const kRecibo = "SELECT  * FROM IMP_RECIBO WHERE CODIGO =:CODIGO";
const char *const kEmpresa = "SELECT * FROM EMPRESA";
// One line per concept of the collection, summing the percentage and amount of its ATRIVAR_R rows;
// opened only for the RECIBOPRESUPUESTO layout.
const char *const kAtrivar =
    "select codconcepto,desconcepto,sum(porcentaje) as porcentaje,sum(euroimporte) as euroimporte  from ATRIVAR_R "
    "where codrecaudacion =:codrecaudacion group by codconcepto,desconcepto order by codconcepto";
// The community's expense lines in the remittance, limited to the concepts this collection uses;
// the community and remittance codes come from the collection's VOLUNTA row through kReciboRemesa.
const char *const kGastos =
    "SELECT CODREMESAS, CODIGO, CODPRESUPUESTO, CODCOMUNIDAD, CODCONCEPTO, TIPO, DESCRIPCION, EUROIMPORTE, REMESA, "
    "COBROAUTOMATICO, IMPORTE_PRORRATEADO, CUENTACONTABLE, GRUPO1, GRUPO2, GRUPO3, GRUPO4, GRUPO5, GRUPO6, "
    "SUMAGRUPO1, SUMAGRUPO2, SUMAGRUPO3, SUMAGRUPO4, SUMAGRUPO5, SUMAGRUPO6 FROM REMESA_GASTOSCOMUNIDAD "
    "WHERE CODCOMUNIDAD = :CODCOMUNIDAD AND CODREMESAS = :CODREMESAS AND CODCONCEPTO IN "
    "(SELECT CODCONCEPTO FROM ATRIVAR_R WHERE CODRECAUDACION = :CODRECAUDACION) ORDER BY CODIGO";
// Only the community and remittance codes of the collection, read into the shared dm->qryTrabajo
// to fill the parameters of kGastos.
const char *const kReciboRemesa = " SELECT CODREMESAS,CODCOMUNIDAD FROM VOLUNTA  WHERE CODRECAUDACION =:CODRECAUDACION ";

const char *const kVolunta = " SELECT * FROM VOLUNTA WHERE CODRECAUDACION =:CODRECAUDACION ";
const char *const kComunidad = " SELECT * FROM COMUNIDAD WHERE CODIGO =:CODCOMUNIDAD ";
const char *const kRemesa = " SELECT TEXTOREMESA,CODREMESAS FROM REMESAS WHERE CODREMESAS =:CODREMESAS ";
// Expense amounts totalled per description; each row becomes one concept line of the receipt.
const char *const kConceptos =
    " SELECT G.descripcion AS DESCONCEPTO,sum(G.euroimporte) AS EUROIMPORTE  FROM ATRIVAR_R R, ATRIVAR_GASTOS G "
    "WHERE R.CODTRIVAR_R = G.CODTRIVAR_R AND CODRECAUDACION =:CODRECAUDACION  GROUP BY G.DESCRIPCION ";
const char *const kCsb57 = " SELECT * FROM CSB57 WHERE CODCOMUNIDAD =:CODCOMUNIDAD ";
// Every placeholder is set by name in PreparaImpRecibo, with CONCEPTO1 to CONCEPTO20 set in a
// loop.
const char *const kInserta =
    "INSERT INTO IMP_RECIBO (CODIGO, NUMERORECIBO, FECHAEMISION, CONCEPTO1, CONCEPTO2, CONCEPTO3, CONCEPTO4, "
    "CONCEPTO5, CONCEPTO6, CONCEPTO7, CONCEPTO8, CONCEPTO9, CONCEPTO10, CONCEPTO11, CONCEPTO12, CODIGOCLIENTE, "
    "NOMBRECLIENTE, DOMICILIOCLIENTE, POBLACIONCLIENTE, CPYPROVINCIACLIENTE, IMPORTE, PRINCIPAL, IVA, "
    "NOMBRECOMUNIDAD, DOMICILIOCOMUNIDAD, POBLACIONCOMUNIDAD, CPYPROVINCIACOMUNIDAD, TEXTOREMESA, DEPARTAMENTO, "
    "CONCEPTO13, CONCEPTO14, CONCEPTO15, CONCEPTO16, CONCEPTO17, CONCEPTO18, CONCEPTO19, CONCEPTO20, PLAZO_PAGO, "
    "EMISORA, SUFIJO, IDENTIFICACION, DC, BANCOS, NIFCLIENTE, CODIGOBARRAS, LOCALIDADCLIENTE, LOCALIDADCOMUNIDAD) "
    "VALUES (:CODIGO, :NUMERORECIBO, "
    ":FECHAEMISION, :CONCEPTO1, :CONCEPTO2, :CONCEPTO3, :CONCEPTO4, :CONCEPTO5, :CONCEPTO6, :CONCEPTO7, :CONCEPTO8, "
    ":CONCEPTO9, :CONCEPTO10, :CONCEPTO11, :CONCEPTO12, :CODIGOCLIENTE, :NOMBRECLIENTE, :DOMICILIOCLIENTE, "
    ":POBLACIONCLIENTE, :CPYPROVINCIACLIENTE, :IMPORTE, :PRINCIPAL, :IVA, :NOMBRECOMUNIDAD, :DOMICILIOCOMUNIDAD, "
    ":POBLACIONCOMUNIDAD, :CPYPROVINCIACOMUNIDAD, :TEXTOREMESA, :DEPARTAMENTO, :CONCEPTO13, :CONCEPTO14, "
    ":CONCEPTO15, :CONCEPTO16, :CONCEPTO17, :CONCEPTO18, :CONCEPTO19, :CONCEPTO20, :PLAZO_PAGO, :EMISORA, :SUFIJO, "
    ":IDENTIFICACION, :DC, :BANCOS, :NIFCLIENTE, :CODIGOBARRAS, :LOCALIDADCLIENTE, :LOCALIDADCOMUNIDAD)";

// Must match the CONCEPTO1 to CONCEPTO20 columns of kInserta: concept lines beyond 20 are dropped
// and missing ones are written as empty text.
constexpr int kLineasConcepto = 20;
// Each concept line is its description right-padded to 33 characters, a space, then the amount
// with two decimals.
constexpr int kAnchoDescripcion = 33;

// A whole number within 32 bits, as the bar-code parts must be.
qint64 Entero(const QString &texto)
{
    // Parsed as int, so text that is not a number or lies outside 32 bits, such as "12A" or
    // "2147483648", throws; "  0042" gives 42.
    bool ok = false;
    const int v = texto.trimmed().toInt(&ok);
    if (!ok)
        throw std::runtime_error(QStringLiteral("'%1' no es un valor entero válido").arg(texto).toStdString());
    return v;
}

// Field value as text; the field name is read as Latin-1.
QString Texto(db::Query &q, const char *campo) { return q.fieldByName(QString::fromLatin1(campo)).asString(); }

}  // namespace

// Each query runs on dm's database and transaction, so dm must exist. Each query is wrapped in an
// adapter and registered under the name the layouts use to find it. Only the SQL is set here;
// parameters and opening are left to PreparaImpresion.
TfrmImprimir::TfrmImprimir(QWidget *owner)
    : QDialog(owner),
      Report(new report::Report(this)),
      qryRecibo(new db::Query(&dm->datos, &dm->transacion)),
      tbEmpresa(new db::Query(&dm->datos, &dm->transacion)),
      qryAtrivar_r(new db::Query(&dm->datos, &dm->transacion)),
      qryGastos(new db::Query(&dm->datos, &dm->transacion)),
      fsRecibo_(qryRecibo),
      fsEmpresa_(tbEmpresa),
      fsAtrivar_(qryAtrivar_r),
      fsGastos_(qryGastos),
      regRecibo_(report::registerDataset(QStringLiteral("fsRecibo"), &fsRecibo_)),
      regEmpresa_(report::registerDataset(QStringLiteral("fsEmpresa"), &fsEmpresa_)),
      regAtrivar_(report::registerDataset(QStringLiteral("fsAtrivar"), &fsAtrivar_)),
      regGastos_(report::registerDataset(QStringLiteral("fsGastos"), &fsGastos_))
{
    setObjectName(QStringLiteral("frmImprimir"));
    setWindowTitle(QStringLiteral("Impresión de Información"));
    setWindowState(Qt::WindowMaximized);
    Report->setObjectName(QStringLiteral("Report"));
    qryRecibo->setSql(QString::fromLatin1(kRecibo));
    tbEmpresa->setSql(QString::fromLatin1(kEmpresa));
    qryAtrivar_r->setSql(QString::fromLatin1(kAtrivar));
    qryGastos->setSql(QString::fromLatin1(kGastos));
}

// The queries are deleted here; Report, created with this dialog as owner, is not.
TfrmImprimir::~TfrmImprimir()
{
    delete qryGastos;
    delete qryAtrivar_r;
    delete tbEmpresa;
    delete qryRecibo;
}

// Looks for <nombre>.fr3 in the informes folder of the data path. When neither that file nor one
// with the same name in another letter case exists, the first path is returned unchanged.
QString FicheroInforme(const QString &nombre)
{
    const QString fichero = RutaEnDatos({QStringLiteral("informes"), nombre + QStringLiteral(".fr3")});
    if (QFileInfo::exists(fichero))
        return fichero;
    // A layout named in another letter case ("aso_recibomatricial") is the same layout.
    const QString otro = BuscaFicheroSinMayusculas(QFileInfo(fichero).path(), QFileInfo(fichero).fileName());
    return otro.isEmpty() ? fichero : otro;
}

void TfrmImprimir::CargaInforme(const QString &nombre) { Report->loadFromFile(FicheroInforme(nombre)); }

// Derives two control digits from the five parts. Their sum is divided by 97 until the fraction is
// zero or, rounded to four decimals, is neither 0 nor 1; dc is then 100 minus the first two
// decimals of that fraction. Example: a sum of 100 gives 1.030927..., fraction 0.0309, e 3, so dc
// is "97". A sum of 194 gives exactly 2.0, so dc is "00".
void CalculaDcCsb57(qint64 emisora, qint64 sufijo, qint64 identificacion, QString &dc, qint64 importe, qint64 referencia)
{
    double s = double(emisora) + double(sufijo) + double(identificacion) + double(importe) + double(referencia);
    double f = 0;
    for (;;) {
        s /= 97.0;
        f = s - std::trunc(s);
        if (f == 0)
            break;
        // A fraction that rounds to 0 or 1 at four decimals counts as a near-exact division, so
        // the value is divided by 97 again.
        const double r = std::round(f * 10000.0) / 10000.0;
        if (r != 0 && r != 1)
            break;
    }
    if (f == 0) {
        dc = QStringLiteral("00");
        return;
    }
    const qint64 e = qint64(std::trunc(f * 100.0));
    dc = RellenaIzquierda(QString::number(100 - e), 2, u'0');
}

// Joins postal code and town, then adds the province in brackets only when it differs from the
// town, ignoring case; with no code and no town the province stands alone. "41700", "Dos
// Hermanas", "Sevilla" gives "41700 Dos Hermanas (Sevilla)"; "28001", "Madrid", "MADRID" gives
// "28001 Madrid".
QString LocalidadPostal(const QString &cp, const QString &poblacion, const QString &provincia)
{
    const QString pob = poblacion.trimmed(), prov = provincia.trimmed();
    QString t = QStringList{cp.trimmed(), pob}.join(u' ').trimmed();
    if (!prov.isEmpty() && prov.compare(pob, Qt::CaseInsensitive) != 0)
        t = pob.isEmpty() && cp.trimmed().isEmpty() ? prov : t + QStringLiteral(" (") + prov + u')';
    return t;
}

// Creates the IMP_RECIBO row for collection codigo and returns its new key. It throws when the
// collection does not exist or a bar-code part is not a whole number; both happen before the key
// is drawn and before anything is inserted. Missing community, remittance or CSB57 rows leave
// their fields empty or zero-filled.
int PreparaImpRecibo(int codigo)
{
    db::Database &datos = dm->datos;
    db::Transaction &tr = dm->transacion;
    db::Query recibo(&datos, &tr);
    recibo.setSql(QString::fromLatin1(kVolunta));
    recibo.paramByName(QStringLiteral("CODRECAUDACION")).setValue(codigo);
    recibo.open();
    if (recibo.isEmpty())
        throw std::runtime_error(QStringLiteral("No existe el recibo %1").arg(codigo).toStdString());
    const QString refRecibo = Texto(recibo, "REFRECIBO");
    // Amount still owed: EUROIMPORTE less the absolute value of AEUROIMPORTE, so the sign of
    // AEUROIMPORTE never changes the result.
    const qint64 pendiente4 = recibo.fieldByName(QStringLiteral("EUROIMPORTE")).asCurrency().value
                            - std::llabs(recibo.fieldByName(QStringLiteral("AEUROIMPORTE")).asCurrency().value);
    // Integer division drops the last two digits of the currency value, and the result is
    // zero-padded to 10 characters: 1234500 becomes "0000012345".
    const QString importe = RellenaIzquierda(QString::number(pendiente4 / 100), 10, u'0');
    const int codComunidad = recibo.fieldByName(QStringLiteral("CODCOMUNIDAD")).asInteger();
    const int codRemesa = recibo.fieldByName(QStringLiteral("CODREMESAS")).asInteger();

    db::Query comunidad(&datos, &tr);
    comunidad.setSql(QString::fromLatin1(kComunidad));
    comunidad.paramByName(QStringLiteral("CODCOMUNIDAD")).setValue(codComunidad);
    comunidad.open();
    db::Query remesa(&datos, &tr);
    remesa.setSql(QString::fromLatin1(kRemesa));
    remesa.paramByName(QStringLiteral("CODREMESAS")).setValue(codRemesa);
    remesa.open();

    QStringList conceptos;
    db::Query lineas(&datos, &tr);
    lineas.setSql(QString::fromLatin1(kConceptos));
    lineas.paramByName(QStringLiteral("CODRECAUDACION")).setValue(codigo);
    lineas.open();
    // At most 20 lines are read; any shortfall is padded with empty strings so that every
    // CONCEPTOn gets a value.
    for (; !lineas.eof() && conceptos.size() < kLineasConcepto; lineas.next())
        conceptos << RellenaDerecha(Texto(lineas, "DESCONCEPTO").trimmed(), kAnchoDescripcion, u' ') + u' '
                         + ui::formatNumber(lineas.fieldByName(QStringLiteral("EUROIMPORTE")).asDouble(), 2);
    while (conceptos.size() < kLineasConcepto)
        conceptos << QString();

    db::Query csb57(&datos, &tr);
    csb57.setSql(QString::fromLatin1(kCsb57));
    csb57.paramByName(QStringLiteral("CODCOMUNIDAD")).setValue(codComunidad);
    csb57.open();
    const QDateTime emision = recibo.fieldByName(QStringLiteral("FECHAEMISION")).asDateTime();
    const bool hayCsb57 = !csb57.isEmpty();
    // Without a CSB57 row, the payment date is the emission date, emisora is "00000000", sufijo is
    // "000" and bancos is empty.
    const QDateTime plazo = hayCsb57 ? emision.addDays(csb57.fieldByName(QStringLiteral("PLAZO_PAGO")).asInteger()) : emision;
    const QString emisora = RellenaIzquierda(hayCsb57 ? Texto(csb57, "EMISORA").trimmed() : QString(), 8, u'0');
    const QString sufijo = RellenaIzquierda(hayCsb57 ? Texto(csb57, "SUFIJO").trimmed() : QString(), 3, u'0');
    const QString bancos = hayCsb57 ? Texto(csb57, "BANCOS") : QString();
    // The remittance code, zero-padded to six characters, serves as the identification part.
    const QString identificacion = RellenaIzquierda(QString::number(codRemesa), 6, u'0');

    // Converted before anything is written: a receipt that cannot carry a bar code is not printed.
    QString dc;
    CalculaDcCsb57(Entero(emisora), Entero(sufijo), Entero(identificacion), dc, Entero(importe), Entero(refRecibo));
    // Layout: 90507, emisora (8), sufijo (3), 0, refRecibo as stored, dc (2), identificacion (6),
    // importe (10), 0.
    const QString codigoBarras = QStringLiteral("90507") + emisora + sufijo + u'0' + refRecibo + dc + identificacion
                               + importe + u'0';

    QString domicilio = Texto(recibo, "DIR").trimmed();
    QuitaComillas(domicilio);
    domicilio = QStringList{Texto(recibo, "DIRSIGLA").trimmed(), domicilio.trimmed(), Texto(recibo, "DIRNUM").trimmed(),
                            Texto(recibo, "DIRPISO").trimmed(), Texto(recibo, "DIRLETRA").trimmed()}
                    .join(u' ');

    // The new key comes from the CODIGO output parameter of COD_IMPRECIBO, run in the same
    // transaction as the insert.
    db::StoredProc clave(&datos, QStringLiteral("COD_IMPRECIBO"));
    clave.setTransaction(&tr);
    clave.execProc();
    const int nuevo = clave.paramByName(QStringLiteral("CODIGO")).asInteger();

    db::Query ins(&datos, &tr);
    ins.setSql(QString::fromLatin1(kInserta));
    auto p = [&](const char *nombre) -> db::Param & { return ins.paramByName(QString::fromLatin1(nombre)); };
    p("CODIGO").setValue(nuevo);
    p("NUMERORECIBO").setValue(refRecibo);
    p("FECHAEMISION").setValue(recibo.fieldByName(QStringLiteral("FECHAEMISION")).value());
    for (int i = 0; i < kLineasConcepto; ++i)
        ins.paramByName(QStringLiteral("CONCEPTO%1").arg(i + 1)).setValue(conceptos[i]);
    p("CODIGOCLIENTE").setValue(recibo.fieldByName(QStringLiteral("CODCLIENTE")).value());
    p("NOMBRECLIENTE").setValue(Texto(recibo, "APEYNOM"));
    p("DOMICILIOCLIENTE").setValue(domicilio);
    p("POBLACIONCLIENTE").setValue(Texto(recibo, "POBLACION"));
    p("CPYPROVINCIACLIENTE").setValue(Texto(recibo, "CODPOSTAL").trimmed() + u' ' + Texto(recibo, "PROVINCIA").trimmed());
    p("IMPORTE").setValue(recibo.fieldByName(QStringLiteral("EUROIMPORTE")).asCurrency());
    p("PRINCIPAL").setValue(recibo.fieldByName(QStringLiteral("EUROPRINCIPAL")).asCurrency());
    p("IVA").setValue(recibo.fieldByName(QStringLiteral("EUROIVA")).asCurrency());
    const bool hayComunidad = !comunidad.isEmpty();
    p("NOMBRECOMUNIDAD").setValue(hayComunidad ? Texto(comunidad, "NOMBRE") : QString());
    p("DOMICILIOCOMUNIDAD").setValue(hayComunidad ? QStringList{Texto(comunidad, "DIRSIGLA").trimmed(), Texto(comunidad, "DIR").trimmed(),
                                                                Texto(comunidad, "DIRNUM").trimmed()}.join(u' ')
                                                  : QString());
    p("POBLACIONCOMUNIDAD").setValue(hayComunidad ? Texto(comunidad, "POB") : QString());
    p("CPYPROVINCIACOMUNIDAD").setValue(hayComunidad ? Texto(comunidad, "CP").trimmed() + u' ' + Texto(comunidad, "PROVINCIA")
                                                     : QString());
    p("TEXTOREMESA").setValue(remesa.isEmpty() ? QString() : Texto(remesa, "TEXTOREMESA"));
    p("DEPARTAMENTO").setValue(recibo.fieldByName(QStringLiteral("DEPARTAMENTO")).value());
    // An invalid date, as from an empty FECHAEMISION, is written as NULL.
    p("PLAZO_PAGO").setValue(plazo.isValid() ? QVariant(plazo) : QVariant());
    p("EMISORA").setValue(emisora);
    p("SUFIJO").setValue(sufijo);
    p("IDENTIFICACION").setValue(identificacion);
    p("DC").setValue(dc);
    p("BANCOS").setValue(bancos);
    p("NIFCLIENTE").setValue(Texto(recibo, "NIF"));
    p("CODIGOBARRAS").setValue(codigoBarras);
    p("LOCALIDADCLIENTE").setValue(LocalidadPostal(Texto(recibo, "CODPOSTAL"), Texto(recibo, "POBLACION"),
                                                   Texto(recibo, "PROVINCIA")));
    p("LOCALIDADCOMUNIDAD").setValue(hayComunidad ? LocalidadPostal(Texto(comunidad, "CP"), Texto(comunidad, "POB"),
                                                                    Texto(comunidad, "PROVINCIA"))
                                                  : QString());
    // Nothing here commits. PreparaImpresion reads the row back through qryRecibo on the same dm
    // transaction, which sees its own uncommitted writes.
    ins.execSql();
    return nuevo;
}

namespace {

// Steps shared by printing and exporting: prepare the row, open the datasets, load the layout.
void PreparaImpresion(TfrmImprimir &imp, int codigo, const QString &modelo)
{
    // The row must exist before qryRecibo opens on its key; a throw here stops before any dataset
    // opens.
    const int clave = PreparaImpRecibo(codigo);
    imp.qryRecibo->paramByName(QStringLiteral("CODIGO")).setValue(clave);
    imp.qryRecibo->open();
    // The model name is upper-cased before the comparison, so any letter case of RECIBOPRESUPUESTO
    // opens the concept and expense datasets; other layouts leave both closed.
    if (modelo.toUpper() == QLatin1String("RECIBOPRESUPUESTO")) {
        // qryAtrivar_r and qryGastos take the collection code, not the new IMP_RECIBO key.
        imp.qryAtrivar_r->paramByName(QStringLiteral("codrecaudacion")).setValue(codigo);
        imp.qryAtrivar_r->open();
        db::Query &q = dm->qryTrabajo;
        // dm->qryTrabajo is shared, so it is closed before its SQL is replaced and closed again
        // once the codes are copied.
        q.close();
        q.setSql(QString::fromLatin1(kReciboRemesa));
        q.paramByName(QStringLiteral("CODRECAUDACION")).setValue(codigo);
        q.open();
        imp.qryGastos->paramByName(QStringLiteral("CODCOMUNIDAD")).setValue(q.fieldByName(QStringLiteral("CODCOMUNIDAD")).value());
        imp.qryGastos->paramByName(QStringLiteral("CODREMESAS")).setValue(q.fieldByName(QStringLiteral("CODREMESAS")).value());
        imp.qryGastos->paramByName(QStringLiteral("CODRECAUDACION")).setValue(codigo);
        imp.qryGastos->open();
        q.close();
    }
    // The company dataset opens for every layout, and the layout is loaded only after every
    // dataset it reads is open.
    imp.tbEmpresa->open();
    imp.CargaInforme(modelo);
}

}  // namespace

void ImprimeRecibo(int codigo, const QString &modelo)
{
    // The dialog lives on the stack for this call only; its queries are deleted when the call
    // returns.
    TfrmImprimir imp;
    PreparaImpresion(imp, codigo, modelo);
    imp.Report->showPreview();
}

void ExportaReciboPdf(int codigo, const QString &modelo, const QString &pdf)
{
    TfrmImprimir imp;
    PreparaImpresion(imp, codigo, modelo);
    // The report is prepared from the open datasets and written to the pdf path.
    report::exportPdf(imp.Report->prepare(), pdf);
}
