/*
 * Shared parts of the listing dialogs: name edits with a search action, date edits, "from/to" form
 * rows, the Print/Close button row, and the printing path. That path runs the statement, reads the
 * company table and previews the report with both datasets. TfrmListado is the base dialog: it
 * owns the data query, sets the focus on show, and reads the filter back from its edits.
 */
#include "members/ControlesListado.h"

#include <QAction>
#include <QBoxLayout>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <stdexcept>
#include <tuple>

#include "core/Tdm.h"
#include "core/frmBuscaComunidad.h"
#include "core/frmBuscaContri.h"
#include "core/frmImprimir.h"
#include "core/frmMensajes.h"
#include "members/ListadoSocios.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/report/QueryDataset.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Formats.h"
#include "platform/ui/Window.h"

// The trailing action runs `busca` when clicked. `ancho` limits how many characters can be typed,
// while the width stays at least 360 pixels.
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

QLineEdit *EditFecha(QWidget *padre, const char *nombre)
{
    auto *ed = new ui::DateEdit(padre);
    ed->setObjectName(QLatin1String(nombre));
    ed->setMaximumWidth(120);
    return ed;
}

QDate FechaDe(const QLineEdit *ed)
{
    // Only the platform's date edit reads a date (EditFecha makes one).
    auto *d = qobject_cast<ui::DateEdit *>(const_cast<QLineEdit *>(ed));
    if (!d)
        throw std::logic_error("FechaDe needs the edit EditFecha makes");
    // A date that fails the edit's check aborts the calling action with db::Abort instead of
    // returning a date.
    if (!d->check())
        throw db::Abort();
    return d->date();
}

void BuscaNombreComunidad(QLineEdit *ed)
{
    QString campo = QStringLiteral("NOMBRE");
    bool acepta = false;
    // `campo` goes in naming the column and comes back with the chosen value, but only when
    // `acepta` is set; otherwise the edit is left unchanged.
    BuscaComunidad(campo, acepta);
    if (acepta)
        ui::setTextWhole(ed, campo);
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
    // A key that does not convert to a number reads as 0. When no member row is found, the edit
    // keeps its text.
    q.paramByName(QStringLiteral("CODIGO")).setValue(campo.toInt());
    q.open();
    if (!q.isEmpty())
        ui::setTextWhole(ed, q.field(0).asString());
}

void ImprimeListado(db::Query &q, const CondicionSql &sentencia, const QString &informe, const QString &datos,
                    const QString &empresa)
{
    // The query is closed first so that the same query can be reused for each print. An empty
    // result shows a message and opens no report.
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
    // The report finds the data rows under the name `datos` and the company row under the name
    // `empresa`.
    imp.Report->setDataset(datos, &fsDatos);
    imp.Report->setDataset(empresa, &fsEmpresa);
    imp.CargaInforme(informe);
    imp.Report->showPreview();
}

void FilasComunidadListado(QFormLayout *f, QWidget *padre, const char *desde, const char *hasta, QLineEdit *&edDesde,
                           QLineEdit *&edHasta, int ancho)
{
    // The lambdas capture the caller's pointer variables by reference, so those variables must
    // outlive the edits. They are normally the dialog's members.
    edDesde = EditConBusqueda(padre, "edDesdeComunidad", kAnchoNombreComunidad, "bDesdeComunidad",
                              [&edDesde] { BuscaNombreComunidad(edDesde); });
    edHasta = EditConBusqueda(padre, "edHastaComunidad", kAnchoNombreComunidad, "bHastaComunidad",
                              [&edHasta] { BuscaNombreComunidad(edHasta); });
    // A positive `ancho` replaces the 360-pixel minimum width that EditConBusqueda sets.
    if (ancho > 0)
        for (QLineEdit *ed : {edDesde, edHasta})
            ed->setMinimumWidth(ancho);
    f->addRow(QString::fromUtf8(desde), edDesde);
    f->addRow(QString::fromUtf8(hasta), edHasta);
}

void FilasFechasListado(QFormLayout *f, QWidget *padre, const char *desde, const char *hasta, QLineEdit *&edDesde,
                        QLineEdit *&edHasta)
{
    edDesde = EditFecha(padre, "edDesdeFecha");
    edHasta = EditFecha(padre, "edHastaFecha");
    f->addRow(QString::fromUtf8(desde), edDesde);
    f->addRow(QString::fromUtf8(hasta), edHasta);
}

std::pair<QPushButton *, QPushButton *> FilaBotonesListado(QBoxLayout *raiz, QWidget *dialogo, std::function<void()> imprime)
{
    const auto botones =
        ui::addButtonRow(raiz, dialogo, {{"bImprimir", QStringLiteral("&Imprimir")}, {"bCerrar", QStringLiteral("&Cerrar")}});
    // Print runs `imprime`, and Close only closes the dialog. The pair returns the buttons in that
    // order.
    ui::onClick(botones[0], std::move(imprime));
    ui::onClick(botones[1], [dialogo] { dialogo->close(); });
    return {botones[0], botones[1]};
}

void ImprimeListadoFiltrado(db::Query &q, bool compruebaFechas, const QDate &desde, const QDate &hasta,
                            const CondicionSql &sentencia, const QString &informe, const QString &datos,
                            const QString &empresa)
{
    // When `compruebaFechas` is false, the date range is not checked. A range that
    // CompruebaFechasListado rejects prints nothing.
    if (compruebaFechas && !CompruebaFechasListado(desde, hasta))
        return;
    ImprimeListado(q, sentencia, informe, datos, empresa);
}

TfrmListado::TfrmListado(const char *nombre, const char *titulo, QWidget *owner)
    : ui::Window(owner, Qt::Dialog), qryDatos(&dm->datos, &dm->transacion)
{
    setObjectName(QLatin1String(nombre));
    setWindowTitle(QString::fromUtf8(titulo));
}

void TfrmListado::showEvent(QShowEvent *e)
{
    ui::Window::showEvent(e);
    // edDesdeComunidad must have been filled in, normally by FilasComunidadListado, before the
    // dialog is first shown.
    edDesdeComunidad->setFocus();
}

void TfrmListado::FilaBotones(QBoxLayout *raiz)
{
    std::tie(bImprimir, bCerrar) = FilaBotonesListado(raiz, this, [this] { bImprimirClick(); });
}

void TfrmListado::LeeFiltro(QString &desdeComunidad, QString &hastaComunidad, QDate &desde, QDate &hasta) const
{
    desdeComunidad = edDesdeComunidad->text();
    hastaComunidad = edHastaComunidad->text();
    // Dialogs without date rows leave edDesdeFecha null, so `desde` and `hasta` keep what the
    // caller passed. When dates are read, FechaDe can throw db::Abort on an invalid entry.
    if (!edDesdeFecha)
        return;
    desde = FechaDe(edDesdeFecha);
    hasta = FechaDe(edHastaFecha);
}
