/*
 * Lets the user pick one of an association's remittances from a search list and returns one field
 * of the chosen row. DameCampo2 builds the association's query, runs a fresh locator modally and
 * reads the requested field. The constructor adds the three grid columns, and FormShow makes the
 * remittance text the search field before the base show runs.
 */
#include "receipts/frmBuscaRemesa.h"

#include "core/frmMensajes.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Interaction.h"

namespace {
// Followed by the association's code and kOrden.
const char *const kRemesas =
    "SELECT R.CODREMESAS, R.TEXTOREMESA, R.FECHAEMISION, R.FECHACARGO, R.NUMERORECIBOS, R.EUROTOTAL, "
    "R.CODCOMUNIDAD FROM REMESAS R WHERE EXISTS (SELECT 1 FROM VOLUNTA V WHERE V.CODREMESAS = R.CODREMESAS "
    "AND V.CODCOMUNIDAD = ";
// kRemesas stops inside the EXISTS subquery, so this closes it before sorting by the remittance
// text. EXISTS lists each remittance once, however many receipts of the association it holds.
const char *const kOrden = ") ORDER BY R.TEXTOREMESA";
}  // namespace

TfrmBuscaRemesa::TfrmBuscaRemesa(QWidget *owner) : TTfrmBuscar(owner)
{
    setObjectName(QStringLiteral("frmBuscaRemesa"));
    setWindowTitle(QStringLiteral("Selección de Remesas"));
    ui::DatasetModel *m = cxGrid1DBTableView1->datasetModel();
    m->addColumn(QStringLiteral("TEXTOREMESA"), QStringLiteral("Texto de la Remesa"));
    m->addColumn(QStringLiteral("FECHAEMISION"), QStringLiteral("Fecha Emisión"));
    m->addColumn(QStringLiteral("FECHACARGO"), QStringLiteral("Fecha Cargo"));
}

void TfrmBuscaRemesa::FormShow()
{
    Campos[0] = {QStringLiteral("TEXTOREMESA"), QStringLiteral("Texto de la Remesa")};
    TTfrmBuscar::FormShow();
}

void TfrmBuscaRemesa::DameCampo2(QString &Campo, int CodComunidad, bool &lAcepta)
{
    lAcepta = false;
    TfrmBuscaRemesa d;
    // The code is appended as a number: for 12 the text ends "V.CODCOMUNIDAD = 12) ORDER BY
    // R.TEXTOREMESA".
    d.qrybuscar.setSql(QLatin1String(kRemesas) + QString::number(CodComunidad) + QLatin1String(kOrden));
    ui::runModal(d);
    if (!d.btnAceptar)
        return;
    try {
        Campo = d.qrybuscar.fieldByName(Campo).asString();
        lAcepta = true;
    } catch (const std::exception &) {
        MuestraMensaje(QStringLiteral("Ha ocurrido el siguiente error ") + ui::currentExceptionText(), mtError, mbOK);
    }
}
