#include "members/ControlesListado.h"

#include <QAction>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QStyle>

#include "core/Tdm.h"
#include "core/frmBuscaComunidad.h"
#include "core/frmBuscaContri.h"
#include "core/frmImprimir.h"
#include "core/frmMensajes.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/report/QueryDataset.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Formats.h"
#include "platform/ui/Window.h"

QLineEdit *EditConBusqueda(QWidget *padre, const char *nombre, int ancho, const char *boton,
                           std::function<void()> busca)
{
    auto *ed = new QLineEdit(padre);
    ed->setObjectName(QLatin1String(nombre));
    ed->setMaxLength(ancho);
    ed->setMinimumWidth(360);
    QAction *b = ed->addAction(padre->style()->standardIcon(QStyle::SP_FileDialogContentsView),
                               QLineEdit::TrailingPosition);
    b->setObjectName(QLatin1String(boton));
    b->setToolTip(QStringLiteral("Buscar"));
    ui::onClick(b, std::move(busca));
    return ed;
}

void EnMayusculas(QLineEdit *ed)
{
    QObject::connect(ed, &QLineEdit::textEdited, ed, [ed](const QString &t) {
        const int pos = ed->cursorPosition();
        ed->setText(t.toUpper());
        ed->setCursorPosition(pos);
    });
}

QLineEdit *EditFecha(QWidget *padre, const char *nombre)
{
    auto *ed = new ui::DateEdit(padre);
    ed->setObjectName(QLatin1String(nombre));
    ed->setMaximumWidth(120);
    return ed;
}

QDate FechaDe(const QLineEdit *ed)
{
    auto *e = const_cast<QLineEdit *>(ed);
    if (auto *d = qobject_cast<ui::DateEdit *>(e)) {
        if (!d->check())
            throw db::Abort();
        return d->date();
    }
    bool ok = false;
    const QDate d = ui::parseDate(ed->text(), &ok);
    if (!ok && !ed->text().trimmed().isEmpty()) {
        MuestraMensaje(ui::invalidDateText(ed->text().trimmed(), ui::captionOf(ed)), mtError, mbOK);
        e->setFocus();
        throw db::Abort();
    }
    return ok ? d : QDate();
}

void BuscaNombreComunidad(QLineEdit *ed)
{
    QString campo = QStringLiteral("NOMBRE");
    bool acepta = false;
    BuscaComunidad(campo, acepta);
    if (acepta)
        ed->setText(campo);
}

void BuscaNombreSocio(QLineEdit *ed, int codComunidad)
{
    // The search gives the member's key; the edit takes the member's name.
    QString campo = QStringLiteral("APEYNOM");
    bool acepta = false;
    TfrmBuscaContri::DameCampo(campo, codComunidad, acepta);
    if (!acepta)
        return;
    db::Query q(&dm->datos, &dm->transacion);
    q.setSql(QStringLiteral("SELECT APEYNOM FROM CLIENTES WHERE CODIGO = :CODIGO"));
    q.paramByName(QStringLiteral("CODIGO")).setValue(campo.toInt());
    q.open();
    if (!q.isEmpty())
        ed->setText(q.field(0).asString());
}

void ImprimeListado(db::Query &q, const CondicionSql &sentencia, const QString &informe, const QString &datos,
                    const QString &empresa)
{
    q.close();
    q.setSql(sentencia.texto);
    sentencia.PonParametros(q);
    q.open();
    if (q.isEmpty()) {
        MuestraMensaje(QStringLiteral("No existen registros para esta consulta."), mtConfirmation, mbOK);
        return;
    }
    db::Query tbEmpresa(&dm->datos, &dm->transacion);
    tbEmpresa.setSql(QStringLiteral("SELECT * FROM EMPRESA"));
    tbEmpresa.open();
    report::QueryDataset fsDatos(&q), fsEmpresa(&tbEmpresa);
    TfrmImprimir imp;
    imp.Report->setDataset(datos, &fsDatos);
    imp.Report->setDataset(empresa, &fsEmpresa);
    imp.CargaInforme(informe);
    imp.Report->showPreview();
}
