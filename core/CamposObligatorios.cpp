/*
 * PrimerCampoVacio tests the rules in vector order against the query's current record and returns
 * a pointer into the caller's vector. ExigeCampos reports that rule and focuses the first child
 * widget whose dataField property equals its field name.
 */
#include "core/CamposObligatorios.h"

#include <QWidget>

#include "core/frmMensajes.h"
#include "platform/db/Query.h"

const CampoObligatorio *PrimerCampoVacio(db::Query &q, const std::vector<CampoObligatorio> &reglas)
{
    for (const CampoObligatorio &r : reglas)
        if (q.fieldByName(QLatin1String(r.campo)).asString().trimmed().isEmpty())
            return &r;
    return nullptr;
}

bool ExigeCampos(db::Query &q, const std::vector<CampoObligatorio> &reglas, QWidget *ventana)
{
    const CampoObligatorio *vacio = PrimerCampoVacio(q, reglas);
    if (!vacio)
        return true;
    MuestraMensaje(QString::fromUtf8(vacio->mensaje), mtError, mbOK);
    const QString campo = QLatin1String(vacio->campo);
    // ventana is dereferenced only when a field is blank, and then it must not be null; if no
    // widget matches, the message is still shown and false is returned.
    for (QWidget *w : ventana->findChildren<QWidget *>())
        if (w->property("dataField").toString() == campo) {
            w->setFocus();
            break;
        }
    return false;
}
