/*
 * The data side of the member window: its statements, the next member number, the duplicate-number
 * and NIF checks, account handling, section membership, the association's address, and the
 * replacement of a file. Each lookup opens a short-lived query on dm->datos within dm->transacion.
 * Section changes are committed at once with commitRetaining. Account values pass through
 * CuentaTecleada: they are read from the member's fields, adjusted by AjustaGruposCuenta, given DC
 * and CUENTA by DerivaDcCuenta, and written back.
 */
#include "members/ReglasSocio.h"

#include <QFile>
#include <algorithm>
#include <filesystem>

#include "core/RutinasTexto.h"
#include "core/Tdm.h"
#include "core/ValidaNif.h"
#include "members/ControlesFicha.h"
#include "platform/db/Query.h"
#include "platform/db/StoredProc.h"
#include "platform/db/UpdateSql.h"

namespace {
const char *const kSelect =
    "SELECT C.*, T.DESCRIPCION AS DESCATEGORIA FROM CLIENTES C LEFT JOIN TIPO_CATEGORIA T ON T.CODIGO = "
    "C.CODTIPO_CATEGORIA WHERE C.CODCOMUNIDAD = :CODCOMUNIDAD ORDER BY C.APEYNOM";
// The row is refreshed by CODIGO alone, with the same category join as the main select.
const char *const kRefresh =
    "SELECT C.*, T.DESCRIPCION AS DESCATEGORIA FROM CLIENTES C LEFT JOIN TIPO_CATEGORIA T ON T.CODIGO = "
    "C.CODTIPO_CATEGORIA WHERE C.CODIGO = :CODIGO";
// One list feeds both the generated insert and modify statements, so a new stored column is added
// once here. DESCATEGORIA comes from the join and is not a CLIENTES column, so it is not listed.
const char *const kColumnas =
    "CODIGO, CODCOMUNIDAD, CODIGOSOCIO, FECHAALTA, APEYNOM, NOMBRE_COMERCIAL, NIF, FECHANACIMIENTO, CONTACTO, "
    "DIRSIGLA, DIR, DIRNUM, DIRPISO, DIRLETRA, POB, CP, PROVINCIA, PAIS, TEL, FAX, MAIL, DOMI_DIRSIGLA, DOMI_DIR, "
    "DOMI_DIRNUM, DOMI_DIRPISO, DOMI_DIRLETRA, DOMI_POB, DOMI_CP, DOMI_PROVINCIA, CODTIPOSOCIO, CODTIPO_CATEGORIA, "
    "ACCIONES, IBAN, BANCO, SUCURSAL, CUENTA1, CUENTA2, CUENTA3, DC, CUENTA, TITULAR, CUENTACONTA, EUROCUOTA, "
    "REGIMENIVA, OBSERVACIONES, FECHABAJA";
const char *const kDelete = "DELETE FROM CLIENTES WHERE CODIGO = :OLD_CODIGO";
const char *const kCategorias = "SELECT * FROM TIPO_CATEGORIA ORDER BY DESCRIPCION";
const char *const kSecciones =
    "SELECT S.CODIGO, S.CUENTA, S.DESCRIPCION FROM SECCIONES S JOIN CLIENTES_SECCIONES CS ON CS.CODSECCION = "
    "S.CODIGO WHERE CS.CODCLIENTE = :CODCLIENTE ORDER BY S.DESCRIPCION";
const char *const kCategoria = "SELECT DESCRIPCION FROM TIPO_CATEGORIA WHERE CODIGO = :CODIGO";
const char *const kEstaEnSeccion =
    "SELECT COUNT(*) FROM CLIENTES_SECCIONES WHERE CODCLIENTE = :CODCLIENTE AND CODSECCION = :CODSECCION";
const char *const kAnadeSeccion = "INSERT INTO CLIENTES_SECCIONES (CODCLIENTE, CODSECCION) VALUES (:CODCLIENTE, :CODSECCION)";
const char *const kQuitaSeccion = "DELETE FROM CLIENTES_SECCIONES WHERE CODCLIENTE = :CODCLIENTE AND CODSECCION = :CODSECCION";
const char *const kNumeroRepetido =
    "SELECT COUNT(*) FROM CLIENTES WHERE CODCOMUNIDAD = :CODCOMUNIDAD AND CODIGOSOCIO = :CODIGOSOCIO AND CODIGO <> :CODIGO";
const char *const kDireccionComunidad = "SELECT DIRSIGLA, DIR, DIRNUM, CP, PROVINCIA, POB FROM COMUNIDAD WHERE CODIGO = :CODIGO";
const char *const kEmpresa = "SELECT * FROM EMPRESA";
// Former members' numbers are read as well, so a number is not handed out again after its member
// has left.
const char *const kNumeros = "SELECT CODIGOSOCIO FROM CLIENTES WHERE CODCOMUNIDAD = :CODCOMUNIDAD";
const char *const kNumerosH = "SELECT CODIGOSOCIO FROM CLIENTES_H WHERE CODCOMUNIDAD = :CODCOMUNIDAD";

// Day 0 of the date scale.
const QDate kDiaCero(1899, 12, 30);

// The largest number of the select's rows, or -1 at the first that is no number.
qint64 Mayor(const char *sql, int codComunidad)
{
    db::Query q(&dm->datos, &dm->transacion);
    q.setSql(QLatin1String(sql));
    q.paramByName(QStringLiteral("CODCOMUNIDAD")).setValue(codComunidad);
    q.open();
    // Starting at 0 means an association with no members gives 0, and the next number is then 1.
    qint64 mayor = 0;
    for (; !q.eof(); q.next()) {
        const QString n = q.field(0).asString().trimmed();
        // A single non-numeric number (say "A12") stops the whole search with -1 instead of being
        // skipped.
        if (!EsNumero(n))
            return -1;
        mayor = std::max(mayor, n.toLongLong());
    }
    return mayor;
}

// Runs a statement on the member and section and commits it.
void EjecutaSeccion(const char *sql, int codCliente, int codSeccion)
{
    db::Query q(&dm->datos, &dm->transacion);
    q.setSql(QLatin1String(sql));
    q.paramByName(QStringLiteral("CODCLIENTE")).setValue(codCliente);
    q.paramByName(QStringLiteral("CODSECCION")).setValue(codSeccion);
    q.execSql();
    // Each section change is committed as soon as it runs.
    dm->transacion.commitRetaining();
}
}  // namespace

void PreparaConsultasSocio(const ConsultasSocio &c)
{
    c.updSocios.setInsertSql(SqlInsertaColumnas("CLIENTES", kColumnas));
    c.updSocios.setModifySql(SqlModificaColumnas("CLIENTES", kColumnas));
    c.updSocios.setDeleteSql(QLatin1String(kDelete));
    c.updSocios.setRefreshSql(QLatin1String(kRefresh));
    c.socios.setSql(QLatin1String(kSelect));
    c.socios.setUpdateObject(&c.updSocios);
    c.categorias.setSql(QLatin1String(kCategorias));
    c.secciones.setSql(QLatin1String(kSecciones));
    c.empresa.setSql(QLatin1String(kEmpresa));
    c.codCliente.setStoredProcName(QStringLiteral("CODCLIENTE"));
}

// Returns -1 when either table holds a non-numeric number. Otherwise it returns the larger maximum
// plus one: current members up to 41 and former members up to 57 give 58.
int SiguienteNumeroSocio(int codComunidad)
{
    const qint64 socios = Mayor(kNumeros, codComunidad);
    if (socios < 0)
        return -1;
    const qint64 antiguos = Mayor(kNumerosH, codComunidad);
    if (antiguos < 0)
        return -1;
    return int(std::max(socios, antiguos) + 1);
}

bool NumeroSocioRepetido(int codComunidad, const QString &numero, int codigo)
{
    db::Query q(&dm->datos, &dm->transacion);
    q.setSql(QLatin1String(kNumeroRepetido));
    q.paramByName(QStringLiteral("CODCOMUNIDAD")).setValue(codComunidad);
    q.paramByName(QStringLiteral("CODIGOSOCIO")).setValue(numero);
    // Excluding the member's own CODIGO keeps an unchanged number from counting as a duplicate of
    // itself when it is saved again.
    q.paramByName(QStringLiteral("CODIGO")).setValue(codigo);
    q.open();
    return q.field(0).asInteger() > 0;
}

QString AvisoNif(const QString &nif, const QString &nombre)
{
    // The number is trimmed and uppercased before validation, and shown in that form in the
    // message.
    const QString n = nif.trimmed().toUpper();
    if (n.isEmpty())
        return {};
    const TRegistro r = ValidaNif(n);
    // When ValidaNif sets lVuelta, no warning is given.
    if (r.lVuelta)
        return {};
    // When cDcNew is not a single character, or is "?", the message cannot name the expected
    // control character, so it stays generic.
    if (r.cDcNew.size() != 1 || r.cDcNew == QLatin1String("?"))
        return QStringLiteral("El %1 %2 no es correcto. ¿Desea grabarlo así?").arg(nombre, n);
    // The wording follows the kind of control character: digit or letter.
    const QString control = r.cDcNew.front().isDigit() ? QStringLiteral("su dígito de control es %1")
                                                        : QStringLiteral("su letra de control es %1");
    return QStringLiteral("El %1 %2 no es correcto: %3. ¿Desea grabarlo así?").arg(nombre, n, control.arg(r.cDcNew));
}

void NormalizaCuentaSocio(CuentaTecleada &c, QString &dc, QString &cuenta)
{
    // The groups are adjusted first, so DC and CUENTA are derived from the adjusted groups.
    AjustaGruposCuenta(c);
    DerivaDcCuenta(c, dc, cuenta);
}

void BorraCuentaSocio(db::Query &socio)
{
    for (const char *c : {"IBAN", "BANCO", "SUCURSAL", "DC", "CUENTA", "CUENTA1", "CUENTA2", "CUENTA3"})
        socio.fieldByName(QLatin1String(c)).clear();
}

CuentaTecleada GuardaCuentaSocio(db::Query &socio)
{
    auto texto = [&](const char *campo) { return socio.fieldByName(QLatin1String(campo)).asString(); };
    CuentaTecleada c{texto("IBAN"), texto("BANCO"), texto("SUCURSAL"), texto("CUENTA1"), texto("CUENTA2"), texto("CUENTA3"), {}};
    QString dc, cuenta;
    NormalizaCuentaSocio(c, dc, cuenta);
    // The adjusted groups are written back to the member along with the derived DC and CUENTA, and
    // the same values are returned.
    PonGruposCuenta(socio, c);
    socio.fieldByName(QStringLiteral("DC")).setValue(dc);
    socio.fieldByName(QStringLiteral("CUENTA")).setValue(cuenta);
    return c;
}

QDateTime DiaSocio(const QDate &d)
{
    // An invalid date is stored as day zero at midnight, not left empty.
    return QDateTime(d.isValid() ? d : kDiaCero, QTime(0, 0));
}

std::vector<std::pair<QString, QVariant>> DireccionAsociacion(int codComunidad)
{
    db::Query q(&dm->datos, &dm->transacion);
    q.setSql(QLatin1String(kDireccionComunidad));
    q.paramByName(QStringLiteral("CODIGO")).setValue(codComunidad);
    q.open();
    std::vector<std::pair<QString, QVariant>> direccion;
    // An unknown association gives an empty list, so a caller's loop over it sets nothing.
    if (!q.isEmpty())
        for (const char *c : {"DIRSIGLA", "DIR", "DIRNUM", "CP", "PROVINCIA", "POB"})
            direccion.emplace_back(QLatin1String(c), q.fieldByName(QLatin1String(c)).value());
    return direccion;
}

QString DescripcionCategoria(const QVariant &codCategoria)
{
    db::Query q(&dm->datos, &dm->transacion);
    q.setSql(QLatin1String(kCategoria));
    q.paramByName(QStringLiteral("CODIGO")).setValue(codCategoria);
    q.open();
    // Gives an empty string when no category has that code.
    return q.isEmpty() ? QString() : q.field(0).asString().trimmed();
}

bool SocioEnSeccion(int codCliente, int codSeccion)
{
    db::Query q(&dm->datos, &dm->transacion);
    q.setSql(QLatin1String(kEstaEnSeccion));
    q.paramByName(QStringLiteral("CODCLIENTE")).setValue(codCliente);
    q.paramByName(QStringLiteral("CODSECCION")).setValue(codSeccion);
    q.open();
    return q.field(0).asInteger() > 0;
}

void AnadeSeccionSocio(int codCliente, int codSeccion)
{
    EjecutaSeccion(kAnadeSeccion, codCliente, codSeccion);
}

void QuitaSeccionSocio(int codCliente, int codSeccion)
{
    EjecutaSeccion(kQuitaSeccion, codCliente, codSeccion);
}

void ReemplazaFichero(const QString &origen, const QString &destino)
{
    // The copy goes to "<destino>.nueva", and any leftover from an earlier try is removed first.
    // destino is touched only by the rename, so a failed copy leaves it as it was, and a failed
    // rename removes the temporary file.
    const QString nueva = destino + QStringLiteral(".nueva");
    QFile::remove(nueva);
    // QFile::copy does not overwrite an existing file, which is why the leftover is removed first.
    if (!QFile::copy(origen, nueva))
        return;
    std::error_code ec;
    // std::filesystem::rename replaces an existing destino. encodeName gives the names in the
    // local file-system encoding.
    std::filesystem::rename(std::filesystem::path(QFile::encodeName(nueva).toStdString()),
                            std::filesystem::path(QFile::encodeName(destino).toStdString()), ec);
    if (ec)
        QFile::remove(nueva);
}
