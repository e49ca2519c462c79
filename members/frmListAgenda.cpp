/*
 * Asks for a date range and prints the current user's agenda within it. LlenaAgendaImpresa fills
 * an in-memory table with the rows. That table goes to the report aso_agendax together with the
 * company row and a one-row notice table, and the result is shown in a preview. Either date may be
 * left empty, in which case a fixed bound stands in for it.
 */
#include "members/frmListAgenda.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QVBoxLayout>

#include "core/Ajustes.h"
#include "core/Tdm.h"
#include "core/frmImprimir.h"
#include "core/frmMensajes.h"
#include "members/AjustesAgenda.h"
#include "members/ControlesListado.h"
#include "platform/db/Query.h"
#include "platform/report/QueryDataset.h"
#include "platform/report/ReportDataset.h"
#include "platform/ui/Interaction.h"

const char *const kFechaInicioMayor = "La fecha incio debe ser menor o igual que la fecha hasta";

TfrmListAgenda::TfrmListAgenda(QWidget *owner) : ui::Window(owner, Qt::Dialog)
{
    setObjectName(QStringLiteral("frmListAgenda"));
    setWindowTitle(QStringLiteral("Impresión de la Agenda"));
    auto *raiz = new QVBoxLayout(this);
    auto *grupo = new QGroupBox(QStringLiteral("Restringir por "), this);
    auto *f = new QFormLayout(grupo);
    edFechaInicio = EditFecha(grupo, "edFechaInicio");
    edFechaFin = EditFecha(grupo, "edFechaFin");
    f->addRow(QStringLiteral("Desde la fecha"), edFechaInicio);
    f->addRow(QStringLiteral("Hasta la fecha"), edFechaFin);
    raiz->addWidget(grupo);
    const auto botones = ui::addButtonRow(raiz, this, {{"bImprimir", QStringLiteral("&Imprimir")},
                                                       {"bCerrar", QStringLiteral("&Cerrar")}});
    bImprimir = botones[0];
    bCerrar = botones[1];
    ui::onClick(bImprimir, [this] { bImprimirClick(); });
    ui::onClick(bCerrar, [this] { close(); });
    resize(380, 160);
}

void TfrmListAgenda::showEvent(QShowEvent *e)
{
    ui::Window::showEvent(e);
    edFechaInicio->setFocus();
    edFechaInicio->selectAll();
}

void TfrmListAgenda::bImprimirClick()
{
    const QDate desde = FechaDe(edFechaInicio), hasta = FechaDe(edFechaFin);
    // Only two valid dates are compared; an empty or unreadable date leaves that end open and
    // skips this check.
    if (desde.isValid() && hasta.isValid() && hasta < desde) {
        MuestraMensaje(QString::fromUtf8(kFechaInicioMayor), mtError, mbOK);
        return;
    }
    const QDate hoy = QDate::currentDate();
    // Without an end date a series that never ends is listed to the end of next year, not for
    // fifty years; the listing says so.
    const QDate finSinFin = hasta.isValid() ? QDate() : QDate(hoy.year() + 1, 12, 31);
    // LlenaAgendaImpresa sets this through the pointer. When it is true, the notice row carries
    // TextoSeriesSinFin's text for finSinFin.
    bool cortada = false;
    report::TableDataset fsDatos;
    // Open ends become fixed dates: no start gives 1 January 1900, and no end gives today plus
    // 18250 days. For example, on 10 March 2025 with no end date, a series with no end is cut at
    // finSinFin, 31 December 2026.
    const int filas = LlenaAgendaImpresa(fsDatos, UsuarioActual, desde.isValid() ? desde : QDate(1900, 1, 1),
                                         hasta.isValid() ? hasta : hoy.addDays(18250), finSinFin, &cortada);
    // When nothing falls in the range, only a message is shown and no report is built.
    if (filas == 0) {
        MuestraMensaje(QStringLiteral("No existen registros para esta consulta."), mtConfirmation, mbOK);
        return;
    }
    db::Query tbEmpresa(&dm->datos, &dm->transacion);
    tbEmpresa.setSql(QStringLiteral("SELECT * FROM EMPRESA"));
    tbEmpresa.open();
    report::QueryDataset fsEmpresa(&tbEmpresa);
    report::TableDataset fsAviso;
    fsAviso.setFields({QStringLiteral("TEXTO")});
    // The notice table always has exactly one row, whose text is empty when no series was cut.
    fsAviso.addRow({cortada ? TextoSeriesSinFin(finSinFin) : QString()});
    TfrmImprimir imp;
    imp.Report->setDataset(QStringLiteral("fsDatos"), &fsDatos);
    imp.Report->setDataset(QStringLiteral("fsEmpresa"), &fsEmpresa);
    imp.Report->setDataset(QStringLiteral("fsAviso"), &fsAviso);
    imp.CargaInforme(QStringLiteral("aso_agendax"));
    imp.Report->showPreview();
}

void MostrarImprimirAgenda(QWidget *opener)
{
    // The dialog is modal and lives on the stack, so each call starts with empty date fields.
    TfrmListAgenda w(opener);
    ui::runModal(w);
}
