/*
 * Changes the charge date of a remittance. The dialog shows the current date and checks what is
 * typed. It then asks for confirmation, mentioning how many receipts of the remittance already
 * have an amount paid, and updates REMESAS and VOLUNTA inside one savepoint before committing.
 * ModificaFechaCargo must set cCodremesa and call PonFecha before the dialog runs: PonFecha
 * records the text that Esc restores, and bAceptarClick writes to cCodremesa. The outcome is read
 * back from grabado. ModificaFechaRemesaActual takes both values from the current row of a
 * remittance query and re-reads that query afterwards.
 */
#include "receipts/frmModificaFechas.h"

#include "core/RutinasDatos.h"
#include "platform/db/Query.h"

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/Tdm.h"
#include "core/frmMensajes.h"
#include "platform/db/Query.h"
#include "platform/db/Savepoint.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Interaction.h"

namespace {
// Both updates bind the same two parameter names, so one Ejecuta serves either statement.
const char *const kRemesa = "UPDATE REMESAS SET FECHACARGO = :FECHA WHERE CODREMESAS = :CODREMESAS";
const char *const kRecibos = "UPDATE VOLUNTA SET FECHACARGO = :FECHA WHERE CODREMESAS = :CODREMESAS";
// Any amount paid above zero counts the receipt as collected.
const char *const kCobrados = "SELECT COUNT(*) FROM VOLUNTA WHERE CODREMESAS = :CODREMESAS AND AEUROIMPORTE > 0";

const char *const kFechaInvalida = "Fecha invalida, pulsa escape para deshacer los cambios";
const char *const kGrabacionInvalida = "Fecha de grabación inválida";
const char *const kGrabarDatos = "¿Está seguro de grabar los datos?";
const char *const kFinalizado = "El proceso ha finalizado correctamente";
const char *const kNoRealizado = "El proceso no se ha podido realizar";

void Ejecuta(const char *sql, int remesa, const QDate &fecha)
{
    // Each statement gets a fresh query on the shared transaction. Nothing is committed here, and
    // an error from execSql propagates to bAceptarClick's catch.
    db::Query q(&dm->datos, &dm->transacion);
    q.setSql(QLatin1String(sql));
    q.paramByName(QStringLiteral("FECHA")).setValue(fecha);
    q.paramByName(QStringLiteral("CODREMESAS")).setValue(remesa);
    q.execSql();
}
// The question names the receipts already collected whose charge date changes with the
// remittance's, so the clerk knows what the answer touches.
QString PreguntaGrabar(int remesa)
{
    // Example: 0 collected gives the bare question. 1 gives the singular sentence. 3 gives "...de
    // 3 recibos ya cobrados..." followed by the question.
    db::Query q(&dm->datos, &dm->transacion);
    q.setSql(QLatin1String(kCobrados));
    q.paramByName(QStringLiteral("CODREMESAS")).setValue(remesa);
    q.open();
    const int cobrados = q.field(0).asInteger();
    q.close();
    const QString pregunta = QString::fromUtf8(kGrabarDatos);
    if (cobrados == 0)
        return pregunta;
    return (cobrados == 1 ? QStringLiteral("Se cambiará también la fecha de cargo de 1 recibo ya cobrado de esta remesa. ")
                          : QStringLiteral("Se cambiará también la fecha de cargo de %1 recibos ya cobrados de esta remesa. ")
                                .arg(cobrados)) +
           pregunta;
}

}  // namespace

TfrmModificaFechas::TfrmModificaFechas(QWidget *owner) : ui::Window(owner)
{
    setObjectName(QStringLiteral("frmModificaFechas"));
    setWindowTitle(QStringLiteral("Modifica la Fecha"));
    edFechaCargo = new ui::DateEdit(this);
    edFechaCargo->setObjectName(QStringLiteral("edFechaCargo"));
    edFechaCargo->setMaximumWidth(120);
    // The filter lets the dialog see Esc and focus loss on the date field before the field handles
    // them.
    edFechaCargo->installEventFilter(this);
    bAceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    bAceptar->setObjectName(QStringLiteral("bAceptar"));
    bCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    bCancelar->setObjectName(QStringLiteral("bCancelar"));
    auto *f = new QFormLayout;
    f->addRow(QStringLiteral("Fecha Cargo"), edFechaCargo);
    auto *b = new QHBoxLayout;
    b->addStretch();
    b->addWidget(bAceptar);
    b->addWidget(bCancelar);
    auto *v = new QVBoxLayout(this);
    v->addLayout(f);
    v->addLayout(b);
    ui::onClick(bAceptar, [this] { bAceptarClick(); });
    ui::onClick(bCancelar, [this] { reject(); });
}

void TfrmModificaFechas::PonFecha(const QDate &fecha)
{
    edFechaCargo->setDate(fecha);
    // original_ is the edit's own text after setDate, so Esc compares and restores text in the
    // field's display format.
    original_ = edFechaCargo->text();
}

void TfrmModificaFechas::showEvent(QShowEvent *e)
{
    ui::Window::showEvent(e);
    edFechaCargo->setFocus();
    // Selecting everything lets the first keystroke replace the date instead of editing it.
    edFechaCargo->selectAll();
}

bool TfrmModificaFechas::eventFilter(QObject *o, QEvent *e)
{
    if (o == edFechaCargo && e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->key() == Qt::Key_Escape
        && edFechaCargo->text() != original_) {
        edFechaCargo->setText(original_);  // Esc undoes what was typed
        // Clearing rechazado_ means the same bad text is reported again if it is typed after an
        // undo. Esc with the text unchanged is not consumed here.
        rechazado_.clear();
        return true;
    }
    // Leaving the field with a text that is no date: said once for that text, and the
    // focus goes back to it.
    if (o == edFechaCargo && e->type() == QEvent::FocusOut) {
        const QString t = edFechaCargo->text().trimmed();
        // Empty text passes here and is refused later by bAceptarClick. isVisible keeps the
        // message from appearing when focus is lost because the dialog is closing. FocusOut is
        // never consumed, so the base filter still sees it.
        if (!t.isEmpty() && !edFechaCargo->date().isValid() && t != rechazado_ && isVisible()) {
            rechazado_ = t;
            MuestraMensaje(QString::fromUtf8(kFechaInvalida), mtError, mbOK);
            edFechaCargo->setFocus();
        }
    }
    return ui::Window::eventFilter(o, e);
}

void TfrmModificaFechas::bAceptarClick()
{
    const QDate fecha = edFechaCargo->date();
    // The date is checked again on accept because an empty field, or one whose error was already
    // reported once, can still reach this point.
    if (!fecha.isValid()) {
        MuestraMensaje(QString::fromUtf8(kGrabacionInvalida), mtError, mbOK);
        edFechaCargo->setFocus();
        return;
    }
    // Any answer other than Yes leaves without touching the database.
    if (MuestraMensaje(PreguntaGrabar(cCodremesa), mtConfirmation, mbYesNo) != mrYes)
        return;
    try {
        // release and commitRetaining run only after both updates have succeeded. An exception
        // from either skips them and only shows the failure message.
        db::Savepoint paso(dm->datos, dm->transacion);
        Ejecuta(kRemesa, cCodremesa, fecha);
        Ejecuta(kRecibos, cCodremesa, fecha);
        paso.release();
        dm->transacion.commitRetaining();
    } catch (const std::exception &) {
        MuestraMensaje(QString::fromUtf8(kNoRealizado), mtError, mbOK);
        return;
    }
    // grabado is set only after the commit, so a caller sees true only for a saved date.
    grabado = true;
    MuestraMensaje(QString::fromUtf8(kFinalizado), mtInformation, mbOK);
    accept();
}

bool ModificaFechaCargo(int codRemesa, const QDate &fechaCargo)
{
    TfrmModificaFechas d;
    d.cCodremesa = codRemesa;
    d.PonFecha(fechaCargo);
    ui::runModal(d);
    // The dialog lives on the stack, so grabado is read after runModal and before the dialog is
    // destroyed.
    return d.grabado;
}

void ModificaFechaRemesaActual(db::Query &remesas)
{
    if (!remesas.isOpen() || remesas.isEmpty())
        return;
    ModificaFechaCargo(remesas.fieldByName(QStringLiteral("CODREMESAS")).asInteger(),
                       remesas.fieldByName(QStringLiteral("FECHACARGO")).asDate());
    // The list is re-read whether or not a new date was saved.
    RefrescaQuery(remesas);
}
