/*
 * Builds the fee generation dialog: a grid over every association with an editable "S"/"N" mark,
 * the invoice date, VAT and withholding spin boxes filled from the stored percentages, and a
 * checkable remittance group with its own two dates and name. Iniciar checks the dates and name in
 * CompruebaGeneracion, gathers the form and the marked codes from Marcadas into a
 * GeneracionHonorarios, and passes it to GeneraHonorarios, whose result decides between a message
 * and accepting. Every close goes through done(), which stores the percentages for the next
 * opening. The constructor opens the query and then marks every row.
 */
#include "accounting/frmAltaHonorarios.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include "accounting/Honorarios.h"
#include "core/Tdm.h"
#include "core/frmMensajes.h"
#include "platform/db/DbError.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Formats.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Interaction.h"

namespace {

// SELECCIONADO is a constant one-character 'S' column rather than stored data, so the mark exists
// only in the dataset and every association starts marked; rows come ordered by code.
const char *const kComunidades =
    "SELECT CAST('S' AS CHAR(1)) AS SELECCIONADO, CODIGO, NOMBRE FROM COMUNIDAD ORDER BY CODIGO";

// A date edit showing today: the platform's, which reads a date as every other one does.
QLineEdit *Fecha(QWidget *padre, const char *nombre)
{
    // Starts on today's date, so an untouched field is already valid for every check below.
    auto *e = new ui::DateEdit(QDate::currentDate(), padre);
    e->setObjectName(QLatin1String(nombre));
    e->setFixedWidth(130);
    return e;
}

// The date shown; invalid when empty or no date.
QDate FechaDe(const QLineEdit *e)
{
    // qobject_cast gives null for a widget that is not a ui::DateEdit; the invalid date then fails
    // the callers' isValid checks just like an empty field.
    const auto *d = qobject_cast<const ui::DateEdit *>(e);
    return d ? d->date() : QDate();
}

QDoubleSpinBox *Porcentaje(QWidget *padre, const char *nombre, double valor)
{
    auto *s = new QDoubleSpinBox(padre);
    s->setObjectName(QLatin1String(nombre));
    // The Spanish locale makes the box show and accept a decimal comma whatever the system locale,
    // e.g. 21 shows as "21,00"; the range keeps values between 0 and 100.
    s->setLocale(QLocale(QLocale::Spanish, QLocale::Spain));  // decimal comma
    s->setRange(0, 100);
    s->setDecimals(2);
    s->setValue(valor);
    s->setFixedWidth(90);
    return s;
}

}  // namespace

TfrmAltaHonorarios::TfrmAltaHonorarios(QWidget *owner) : QDialog(owner), qryComunidades(&dm->datos, &dm->transacion)
{
    setObjectName(QStringLiteral("frmAltaHonorarios"));
    setWindowTitle(QStringLiteral("Generación remesa honorarios"));
    qryComunidades.setSql(QLatin1String(kComunidades));
    // Marca's edit and post calls then only change the cached rows.
    qryComunidades.setCachedUpdates(true);  // the marks: never applied

    edFecha = Fecha(this, "edFecha");
    auto *modelo = new ui::DatasetModel(&dsComunidades, this);
    modelo->addColumn(QStringLiteral("SELECCIONADO"), QStringLiteral("Seleccionado"), ui::DatasetModel::Check);
    modelo->addColumn(QStringLiteral("CODIGO"), QStringLiteral("Codigo"), ui::DatasetModel::Integer);
    modelo->addColumn(QStringLiteral("NOMBRE"), QStringLiteral("Asociacion"), ui::DatasetModel::Text);
    // Only column 0, the mark, stays editable: the code and name columns, at indexes 1 and 2 in
    // addColumn order, are made read-only.
    modelo->setEditable(true);
    modelo->setColumnReadOnly(1, true);
    modelo->setColumnReadOnly(2, true);
    grComunidades = new ui::DbGrid(modelo, this);
    grComunidades->setObjectName(QStringLiteral("grComunidades"));
    grComunidades->verticalHeader()->hide();
    grComunidades->setColumnWidth(0, 115);
    grComunidades->setColumnWidth(1, 70);
    grComunidades->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    grComunidades->setMinimumSize(560, 300);
    bMarcarTodos = new QPushButton(QStringLiteral("Marcar Todos"), this);
    bMarcarTodos->setObjectName(QStringLiteral("bMarcarTodos"));
    bDesmarcarTodos = new QPushButton(QStringLiteral("Desmarcar Todos"), this);
    bDesmarcarTodos->setObjectName(QStringLiteral("bDesmarcarTodos"));

    // The proposal is whatever done() last saved through GuardaPorcentajesHonorarios.
    const PorcentajesHonorarios p = LeePorcentajesHonorarios();
    edIva = Porcentaje(this, "edIva", p.iva);
    edIrpf = Porcentaje(this, "edIrpf", p.irpf);

    gbRemesa = new QGroupBox(QStringLiteral("Generar remesa bancaria asociada"), this);
    gbRemesa->setObjectName(QStringLiteral("gbRemesa"));
    gbRemesa->setCheckable(true);
    // Unchecked by default; CompruebaGeneracion checks the remittance dates and name only while it
    // is checked.
    gbRemesa->setChecked(false);
    edFechaEmision = Fecha(gbRemesa, "edFechaEmision");
    edFechaCargo = Fecha(gbRemesa, "edFechaCargo");
    edNombreRemesa = new QLineEdit(gbRemesa);
    edNombreRemesa->setObjectName(QStringLiteral("edNombreRemesa"));
    edNombreRemesa->setMaxLength(50);
    edNombreRemesa->setMinimumWidth(300);
    auto *fr = new QFormLayout(gbRemesa);
    fr->addRow(QStringLiteral("Fecha de Emisión"), edFechaEmision);
    fr->addRow(QStringLiteral("Fecha de Cargo"), edFechaCargo);
    fr->addRow(QStringLiteral("Nombre Remesa"), edNombreRemesa);

    bIniciar = new QPushButton(QStringLiteral("Iniciar"), this);
    bIniciar->setObjectName(QStringLiteral("bIniciar"));
    bCerrar = new QPushButton(QStringLiteral("Cerrar"), this);
    bCerrar->setObjectName(QStringLiteral("bCerrar"));

    auto *arriba = new QFormLayout;
    arriba->addRow(QStringLiteral("Fecha Facturación"), edFecha);
    auto *marcas = new QHBoxLayout;
    marcas->addWidget(bMarcarTodos);
    marcas->addWidget(bDesmarcarTodos);
    marcas->addStretch();
    auto *porcentajes = new QFormLayout;
    porcentajes->addRow(QStringLiteral("% de IVA"), edIva);
    porcentajes->addRow(QStringLiteral("% de IRPF:"), edIrpf);
    auto *botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(bIniciar);
    botones->addWidget(bCerrar);
    auto *v = new QVBoxLayout(this);
    v->addLayout(arriba);
    // Stretch factor 1 gives the grid all the extra height when the dialog grows.
    v->addWidget(grComunidades, 1);
    v->addLayout(marcas);
    v->addLayout(porcentajes);
    v->addWidget(gbRemesa);
    v->addLayout(botones);

    connect(bMarcarTodos, &QPushButton::clicked, this, [this] { ui::guarded([this] { Marca(true); }); });
    connect(bDesmarcarTodos, &QPushButton::clicked, this, [this] { ui::guarded([this] { Marca(false); }); });
    connect(bIniciar, &QPushButton::clicked, this, [this] { ui::guarded([this] { IniciarClick(); }); });
    // Rejecting still goes through done(), so the percentages are saved on Cerrar as well.
    connect(bCerrar, &QPushButton::clicked, this, &QDialog::reject);

    qryComunidades.open();
    // Runs after open() because it walks the rows; it leaves every mark at "S".
    Marca(true);
}

void TfrmAltaHonorarios::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    edFecha->setFocus(Qt::OtherFocusReason);
}

void TfrmAltaHonorarios::done(int r)
{
    // Runs on every close, accepted or rejected, before the base class ends the dialog.
    ui::guarded([this] { GuardaPorcentajesHonorarios({edIva->value(), edIrpf->value()}); });
    QDialog::done(r);
}

void TfrmAltaHonorarios::Marca(bool marcar)
{
    // The row number is kept because the loop moves the cursor; disableControls stops the grid
    // from following each step.
    const int fila = qryComunidades.recNo();
    qryComunidades.disableControls();
    for (qryComunidades.first(); !qryComunidades.eof(); qryComunidades.next()) {
        qryComunidades.edit();
        qryComunidades.fieldByName(QStringLiteral("SELECCIONADO")).setValue(marcar ? "S" : "N");
        qryComunidades.post();
    }
    // A negative row number, meaning no current row, is not restored.
    if (fila >= 0)
        qryComunidades.setRecNo(fila);
    qryComunidades.enableControls();
}

QList<int> TfrmAltaHonorarios::Marcadas()
{
    // Posts a pending edit, so a checkbox just clicked is counted.
    qryComunidades.checkBrowseMode();
    QList<int> r;
    const int n = qryComunidades.recordCount();
    // Indexes follow the SELECT order (SELECCIONADO, CODIGO); rows are read by index without
    // moving the cursor. E.g. marks S, N, S on codes 1, 2, 3 give [1, 3].
    const int marca = 0, codigo = 1;
    for (int i = 0; i < n; ++i)
        if (qryComunidades.value(i, marca).toString() == QLatin1String("S"))
            r << qryComunidades.value(i, codigo).toInt();
    return r;
}

bool TfrmAltaHonorarios::CompruebaGeneracion()
{
    const QDate hoy = QDate::currentDate();
    if (gbRemesa->isChecked()) {
        const QDate emision = FechaDe(edFechaEmision), cargo = FechaDe(edFechaCargo);
        // Both remittance dates must be valid and not earlier than today: a charge date of
        // yesterday is refused, today is accepted.
        if (!cargo.isValid() || !emision.isValid() || cargo < hoy || emision < hoy) {
            MuestraMensaje(QStringLiteral("Debe indicar una fecha de emision y de cargo correctas"), mtError, mbOK);
            return false;
        }
        if (edNombreRemesa->text().trimmed().isEmpty()) {
            MuestraMensaje(QStringLiteral("Debe indicar el nombre de la remesa"), mtError, mbOK);
            edNombreRemesa->setFocus(Qt::OtherFocusReason);
            return false;
        }
    }
    // The invoice date only has to be a valid date; a past date is allowed.
    if (!FechaDe(edFecha).isValid()) {
        MuestraMensaje(QStringLiteral("Debe indicar una fecha de facturación valida"), mtError, mbOK);
        edFecha->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

void TfrmAltaHonorarios::IniciarClick()
{
    if (!CompruebaGeneracion())
        return;
    GeneracionHonorarios g;
    g.fechaFactura = FechaDe(edFecha);
    g.fechaTexto = ui::formatDate(g.fechaFactura);
    g.iva = edIva->value();
    g.irpf = edIrpf->value();
    g.conRemesa = gbRemesa->isChecked();
    g.nombreRemesa = edNombreRemesa->text().trimmed();
    g.fechaEmision = FechaDe(edFechaEmision);
    g.fechaCargo = FechaDe(edFechaCargo);
    // An empty list is not refused here; GeneraHonorarios reports it as SinMarcar.
    g.comunidades = Marcadas();
    ResultadoGeneracion r;
    try {
        r = GeneraHonorarios(g);
    } catch (const OtroPuestoGenerando &) {
        MuestraMensaje(QString::fromUtf8(kOtroPuestoGenerando), mtError, mbOK);
        return;
    }
    // Both refusals keep the dialog open so the marks or dates can be changed and Iniciar pressed
    // again.
    if (r == ResultadoGeneracion::SinMarcar) {
        MuestraMensaje(QStringLiteral("Debe seleccionar alguna asociación"), mtError, mbOK);
        return;
    }
    if (r == ResultadoGeneracion::SinRegistros) {
        MuestraMensaje(QStringLiteral("No existen registros para esta consulta."), mtInformation, mbOK);
        return;
    }
    // Reached only when generation went ahead.
    accept();
}

void AltaHonorarios()
{
    TfrmAltaHonorarios d;
    ui::runModal(d);
}
