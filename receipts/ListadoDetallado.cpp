/*
 * Builds a dialog that is never shown and opens four queries on the data module's shared
 * transaction: the receipt with its association and remittance, the firm, the association's
 * collection accounts and the receipt's accounting lines. The accounting lines are copied into an
 * in-memory table with an extra DESCONCEPTO column built by DescripcionLineaDetallada. All loading
 * happens in the constructor, so Exporta only loads the layout and writes the file. The destructor
 * closes the queries in the reverse of the order they were opened.
 */
#include "receipts/ListadoDetallado.h"

#include "core/Tdm.h"
#include "core/frmImprimir.h"
#include "core/RutinasTexto.h"
#include "platform/db/Query.h"
#include "platform/report/QueryDataset.h"
#include "platform/report/Report.h"
#include "platform/ui/Formats.h"

#include <QDialog>

namespace {
const char *const kDatos =
    "SELECT V.*, C.NOMBRE, C.NOMBRE AS COMUNIDAD_NOMBRE, C.NIF AS COMUNIDAD_NIF, R.TEXTOREMESA FROM VOLUNTA V "
    "LEFT JOIN COMUNIDAD C ON C.CODIGO = V.CODCOMUNIDAD LEFT JOIN REMESAS R ON R.CODREMESAS = V.CODREMESAS "
    "WHERE V.CODRECAUDACION = :CODRECAUDACION";
const char *const kEmpresa = "SELECT * FROM EMPRESA";
const char *const kCuentas =
    "SELECT CODIGO, BANCO, SUCURSAL, DC, CUENTA, SUFIJO, CODCOMUNIDAD, SALDO, CUENTA_AMERICA, IBAN "
    "FROM COMUN_CUENTASCLIENTE WHERE CODCOMUNIDAD = :CODCOMUNIDAD ORDER BY CODIGO";
const char *const kLineas =
    "SELECT G.CODTRIVAR_R, G.CODGASTO, G.CUENTACONTABLE, G.DESCRIPCION, G.EUROIMPORTE, R.DESCONCEPTO AS CONCEPTO, "
    "R.CODINMUEBLE, R.LECTURAANT, R.LECTURAACT, R.CONSUMO, I.DEPARTAMENTO FROM ATRIVAR_R R "
    "JOIN ATRIVAR_GASTOS G ON G.CODTRIVAR_R = R.CODTRIVAR_R LEFT JOIN INMUEBLES I ON I.CODIGO = R.CODINMUEBLE "
    "WHERE R.CODRECAUDACION = :CODRECAUDACION ORDER BY I.DEPARTAMENTO, G.DESCRIPCION";

constexpr int kAnchoDescripcion = 40;

// A NULL reading prints as zero, and the formatted number is trimmed so that the joined text
// carries no padding from the formatter.
QString Lectura(const QVariant &v) { return ui::formatNumber(v.isNull() ? 0.0 : v.toDouble(), 2, false).trimmed(); }

// The listing window: never shown, it holds the four datasets and the report that reads them.
class Tfrmlistadodetallado : public QDialog {
public:
    explicit Tfrmlistadodetallado(int codRecaudacion)
        : qryDatos(&dm->datos, &dm->transacion),
          tbEmpresa(&dm->datos, &dm->transacion),
          tbCuentaClientes(&dm->datos, &dm->transacion),
          qryListadoDetallado(&dm->datos, &dm->transacion),
          fsDatos_D(&qryDatos),
          fsEmpresa_D(&tbEmpresa),
          fsCuentaClientes_D(&tbCuentaClientes),
          frxReport(this)
    {
        setObjectName(QStringLiteral("frmlistadodetallado"));
        setWindowTitle(QStringLiteral("Listado detallado"));
        qryDatos.setSql(QString::fromLatin1(kDatos));
        qryDatos.paramByName(QStringLiteral("CODRECAUDACION")).setValue(codRecaudacion);
        qryDatos.open();
        tbEmpresa.setSql(QString::fromLatin1(kEmpresa));
        tbEmpresa.open();
        tbCuentaClientes.setSql(QString::fromLatin1(kCuentas));
        // The association is read from qryDatos's current row just after it opens, which is why
        // qryDatos must be opened before the accounts query.
        tbCuentaClientes.paramByName(QStringLiteral("CODCOMUNIDAD")).setValue(qryDatos.fieldByName(QStringLiteral("CODCOMUNIDAD")).value());
        tbCuentaClientes.open();
        // This positions the accounts on the receipt's collection account. When that code is not
        // among them, the first account by CODIGO, from the ORDER BY, stays current instead.
        if (!tbCuentaClientes.locate(QStringLiteral("CODIGO"), qryDatos.fieldByName(QStringLiteral("CODCUENTACOBRO")).value()))
            tbCuentaClientes.first();
        qryListadoDetallado.setSql(QString::fromLatin1(kLineas));
        qryListadoDetallado.paramByName(QStringLiteral("CODRECAUDACION")).setValue(codRecaudacion);
        qryListadoDetallado.open();
        // The lines are copied while the query is open, so the table dataset already holds them
        // when the report is given its datasets below.
        LlenaLineas();
        // Each dataset is registered with the report under a name; these four names are the ones
        // the report refers to.
        frxReport.setDataset(QStringLiteral("fsDatos_D"), &fsDatos_D);
        frxReport.setDataset(QStringLiteral("fsEmpresa_D"), &fsEmpresa_D);
        frxReport.setDataset(QStringLiteral("fsCuentaClientes_D"), &fsCuentaClientes_D);
        frxReport.setDataset(QStringLiteral("fsListadoDetallado_D"), &fsListadoDetallado_D);
    }
    ~Tfrmlistadodetallado() override
    {
        qryListadoDetallado.close();
        tbCuentaClientes.close();
        tbEmpresa.close();
        qryDatos.close();
    }

    void Exporta(const QString &fichero)
    {
        // The layout is loaded only at export time, from the path FicheroInforme gives for
        // "listadodetallado", and then the whole report is exported as PDF to `fichero`.
        frxReport.loadFromFile(FicheroInforme(QStringLiteral("listadodetallado")));
        frxReport.exportTo(QStringLiteral("pdf"), fichero);
    }

private:
    // The accounting lines with their calculated DESCONCEPTO.
    void LlenaLineas()
    {
        // The table's columns are the query's field names followed by DESCONCEPTO, so each row
        // below holds fieldCount() + 1 values in that same order.
        QStringList campos = qryListadoDetallado.fieldNames();
        campos << QStringLiteral("DESCONCEPTO");
        fsListadoDetallado_D.setFields(campos);
        const int n = qryListadoDetallado.fieldCount();
        for (qryListadoDetallado.first(); !qryListadoDetallado.eof(); qryListadoDetallado.next()) {
            QVariantList fila;
            for (int i = 0; i < n; ++i)
                fila << qryListadoDetallado.field(i).value();
            // fieldByName reads the record the loop has just moved to, so the lambda gives this
            // line's values only when called inside the loop body.
            auto campo = [&](const char *nombre) { return qryListadoDetallado.fieldByName(QString::fromLatin1(nombre)).value(); };
            fila << DescripcionLineaDetallada(campo("CONCEPTO").toString(), campo("LECTURAANT"), campo("LECTURAACT"),
                                              campo("CONSUMO"));
            fsListadoDetallado_D.addRow(fila);
        }
    }

    db::Query qryDatos, tbEmpresa, tbCuentaClientes, qryListadoDetallado;
    report::QueryDataset fsDatos_D, fsEmpresa_D, fsCuentaClientes_D;
    report::TableDataset fsListadoDetallado_D;
    report::Report frxReport;
};

}  // namespace

// The plain concept is kept only when both readings are NULL. A line with one reading still shows
// both, the missing one as zero. Example: previous 120, current 135.5 and consumption 15.5 give
// "L.ANT:120,00 L.ACT:135,50=15,50", which is 31 characters, then blanks up to 40.
QString DescripcionLineaDetallada(const QString &concepto, const QVariant &lecturaAnt, const QVariant &lecturaAct,
                                  const QVariant &consumo)
{
    if (lecturaAnt.isNull() && lecturaAct.isNull())
        return concepto;
    return RellenaDerecha(QStringLiteral("L.ANT:") + Lectura(lecturaAnt) + QStringLiteral(" L.ACT:") + Lectura(lecturaAct)
                              + u'=' + Lectura(consumo),
                          kAnchoDescripcion, u' ');
}

void ExportaListadoDetalladoPdf(int codRecaudacion, const QString &fichero)
{
    // The dialog lives only for this call. Its destructor closes the queries when the function
    // returns or when an exception leaves it.
    Tfrmlistadodetallado frm(codRecaudacion);
    frm.Exporta(fichero);
}
