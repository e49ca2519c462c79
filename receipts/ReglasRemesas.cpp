#include "receipts/ReglasRemesas.h"

#include "core/RutinasTexto.h"
#include "platform/db/Query.h"
#include "platform/db/StoredProc.h"

namespace {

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
    return RellenaDerecha(QString::number(codigo), 5, QLatin1Char(' ')) + QStringLiteral("- ") + descripcion;
}

std::optional<int> CodigoConcepto(const QString &entrada)
{
    bool ok = false;
    const int codigo = entrada.left(5).trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return codigo;
}

QString FechaComparacion(const QDate &emision)
{
    int dia = emision.day();
    if (emision.month() == 2 && dia == 29)
        dia = 28;
    return QStringLiteral("'%1.%2.3000'").arg(dia).arg(emision.month());
}

QString TitularRecibo(const QString &banco, const QString &titular, const QString &apeynom)
{
    if (banco.trimmed().isEmpty())
        return {};
    return titular.trimmed().isEmpty() ? apeynom : titular;
}

QString TextoCuentaBancaria(const QString &iban, const QString &banco, const QString &sucursal,
                            const QString &cuenta1, const QString &cuenta2, const QString &cuenta3)
{
    if (banco.trimmed().isEmpty())
        return {};
    return iban.trimmed() + QLatin1Char(' ') + banco.trimmed() + QLatin1Char(' ') + sucursal.trimmed()
           + QLatin1Char('-') + cuenta1.trimmed() + QLatin1Char(' ') + cuenta2.trimmed() + QLatin1Char(' ')
           + cuenta3.trimmed();
}

QString SqlSociosACobrar(const QString &fechaComparacion, const QString &condicion, bool cuenta)
{
    return QLatin1String(cuenta ? kCuenta : kCampos) + QLatin1String(kDesde) + fechaComparacion
           + (condicion.isEmpty() ? QString() : QLatin1Char('\n') + condicion);
}

void ArgumentosVoluntaI(db::StoredProc &sp, db::Query &socio, int remesa, const QDate &emision, const QDate &cargo)
{
    auto texto = [&](const char *n) { return socio.fieldByName(QLatin1String(n)).asString(); };
    auto pon = [&](const char *p, const QVariant &v) { sp.paramByName(QLatin1String(p)).setValue(v); };
    pon("CODCLIENTE", socio.fieldByName(QStringLiteral("CODCLIENTE")).value());
    pon("APEYNOM", texto("APEYNOM"));
    pon("NIF", texto("NIF").trimmed().left(9));
    for (const char *c : {"DIRSIGLA", "DIR", "DIRNUM", "DIRPISO", "DIRLETRA", "PROVINCIA"})
        pon(c, texto(c));
    pon("PAIS", QStringLiteral("ESPAÑA"));
    pon("POBLACION", texto("POB"));
    pon("CODPOSTAL", texto("CP"));
    pon("CODCOMUNIDAD", socio.fieldByName(QStringLiteral("CODCOMUNIDAD")).value());
    pon("DESCOMUNIDAD", texto("DESCOMUNIDAD"));
    pon("CODINMUEBLE", QVariant());
    pon("DEPARTAMENTO", texto("CODIGOSOCIO"));
    pon("CODCUENTACOBRO", socio.fieldByName(QStringLiteral("CODCUENTACOBRO")).value());
    for (const char *c : {"IBAN", "BANCO", "SUCURSAL", "DC", "CUENTA", "CUENTA1", "CUENTA2", "CUENTA3", "REFDOMICI",
                          "DCREFDOMI"})
        pon(c, texto(c));
    pon("CODPRESUPUESTO", socio.fieldByName(QStringLiteral("CODPRESUPUESTO")).value());
    pon("TITULAR", TitularRecibo(texto("BANCO"), texto("TITULAR"), texto("APEYNOM")));
    pon("FECHAEMISION", emision);
    pon("FECHACARGO", cargo);
    pon("CODREMESAS", remesa);
    pon("MESEMISION", emision.month());
    pon("ANOEMISION", emision.year());
}
