/*
 * Edits the one CSB57 row of an association through the base maintenance window's query and its
 * cached-update statements. AbreComunidad names the association and reopens the query on its code.
 * A row inserted there takes that code, and the suffix is left-filled to three digits just before
 * the base class posts. The insert, delete, navigation, search and print actions are hidden, so
 * the window only edits or fills in that single row.
 */
#include "receipts/frmConfigura57.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "core/RutinasDatos.h"
#include "core/RutinasTexto.h"
#include "core/frmBuscaComunidad.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Interaction.h"

namespace {
const char *const kCsb57 = "SELECT CODCOMUNIDAD, EMISORA, SUFIJO, PLAZO_PAGO, BANCOS FROM CSB57 WHERE CODCOMUNIDAD = :CODCOMUNIDAD";
const char *const kInsert =
    "INSERT INTO CSB57 (CODCOMUNIDAD, EMISORA, SUFIJO, PLAZO_PAGO, BANCOS) VALUES (:CODCOMUNIDAD, :EMISORA, :SUFIJO, "
    ":PLAZO_PAGO, :BANCOS)";
// Modify and delete find the stored row by its old association code, the key kCsb57 selects by.
const char *const kModify =
    "UPDATE CSB57 SET EMISORA = :EMISORA, SUFIJO = :SUFIJO, PLAZO_PAGO = :PLAZO_PAGO, BANCOS = :BANCOS "
    "WHERE CODCOMUNIDAD = :OLD_CODCOMUNIDAD";
const char *const kDelete = "DELETE FROM CSB57 WHERE CODCOMUNIDAD = :OLD_CODCOMUNIDAD";
}  // namespace

TfrmConfigura57::TfrmConfigura57(QWidget *owner)
    : TfrmHijoM(owner), updCsb57(QLatin1String(kInsert), QLatin1String(kModify), QLatin1String(kDelete), QLatin1String(kCsb57))
{
    setObjectName(QStringLiteral("frmConfigura57"));
    setWindowTitle(QStringLiteral("Configura los recibos en modalidad CSB 57"));
    qryDatos.setSql(QLatin1String(kCsb57));
    // The query's edits are written through the four statements given to updCsb57 above.
    qryDatos.setUpdateObject(&updCsb57);
    for (QAction *a : {btnInsert, btnDelete, banterior, bsiguiente, bBuscar, bimprimir})
        a->setVisible(false);

    auto *v = new QVBoxLayout(Panel3);
    lbComunidad = new QLabel(Panel3);
    lbComunidad->setObjectName(QStringLiteral("lbComunidad"));
    QFont negrita = lbComunidad->font();
    negrita.setBold(true);
    lbComunidad->setFont(negrita);
    v->addWidget(lbComunidad);
    auto *g = new QGroupBox(QStringLiteral("Configure los recibos en Modalidad 57, pago en ventanilla, cajeros, autoservicio"), Panel3);
    auto *f = new QFormLayout(g);
    edEmisora = new ui::DbEdit(&dsDatos, QStringLiteral("EMISORA"), g);
    edEmisora->setObjectName(QStringLiteral("edEmisora"));
    edEmisora->setUpperCase(true);
    edEmisora->setMaximumWidth(120);
    f->addRow(QStringLiteral("Emisora"), edEmisora);
    edSufijo = new ui::DbEdit(&dsDatos, QStringLiteral("SUFIJO"), g);
    edSufijo->setObjectName(QStringLiteral("edSufijo"));
    edSufijo->setMaximumWidth(60);
    f->addRow(QStringLiteral("Sufijo"), edSufijo);
    edPlazo = new ui::DbNumberEdit(&dsDatos, QStringLiteral("PLAZO_PAGO"), g);
    edPlazo->setObjectName(QStringLiteral("edPlazo"));
    edPlazo->setDecimals(0);
    edPlazo->setMaximumWidth(80);
    f->addRow(QStringLiteral("Plazo en días a pagar después de la fecha de emisión"), edPlazo);
    edBancos = new ui::DbEdit(&dsDatos, QStringLiteral("BANCOS"), g);
    edBancos->setObjectName(QStringLiteral("edBancos"));
    edBancos->setUpperCase(true);
    edBancos->setMinimumWidth(420);
    f->addRow(QStringLiteral("Bancos donde se puede pagar"), edBancos);
    v->addWidget(g);
    v->addStretch();
}

void TfrmConfigura57::AbreComunidad(int codigo)
{
    CodComunidad = codigo;
    lbComunidad->setText(QStringLiteral("ASOCIACION : ") + DameNombreComunidad(codigo));
    qryDatos.close();
    qryDatos.paramByName(QStringLiteral("CODCOMUNIDAD")).setValue(codigo);
    // The parameter is set while the query is closed; an association without a row opens an empty
    // query.
    qryDatos.open();
}

void TfrmConfigura57::qryDatosAfterInsert(db::Query &q)
{
    TfrmHijoM::qryDatosAfterInsert(q);
    // The code is set after the base handler, so a new row always belongs to the opened
    // association, whatever the base left in that field.
    q.fieldByName(QStringLiteral("CODCOMUNIDAD")).setValue(CodComunidad);
}

void TfrmConfigura57::bPostClick()
{
    // Only a row being edited or inserted is changed. A suffix of "7" is stored as "007", and then
    // the base posts it.
    if (qryDatos.state() == db::DatasetState::Edit || qryDatos.state() == db::DatasetState::Insert) {
        db::Field &sufijo = qryDatos.fieldByName(QStringLiteral("SUFIJO"));
        sufijo.setValue(RellenaIzquierda(sufijo.asString(), 3, u'0'));
    }
    TfrmHijoM::bPostClick();
}

void ConfiguraCSB57()
{
    QString campo = QStringLiteral("CODIGO");
    bool acepta = false;
    BuscaComunidad(campo, acepta);
    if (!acepta)
        return;
    // QPointer becomes null if the window is destroyed during the modal run, and deleting null
    // does nothing, so the window is deleted once either way.
    QPointer<TfrmConfigura57> w = new TfrmConfigura57;
    w->AbreComunidad(campo.toInt());
    ui::runModal(*w);
    delete w;
}
