#include "members/FichaContacto.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>

#include "core/Tdm.h"
#include "core/frmImprimir.h"
#include "core/frmMensajes.h"
#include "core/frmMunicipio.h"
#include "correspondence/Correo.h"
#include "platform/db/Query.h"
#include "platform/report/QueryDataset.h"

void EligeMunicipio(db::Query &q, QWidget *siguiente)
{
    QString provincia, municipio, pais;
    SeleccionaMunicipio(provincia, municipio, pais);
    if (provincia.isEmpty())
        return;
    q.edit();
    q.fieldByName(QStringLiteral("PROVINCIA")).setValue(provincia);
    q.fieldByName(QStringLiteral("POBLACION")).setValue(municipio);
    if (siguiente)
        siguiente->setFocus();
}

void EscribeCorreoFicha(const QString &email)
{
    if (email.trimmed().isEmpty()) {
        MuestraMensaje(QStringLiteral("No ha indicado la cuenta de correo"), mtInformation, mbOK);
        return;
    }
    EscribeCorreoA(email.trimmed());
}

void SoloDigitos(QLineEdit *ed, int ancho)
{
    ed->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(ancho)), ed));
}

void ImprimeFicha(db::Query &q, const QString &informe)
{
    if (!q.isOpen() || q.isEmpty()) {
        MuestraMensaje(QStringLiteral("No existen registros para esta consulta."), mtConfirmation, mbOK);
        return;
    }
    const db::Query::Bookmark fila = q.bookmark();
    struct Vuelve {
        db::Query &q;
        db::Query::Bookmark fila;
        ~Vuelve()
        {
            try {
                if (q.isOpen() && q.bookmarkValid(fila))
                    q.gotoBookmark(fila);
            } catch (...) {
            }
        }
    } vuelve{q, fila};
    db::Query tbEmpresa(&dm->datos, &dm->transacion);
    tbEmpresa.setSql(QStringLiteral("SELECT * FROM EMPRESA"));
    tbEmpresa.open();
    report::QueryDataset fsDatos(&q), fsEmpresa(&tbEmpresa);
    TfrmImprimir imp;
    imp.Report->setDataset(QStringLiteral("fsDatos"), &fsDatos);
    imp.Report->setDataset(QStringLiteral("fsEmpresa"), &fsEmpresa);
    imp.CargaInforme(informe);
    imp.Report->showPreview();
}
