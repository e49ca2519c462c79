#include "receipts/frmAltaRemesa.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QVBoxLayout>

#include "core/Tdm.h"
#include "core/frmMensajes.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Interaction.h"

namespace {
// Members are ordered by their number left-padded with zeros to ten characters, so "9" sorts
// before "10". The plain CODIGOSOCIO breaks ties between numbers that pad alike, such as "07" and
// "7". The inner join leaves out members whose type has no TIPO_FINCA row.
const char *const kSocios =
    "SELECT c.CODIGO, c.CODIGOSOCIO, c.APEYNOM, c.CODTIPOSOCIO, c.MARCA, t.DESCRIPCION AS TIPOSOCIO "
    "FROM CLIENTES c JOIN TIPO_FINCA t ON t.CODCOMUNIDAD = c.CODCOMUNIDAD AND t.CODIGO = c.CODTIPOSOCIO "
    "WHERE c.CODCOMUNIDAD = :CODCOMUNIDAD ORDER BY LPAD(TRIM(c.CODIGOSOCIO), 10, '0'), c.CODIGOSOCIO";
const char *const kTipos =
    "SELECT CODIGO, DESCRIPCION FROM TIPO_FINCA WHERE CODCOMUNIDAD = :CODCOMUNIDAD ORDER BY DESCRIPCION";
const char *const kMarcaTodos = "UPDATE CLIENTES SET MARCA = 'S' WHERE CODCOMUNIDAD = :CODCOMUNIDAD";
const char *const kTodos = "Todos";
}  // namespace

TfrmAltaRemesa::TfrmAltaRemesa(int codComunidad, ui::DataSource &remesa, QWidget *owner)
    : TfrmHijo2A(owner),
      cCodcomunidad(codComunidad),
      qrySocios(&dm->datos, &dm->transacion),
      qryTipos(&dm->datos, &dm->transacion),
      remesa_(*remesa.dataSet())
{
    setObjectName(QStringLiteral("frmAltaRemesa"));
    setWindowTitle(QStringLiteral("Alta de Remesas"));
    FlaTcxButton2->setText(QStringLiteral("&Grabar"));
    qrySocios.setSql(QLatin1String(kSocios));
    qrySocios.setCachedUpdates(true);  // the ticks: never applied
    qryTipos.setSql(QLatin1String(kTipos));

    edFechaEmision = new ui::DbDateEdit(&remesa, QStringLiteral("FECHAEMISION"), Panel1);
    edFechaEmision->setObjectName(QStringLiteral("edFechaEmision"));
    edFechaEmision->setMaximumWidth(130);
    edFechaCargo = new ui::DbDateEdit(&remesa, QStringLiteral("FECHACARGO"), Panel1);
    edFechaCargo->setObjectName(QStringLiteral("edFechaCargo"));
    edFechaCargo->setMaximumWidth(130);
    edTexto = new ui::DbEdit(&remesa, QStringLiteral("TEXTOREMESA"), Panel1);
    edTexto->setObjectName(QStringLiteral("edTexto"));
    edTexto->setUpperCase(true);
    edTexto->setMaxLength(50);
    edTexto->setMinimumWidth(420);
    cbTipos = new QComboBox(Panel1);
    cbTipos->setObjectName(QStringLiteral("cbTipos"));
    cbTipos->setMinimumWidth(300);
    // Only column 0, the MARCA tick box, can be edited; the loop below locks columns 1 to 3.
    auto *modelo = new ui::DatasetModel(&dsSocios, this);
    modelo->addColumn(QStringLiteral("MARCA"), QStringLiteral("Seleccionado"), ui::DatasetModel::Check);
    modelo->addColumn(QStringLiteral("CODIGOSOCIO"), QStringLiteral("Socio"));
    modelo->addColumn(QStringLiteral("TIPOSOCIO"), QStringLiteral("Tipo de Socio"));
    modelo->addColumn(QStringLiteral("APEYNOM"), QStringLiteral("Apellidos y nombre"));
    modelo->setEditable(true);
    for (int c = 1; c < 4; ++c)
        modelo->setColumnReadOnly(c, true);
    grSocios = new ui::DbGrid(modelo, Panel1);
    grSocios->setObjectName(QStringLiteral("grSocios"));
    grSocios->setColumnWidth(0, 95);
    grSocios->setColumnWidth(1, 70);
    grSocios->setColumnWidth(2, 200);
    grSocios->horizontalHeader()->setStretchLastSection(true);
    grSocios->setMinimumSize(720, 360);

    auto *f = new QFormLayout;
    f->addRow(QStringLiteral("Fecha de Emision"), edFechaEmision);
    f->addRow(QStringLiteral("Fecha de Cargo"), edFechaCargo);
    f->addRow(QStringLiteral("Texto de la Remesa"), edTexto);
    f->addRow(QStringLiteral("Seleccionar los socios del tipo"), cbTipos);
    auto *v = new QVBoxLayout(Panel1);
    v->addLayout(f);
    v->addWidget(grSocios, 1);

    qryTipos.paramByName(QStringLiteral("CODCOMUNIDAD")).setValue(cCodcomunidad);
    qryTipos.open();
    qryTipos.fetchAll();
    cbTipos->addItem(QLatin1String(kTodos));
    const int descripcion = qryTipos.fieldByName(QStringLiteral("DESCRIPCION")).index();
    for (int i = 0; i < qryTipos.recordCount(); ++i)
        cbTipos->addItem(qryTipos.value(i, descripcion).toString());
    qrySocios.paramByName(QStringLiteral("CODCOMUNIDAD")).setValue(cCodcomunidad);
    // activated fires only on a user's choice, so the direct call below does the first fill.
    connect(cbTipos, &QComboBox::activated, this, [this] { ui::guarded([this] { EligeTipo(); }); });
    EligeTipo();
}

void TfrmAltaRemesa::showEvent(QShowEvent *e)
{
    TfrmHijo2A::showEvent(e);
    edTexto->setFocus();
}

void TfrmAltaRemesa::Todos()
{
    db::Query q(&dm->datos, &dm->transacion);
    q.setSql(QLatin1String(kMarcaTodos));
    q.paramByName(QStringLiteral("CODCOMUNIDAD")).setValue(cCodcomunidad);
    q.execSql();
    // Committed at once: the marks stay in every outcome, and holding them uncommitted
    // would refuse the same dialog on another workstation.
    dm->transacion.commitRetaining();
    // Pending ticks are dropped before the reopen, so the list shows the freshly committed S
    // marks.
    if (qrySocios.isOpen())
        qrySocios.cancelUpdates();
    qrySocios.close();
    qrySocios.open();
    qrySocios.fetchAll();
}

void TfrmAltaRemesa::EligeTipo()
{
    if (cbTipos->currentIndex() <= 0) {
        Todos();
        return;
    }
    if (!qryTipos.locate(QStringLiteral("DESCRIPCION"), cbTipos->currentText()))
        return;
    const QVariant tipo = qryTipos.fieldByName(QStringLiteral("CODIGO")).value();
    // All rows are fetched so the loop covers the whole list, and the current row is remembered so
    // the grid can return to it.
    qrySocios.fetchAll();
    const int fila = qrySocios.recNo();
    // Controls are detached for the loop; the catch re-enables them before rethrowing, so a failed
    // post does not leave the grid detached.
    qrySocios.disableControls();
    try {
        db::Field &marca = qrySocios.fieldByName(QStringLiteral("MARCA"));
        const db::Field &suTipo = qrySocios.fieldByName(QStringLiteral("CODTIPOSOCIO"));
        for (int i = 0; i < qrySocios.recordCount(); ++i) {
            qrySocios.setRecNo(i);
            // Each member gets S if its type matches and N otherwise, so choosing a type replaces
            // earlier ticks rather than adding to them. Only rows whose tick changes are edited
            // and posted to the cache.
            const QString quiere = suTipo.value() == tipo ? QStringLiteral("S") : QStringLiteral("N");
            if (marca.asString() != quiere) {
                qrySocios.edit();
                marca.setValue(quiere);
                qrySocios.post();
            }
        }
        if (fila >= 0)
            qrySocios.setRecNo(fila);
    } catch (...) {
        qrySocios.enableControls();
        throw;
    }
    qrySocios.enableControls();
}

QList<int> TfrmAltaRemesa::Marcados()
{
    QList<int> claves;
    if (!qrySocios.isOpen())
        return claves;
    // Posts a tick still being edited in the grid, so a box that was just clicked counts.
    qrySocios.checkBrowseMode();
    qrySocios.fetchAll();
    const int codigo = qrySocios.fieldByName(QStringLiteral("CODIGO")).index();
    const int marca = qrySocios.fieldByName(QStringLiteral("MARCA")).index();
    for (int i = 0; i < qrySocios.recordCount(); ++i)
        if (qrySocios.value(i, marca).toString() == QLatin1String("S"))
            claves.append(qrySocios.value(i, codigo).toInt());
    return claves;
}

void TfrmAltaRemesa::FlaTcxButton2Click()
{
    // A typed text that is no date is refused; only an empty date becomes today.
    for (ui::DbDateEdit *e : {edFechaEmision, edFechaCargo})
        if (!e->check())
            return;
    // Empty or too-small dates are set to today before the other checks, so the row keeps them
    // even if a later check refuses.
    for (const char *campo : {"FECHAEMISION", "FECHACARGO"}) {
        db::Field &f = remesa_.fieldByName(QLatin1String(campo));
        if (f.isNull() || f.asDate() < QDate(1900, 4, 9))  // below 100 as a date value
            f.setValue(QDate::currentDate());
    }
    if (edTexto->text().trimmed().isEmpty()) {
        MuestraMensaje(QStringLiteral("Debe indicar el texto de la Remesa"), mtError, mbOK);
        edTexto->setFocus();
        return;
    }
    if (Marcados().isEmpty()) {
        MuestraMensaje(QStringLiteral("Debe seleccionar algún socio"), mtInformation, mbOK);
        return;
    }
    // The base accept handler runs only after every check has passed.
    TfrmHijo2A::FlaTcxButton2Click();
}

bool PideAltaRemesa(int codComunidad, ui::DataSource &remesa, QList<int> &socios)
{
    TfrmAltaRemesa d(codComunidad, remesa);
    ui::runModal(d);
    // Keys are read before cancelUpdates drops the cached ticks; a refused dialog yields an empty
    // list.
    socios = d.lAceptar ? d.Marcados() : QList<int>();
    d.qrySocios.cancelUpdates();
    return d.lAceptar;
}
