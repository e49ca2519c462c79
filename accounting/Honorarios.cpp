/*
 * Writes the firm's fee invoices inside one savepoint of the shared transaction. If asked, a
 * remittance number comes from a stored procedure and its row is inserted. The marked associations
 * are then read in key chunks, and one invoice with one concept line per association is sent to
 * the database in batched blocks. Each row's body fetches the invoice code and the next number of
 * the invoice date's year. Any database failure rolls back to the savepoint, and conflicts over
 * numbers are turned into OtroPuestoGenerando. The VAT and withholding percentages are read from
 * and saved to an ini file.
 */
#include "accounting/Honorarios.h"

#include <QSettings>
#include <algorithm>
#include <vector>

#include "core/Ajustes.h"
#include "core/ListasClaves.h"
#include "core/RutinasImporte.h"
#include "core/RutinasTexto.h"
#include "core/Tdm.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/RowBlock.h"
#include "platform/db/Savepoint.h"
#include "platform/db/StoredProc.h"

const char *const kOtroPuestoGenerando =
    "No se han podido generar las facturas porque otro puesto está generando facturas de honorarios";

// Carries the fixed message as what(), so the caller can show it directly.
OtroPuestoGenerando::OtroPuestoGenerando() : std::runtime_error(kOtroPuestoGenerando) {}

namespace {

const char *const kRemesa =
    "INSERT INTO HONORARIO_REMESA (REMESA, TEXTOREMESA, FECHAFACTURA, FECHAEMISION, FECHACARGO) "
    "VALUES (:REMESA, :TEXTOREMESA, :FECHAFACTURA, :FECHAEMISION, :FECHACARGO)";
// The always-true WHERE lets the key-selection condition from CondicionSeleccionClaves be appended
// after it.
const char *const kComunidades = "SELECT CODIGO, NOMBRE, HONORARIOS FROM COMUNIDAD WHERE 1 = 1";
// Values are listed by position, so their order must match the table's column order; two columns
// always receive NULL and 0.
const char *const kFactura =
    "INSERT INTO HONORARIO_FACTURAS VALUES (:CODFACTURA, :DESCRIPCION, :CODCOMUNIDAD, :FECHAFACTURA, :NUMEROFACTURA,"
    " NULL, 0, :REMESA)";
// Each concept line takes a new code from the generator and the fixed description 'HONORARIOS ',
// trailing space included.
const char *const kConcepto =
    "INSERT INTO HONORARIO_CONCEPTOS (CODFACTURA, CODCONCEPTO, DESCONCEPTO, EUROPRINCIPAL, EUROIVA, PORCENTAJE_IVA,"
    " PORCENTAJE_IRPF, EUROIRPF) VALUES (:CODFACTURA, GEN_ID(GEN_HONORARIO_CONCEPTO, 1), 'HONORARIOS ', :EUROPRINCIPAL,"
    " :EUROIVA, :PORCENTAJE_IVA, :PORCENTAJE_IRPF, :EUROIRPF)";
// One association's invoice: its key, the next number of the year (at least five digits;
// a number past 99999 keeps all of its own), the invoice and its line.
const std::vector<db::BlockColumn> kEntradasFactura = {{"DESCRIPCION", "VARCHAR(100)"},
                                                       {"CODCOMUNIDAD", "INTEGER"},
                                                       {"EUROPRINCIPAL", "DOUBLE PRECISION"},
                                                       {"EUROIVA", "DOUBLE PRECISION"},
                                                       {"EUROIRPF", "DOUBLE PRECISION"}};
// Values bound once for the whole block and shared by each invoice row; FECHADESDE and FECHAHASTA
// bound the year in which the numbers are counted.
const std::vector<db::BlockColumn> kComunesFactura = {{"FECHADESDE", "DATE"},        {"FECHAHASTA", "DATE"},
                                                      {"FECHAFACTURA", "DATE"},      {"REMESA", "INTEGER"},
                                                      {"PORCENTAJE_IVA", "INTEGER"}, {"PORCENTAJE_IRPF", "INTEGER"}};

// Runs once per invoice row. A NULL number becomes '' and is padded to '00000', while '42' becomes
// '00042'. CODFACTURA is obtained first and links the invoice to its concept line.
QString CuerpoFactura()
{
    return QStringLiteral("EXECUTE PROCEDURE CODHONORARIO_FACTURA RETURNING_VALUES :CODFACTURA;\n"
                          "EXECUTE PROCEDURE DAME_NUMFACTURA_HONORARIO :FECHADESDE, :FECHAHASTA RETURNING_VALUES :NUMERO;\n"
                          "NUMEROFACTURA = TRIM(COALESCE(NUMERO, ''));\n"
                          "IF (CHAR_LENGTH(NUMEROFACTURA) < 5) THEN NUMEROFACTURA = LPAD(NUMEROFACTURA, 5, '0');\n") +
           QLatin1String(kFactura) + QStringLiteral(";\n") + QLatin1String(kConcepto) + QLatin1Char(';');
}

const char *const kIni = "honorariosa.ini";
const char *const kSeccion = "TfrmAltaHonorarios";

// lock_conflict, deadlock, update_conflict, unique_key_violation, no_dup: another
// workstation holds or has written the same number of the year.
bool EsDeOtroPuesto(const db::DbError &e)
{
    for (long c : {335544345L, 335544336L, 335544451L, 335544665L, 335544349L})
        if (e.gdsCode() == c)
            return true;
    return false;
}

struct Comunidad {
    int codigo;
    QString nombre;
    double honorarios;
};

// Takes the codes by value, so sorting and removing duplicates does not touch the caller's list
// and no association is invoiced twice. Codes with no COMUNIDAD row produce no entry, so the
// result can be shorter than the marked list.
QList<Comunidad> LeeComunidades(QList<int> codigos)
{
    std::sort(codigos.begin(), codigos.end());
    codigos.erase(std::unique(codigos.begin(), codigos.end()), codigos.end());
    QList<Comunidad> r;
    db::Query q(&dm->datos, &dm->transacion);
    q.setSql(QLatin1String(kComunidades) + CondicionSeleccionClaves(QStringLiteral("CODIGO")) +
             QStringLiteral(" ORDER BY CODIGO"));
    for (const QList<int> &trozo : TrozosClaves(codigos)) {
        // The selection is built before the query opens and lives until the iteration ends,
        // covering the whole read of its chunk.
        SeleccionClaves sel(dm->datos, dm->transacion, trozo);
        for (q.open(); !q.eof(); q.next())
            r.push_back({q.field(0).asInteger(), q.field(1).asString(), q.field(2).asDouble()});
        q.close();
    }
    return r;
}

// Runs the procedure and returns its CODIGO output parameter.
int Procedimiento(db::StoredProc &sp)
{
    sp.execProc();
    return sp.paramByName(QStringLiteral("CODIGO")).asInteger();
}

}  // namespace

ResultadoGeneracion GeneraHonorarios(const GeneracionHonorarios &g, int *remesa)
{
    db::Savepoint paso(dm->datos, dm->transacion);
    int numeroRemesa = 0;
    if (g.conRemesa) {
        db::StoredProc sp(&dm->datos, &dm->transacion);
        sp.setStoredProcName(QStringLiteral("CODREMESA_HONORARIO"));
        numeroRemesa = Procedimiento(sp);
        db::Query q(&dm->datos, &dm->transacion);
        q.setSql(QLatin1String(kRemesa));
        q.paramByName(QStringLiteral("REMESA")).setValue(numeroRemesa);
        q.paramByName(QStringLiteral("TEXTOREMESA")).setValue(g.nombreRemesa);
        q.paramByName(QStringLiteral("FECHAFACTURA")).setValue(g.fechaFactura);
        q.paramByName(QStringLiteral("FECHAEMISION")).setValue(g.fechaEmision);
        q.paramByName(QStringLiteral("FECHACARGO")).setValue(g.fechaCargo);
        q.execSql();
    }
    // Set before the early returns, so the caller gets the remittance number on every path that
    // does not throw.
    if (remesa)
        *remesa = numeroRemesa;
    // These early exits release the savepoint, so a remittance row already inserted stays in the
    // transaction.
    if (g.comunidades.isEmpty()) {
        paso.release();
        return ResultadoGeneracion::SinMarcar;
    }
    const QList<Comunidad> comunidades = LeeComunidades(g.comunidades);
    if (comunidades.isEmpty()) {
        paso.release();
        return ResultadoGeneracion::SinRegistros;
    }

    // The invoices in blocks of associations, a round trip a block.
    db::RowBlock facturas(dm->datos, dm->transacion, kEntradasFactura, CuerpoFactura(),
                          QStringLiteral("DECLARE CODFACTURA INTEGER; DECLARE NUMERO VARCHAR(10); "
                                         "DECLARE NUMEROFACTURA VARCHAR(10);"));
    const int ano = g.fechaFactura.year();
    // Numbering spans 1 January to 31 December of the invoice date's year. A remittance number of
    // 0 is bound as NULL.
    facturas.setShared(kComunesFactura, {QDate(ano, 1, 1), QDate(ano, 12, 31), g.fechaFactura,
                                         numeroRemesa ? QVariant(numeroRemesa) : QVariant(), g.iva, g.irpf});
    try {
        // The fee itself is not rounded, but the taxes are rounded to two decimals. A fee of 150
        // with 21 VAT and 15 withholding gives 31.5 and 22.5.
        for (const Comunidad &c : comunidades)
            facturas.add({QStringLiteral("HONORARIOS ") + c.nombre + QStringLiteral(" FECHA: ") + g.fechaTexto, c.codigo,
                          c.honorarios, QVariant::fromValue(Redondea(2, g.iva * c.honorarios / 100)),
                          QVariant::fromValue(Redondea(2, g.irpf * c.honorarios / 100))});
        // The final flush sends the rows still pending; it is inside the try so its failures are
        // rolled back too.
        facturas.flush();
    } catch (const db::DbError &e) {
        // Rolling back to the savepoint also removes the remittance row, because it was written
        // after the savepoint was taken.
        paso.rollback();
        if (EsDeOtroPuesto(e))
            throw OtroPuestoGenerando();
        throw;
    }
    // Keeps the work in the shared transaction; committing is left to the caller.
    paso.release();
    return ResultadoGeneracion::Generadas;
}

PorcentajesHonorarios LeePorcentajesHonorarios()
{
    const QSettings ini(RutaEnDatos({QLatin1String(kIni)}), QSettings::IniFormat);
    PorcentajesHonorarios p;
    const QString s = QLatin1String(kSeccion);
    // A missing key keeps the struct's default, 21 or 0.
    p.iva = ini.value(s + QStringLiteral("/edIva.Value"), p.iva).toDouble();
    p.irpf = ini.value(s + QStringLiteral("/edIrpf.Value"), p.irpf).toDouble();
    return p;
}

void GuardaPorcentajesHonorarios(const PorcentajesHonorarios &p)
{
    QSettings ini(RutaEnDatos({QLatin1String(kIni)}), QSettings::IniFormat);
    const QString s = QLatin1String(kSeccion);
    ini.setValue(s + QStringLiteral("/edIva.Value"), p.iva);
    ini.setValue(s + QStringLiteral("/edIrpf.Value"), p.irpf);
    // Writes to the file now rather than when the settings object is destroyed.
    ini.sync();
}
