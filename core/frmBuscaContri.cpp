/*
 * Specialises the generic search dialog for members and offers two static entry points, one over
 * current members and one over former members. Busca builds the dialog, and replaces its query
 * when the search is limited to one association or uses another table. It then runs the dialog
 * modally and returns the chosen row's CODIGOSOCIO or CODIGO.
 */
#include "core/frmBuscaContri.h"

#include "core/frmMensajes.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Interaction.h"

namespace {
const char *const kSocios = "SELECT CODIGOSOCIO,NIF,APEYNOM,CODIGO,NOMBRE_COMERCIAL,POB FROM CLIENTES ORDER BY APEYNOM";
// Followed by the association's code and kOrden.
const char *const kSociosDe = " SELECT CODIGOSOCIO,NIF,APEYNOM,CODIGO,NOMBRE_COMERCIAL,POB FROM %1  WHERE CODCOMUNIDAD = ";
const char *const kOrden = " ORDER BY APEYNOM ";
}  // namespace

TfrmBuscaContri::TfrmBuscaContri(QWidget *owner) : TTfrmBuscar(owner)
{
    setObjectName(QStringLiteral("frmBuscaContri"));
    setWindowTitle(QStringLiteral("Localiza un socio"));
    qrybuscar.setSql(QString::fromLatin1(kSocios));
    ui::DatasetModel *m = cxGrid1DBTableView1->datasetModel();
    m->addColumn(QStringLiteral("CODIGOSOCIO"), QStringLiteral("Codigo"));
    m->addColumn(QStringLiteral("APEYNOM"), QStringLiteral("Apellidos y nombre"));
    m->addColumn(QStringLiteral("NIF"), QStringLiteral("Nif"));
    m->addColumn(QStringLiteral("NOMBRE_COMERCIAL"), QStringLiteral("Nombre Comercial"));
    m->addColumn(QStringLiteral("POB"), QStringLiteral("Municipio"));
}

void TfrmBuscaContri::FormShow()
{
    Campos[0] = {QStringLiteral("APEYNOM"), QStringLiteral("Apellidos y Nombre")};
    Campos[1] = {QStringLiteral("NIF"), QStringLiteral("Nif")};
    Campos[2] = {QStringLiteral("CODIGOSOCIO"), QStringLiteral("Número de Socio")};
    Campos[3] = {QStringLiteral("NOMBRE_COMERCIAL"), QStringLiteral("Nombre comercial")};
    Campos[4] = {QStringLiteral("POB"), QStringLiteral("Municipio")};
    TTfrmBuscar::FormShow();
}

void TfrmBuscaContri::Busca(const char *tabla, QString &Campo, int CodComunidad, bool &lAcepta)
{
    lAcepta = false;
    try {
        TfrmBuscaContri d;
        // The query is set before runModal because the base FormShow, run on showing, splits the
        // ORDER BY off this text. Example: DameCampoH with 5 gives "... FROM CLIENTES_H WHERE
        // CODCOMUNIDAD = 5 ORDER BY APEYNOM". With 0 the filter still applies, to code 0, because
        // the table is not CLIENTES.
        if (CodComunidad > 0 || QLatin1String(tabla) != QLatin1String("CLIENTES"))
            d.qrybuscar.setSql(QString::fromLatin1(kSociosDe).arg(QLatin1String(tabla)) +
                               QString::number(CodComunidad) + QLatin1String(kOrden));
        ui::runModal(d);
        if (d.btnAceptar) {
            // Any field other than CODIGOSOCIO, including NIF or NOMBRE, becomes CODIGO, so only
            // those two are ever returned.
            if (Campo != QLatin1String("CODIGOSOCIO"))
                Campo = QStringLiteral("CODIGO");
            Campo = d.qrybuscar.fieldByName(Campo).asString();
            lAcepta = true;
        }
    } catch (const std::exception &) {
        MuestraMensaje(QStringLiteral("Ha ocurrido el siguiente error: ") + ui::currentExceptionText(), mtInformation,
                       mbOK);
    }
}

void TfrmBuscaContri::DameCampo(QString &Campo, int CodComunidad, bool &lAcepta)
{
    Busca("CLIENTES", Campo, CodComunidad, lAcepta);
}

void TfrmBuscaContri::DameCampoH(QString &Campo, int CodComunidad, bool &lAcepta)
{
    Busca("CLIENTES_H", Campo, CodComunidad, lAcepta);
}
