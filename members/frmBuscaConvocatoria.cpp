/*
 * Builds a template picker over the LIST_INFORME rows of one data source, shown by description on
 * the templates connection. The notice (46) and minutes (47) wrappers both go through Selecciona,
 * which runs the picker modally and copies the named field of the chosen row back into Campo.
 */
#include "members/frmBuscaConvocatoria.h"

#include "core/Tdm.h"
#include "core/frmMensajes.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Interaction.h"

namespace {

// %1 takes the data source number, so SeleccionaPlantillaActa reads the rows WHERE CODFUENTE = 47.
const char *const kPlantillas =
    "SELECT CODLISTADO, NOMBRECORTO, DESCRIP FROM LIST_INFORME WHERE CODFUENTE = %1 ORDER BY DESCRIP";

void Selecciona(int fuente, QString &Campo, bool &lAcepta)
{
    TfrmBuscaConvocatoria d(fuente);
    ui::runModal(d);
    // lAcepta is set before the field is read, so a failed read still leaves it true while Campo
    // keeps the field name it came in with.
    lAcepta = d.btnAceptar;
    if (!lAcepta)
        return;
    try {
        Campo = d.qrybuscar.fieldByName(Campo).asString().trimmed();
    } catch (const std::exception &) {
        MuestraMensaje(QStringLiteral("Ha ocurrido el siguiente error ") + ui::currentExceptionText(), mtError, mbOK);
    }
}

}  // namespace

TfrmBuscaConvocatoria::TfrmBuscaConvocatoria(int fuente, QWidget *owner) : TTfrmBuscar(owner)
{
    setObjectName(QStringLiteral("frmBuscaConvocatoria"));
    setWindowTitle(QStringLiteral("Selecciona una plantilla"));
    qrybuscar.setDatabase(&dm->dbInformes);
    qrybuscar.setSql(QString::fromLatin1(kPlantillas).arg(fuente));
    cxGrid1DBTableView1->datasetModel()->addColumn(QStringLiteral("DESCRIP"), QStringLiteral("Nombre de la plantilla"));
}

void SeleccionaPlantillaConvocatoria(QString &Campo, bool &lAcepta)
{
    Selecciona(46, Campo, lAcepta);
}

void SeleccionaPlantillaActa(QString &Campo, bool &lAcepta)
{
    Selecciona(47, Campo, lAcepta);
}
