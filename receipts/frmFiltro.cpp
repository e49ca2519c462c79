/*
 * Asks for receipt filter choices in a modal dialog and turns them into an SQL condition string.
 * PideFiltroRecibos builds the window and runs it modally. It then hands Opciones, a snapshot of
 * the widgets, to the static construyeVolunta, which appends one " and ..." part for each active
 * choice against the aliases v and r. The dialog closes only through bAceptarClick, which sets
 * aceptado_ once the date-order check passes; closeQuery reports that flag. Typed text enters the
 * condition only through LiteralSql, and dates only through LiteralFecha.
 */
#include "receipts/frmFiltro.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/RutinasTexto.h"
#include "core/Tdm.h"
#include "core/frmMensajes.h"
#include "members/ControlesListado.h"
#include "platform/db/Query.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Interaction.h"
#include "receipts/frmBuscaRemesa.h"

namespace {

const char *const kFechas = "La fecha desde debe ser menor o igual que la fecha hasta";

// Builds a line edit limited to the given length and wide enough for a name, whose text turns to
// upper case as it is typed.
QLineEdit *Mayusculas(QWidget *padre, const char *nombre, int largo)
{
    auto *ed = new QLineEdit(padre);
    ed->setObjectName(QLatin1String(nombre));
    ed->setMaxLength(largo);
    ed->setMinimumWidth(360);
    ui::upperCaseAsTyped(ed);
    return ed;
}

QPushButton *Boton(QWidget *padre, const char *nombre, const char *ayuda)
{
    auto *b = new QPushButton(QStringLiteral("..."), padre);
    b->setObjectName(QLatin1String(nombre));
    b->setToolTip(QString::fromUtf8(ayuda));
    return b;
}

// Quotes the date as two-digit day, two-digit month and four-digit year separated by dots, the
// form the condition compares v.fechaEmision against.
QString LiteralFecha(const QDate &d) { return QLatin1Char('\'') + d.toString(QStringLiteral("dd.MM.yyyy")) + QLatin1Char('\''); }

}  // namespace

QString LiteralSql(const QString &texto)
{
    // Control characters go first, then each single quote is doubled, so A'B becomes 'A''B' and
    // the text cannot close the literal early.
    QString t = SinCaracteresDeControl(texto);
    t.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

QString TfrmFiltro::construyeVolunta(const OpcionesFiltroRecibos &o)
{
    // Stays empty when no box is ticked and no text or date is given, so the caller's query is
    // left unrestricted.
    QString c;
    // Whole cents as the database compares money (CENTIMOS), never a 32-bit integer.
    if (o.cobrados != o.pendientes)
        c += o.cobrados ? QStringLiteral(" and CENTIMOS(v.euroimporte) = CENTIMOS(v.aeuroimporte)")
                        : QStringLiteral(" and CENTIMOS(v.euroimporte) > CENTIMOS(v.aeuroimporte)");
    // As with paid and pending, the domiciled pair adds a part only when exactly one box is
    // ticked. A bank field that is null or only blanks counts as not domiciled.
    if (o.domiciliados != o.noDomiciliados)
        c += o.domiciliados ? QStringLiteral(" and TRIM(COALESCE(v.banco, '')) <> '' ")
                            : QStringLiteral(" and TRIM(COALESCE(v.banco, '')) = '' ");
    // The remittance text becomes a prefix pattern: '%' is appended before quoting, so ABC matches
    // every remittance text that begins with ABC.
    if (!o.remesa.trimmed().isEmpty())
        c += QStringLiteral(" and r.textoRemesa like ") + LiteralSql(o.remesa + QLatin1Char('%'));
    // Each date bound is inclusive and applies on its own when the other is unset, because an
    // unset bound is an invalid date and adds nothing.
    if (o.desde.isValid())
        c += QStringLiteral(" and v.fechaEmision >= ") + LiteralFecha(o.desde);
    if (o.hasta.isValid())
        c += QStringLiteral(" and v.fechaEmision <= ") + LiteralFecha(o.hasta);
    // Every receipt whose copied name begins with the text, whatever characters follow.
    if (!o.socio.trimmed().isEmpty())
        c += QStringLiteral(" and v.apeynom starting with ") + LiteralSql(o.socio.trimmed());
    return c;
}

TfrmFiltro::TfrmFiltro(QWidget *owner)
    : ui::Window(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmFiltro"));
    setWindowTitle(QStringLiteral("Opciones de Filtrado"));
    auto *raiz = new QVBoxLayout(this);
    auto *grupo = new QGroupBox(QStringLiteral("Filtar por"), this);
    auto *form = new QFormLayout(grupo);

    // Puts the edit, which takes the spare width, beside its "..." button.
    auto fila = [](QLineEdit *ed, QPushButton *b) {
        auto *h = new QHBoxLayout;
        h->addWidget(ed, 1);
        h->addWidget(b);
        return h;
    };
    edRemesa = Mayusculas(grupo, "edRemesa", 50);
    bRemesa = Boton(grupo, "bRemesa", "Buscar la remesa");
    form->addRow(QStringLiteral("Remesa"), fila(edRemesa, bRemesa));
    edSocio = Mayusculas(grupo, "edSocio", 50);
    bSocio = Boton(grupo, "bSocio", "Buscar el socio");
    form->addRow(QStringLiteral("Socio"), fila(edSocio, bSocio));

    auto *fechas = new QGroupBox(QStringLiteral("Fechas de Emisión ( Recibos comprendidos entre )"), grupo);
    auto *filaFechas = new QHBoxLayout(fechas);
    edDesde = EditFecha(fechas, "edDesde");
    edHasta = EditFecha(fechas, "edHasta");
    filaFechas->addWidget(new QLabel(QStringLiteral("Desde"), fechas));
    filaFechas->addWidget(edDesde);
    filaFechas->addSpacing(16);
    filaFechas->addWidget(new QLabel(QStringLiteral("Hasta"), fechas));
    filaFechas->addWidget(edHasta);
    filaFechas->addStretch();
    form->addRow(fechas);

    auto *cajas = new QGridLayout;
    auto caja = [grupo](const char *nombre, const char *texto) {
        auto *c = new QCheckBox(QString::fromUtf8(texto), grupo);
        c->setObjectName(QLatin1String(nombre));
        return c;
    };
    cbCobrados = caja("cbCobrados", "Recibos Cobrados");
    cbPendientes = caja("cbPendientes", "Recibos Pendientes");
    cbDomiciliados = caja("cbDomiciliados", "Recibos Domiciliados");
    cbNoDomiciliados = caja("cbNoDomiciliados", "Recibos no Domiciliados");
    cajas->addWidget(cbCobrados, 0, 0);
    cajas->addWidget(cbPendientes, 0, 1);
    cajas->addWidget(cbDomiciliados, 1, 0);
    cajas->addWidget(cbNoDomiciliados, 1, 1);
    form->addRow(cajas);
    raiz->addWidget(grupo);

    // "&Aceptar" is the default button, so Enter in any edit runs the same date check.
    bAceptar = ui::addButtonRow(raiz, this, {{"bAceptar", QStringLiteral("&Aceptar")}})[0];
    bAceptar->setDefault(true);
    ui::onClick(bAceptar, [this] { bAceptarClick(); });
    ui::onClick(bSocio, [this] { bSocioClick(); });
    // Asks the remittance picker for the TEXTOREMESA field of a remittance in this association.
    // Only an accepted choice replaces the edit's text.
    ui::onClick(bRemesa, [this] {
        QString campo = QStringLiteral("TEXTOREMESA");
        bool acepta = false;
        TfrmBuscaRemesa::DameCampo2(campo, cCodComunidad, acepta);
        if (acepta)
            ui::setTextWhole(edRemesa, campo);
    });
}

void TfrmFiltro::showEvent(QShowEvent *e)
{
    ui::Window::showEvent(e);
    edRemesa->setFocus();
}

// Returns false until bAceptarClick succeeds, so every other attempt to close the window is
// refused.
bool TfrmFiltro::closeQuery() { return aceptado_; }

OpcionesFiltroRecibos TfrmFiltro::Opciones() const
{
    OpcionesFiltroRecibos o;
    o.remesa = edRemesa->text();
    o.socio = edSocio->text();
    o.desde = FechaDe(edDesde);
    o.hasta = FechaDe(edHasta);
    o.cobrados = cbCobrados->isChecked();
    o.pendientes = cbPendientes->isChecked();
    o.domiciliados = cbDomiciliados->isChecked();
    o.noDomiciliados = cbNoDomiciliados->isChecked();
    return o;
}

void TfrmFiltro::bAceptarClick()
{
    const OpcionesFiltroRecibos o = Opciones();
    // The order is checked only when both dates are given. Equal dates pass and give a one-day
    // range.
    if (o.desde.isValid() && o.hasta.isValid() && o.hasta < o.desde) {
        MuestraMensaje(QString::fromUtf8(kFechas), mtError, mbOK);
        edDesde->setFocus();
        return;
    }
    // Set before accept() so that closeQuery lets the close through.
    aceptado_ = true;
    accept();
}

void TfrmFiltro::bSocioClick()
{
    BuscaNombreSocio(edSocio, cCodComunidad);
}

void PideFiltroRecibos(const QString &codComunidad, QString &condicion)
{
    TfrmFiltro w;
    // A code that is not numeric becomes 0 through toInt.
    w.cCodComunidad = codComunidad.toInt();
    ui::runModal(w);
    // The condition is read from the widgets after the modal run ends, which closeQuery allows
    // only after "&Aceptar" has passed its check.
    condicion = TfrmFiltro::construyeVolunta(w.Opciones());
}
