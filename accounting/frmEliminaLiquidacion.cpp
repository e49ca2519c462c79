/*
 * A form that is never shown holds the delete of one closing by its CODIGO, on the shared database
 * and transaction. EliminarLiquidacion builds it, runs it and commits.
 */
#include "accounting/frmEliminaLiquidacion.h"

#include "core/Tdm.h"

namespace {
const char *const kBorra = "DELETE FROM LIQUIDACIONES WHERE CODIGO = :CODIGO";
}

TfrmEliminaLiquidacion::TfrmEliminaLiquidacion(QWidget *owner)
    : ui::Window(owner), qryBorra(&dm->datos, &dm->transacion)
{
    setObjectName(QStringLiteral("frmEliminaLiquidacion"));
    qryBorra.setSql(QLatin1String(kBorra));
}

void EliminarLiquidacion(int codLiquidacion)
{
    TfrmEliminaLiquidacion f;
    f.qryBorra.paramByName(QStringLiteral("CODIGO")).setValue(codLiquidacion);
    f.qryBorra.execSql();
    dm->transacion.commitRetaining();
}
