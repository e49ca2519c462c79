/*
 * Implements the generic modal search dialog: a text box and a field combo over a grid of
 * qrybuscar, with a row count and Select and Cancel buttons. Subclasses set the query text and
 * columns in their constructor, then fill Campos in FormShow before calling the base one, which
 * splits the SQL, opens the query and fills the combo. Typing leads to one Localiza per event-loop
 * pass, given the SQL parts, the chosen field and the text. The caller reads btnAceptar and the
 * current row of qrybuscar after runModal.
 */
#include "core/frmBuscar.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <stdexcept>

#include "core/PanelBusqueda.h"
#include "core/Tdm.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Interaction.h"

TCampos CamposBuscar;

TTfrmBuscar::TTfrmBuscar(QWidget *owner)
    : ui::Window(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    if (!dm)
        throw std::logic_error("Las búsquedas necesitan el módulo de datos (dm)");
    qrybuscar.setDatabase(&dm->datos);
    qrybuscar.setTransaction(&dm->transacion);
    setObjectName(QStringLiteral("TfrmBuscar"));
    setWindowTitle(QStringLiteral("Busqueda"));
    auto *caja = new QVBoxLayout(this);

    auto *arriba = new QHBoxLayout;
    edBuscar = new QLineEdit(this);
    edBuscar->setObjectName(QStringLiteral("edBuscar"));
    PreparaCampoBuscar(edBuscar);
    cbCampos = new QComboBox(this);
    cbCampos->setObjectName(QStringLiteral("cbCampos"));
    arriba->addWidget(edBuscar, 2);
    arriba->addWidget(cbCampos, 1);
    caja->addLayout(arriba);

    cxGrid1 = new QWidget(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    auto *cajaRejilla = new QVBoxLayout(cxGrid1);
    cajaRejilla->setContentsMargins(0, 0, 0, 0);
    cxGrid1DBTableView1 = new ui::DbGrid(new ui::DatasetModel(&dsBusca, this), cxGrid1);
    cxGrid1DBTableView1->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    cxGrid1DBTableView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxGrid1DBTableView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxGrid1DBTableView1->setSelectionMode(QAbstractItemView::SingleSelection);
    cxGrid1DBTableView1->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    cajaRejilla->addWidget(cxGrid1DBTableView1, 1);
    lbCuenta = new QLabel(cxGrid1);
    lbCuenta->setObjectName(QStringLiteral("lbCuenta"));
    cajaRejilla->addWidget(lbCuenta);
    caja->addWidget(cxGrid1, 1);

    auto *abajo = new QHBoxLayout;
    FlatButton1 = new QPushButton(QStringLiteral("&Seleccionar"), this);
    FlatButton1->setObjectName(QStringLiteral("FlatButton1"));
    FlatButton2 = new QPushButton(QStringLiteral("&Cancelar"), this);
    FlatButton2->setObjectName(QStringLiteral("FlatButton2"));
    for (QPushButton *b : {FlatButton1, FlatButton2})
        b->setAutoDefault(false);
    abajo->addStretch(1);
    abajo->addWidget(FlatButton1);
    abajo->addWidget(FlatButton2);
    caja->addLayout(abajo);
    resize(640, 480);

    ui::onClick(FlatButton1, [this] { FlatButton1Click(); });
    ui::onClick(FlatButton2, [this] { FlatButton2Click(); });
    connect(cxGrid1DBTableView1, &QAbstractItemView::doubleClicked, this,
            [this] { ui::guarded([this] { cxGrid1DBTableView1CellDblClick(); }); });
    connect(cbCampos, &QComboBox::activated, this, [this] { ui::guarded([this] { cbCamposChange(); }); });
    connect(edBuscar, &QLineEdit::textChanged, this, [this] { ui::guarded([this] { edBuscarChange(); }); });
    VigilaTeclas(edBuscar, [this](QKeyEvent *k) { return edBuscarKeyPress(k); });
    esperaCuenta_ = new QTimer(this);
    esperaCuenta_->setSingleShot(true);
    esperaCuenta_->setInterval(kPausaCuenta);
    connect(esperaCuenta_, &QTimer::timeout, this, [this] { ui::guarded([this] { cuentaEnElServidor(); }); });
    for (auto senal : {&ui::DataSource::dataSetChanged, &ui::DataSource::activeChanged})
        connect(&dsBusca, senal, this, &TTfrmBuscar::cuentaFilas);
    connect(&dsBusca, &ui::DataSource::rowInserted, this, &TTfrmBuscar::cuentaFilas);
    connect(&dsBusca, &ui::DataSource::rowRemoved, this, &TTfrmBuscar::cuentaFilas);
    // Partial fetches update the count only once they complete the result.
    connect(&dsBusca, &ui::DataSource::rowsFetched, this, [this] {
        if (qrybuscar.allFetched())
            cuentaFilas();
    });

    // FormCreate: this dialog offers only the fields its own FormShow fills.
    for (TReg &r : Campos)
        r.Texto.clear();
    cbCampos->clear();
}

void TTfrmBuscar::cuentaFilas()
{
    // Known at once when every row is read; otherwise counted once typing pauses.
    esperaCuenta_->stop();
    if (!qrybuscar.isOpen() || qrybuscar.allFetched()) {
        lbCuenta->setText(QString::number(qrybuscar.isOpen() ? qrybuscar.fetchedCount() : 0));
        return;
    }
    // The label stays blank while the full count is pending rather than showing a partial figure.
    lbCuenta->clear();
    esperaCuenta_->start();
}

void TTfrmBuscar::cuentaEnElServidor()
{
    if (qrybuscar.isOpen())
        lbCuenta->setText(QString::number(qrybuscar.countRows()));
}

void TTfrmBuscar::showEvent(QShowEvent *event)
{
    ui::Window::showEvent(event);
    // A spontaneous show, such as one the window system sends on a restore, must not reopen the
    // query or reset the search.
    if (event->spontaneous())
        return;
    ui::centerOnOpener(this);
    ui::guarded([this] { FormShow(); });
}

void TTfrmBuscar::FormShow()
{
    // The ORDER part is kept apart before opening, so Localiza gets the SQL and its order
    // separately.
    const PartesSql p = SeparaOrden(qrybuscar.sql());
    CadenaSql = p.CadenaSql;
    CadenaOrden = p.CadenaOrden;
    qrybuscar.open();
    // The combo must be filled before cbCamposChange reads the chosen field.
    RellenaCombo();
    cbCamposChange();
    edBuscar->setFocus(Qt::OtherFocusReason);
}

void TTfrmBuscar::RellenaCombo()
{
    RellenaCampos(cbCampos, Campos);
}

void TTfrmBuscar::cbCamposChange()
{
    CambiaCampoBuscar(edBuscar, qrybuscar, CampoElegido(cbCampos, Campos));
}

void TTfrmBuscar::edBuscarChange()
{
    // Several text changes made before the event loop runs again lead to a single Localiza.
    if (busquedaPendiente_)
        return;
    busquedaPendiente_ = true;
    QTimer::singleShot(0, this, [this] { ui::guarded([this] { buscaPendiente(); }); });
}

void TTfrmBuscar::buscaPendiente()
{
    // If the search has already run, through FlatButton1Click or an earlier shot, there is nothing
    // to do.
    if (!busquedaPendiente_)
        return;
    busquedaPendiente_ = false;
    Localiza();
}

bool TTfrmBuscar::edBuscarKeyPress(QKeyEvent *key)
{
    // The shared filter gets the key first; only keys it leaves reach the Enter test.
    if (FiltraTeclaBuscar(edBuscar, qrybuscar, CampoElegido(cbCampos, Campos), key))
        return true;
    if (EsIntro(key)) {
        FlatButton1->click();
        return true;
    }
    return false;
}

void TTfrmBuscar::Localiza()
{
    const QString campo = CampoElegido(cbCampos, Campos);
    // When no field is chosen, as when Campos is empty, the result is left as it is.
    if (!campo.isEmpty())
        ::Localiza(qrybuscar, {CadenaSql, CadenaOrden}, campo, edBuscar->text(), true);
}

void TTfrmBuscar::FlatButton1Click()
{
    buscaPendiente();  // the row picked is one of the text typed
    // An empty result accepts nothing and keeps the dialog open.
    if (!qrybuscar.isOpen() || qrybuscar.isEmpty())
        return;
    btnAceptar = true;
    close();
}

void TTfrmBuscar::FlatButton2Click()
{
    btnAceptar = false;
    close();
}

void TTfrmBuscar::cxGrid1DBTableView1CellDblClick()
{
    FlatButton1->click();
}

bool TTfrmBuscar::FormKeyDown(QKeyEvent *key)
{
    // Only a bare Escape cancels; with a modifier the key passes on.
    if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
        FlatButton2->click();
        return true;
    }
    return false;
}

bool TTfrmBuscar::keyPreview(QKeyEvent *event)
{
    return FormKeyDown(event);
}
