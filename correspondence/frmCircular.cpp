/*
 * Builds the circular dialog shared by two letter families, pending receipts and returned
 * receipts, which differ only in the Familia passed to the constructor. The constructor fills the
 * template combo from the family's select and wires the "..." buttons to the association search,
 * which writes the chosen name into a range field. Imprimir finds the chosen template row again by
 * its description and builds the family's SQL from the two range texts. It then runs the
 * personalised report engine with the template's short name.
 */
#include "correspondence/frmCircular.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/RutinasTexto.h"
#include "core/Tdm.h"
#include "core/frmBuscaComunidad.h"
#include "core/frmMensajes.h"
#include "correspondence/InformePersonalizado.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Interaction.h"

namespace {

// Templates of the pending-receipts family in description order. The combo's index is not used
// later: Imprimir finds the row again by DESCRIP.
const char *const kPendientes =
    "SELECT NOMBRECORTO, DESCRIP FROM LIST_INFORME WHERE CODFUENTE = 34 AND CODLISTADO <> 68 ORDER BY DESCRIP";
const char *const kDevueltos = "SELECT NOMBRECORTO, DESCRIP FROM LIST_INFORME WHERE CODFUENTE = 48 ORDER BY DESCRIP";

// Each family holds the window's object name, its title, the template select, the builder of the
// circular's master select and condition, and whether Word is shown while merging. Only the
// returned-receipts family shows it.
const TfrmCircular::Familia kFamiliaPendientes{"frmCircular", "Emisión circular recibos pendientes", kPendientes,
                                               CircularRecibosPendientes, false};
const TfrmCircular::Familia kFamiliaDevueltos{"frmCircularDevueltos", "Circular recibos devueltos", kDevueltos,
                                              CircularRecibosDevueltos, true};

}  // namespace

// The plain class is the pending-receipts dialog; the subclass only passes the other family.
TfrmCircular::TfrmCircular(QWidget *owner) : TfrmCircular(kFamiliaPendientes, owner) {}

TfrmCircularDevueltos::TfrmCircularDevueltos(QWidget *owner) : TfrmCircular(kFamiliaDevueltos, owner) {}

// familia_ is a copy held by value. qryPlantillas runs on the reports database inside the shared
// transaction.
TfrmCircular::TfrmCircular(const Familia &familia, QWidget *owner)
    : QDialog(owner), qryPlantillas(&dm->dbInformes, &dm->transacion), familia_(familia)
{
    setObjectName(QLatin1String(familia_.nombre));
    setWindowTitle(QString::fromUtf8(familia_.titulo));
    qryPlantillas.setSql(QLatin1String(familia_.plantillas));

    cbPlantilla = new QComboBox(this);
    cbPlantilla->setObjectName(QStringLiteral("cbPlantilla"));
    cbPlantilla->setMinimumWidth(380);
    // Builds one range row: a name field capped at 40 characters and a "..." button, returned
    // together with the layout holding them. The button comes back through the reference, so the
    // caller's member is set.
    auto campo = [this](const char *nombre, const char *boton, QToolButton *&b) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(nombre));
        e->setMaxLength(40);
        e->setMinimumWidth(340);
        b = new QToolButton(this);
        b->setObjectName(QLatin1String(boton));
        b->setText(QStringLiteral("..."));
        auto *h = new QHBoxLayout;
        h->addWidget(e, 1);
        h->addWidget(b);
        return std::make_pair(e, h);
    };
    auto [desde, filaDesde] = campo("edDesde", "bDesde", bDesde);
    auto [hasta, filaHasta] = campo("edHasta", "bHasta", bHasta);
    edDesde = desde;
    edHasta = hasta;
    bImprimir = new QPushButton(QIcon::fromTheme(QStringLiteral("document-print")), QStringLiteral("&Imprimir"), this);
    bImprimir->setObjectName(QStringLiteral("bImprimir"));
    bCerrar = new QPushButton(QIcon::fromTheme(QStringLiteral("window-close")), QStringLiteral("&Cerrar"), this);
    bCerrar->setObjectName(QStringLiteral("bCerrar"));

    auto *f = new QFormLayout;
    f->addRow(QStringLiteral("Plantilla"), cbPlantilla);
    f->addRow(QStringLiteral("Desde la asociación"), filaDesde);
    f->addRow(QStringLiteral("Hasta la asociación"), filaHasta);
    auto *botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(bImprimir);
    botones->addWidget(bCerrar);
    auto *v = new QVBoxLayout(this);
    v->addLayout(f);
    v->addStretch();
    v->addLayout(botones);

    // After filling the combo the query stays open and goes back to its first row; Imprimir later
    // moves it with locate.
    qryPlantillas.open();
    for (; !qryPlantillas.eof(); qryPlantillas.next())
        cbPlantilla->addItem(qryPlantillas.fieldByName(QStringLiteral("DESCRIP")).asString());
    qryPlantillas.first();

    // Each action here runs inside ui::guarded; Cerrar goes straight to reject.
    auto guardado = [this](QAbstractButton *b, std::function<void()> f) {
        connect(b, &QAbstractButton::clicked, this, [f = std::move(f)] { ui::guarded(f); });
    };
    guardado(bDesde, [this] { EligeAsociacion(edDesde); });
    guardado(bHasta, [this] { EligeAsociacion(edHasta); });
    guardado(bImprimir, [this] { Imprimir(); });
    connect(bCerrar, &QPushButton::clicked, this, &QDialog::reject);
}

// Focus goes to the first range field once the dialog is shown.
void TfrmCircular::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    edDesde->setFocus();
}

// nombre goes in as NOMBRE. Only when the search is accepted is what BuscaComunidad left in it
// written, whole, into the field.
void TfrmCircular::EligeAsociacion(QLineEdit *campo)
{
    QString nombre = QStringLiteral("NOMBRE");
    bool acepta = false;
    BuscaComunidad(nombre, acepta);
    if (acepta)
        ui::setTextWhole(campo, nombre);
}

// A blank template name warns and stops. A name with no matching DESCRIP row returns without a
// message. Otherwise the range texts go to the family's builder, and the template's trimmed
// NOMBRECORTO drives the report with the builder's master select and condition.
void TfrmCircular::Imprimir()
{
    const QString plantilla = cbPlantilla->currentText();
    if (plantilla.trimmed().isEmpty()) {
        MuestraMensaje(QStringLiteral("Debe indicar el nombre de la plantilla"), mtInformation, mbOK);
        return;
    }
    if (!qryPlantillas.locate(QStringLiteral("DESCRIP"), plantilla))
        return;
    // A control character typed into a name would cut the statement its literal goes into.
    const SqlCircular sql = familia_.sql(SinCaracteresDeControl(edDesde->text()), SinCaracteresDeControl(edHasta->text()));
    EjecutarInformePersonalizadoMaestro(qryPlantillas.fieldByName(QStringLiteral("NOMBRECORTO")).asString().trimmed(), sql.maestra,
                                        sql.condicion, familia_.visible);
}

// Each entry point runs its dialog modally on the stack; the dialog is destroyed when the call
// returns.
void CircularPendientes()
{
    TfrmCircular w;
    ui::runModal(w);
}

void CircularDevueltos()
{
    TfrmCircularDevueltos w;
    ui::runModal(w);
}
