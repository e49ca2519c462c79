/*
 * Searches every fee invoice, ordered by invoice number, showing number and description and
 * offering those two fields to search on. DameCampo opens it modally on that query and, once
 * accepted, reads one field of the chosen row as text.
 */
#include "accounting/frmBuscaHonorarios.h"

#include "core/frmMensajes.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Interaction.h"

namespace {
const char *const kFacturas =
    "SELECT CODCOMUNIDAD, CODFACTURA, DESCRIPCION, NUMEROFACTURA FROM HONORARIO_FACTURAS ORDER BY NUMEROFACTURA";
}  // namespace

TfrmBuscaHonorarios::TfrmBuscaHonorarios(QWidget *owner) : TTfrmBuscar(owner)
{
    setObjectName(QStringLiteral("frmBuscaHonorarios"));
    setWindowTitle(QStringLiteral("Localizador de Facturas de Honorarios"));
    ui::DatasetModel *m = cxGrid1DBTableView1->datasetModel();
    m->addColumn(QStringLiteral("NUMEROFACTURA"), QStringLiteral("Numero Factura"));
    m->addColumn(QStringLiteral("DESCRIPCION"), QStringLiteral("Descripcion"));
}

void TfrmBuscaHonorarios::FormShow()
{
    // Set before the base FormShow runs.
    Campos[0] = {QStringLiteral("Numerofactura"), QStringLiteral("Número factura")};
    Campos[1] = {QStringLiteral("descripcion"), QStringLiteral("Descripcion")};
    TTfrmBuscar::FormShow();
}

void TfrmBuscaHonorarios::DameCampo(QString &Campo, bool &lAcepta)
{
    lAcepta = false;
    TfrmBuscaHonorarios d;
    d.qrybuscar.setSql(QLatin1String(kFacturas));
    ui::runModal(d);
    // Not accepted: Campo is left as given and lAcepta stays false.
    if (!d.btnAceptar)
        return;
    try {
        // Campo both names the field and receives its value, e.g. "CODFACTURA" turns into that
        // invoice's code as text.
        Campo = d.qrybuscar.fieldByName(Campo).asString();
        lAcepta = true;
    } catch (const std::exception &) {
        MuestraMensaje(QStringLiteral("Ha ocurrido el siguiente error ") + ui::currentExceptionText(), mtError, mbOK);
    }
}
