/*
 * Specialises the generic search dialog for associations and wraps it in two calls that return the
 * chosen one. BuscaComunidad runs the dialog modally and reads the requested field of the current
 * row. PideAsociacion asks for CODIGO and turns it into a number.
 */
#include "core/frmBuscaComunidad.h"

#include "core/Ajustes.h"
#include "core/RutinasBusqueda.h"
#include "core/frmMensajes.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Interaction.h"

namespace {
const char *const kComunidades = "SELECT CODIGO,NOMBRE,INDENTIFICACION_WEB FROM COMUNIDAD ORDER BY NOMBRE";
}

TfrmBuscaComu::TfrmBuscaComu(QWidget *owner) : TTfrmBuscar(owner)
{
    setObjectName(QStringLiteral("frmBuscaComu"));
    setWindowTitle(QStringLiteral("Localizador de Asociaciones"));
    qrybuscar.setSql(QString::fromLatin1(kComunidades));
    ui::DatasetModel *m = cxGrid1DBTableView1->datasetModel();
    m->addColumn(QStringLiteral("CODIGO"), QStringLiteral("Codigo"));
    m->addColumn(QStringLiteral("NOMBRE"), QStringLiteral("Nombre"));
}

void TfrmBuscaComu::FormShow()
{
    // Campos is filled before the base FormShow, which builds the field combo from it.
    Campos[0] = {QStringLiteral("NOMBRE"), QStringLiteral("Nombre de la Asociación")};
    Campos[1] = {QStringLiteral("CODIGO"), QStringLiteral("Código")};
    TTfrmBuscar::FormShow();
    // The search opens on the last chosen code; each accepted search below updates
    // UltimaComunidad.
    if (!UltimaComunidad.trimmed().isEmpty())
        qrybuscar.locate(QStringLiteral("CODIGO"), UltimaComunidad.trimmed(), {.caseInsensitive = true});
}

void BuscaComunidad(QString &Campo, bool &lAcepta)
{
    lAcepta = false;
    try {
        TfrmBuscaComu d;
        ui::runModal(d);
        if (d.btnAceptar) {
            // The value is read before UltimaComunidad and Campo change, because Campo still names
            // the field here.
            const QString valor = d.qrybuscar.fieldByName(Campo).asString();
            UltimaComunidad = d.qrybuscar.fieldByName(QStringLiteral("CODIGO")).asString();
            Campo = valor;
            lAcepta = true;
        }
    } catch (const std::exception &) {
        MuestraMensaje(QStringLiteral("Ha ocurrido el siguiente error: ") + ui::currentExceptionText(), mtInformation,
                       mbOK);
    }
}

std::optional<int> PideAsociacion()
{
    QString campo = QStringLiteral("CODIGO");
    bool acepta = false;
    BuscaComunidad(campo, acepta);
    if (!acepta)
        return std::nullopt;
    // A code that is not a whole number becomes 0, as QString::toInt gives on failure.
    return campo.trimmed().toInt();
}
