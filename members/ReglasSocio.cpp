#include "members/ReglasSocio.h"

#include <algorithm>

#include "core/RutinasTexto.h"
#include "core/Tdm.h"
#include "platform/db/Query.h"

namespace {
const char *const kNumeros = "SELECT CODIGOSOCIO FROM CLIENTES WHERE CODCOMUNIDAD = :CODCOMUNIDAD";
const char *const kNumerosH = "SELECT CODIGOSOCIO FROM CLIENTES_H WHERE CODCOMUNIDAD = :CODCOMUNIDAD";

// The largest number of the select's rows, or -1 at the first that is no number.
qint64 Mayor(const char *sql, int codComunidad)
{
    db::Query q(&dm->datos, &dm->transacion);
    q.setSql(QLatin1String(sql));
    q.paramByName(QStringLiteral("CODCOMUNIDAD")).setValue(codComunidad);
    q.open();
    qint64 mayor = 0;
    for (; !q.eof(); q.next()) {
        const QString n = q.field(0).asString().trimmed();
        if (!EsNumero(n))
            return -1;
        mayor = std::max(mayor, n.toLongLong());
    }
    return mayor;
}
}  // namespace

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

void NormalizaCuentaSocio(CuentaTecleada &c, QString &dc, QString &cuenta)
{
    AjustaGruposCuenta(c);
    DerivaDcCuenta(c, dc, cuenta);
}
