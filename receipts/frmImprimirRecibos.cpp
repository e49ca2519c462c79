/*
 * Prints the receipts of one remittance in a chosen order and format. RecibosAImprimir reads the
 * remittance's VOLUNTA rows in the chosen order. It keeps the code and reference of each row that
 * passes the reference and domiciled filters. bImprimirClick prepares a printable row for each of
 * them through PreparaImpRecibo inside one savepoint, advancing the progress bar as it goes. It
 * then previews the prepared rows with the model of the chosen format.
 */
#include "receipts/frmImprimirRecibos.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/ListasClaves.h"
#include "core/Tdm.h"
#include "core/frmImprimir.h"
#include "core/frmMensajes.h"
#include "platform/db/Savepoint.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/Window.h"
#include "receipts/FormatosRecibo.h"

namespace {

// %1 is filled only from the columns in kOrdenes, never from typed text.
const char *const kRecibos = "SELECT * FROM VOLUNTA WHERE CODREMESAS = :CODREMESA ORDER BY %1";
// "Ordenar por:" entries and the order each one prints in (the first is the default).
struct Orden {
    const char *titulo, *columnas;
};
// Each order ends in CODRECAUDACION, so rows with equal names or references still come in a fixed
// order.
const Orden kOrdenes[] = {
    {"Apellidos y Nombre", "APEYNOM, CODRECAUDACION"},
    {"Referencia Recibo", "REFRECIBO, CODRECAUDACION"},
    {"Comunidad,Apellidos y Nombre", "DESCOMUNIDAD, APEYNOM, CODRECAUDACION"},
    {"Comunidad,Referencia", "DESCOMUNIDAD, REFRECIBO, CODRECAUDACION"},
};
// The prepared receipts of a run, in the order they were prepared (their keys ascend).
const char *const kPreparados =
    "SELECT I.* FROM IMP_RECIBO I JOIN SELECCION_CLAVES S ON S.CLAVE = I.CODIGO ORDER BY I.CODIGO";
const char *const kSinRegistros = "No existen registros para esta consulta.";

}  // namespace

TfrmImprimirRecibos::TfrmImprimirRecibos(int codRemesa, QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      CodRemesa(codRemesa),
      qryRecibos(&dm->datos, &dm->transacion)
{
    setObjectName(QStringLiteral("frmImprimirRecibos"));
    setWindowTitle(QStringLiteral("Impresión masiva de Recibos"));

    auto *v = new QVBoxLayout(this);
    auto *grupo = new QGroupBox(this);
    auto *f = new QFormLayout(grupo);
    cbOrden = new QComboBox(grupo);
    cbOrden->setObjectName(QStringLiteral("cbOrden"));
    for (const Orden &o : kOrdenes)
        cbOrden->addItem(QString::fromUtf8(o.titulo));
    f->addRow(QStringLiteral("Ordenar por:"), cbOrden);
    edReferencia = new QLineEdit(grupo);
    edReferencia->setObjectName(QStringLiteral("edReferencia"));
    edReferencia->setMaxLength(10);
    f->addRow(QStringLiteral("Desde la Referencia"), edReferencia);
    chkSolo = new QCheckBox(QStringLiteral("Solo esta Referencia"), grupo);
    chkSolo->setObjectName(QStringLiteral("chkSolo"));
    f->addRow(QString(), chkSolo);
    cbFormato = new QComboBox(grupo);
    cbFormato->setObjectName(QStringLiteral("cbFormato"));
    cbFormato->addItems(FormatosRecibo());
    f->addRow(QStringLiteral("Formato Recibos"), cbFormato);
    chkDomiciliados = new QCheckBox(QStringLiteral("Imprimir tambien los domiciliados"), grupo);
    chkDomiciliados->setObjectName(QStringLiteral("chkDomiciliados"));
    f->addRow(QString(), chkDomiciliados);
    v->addWidget(grupo);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setValue(0);
    v->addWidget(ProgressBar1);
    const auto botones = ui::addButtonRow(v, this, {{"bImprimir", QStringLiteral("&Imprimir")}, {"bCerrar", QStringLiteral("&Cerrar")}});
    bImprimir = botones[0];
    bCerrar = botones[1];
    ui::onClick(bImprimir, [this] { bImprimirClick(); });
    ui::onClick(bCerrar, [this] { reject(); });
    // The lists are chosen from, never typed into.
    cbOrden->installEventFilter(this);
    cbFormato->installEventFilter(this);
    setMinimumWidth(460);
    chkSolo->setFocus();
}

bool TfrmImprimirRecibos::eventFilter(QObject *objeto, QEvent *evento)
{
    // Printable key presses on the two combos are swallowed, so typing cannot change the selection
    // by letter. Arrows, Enter and other keys with no printable text pass through.
    if (evento->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(evento);
        if (!k->text().isEmpty() && k->text().at(0).isPrint())
            return true;
    }
    return QDialog::eventFilter(objeto, evento);
}

QList<QPair<int, QString>> TfrmImprimirRecibos::RecibosAImprimir()
{
    qryRecibos.close();
    // qMax turns an index of -1 (nothing selected) into the first order.
    qryRecibos.setSql(QString::fromLatin1(kRecibos).arg(QString::fromLatin1(kOrdenes[qMax(0, cbOrden->currentIndex())].columnas)));
    qryRecibos.paramByName(QStringLiteral("CODREMESA")).setValue(CodRemesa);
    qryRecibos.open();
    const QString desde = edReferencia->text().trimmed();
    // With no reference, every row is in range from the start. Once a row's trimmed REFRECIBO
    // equals the reference, dentro stays true for all later rows, and with "Solo esta Referencia"
    // only equal rows pass. Example: references A, B, C, B with reference B give B, C, B, or B and
    // B with the box ticked.
    bool dentro = desde.isEmpty();
    bool hallada = dentro;
    QList<QPair<int, QString>> recibos;
    for (qryRecibos.first(); !qryRecibos.eof(); qryRecibos.next()) {
        const QString ref = qryRecibos.fieldByName(QStringLiteral("REFRECIBO")).asString().trimmed();
        const bool esta = !desde.isEmpty() && ref == desde;
        hallada = hallada || esta;
        dentro = dentro || esta;
        if (!dentro || (chkSolo->isChecked() && !desde.isEmpty() && !esta))
            continue;
        const bool domiciliado = !qryRecibos.fieldByName(QStringLiteral("BANCO")).asString().trimmed().isEmpty();
        // Rows with a non-blank BANCO are left out unless the domiciled box is ticked.
        if (domiciliado && !chkDomiciliados->isChecked())
            continue;
        recibos.append({qryRecibos.fieldByName(QStringLiteral("CODRECAUDACION")).asInteger(), ref});
    }
    // A reference that matches no row yields no receipts at all.
    if (!hallada)
        recibos.clear();
    return recibos;
}

void TfrmImprimirRecibos::bImprimirClick()
{
    const QList<QPair<int, QString>> recibos = RecibosAImprimir();
    if (recibos.isEmpty()) {
        MuestraMensaje(QString::fromUtf8(kSinRegistros), mtConfirmation, mbOK);
        return;
    }
    // The report model is resolved from the format name before any row is prepared.
    const QString modelo = ModeloFormatoRecibo(cbFormato->currentText());
    // The printable rows of the run are one step: a receipt that cannot be prepared
    // leaves none of them behind.
    db::Savepoint paso(dm->datos, dm->transacion);
    QList<int> claves;
    // The bar's range is the number of receipts to prepare.
    ProgressBar1->setRange(0, int(recibos.size()));
    ProgressBar1->setValue(0);
    for (const auto &[codigo, referencia] : recibos) {
        try {
            // PreparaImpRecibo returns the key of the printable row it wrote; keys are collected
            // in run order.
            claves << PreparaImpRecibo(codigo);
        } catch (const std::exception &e) {
            // Rolls back every row prepared so far in this run and resets the bar. The message
            // names the failing receipt by its reference.
            paso.rollback();
            ProgressBar1->setValue(0);
            MuestraMensaje(QStringLiteral("No se puede imprimir el recibo %1: %2").arg(referencia, QString::fromUtf8(e.what())),
                           mtError, mbOK);
            return;
        }
        ProgressBar1->setValue(ProgressBar1->value() + 1);
        // Lets the bar repaint while ignoring clicks and typing, so the dialog cannot be used
        // until the run ends.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    paso.release();
    // seleccion is built from the collected keys and lives until the function returns, covering
    // the preview, which reads the IMP_RECIBO rows joined to SELECCION_CLAVES.
    SeleccionClaves seleccion(dm->datos, dm->transacion, claves);
    TfrmImprimir imp;
    imp.qryRecibo->setSql(QString::fromLatin1(kPreparados));
    imp.qryRecibo->open();
    imp.tbEmpresa->open();
    imp.CargaInforme(modelo);
    imp.Report->showPreview();
    ProgressBar1->setValue(0);
}

void TfrmImprimirRecibos::Matricial()
{
    // Prints the row on which the receipts query currently stands, using the "ReciboMatricial"
    // model.
    ImprimeRecibo(qryRecibos.fieldByName(QStringLiteral("CODRECAUDACION")).asInteger(), QStringLiteral("ReciboMatricial"));
}

void ImprimirRecibosRemesa(int codRemesa)
{
    TfrmImprimirRecibos w(codRemesa);
    ui::runModal(w);
}
