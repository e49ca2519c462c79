/*
 * Holds the widget-free rules of receipt generation and the statement that selects the members to
 * charge. That statement has three parts: the column list kCampos or a count, the joins up to the
 * start-date comparison, and then the date from FechaComparacion with an optional condition line.
 * It is used in two ways. ArgumentosVoluntaI fills VOLUNTA_I's inputs from a member row on the
 * client, and BloqueRecibos writes the same mapping as a procedural FOR loop for a db::RowBlock.
 * The two mappings must stay in step, down to the matching column order of kCampos and kVariables.
 */
#include "receipts/ReglasRemesas.h"

#include "core/RutinasTexto.h"
#include <QStringList>
#include "platform/db/Query.h"
#include "platform/db/StoredProc.h"

namespace {

// The columns' order is the order of the INTO list that BloqueRecibos builds from kVariables, so
// adding or moving a column here needs the same change there.
const char *const kCampos =
    "SELECT c.CODIGO AS CODCLIENTE, c.IBAN, c.APEYNOM, c.NIF, c.DIRSIGLA, c.DIR, c.DIRNUM, c.DIRPISO, c.DIRLETRA, "
    "c.POB, c.CP, c.PROVINCIA, c.CODCOMUNIDAD, co.CODCUENTACOBRO, c.CODIGOSOCIO, c.BANCO, c.SUCURSAL, c.DC, "
    "c.CUENTA, c.CUENTA1, c.CUENTA2, c.CUENTA3, c.REFDOMICI, c.DCREFDOMI, c.TITULAR, co.NOMBRE AS DESCOMUNIDAD, "
    "co.CODPRESUPUESTO";
const char *const kCuenta = "SELECT COUNT(*)";
// Followed by the comparison date and the condition line.
const char *const kDesde =
    " FROM CLIENTES c JOIN COMUNIDAD co ON co.CODIGO = c.CODCOMUNIDAD "
    "LEFT JOIN COMUN_CUENTASCLIENTE cc ON cc.CODIGO = co.CODCUENTACOBRO "
    "WHERE c.CODCOMUNIDAD = :CODCOMUNIDAD AND co.FECHAINICIO <= ";

}  // namespace

QString TextoConcepto(int codigo, const QString &descripcion)
{
    // Example: code 12 and "Cuota" give "12   - Cuota", with the code padded to 5 characters
    // before "- ".
    return RellenaDerecha(QString::number(codigo), 5, QLatin1Char(' ')) + QStringLiteral("- ") + descripcion;
}

std::optional<int> CodigoConcepto(const QString &entrada)
{
    bool ok = false;
    // This reverses TextoConcepto: "12   - Cuota" gives 12. A start that is empty or not a number
    // fails toInt and gives no value.
    const int codigo = entrada.left(5).trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return codigo;
}

QString FechaComparacion(const QDate &emision)
{
    int dia = emision.day();
    // Only the day is changed and the month is kept, so 29 February gives '28.2.3000'.
    if (emision.month() == 2 && dia == 29)
        dia = 28;
    // The year is fixed, so only the emission's day and month take part in the comparison; its own
    // year plays no part.
    return QStringLiteral("'%1.%2.3000'").arg(dia).arg(emision.month());
}

QString TitularRecibo(const QString &banco, const QString &titular, const QString &apeynom)
{
    // A bank or holder made only of blanks counts as empty. The name that replaces a missing
    // holder is returned as given, untrimmed.
    if (banco.trimmed().isEmpty())
        return {};
    return titular.trimmed().isEmpty() ? apeynom : titular;
}

QString TextoCuentaBancaria(const QString &iban, const QString &banco, const QString &sucursal,
                            const QString &cuenta1, const QString &cuenta2, const QString &cuenta3)
{
    if (banco.trimmed().isEmpty())
        return {};
    // Example: IBAN "ES12", bank "2100", branch "0001" and accounts "12", "34", "5678" give "ES12
    // 2100 0001-12 34 5678". DC and CUENTA are not part of this text.
    return iban.trimmed() + QLatin1Char(' ') + banco.trimmed() + QLatin1Char(' ') + sucursal.trimmed()
           + QLatin1Char('-') + cuenta1.trimmed() + QLatin1Char(' ') + cuenta2.trimmed() + QLatin1Char(' ')
           + cuenta3.trimmed();
}

QString SqlSociosACobrar(const QString &fechaComparacion, const QString &condicion, bool cuenta)
{
    // The condition goes on its own line after the date, so it must start with a connective.
    // BloqueRecibos passes "AND c.CODIGO = :CODCLIENTE".
    return QLatin1String(cuenta ? kCuenta : kCampos) + QLatin1String(kDesde) + fechaComparacion
           + (condicion.isEmpty() ? QString() : QLatin1Char('\n') + condicion);
}

void ArgumentosVoluntaI(db::StoredProc &sp, db::Query &socio, int remesa, const QDate &emision, const QDate &cargo)
{
    // Text fields go through asString, while keys are passed below as their raw value().
    auto texto = [&](const char *n) { return socio.fieldByName(QLatin1String(n)).asString(); };
    auto pon = [&](const char *p, const QVariant &v) { sp.paramByName(QLatin1String(p)).setValue(v); };
    pon("CODCLIENTE", socio.fieldByName(QStringLiteral("CODCLIENTE")).value());
    pon("APEYNOM", texto("APEYNOM"));
    // The NIF is trimmed and cut to 9 characters before it reaches VOLUNTA_I.
    pon("NIF", texto("NIF").trimmed().left(9));
    for (const char *c : {"DIRSIGLA", "DIR", "DIRNUM", "DIRPISO", "DIRLETRA", "PROVINCIA"})
        pon(c, texto(c));
    pon("PAIS", QStringLiteral("ESPAÑA"));
    pon("POBLACION", texto("POB"));
    pon("CODPOSTAL", texto("CP"));
    pon("CODCOMUNIDAD", socio.fieldByName(QStringLiteral("CODCOMUNIDAD")).value());
    pon("DESCOMUNIDAD", texto("DESCOMUNIDAD"));
    // No property is linked to a member's receipt, so CODINMUEBLE is NULL, and the member's
    // CODIGOSOCIO is written as DEPARTAMENTO.
    pon("CODINMUEBLE", QVariant());
    pon("DEPARTAMENTO", texto("CODIGOSOCIO"));
    pon("CODCUENTACOBRO", socio.fieldByName(QStringLiteral("CODCUENTACOBRO")).value());
    for (const char *c : {"IBAN", "BANCO", "SUCURSAL", "DC", "CUENTA", "CUENTA1", "CUENTA2", "CUENTA3", "REFDOMICI",
                          "DCREFDOMI"})
        pon(c, texto(c));
    pon("CODPRESUPUESTO", socio.fieldByName(QStringLiteral("CODPRESUPUESTO")).value());
    // This is the same rule BloqueRecibos writes in SQL as its titular expression.
    pon("TITULAR", TitularRecibo(texto("BANCO"), texto("TITULAR"), texto("APEYNOM")));
    pon("FECHAEMISION", emision);
    pon("FECHACARGO", cargo);
    pon("CODREMESAS", remesa);
    // Month and year come from the emission date, as in EntradasComunesVoluntaI.
    pon("MESEMISION", emision.month());
    pon("ANOEMISION", emision.year());
}

namespace {

// kCampos's columns, in order, as the row procedure's variables.
const char *const kVariables[] = {"CODCLIENTE", "IBAN", "APEYNOM", "NIF", "DIRSIGLA", "DIR", "DIRNUM", "DIRPISO",
                                  "DIRLETRA", "POB", "CP", "PROVINCIA", "CODCOMUNIDAD", "CODCUENTACOBRO",
                                  "CODIGOSOCIO", "BANCO", "SUCURSAL", "DC", "CUENTA", "CUENTA1", "CUENTA2", "CUENTA3",
                                  "REFDOMICI", "DCREFDOMI", "TITULAR", "DESCOMUNIDAD", "CODPRESUPUESTO"};

// Each variable takes the type of its source column: CLIENTES for member fields, and COMUNIDAD for
// the collection account, the budget and DESCOMUNIDAD (read from NOMBRE).
QString Tipo(const char *v)
{
    const QString n = QLatin1String(v);
    if (n == QLatin1String("CODCLIENTE"))
        return QStringLiteral("TYPE OF COLUMN CLIENTES.CODIGO");
    if (n == QLatin1String("CODCUENTACOBRO") || n == QLatin1String("CODPRESUPUESTO"))
        return QStringLiteral("TYPE OF COLUMN COMUNIDAD.") + n;
    if (n == QLatin1String("DESCOMUNIDAD"))
        return QStringLiteral("TYPE OF COLUMN COMUNIDAD.NOMBRE");
    return QStringLiteral("TYPE OF COLUMN CLIENTES.") + n;
}

// A text field as ArgumentosVoluntaI reads it: NULL reads as empty.
QString T(const char *v) { return QStringLiteral("COALESCE(:M_%1, '')").arg(QLatin1String(v)); }

}  // namespace

BloqueVoluntaI BloqueRecibos(const QString &fechaComparacion)
{
    BloqueVoluntaI b;
    // The block's only per-row input is the member key. The six common inputs follow
    // EntradasComunesVoluntaI's order.
    b.entradas = {{QStringLiteral("CODCLIENTE"), QStringLiteral("INTEGER")}};
    b.comunes = {{QStringLiteral("CODCOMUNIDAD"), QStringLiteral("INTEGER")},
                 {QStringLiteral("FECHAEMISION"), QStringLiteral("DATE")},
                 {QStringLiteral("FECHACARGO"), QStringLiteral("DATE")},
                 {QStringLiteral("CODREMESAS"), QStringLiteral("INTEGER")},
                 {QStringLiteral("MESEMISION"), QStringLiteral("SMALLINT")},
                 {QStringLiteral("ANOEMISION"), QStringLiteral("SMALLINT")}};
    QStringList into;
    // Each kVariables entry gets one DECLARE and one INTO target, in the same order, so the FOR
    // SELECT's columns land in the matching variables.
    for (const char *v : kVariables) {
        b.declaraciones += QStringLiteral("DECLARE M_%1 %2;\n").arg(QLatin1String(v), Tipo(v));
        into << QStringLiteral(":M_") + QLatin1String(v);
    }
    // M_RECIBO receives VOLUNTA_I's returned value; nothing else in the body reads it.
    b.declaraciones += QStringLiteral("DECLARE M_RECIBO INTEGER;");
    // TitularRecibo: the holder of a domiciled member, or its name when it has none; empty
    // without a bank.
    const QString titular = QStringLiteral(
        "IIF(TRIM(COALESCE(:M_BANCO, '')) = '', '', IIF(TRIM(COALESCE(:M_TITULAR, '')) = '', COALESCE(:M_APEYNOM, ''), "
        ":M_TITULAR))");
    // VOLUNTA_I's arguments here are positional, while ArgumentosVoluntaI sets them by name, so a
    // change to the procedure's inputs means editing both. The 'ESPAÑA', NULL and CODIGOSOCIO
    // arguments mirror the fixed choices made there.
    const QStringList argumentos = {
        QStringLiteral(":M_CODCLIENTE"), T("APEYNOM"), QStringLiteral("LEFT(TRIM(COALESCE(:M_NIF, '')), 9)"),
        T("DIRSIGLA"), T("DIR"), T("DIRNUM"), T("DIRPISO"), T("DIRLETRA"), QStringLiteral("'ESPAÑA'"), T("PROVINCIA"),
        T("POB"), T("CP"), QStringLiteral(":M_CODCOMUNIDAD"), QStringLiteral("NULL"), T("CODIGOSOCIO"),
        QStringLiteral(":M_CODCUENTACOBRO"), T("BANCO"), T("SUCURSAL"), T("DC"), T("CUENTA"), T("CUENTA1"),
        T("CUENTA2"), T("CUENTA3"), titular, T("REFDOMICI"), T("DCREFDOMI"), QStringLiteral(":FECHAEMISION"),
        QStringLiteral(":FECHACARGO"), QStringLiteral(":CODREMESAS"), QStringLiteral(":MESEMISION"),
        QStringLiteral(":ANOEMISION"), T("DESCOMUNIDAD"), QStringLiteral(":M_CODPRESUPUESTO"), T("IBAN")};
    // The condition line narrows the member query to the block row's CODCLIENTE, so each row
    // charges at most that one member.
    b.cuerpo = QStringLiteral("FOR ") + SqlSociosACobrar(fechaComparacion, QStringLiteral("AND c.CODIGO = :CODCLIENTE"), false) +
               QStringLiteral("\nINTO ") + into.join(QStringLiteral(", ")) +
               QStringLiteral("\nDO EXECUTE PROCEDURE VOLUNTA_I ") + argumentos.join(QStringLiteral(", ")) +
               QStringLiteral(" RETURNING_VALUES :M_RECIBO;");
    return b;
}

QVariantList EntradasComunesVoluntaI(int codComunidad, int remesa, const QDate &emision, const QDate &cargo)
{
    // The order must match b.comunes: association, emission, charge date, remittance, month, year.
    // The remittance comes after the dates even though it is the second parameter here.
    return {codComunidad, emision, cargo, remesa, emision.month(), emision.year()};
}
