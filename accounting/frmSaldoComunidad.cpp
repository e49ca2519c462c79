/*
 * Edits one CUENTAS_COMUNIDAD row per association: the association comes from a list of all of
 * them, and the row is reopened whenever the association changes. Only some figures are typed; the
 * rest are kept by the database and shown read-only. The balance is assets minus obligations and
 * is recomputed from the current row on every record, dataset or scroll signal. On post, the
 * association code is copied from the list's current row.
 */
#include "accounting/frmSaldoComunidad.h"

#include <QAction>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "core/Ajustes.h"
#include "core/Tdm.h"
#include "core/frmBuscaComunidad.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Formats.h"
#include "platform/ui/Interaction.h"

namespace {

// Every association, ordered by code. Its current row is the association whose figures are shown.
const char *const kComunidades = "SELECT CODIGO, NOMBRE FROM COMUNIDAD ORDER BY CODIGO";
const char *const kSaldos = "SELECT * FROM CUENTAS_COMUNIDAD WHERE CODCOMUNIDAD = :CODCOMUNIDAD";
// Only the association and the figures typed here are written: the others are the
// database's (sums of movements, receipts and entries), and nothing here writes them.
const char *const kInsert =
    "INSERT INTO CUENTAS_COMUNIDAD (CODCOMUNIDAD, SALDOADMINISTRADOR, DEUDAFONDO, DEUDAPROVEEDOR, DEUDAIRPF, "
    "DEUDASEGSOCIAL) VALUES (:CODCOMUNIDAD, :SALDOADMINISTRADOR, :DEUDAFONDO, :DEUDAPROVEEDOR, :DEUDAIRPF, "
    ":DEUDASEGSOCIAL)";
const char *const kModify =
    "UPDATE CUENTAS_COMUNIDAD SET SALDOADMINISTRADOR = :SALDOADMINISTRADOR, DEUDAFONDO = :DEUDAFONDO, "
    "DEUDAPROVEEDOR = :DEUDAPROVEEDOR, DEUDAIRPF = :DEUDAIRPF, DEUDASEGSOCIAL = :DEUDASEGSOCIAL "
    "WHERE CODCOMUNIDAD = :OLD_CODCOMUNIDAD";
const char *const kRefresh = "SELECT * FROM CUENTAS_COMUNIDAD WHERE CODCOMUNIDAD = :CODCOMUNIDAD";

// One shown figure: its column, its label, and whether the user types it (tecleada) or the
// database supplies it.
struct Figura {
    const char *campo, *texto;
    bool tecleada;
};
// The order here is the form's row order. Every entry, typed or not, adds to the balance.
const Figura kDerechos[] = {
    {"SALDOCAJA", "Saldo en metálico en la caja", false},
    {"SALDOADMINISTRADOR", "Saldo con el Administrador", true},
    {"SALDOCUENTA", "Saldo en la Caja de ahorros o bancos", false},
    {"SALDOPENDIENTE", "Recibos pendientes y entregas a cuenta", false},
    {"SALDOVARIOS", "Deudores varios e Ingresos", false},
};
// Every entry is subtracted from the balance.
const Figura kObligaciones[] = {
    {"DEUDAFONDO", "Saldo fondo reserva", true},
    {"DEUDAPROVEEDOR", "Total pagos pendientes a los proveedores", true},
    {"DEUDAIRPF", "Pagos pendientes de realizar por I.R.P.F", true},
    {"DEUDASEGSOCIAL", "Pagos pendientes cuotas de la Seguridad Social", true},
    {"DEUDAVARIOS", "Acreedores varios y Gastos", false},
};

}  // namespace

// The update object gets no delete SQL, and the delete action is hidden below.
TfrmSaldoComunidad::TfrmSaldoComunidad(QWidget *owner)
    : TfrmHijoM(owner),
      tbComunidad(&dm->datos, &dm->transacion),
      updSaldos(QLatin1String(kInsert), QLatin1String(kModify), QString(), QLatin1String(kRefresh))
{
    setObjectName(QStringLiteral("frmSaldoComunidad"));
    setWindowTitle(QStringLiteral("Saldo cuentas asociación "));
    tbComunidad.setSql(QLatin1String(kComunidades));
    qryDatos.setSql(QLatin1String(kSaldos));
    qryDatos.setUpdateObject(&updSaldos);

    // Toolbar: Grabar, Cancelar, "Cambiar asociacion", Cerrar.
    for (QAction *a : {btnInsert, btnDelete, banterior, bsiguiente, bimprimir})
        a->setVisible(false);
    bBuscar->setText(QStringLiteral("Cambiar asociacion"));
    bBuscar->setToolTip(QStringLiteral("Cambiar asociacion"));
    EnlazaReapertura(bBuscar, [this] { CambiaComunidad(); });

    // Builds one group box with one numeric edit per figure, bound to the column of the same name.
    auto grupo = [this](const char *titulo, const Figura *figuras, int n) {
        auto *g = new QGroupBox(QString::fromUtf8(titulo), Panel3);
        auto *f = new QFormLayout(g);
        for (int i = 0; i < n; ++i) {
            auto *ed = new ui::DbNumberEdit(&dsDatos, QLatin1String(figuras[i].campo), g);
            ed->setObjectName(QStringLiteral("ed") + QLatin1String(figuras[i].campo));
            ed->setMaximumWidth(180);
            if (!figuras[i].tecleada) {  // kept by the database: shown as information
                ed->setReadOnly(true);
                ed->setFocusPolicy(Qt::NoFocus);
                QPalette p = ed->palette();
                // Read-only figures take the tooltip background, so they look different from the
                // typed ones.
                p.setColor(QPalette::Base, palette().color(QPalette::ToolTipBase));
                ed->setPalette(p);
            }
            f->addRow(QString::fromUtf8(figuras[i].texto), ed);
        }
        return g;
    };
    auto *v = new QVBoxLayout(Panel3);
    auto *h = new QHBoxLayout;
    h->addWidget(grupo("DERECHOS", kDerechos, int(std::size(kDerechos))));
    h->addWidget(grupo("OBLIGACIONES", kObligaciones, int(std::size(kObligaciones))));
    v->addLayout(h);
    auto *ft = new QFormLayout;
    edTotal = new QLineEdit(Panel3);
    edTotal->setObjectName(QStringLiteral("edTotal"));
    edTotal->setReadOnly(true);
    edTotal->setFocusPolicy(Qt::NoFocus);
    edTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edTotal->setMaximumWidth(220);
    QFont negrita = edTotal->font();
    negrita.setBold(true);
    edTotal->setFont(negrita);
    ft->addRow(QStringLiteral("Saldo Asociación"), edTotal);
    v->addLayout(ft);
    v->addStretch();
    const auto botones = ui::addButtonRow(v, Panel3, {{"bCerrar", QStringLiteral("&Cerrar")}});
    bCerrar = botones[0];
    ui::onClick(bCerrar, [this] { close(); });

    // Three signals cover an edited figure, a reopened dataset and a move to another row, so the
    // total always matches the current row.
    connect(&dsDatos, &ui::DataSource::recordChanged, this, [this] { PonTotal(); });
    connect(&dsDatos, &ui::DataSource::dataSetChanged, this, [this] { PonTotal(); });
    connect(&dsDatos, &ui::DataSource::scrolled, this, [this] { PonTotal(); });
}

// The list is opened only once. A code of 0 skips the locate, so the list's current row is used,
// which is the first row right after opening. The saldo parameter is taken from the list row, not
// from codigo itself.
void TfrmSaldoComunidad::AbreComunidad(int codigo)
{
    if (!tbComunidad.isOpen())
        tbComunidad.open();
    if (codigo)
        tbComunidad.locate(QStringLiteral("CODIGO"), codigo);
    qryDatos.close();
    qryDatos.paramByName(QStringLiteral("CODCOMUNIDAD")).setValue(tbComunidad.fieldByName(QStringLiteral("CODIGO")).value());
    qryDatos.open();
    setWindowTitle(QStringLiteral("Saldo cuentas asociación ") + tbComunidad.fieldByName(QStringLiteral("NOMBRE")).asString());
    PonTotal();
}

QString TfrmSaldoComunidad::TextoTotal() const
{
    // The cast is needed because field access on the query is not const.
    auto &q = const_cast<db::Query &>(qryDatos);
    // A closed query, or an association with no saldo row yet, shows an empty total.
    if (!q.isOpen() || q.isEmpty())
        return {};
    // Empty figures count as 0.
    auto cifra = [&q](const char *campo) { return db::toCurrency(q.fieldByName(QLatin1String(campo)).asDouble()); };
    // The sum is kept in Currency and rounded to cents once at the end. Assets of 100, 50 and 1000
    // against obligations of 300 and 50 give 800, shown with two decimals and " Eur.".
    db::Currency total;
    for (const Figura &f : kDerechos)
        total += cifra(f.campo);
    for (const Figura &f : kObligaciones)
        total -= cifra(f.campo);
    return ui::formatNumber(total.roundedToCents().toDouble(), 2) + QStringLiteral(" Eur.");
}

void TfrmSaldoComunidad::PonTotal()
{
    edTotal->setText(TextoTotal());
}

void TfrmSaldoComunidad::bPostClick()
{
    // A new row has no association code until this point, so it is copied from the list's current
    // association before the base posts.
    if (qryDatos.state() == db::DatasetState::Edit || qryDatos.state() == db::DatasetState::Insert)
        qryDatos.fieldByName(QStringLiteral("CODCOMUNIDAD")).setValue(tbComunidad.fieldByName(QStringLiteral("CODIGO")).value());
    TfrmHijoM::bPostClick();
}

// If the search is cancelled, the current association stays.
void TfrmSaldoComunidad::CambiaComunidad()
{
    QString campo = QStringLiteral("CODIGO");
    bool acepta = false;
    BuscaComunidad(campo, acepta);
    if (acepta)
        AbreComunidad(campo.toInt());
}

void SaldoAsociacion()
{
    QPointer<TfrmSaldoComunidad> w = new TfrmSaldoComunidad;
    // The association the clerk is working on: the one last chosen in the search.
    w->AbreComunidad(UltimaComunidad.trimmed().toInt());
    ui::runModal(*w);
    delete w;
}
