/*
 * Keeps one association's payments on account in qryDatos, with the member's name joined in, and
 * writes them through the updDatos statements. qryDetalle, tied to qryDatos, shows the receipts
 * paid with the current payment. Abre must run first: it sets cCodComunidad and opens the
 * association, its members, its payments and the detail. After each open and each row move, the
 * bank-account display, the balance label and the field states are rebuilt; a state change alone
 * rebuilds only the field states. Saving checks five required values before the base class posts
 * and then reloads the stored row. Printing narrows qryDatos to one payment and reopens the whole
 * association afterwards.
 */
#include "receipts/frmEntregas.h"

#include <QCursor>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <functional>
#include <memory>

#include "accounting/frmAltaGastos.h"
#include "accounting/frmCuentaConta.h"
#include "core/RutinasDatos.h"
#include "core/Tdm.h"
#include "core/frmBuscaComunidad.h"
#include "core/frmBuscaContri.h"
#include "core/frmImprimir.h"
#include "core/frmMensajes.h"
#include "members/FiltrosControl.h"
#include "members/PaginasBloqueadas.h"
#include "platform/report/QueryDataset.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Formats.h"
#include "platform/ui/Interaction.h"
#include "receipts/frmCuentasCli.h"

namespace {

// The LEFT JOIN keeps a payment whose member row is missing; its NOMBREPROPIETARIO is then null.
const char *const kEntregas =
    "SELECT E.CODIGO, E.CODCOMUNIDAD, E.CODPROPIETARIO, E.FECHAENTREGA, E.IMPORTEENTREGA, E.SALDO, E.CUENTACONTA, "
    "E.CONTABILIZAR, E.COMENTARIO, E.CODCUENTACOBRO, C.APEYNOM AS NOMBREPROPIETARIO "
    "FROM COMPENSACIONES E LEFT JOIN CLIENTES C ON C.CODIGO = E.CODPROPIETARIO "
    "WHERE E.CODCOMUNIDAD = :CODCOMUNIDAD";
// Appended to kEntregas only by bimprimirClick; Abre sets kEntregas alone again.
const char *const kSoloUna = " AND E.CODIGO = :CODIGO";
// SALDO is the database's: set when the payment is stored, lowered as it is used. The
// amount is written with a new payment only.
const char *const kInsert =
    "INSERT INTO COMPENSACIONES (CODIGO, CODCOMUNIDAD, CODPROPIETARIO, FECHAENTREGA, IMPORTEENTREGA, CUENTACONTA, "
    "CONTABILIZAR, COMENTARIO, CODCUENTACOBRO) VALUES (:CODIGO, :CODCOMUNIDAD, :CODPROPIETARIO, :FECHAENTREGA, "
    ":IMPORTEENTREGA, :CUENTACONTA, :CONTABILIZAR, :COMENTARIO, :CODCUENTACOBRO)";
// Rows are found by OLD_CODIGO, the key as it was before the edit.
const char *const kModify =
    "UPDATE COMPENSACIONES SET CODPROPIETARIO = :CODPROPIETARIO, FECHAENTREGA = :FECHAENTREGA, "
    "CUENTACONTA = :CUENTACONTA, CONTABILIZAR = :CONTABILIZAR, COMENTARIO = :COMENTARIO, "
    "CODCUENTACOBRO = :CODCUENTACOBRO WHERE CODIGO = :OLD_CODIGO";
const char *const kDelete = "DELETE FROM COMPENSACIONES WHERE CODIGO = :OLD_CODIGO";
// The same columns as kEntregas for one row, so a refreshed row also carries the database's SALDO
// and the joined name.
const char *const kRefresh =
    "SELECT E.CODIGO, E.CODCOMUNIDAD, E.CODPROPIETARIO, E.FECHAENTREGA, E.IMPORTEENTREGA, E.SALDO, E.CUENTACONTA, "
    "E.CONTABILIZAR, E.COMENTARIO, E.CODCUENTACOBRO, C.APEYNOM AS NOMBREPROPIETARIO "
    "FROM COMPENSACIONES E LEFT JOIN CLIENTES C ON C.CODIGO = E.CODPROPIETARIO WHERE E.CODIGO = :CODIGO";
// The inner JOIN shows only detail rows whose receipt exists in VOLUNTA; :CODIGO is the payment.
const char *const kDetalle =
    "SELECT D.CODIGO, D.CODCOMPENSACION, D.CODRECAUDACION, D.IMPORTECOMPENSADO, V.REFRECIBO, V.FECHAEMISION, "
    "V.DEPARTAMENTO, V.EUROIMPORTE, V.AEUROIMPORTE FROM COMPENSACIONES_DETALLE D "
    "JOIN VOLUNTA V ON V.CODRECAUDACION = D.CODRECAUDACION WHERE D.CODCOMPENSACION = :CODIGO ORDER BY D.CODIGO";
const char *const kSocios =
    "SELECT CODIGO, APEYNOM, CODIGOSOCIO FROM CLIENTES WHERE CODCOMUNIDAD = :CODCOMUNIDAD ORDER BY APEYNOM";
const char *const kCuenta =
    "SELECT CODIGO, IBAN, BANCO, SUCURSAL, DC, CUENTA, SUFIJO, CODCOMUNIDAD, SALDO, CUENTA_AMERICA, "
    "SALDO_MOVIMIENTOS FROM COMUN_CUENTASCLIENTE WHERE CODIGO = :CODCUENTACOBRO";
const char *const kComunidad = "SELECT CODIGO, NOMBRE FROM COMUNIDAD WHERE CODIGO = :CODIGO";

const char *const kSinSocio = "Debe indicar el socio que hace la entrega";
const char *const kSinComentario = "Debe indicar un comentario para la entrega";
const char *const kSinImporte = "Debe indicar el importe de la entrega";
const char *const kSinCuentaConta = "Debe indicar la cuenta contable";
const char *const kSinCuentaBanco = "Debe indicar la cuenta bancaria de la asociación";
const char *const kCuentaNoExiste = "La cuenta no está dada de alta";
// The \r\n splits the message over two lines.
const char *const kCompensada = "Esta entrega a cuenta no se puede eliminar porque tiene \r\nrecibos compensados";

// The message constants are UTF-8 with accented letters, so they are converted with fromUtf8
// rather than Latin-1.
QString u8(const char *t) { return QString::fromUtf8(t); }

// Used to decide whether edit() is needed before a field is set, and whether the listing tab may
// be used.
bool Editando(const db::Query &q)
{
    return q.state() == db::DatasetState::Edit || q.state() == db::DatasetState::Insert;
}

// A digit or a letter typed in the closed member list opens it.
class AbreAlTeclear : public QObject {
public:
    using QObject::QObject;
    // Opens the list only while it is closed and only for a letter or digit. Arrows, Tab and the
    // rest pass untouched. Returning the base result lets the key reach the combo after the list
    // opens.
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::KeyPress) {
            const QString t = static_cast<QKeyEvent *>(e)->text();
            auto *combo = static_cast<QComboBox *>(o);
            if (!t.isEmpty() && t[0].isLetterOrNumber() && combo->view() && !combo->view()->isVisible())
                combo->showPopup();
        }
        return QObject::eventFilter(o, e);
    }
};

// A narrow "..." button; the tooltip goes through fromUtf8 because the texts have accents.
QPushButton *Boton(QWidget *padre, const char *nombre, const char *ayuda)
{
    auto *b = new QPushButton(QStringLiteral("..."), padre);
    b->setObjectName(QLatin1String(nombre));
    b->setToolTip(QString::fromUtf8(ayuda));
    b->setMaximumWidth(32);
    return b;
}

}  // namespace

// Example: "ES00 ", "1111", "2222", "33", "4444444444" gives "ES00 1111-2222-33-4444444444". An
// empty IBAN leaves a leading blank.
QString TfrmEntregas::TextoCC(const QString &iban, const QString &banco, const QString &sucursal, const QString &dc,
                              const QString &cuenta)
{
    return iban.trimmed() + QLatin1Char(' ') + banco + QLatin1Char('-') + sucursal + QLatin1Char('-') + dc +
           QLatin1Char('-') + cuenta;
}

TfrmEntregas::TfrmEntregas(QWidget *owner)
    : TfrmHijoM(owner),
      updDatos(QLatin1String(kInsert), QLatin1String(kModify), QLatin1String(kDelete), QLatin1String(kRefresh)),
      qryDetalle(&dm->datos, &dm->transacion),
      qrySocios(&dm->datos, &dm->transacion),
      qryCuenta(&dm->datos, &dm->transacion),
      tbComunidad(&dm->datos, &dm->transacion)
{
    setObjectName(QStringLiteral("frmEntregas"));
    setWindowTitle(QStringLiteral("Fichero de Entregas a Cuenta"));
    qryDatos.setSql(QLatin1String(kEntregas));
    qryDatos.setUpdateObject(&updDatos);
    // CODIGO is taken from GEN_COMPENSACIONES_ID as soon as a new record is made, before it is
    // posted.
    qryDatos.setGeneratorField(QStringLiteral("CODIGO"), QStringLiteral("GEN_COMPENSACIONES_ID"),
                               db::GeneratorApply::OnNewRecord);
    qryDetalle.setSql(QLatin1String(kDetalle));
    // The detail is tied to qryDatos as its master. Its :CODIGO is the payment whose receipts are
    // listed, and bDeleteClick relies on this.
    qryDetalle.setMasterSource(&qryDatos);
    qrySocios.setSql(QLatin1String(kSocios));
    qryCuenta.setSql(QLatin1String(kCuenta));
    tbComunidad.setSql(QLatin1String(kComunidad));

    PageControl1 = new QTabWidget(Panel3);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));

    // Page "Datos".
    auto *datos = new QWidget;
    datos->setObjectName(QStringLiteral("tsDatos"));
    cbSocio = new ui::DbLookupCombo(&dsDatos, QStringLiteral("CODPROPIETARIO"), &dsSocios, QStringLiteral("CODIGO"),
                                    QStringLiteral("APEYNOM"), datos);
    cbSocio->setObjectName(QStringLiteral("cbSocio"));
    cbSocio->setMinimumWidth(420);
    // The filter is the combo's child, so it is freed with the combo.
    cbSocio->installEventFilter(new AbreAlTeclear(cbSocio));
    edFecha = new ui::DbDateEdit(&dsDatos, QStringLiteral("FECHAENTREGA"), datos);
    edFecha->setObjectName(QStringLiteral("edFecha"));
    edFecha->setMaximumWidth(130);
    edImporte = new ui::DbNumberEdit(&dsDatos, QStringLiteral("IMPORTEENTREGA"), datos);
    edImporte->setObjectName(QStringLiteral("edImporte"));
    edImporte->setMaximumWidth(130);
    edImporte->setDotIsComma(PuntoEsComaDecimal());
    edCuentaConta = new ui::DbEdit(&dsDatos, QStringLiteral("CUENTACONTA"), datos);
    edCuentaConta->setObjectName(QStringLiteral("edCuentaConta"));
    edCuentaConta->setUpperCase(true);
    edCuentaConta->setMaxLength(7);
    edCuentaConta->setMaximumWidth(110);
    bCuentaConta = Boton(datos, "bCuentaConta", "Elegir la cuenta contable (F2)");
    edComentario = new ui::DbEdit(&dsDatos, QStringLiteral("COMENTARIO"), datos);
    edComentario->setObjectName(QStringLiteral("edComentario"));
    edComentario->setUpperCase(true);
    edComentario->setMaxLength(40);
    edComentario->setMinimumWidth(420);
    edCC = new QLineEdit(datos);
    edCC->setObjectName(QStringLiteral("edCC"));
    edCC->setReadOnly(true);
    edCC->setFocusPolicy(Qt::NoFocus);
    edCC->setMinimumWidth(300);
    bCuentaBancaria = Boton(datos, "bCuentaBancaria", "Elegir la cuenta bancaria de la asociación");
    lbSaldo = new QLabel(datos);
    lbSaldo->setObjectName(QStringLiteral("lbSaldo"));
    QFont grande = lbSaldo->font();
    grande.setBold(true);
    grande.setPointSizeF(grande.pointSizeF() * 1.2);
    lbSaldo->setFont(grande);
    lbSaldo->setFrameShape(QFrame::StyledPanel);
    lbSaldo->setContentsMargins(10, 4, 10, 4);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Socio"), cbSocio);
    form->addRow(QStringLiteral("Fecha de Entrega"), edFecha);
    form->addRow(QStringLiteral("Importe"), edImporte);
    auto *filaConta = new QHBoxLayout;
    filaConta->addWidget(edCuentaConta);
    filaConta->addWidget(bCuentaConta);
    filaConta->addStretch();
    form->addRow(QStringLiteral("Cuenta contable"), filaConta);
    form->addRow(QStringLiteral("Comentario"), edComentario);
    auto *filaBanco = new QHBoxLayout;
    filaBanco->addWidget(edCC);
    filaBanco->addWidget(bCuentaBancaria);
    filaBanco->addStretch();
    form->addRow(QStringLiteral("Cuenta Bancaria de Ingreso"), filaBanco);
    auto *arriba = new QHBoxLayout;
    arriba->addLayout(form, 1);
    arriba->addWidget(lbSaldo, 0, Qt::AlignTop);

    auto *compensados = new QGroupBox(QStringLiteral("Recibos compensados con la entrega"), datos);
    auto *mDetalle = new ui::DatasetModel(&dsDetalle, this);
    mDetalle->addColumn(QStringLiteral("REFRECIBO"), QStringLiteral("Referencia"));
    mDetalle->addColumn(QStringLiteral("FECHAEMISION"), QStringLiteral("Fecha Emisión"), ui::DatasetModel::Date);
    mDetalle->addColumn(QStringLiteral("DEPARTAMENTO"), QStringLiteral("Numero Socio"));
    mDetalle->addColumn(QStringLiteral("EUROIMPORTE"), QStringLiteral("Importe Recibo"), ui::DatasetModel::Money);
    mDetalle->addColumn(QStringLiteral("IMPORTECOMPENSADO"), QStringLiteral("Compensado"), ui::DatasetModel::Money);
    mDetalle->addColumn(QStringLiteral("AEUROIMPORTE"), QStringLiteral("Pagado"), ui::DatasetModel::Money);
    grDetalle = new ui::DbGrid(mDetalle, compensados);
    grDetalle->setObjectName(QStringLiteral("grDetalle"));
    grDetalle->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Widths follow mDetalle's column order.
    const int anchosDetalle[] = {120, 120, 120, 130, 130, 130};
    for (int c = 0; c < int(std::size(anchosDetalle)); ++c)
        grDetalle->setColumnWidth(c, anchosDetalle[c]);
    (new QVBoxLayout(compensados))->addWidget(grDetalle);
    auto *vd = new QVBoxLayout(datos);
    vd->addLayout(arriba);
    vd->addWidget(compensados, 1);
    PageControl1->addTab(datos, QStringLiteral("Datos"));

    // Page "Listado de Entregas a Cuenta".
    auto *listado = new QWidget;
    listado->setObjectName(QStringLiteral("tsListado"));
    auto *mListado = new ui::DatasetModel(&dsDatos, this);
    mListado->addColumn(QStringLiteral("NOMBREPROPIETARIO"), QStringLiteral("Apellidos y nombre"));
    mListado->addColumn(QStringLiteral("FECHAENTREGA"), QStringLiteral("Fecha Entrega"), ui::DatasetModel::Date);
    mListado->addColumn(QStringLiteral("IMPORTEENTREGA"), QStringLiteral("Importe Entrega"), ui::DatasetModel::Money);
    mListado->addColumn(QStringLiteral("SALDO"), QStringLiteral("Saldo"), ui::DatasetModel::Money);
    grListado = new ui::DbGrid(mListado, listado);
    grListado->setObjectName(QStringLiteral("grListado"));
    grListado->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grListado->setColumnWidth(0, 420);
    grListado->setColumnWidth(1, 130);
    grListado->setColumnWidth(2, 150);
    grListado->horizontalHeader()->setStretchLastSection(true);
    (new QVBoxLayout(listado))->addWidget(grListado);
    PageControl1->addTab(listado, QStringLiteral("Listado de Entregas a Cuenta"));
    (new QVBoxLayout(Panel3))->addWidget(PageControl1);

    // The pages change only while no payment is being added or edited.
    paginas_ = new PaginasBloqueadas(PageControl1, &qryDatos);
    // A double click opens the "Datos" page on the clicked payment.
    connect(grListado, &QAbstractItemView::doubleClicked, this, [this] { MuestraPagina(0); });

    pmBuscar = new QMenu(this);
    pmBuscar->setObjectName(QStringLiteral("pmBuscar"));
    QAction *localiza = pmBuscar->addAction(QStringLiteral("Localiza un propietario"));
    localiza->setObjectName(QStringLiteral("mnLocaliza"));
    QAction *cambia = pmBuscar->addAction(QStringLiteral("Cambia de asociacion"));
    cambia->setObjectName(QStringLiteral("mnCambiaAsociacion"));
    ui::onClick(localiza, [this] { LocalizaPropietario(); });
    ui::onClick(cambia, [this] { CambiaAsociacion(); });

    ui::onClick(bBuscar, [this] { pmBuscar->popup(QCursor::pos()); });
    ui::onClick(bimprimir, [this] { bimprimirClick(); });
    ui::onClick(bCuentaConta, [this] { bCuentaContaClick(); });
    ui::onClick(bCuentaBancaria, [this] { bCuentaBancariaClick(); });
    edCuentaConta->installEventFilter(new AlFoco(edCuentaConta, /*alEntrar*/ false, [this] { CompruebaCuentaConta(); }));

    // Run after every open and every row move. MuestraCuenta and MuestraSaldo read the current
    // row, and PonEstado sets what can be edited.
    auto sigue = [this](db::Query &) {
        MuestraCuenta();
        MuestraSaldo();
        PonEstado();
    };
    qryDatos.afterOpen.add(sigue);
    qryDatos.afterScroll.add(sigue);
    qryDatos.stateChanged.add([this](db::Query &) { PonEstado(); });
    // Nothing is open yet, so the fields start disabled.
    PonEstado();
}

void TfrmEntregas::MuestraPagina(int pagina) { paginas_->muestra(pagina); }

void TfrmEntregas::PonEstado()
{
    const bool alta = qryDatos.state() == db::DatasetState::Insert;
    // A new payment counts as a row even in an empty list, so its fields can be filled.
    const bool hay = alta || (qryDatos.isOpen() && !qryDatos.isEmpty());
    for (QWidget *w : std::initializer_list<QWidget *>{cbSocio, edFecha, edComentario, edCuentaConta, bCuentaConta})
        w->setEnabled(hay);
    // The amount is typed with a new payment only.
    edImporte->setReadOnly(!alta);
    QPalette p = edImporte->palette();
    // The read-only amount takes the tooltip background, so it looks different from the editable
    // fields.
    p.setColor(QPalette::Base, alta ? palette().color(QPalette::Base) : palette().color(QPalette::ToolTipBase));
    edImporte->setPalette(p);
    // The listing tab is blocked while a payment is being added or edited.
    PageControl1->setTabEnabled(1, !Editando(qryDatos));
}

// The display is cleared first, so no row, a null CODCUENTACOBRO or a missing account all leave it
// empty.
void TfrmEntregas::MuestraCuenta()
{
    qryCuenta.close();
    edCC->clear();
    if (!qryDatos.isOpen() || qryDatos.isEmpty())
        return;
    const db::Field &cod = qryDatos.fieldByName(QStringLiteral("CODCUENTACOBRO"));
    if (cod.isNull())
        return;
    qryCuenta.paramByName(QStringLiteral("CODCUENTACOBRO")).setValue(cod.asInteger());
    qryCuenta.open();
    if (qryCuenta.isEmpty())
        return;
    auto t = [this](const char *c) { return qryCuenta.fieldByName(QLatin1String(c)).asString(); };
    edCC->setText(TextoCC(t("IBAN"), t("BANCO"), t("SUCURSAL"), t("DC"), t("CUENTA")));
}

void TfrmEntregas::MuestraSaldo()
{
    const bool hay = qryDatos.isOpen() && !qryDatos.isEmpty();
    // With no row the label shows 0 to two decimals.
    const double saldo = hay ? qryDatos.fieldByName(QStringLiteral("SALDO")).asDouble() : 0.0;
    lbSaldo->setText(QStringLiteral("Saldo ") + ui::formatNumber(saldo, 2));
}

// Members are fetched in full because they feed the member combo. The payments are reopened next,
// and then the detail for the first payment.
void TfrmEntregas::Abre(int codComunidad)
{
    cCodComunidad = codComunidad;
    tbComunidad.close();
    tbComunidad.paramByName(QStringLiteral("CODIGO")).setValue(codComunidad);
    tbComunidad.open();
    qrySocios.close();
    qrySocios.paramByName(QStringLiteral("CODCOMUNIDAD")).setValue(codComunidad);
    qrySocios.open();
    qrySocios.fetchAll();
    qryDatos.close();
    // The statement is set again because printing leaves kSoloUna appended.
    qryDatos.setSql(QLatin1String(kEntregas));
    qryDatos.paramByName(QStringLiteral("CODCOMUNIDAD")).setValue(codComunidad);
    qryDatos.open();
    qryDetalle.close();
    qryDetalle.open();
    const QString nombre = tbComunidad.isEmpty() ? QString() : tbComunidad.fieldByName(QStringLiteral("NOMBRE")).asString().trimmed();
    setWindowTitle(QStringLiteral("Entregas a cuenta ") + nombre);
}

void TfrmEntregas::bInsertClick()
{
    MuestraPagina(0);
    // The page is switched before the base class starts the new record.
    TfrmHijoM::bInsertClick();
    cbSocio->setFocus();
}

void TfrmEntregas::qryDatosAfterInsert(db::Query &q)
{
    TfrmHijoM::qryDatosAfterInsert(q);
    // Also when the first keystroke in an empty window starts the new payment.
    q.fieldByName(QStringLiteral("CODCOMUNIDAD")).setValue(cCodComunidad);
    // A new payment starts dated today.
    q.fieldByName(QStringLiteral("FECHAENTREGA")).setValue(QDate::currentDate());
    MuestraPagina(0);
    PonEstado();
}

void TfrmEntregas::bPostClick()
{
    MuestraPagina(0);
    edComentario->setFocus();
    if (!Editando(qryDatos))
        return;
    auto vacio = [this](const char *c) {
        const db::Field &f = qryDatos.fieldByName(QLatin1String(c));
        return f.isNull() || f.asString().trimmed().isEmpty();
    };
    const db::Field &importe = qryDatos.fieldByName(QStringLiteral("IMPORTEENTREGA"));
    struct Comprobacion {
        bool falla;
        const char *mensaje;
        QWidget *campo;
    };
    // Only the first failing check is reported and given the focus. For example, with no member
    // and no comment, only the member message appears.
    const Comprobacion comprobaciones[] = {
        {vacio("CODPROPIETARIO"), kSinSocio, cbSocio},
        {vacio("COMENTARIO"), kSinComentario, edComentario},
        {importe.isNull() || db::toCurrency(importe.asDouble()).roundedToCents().value == 0, kSinImporte, edImporte},
        {vacio("CUENTACONTA"), kSinCuentaConta, edCuentaConta},
        {edCC->text().trimmed().isEmpty(), kSinCuentaBanco, bCuentaBancaria},
    };
    for (const Comprobacion &c : comprobaciones)
        if (c.falla) {
            MuestraMensaje(u8(c.mensaje), mtError, mbOK);
            c.campo->setFocus();
            return;
        }
    TfrmHijoM::bPostClick();
    if (Editando(qryDatos) || qryDatos.updatesPending())
        return;  // not confirmed, or the database refused
    // The saved row is reloaded by its CODIGO, so the SALDO the database set and the joined name
    // appear.
    RefrescaQueryCampo(qryDatos, QStringLiteral("CODIGO"));
    PonEstado();
}

void TfrmEntregas::bCancelClick()
{
    // Cancelling restores the old CODCUENTACOBRO, so the account display is rebuilt.
    TfrmHijoM::bCancelClick();
    MuestraCuenta();
    PonEstado();
}

void TfrmEntregas::bDeleteClick()
{
    if (!qryDatos.isOpen() || qryDatos.isEmpty())
        return;
    // A payment that has any compensated receipt is kept, and the base delete is not reached.
    if (qryDetalle.isOpen() && !qryDetalle.isEmpty()) {
        MuestraMensaje(u8(kCompensada), mtInformation, mbOK);
        return;
    }
    TfrmHijoM::bDeleteClick();
}

void TfrmEntregas::FormKeyDown(QKeyEvent *e)
{
    // F2 opens the account chooser only from the accounting-account field; every other key goes to
    // the base class.
    if (e->key() == Qt::Key_F2 && edCuentaConta->hasFocus()) {
        e->accept();
        bCuentaContaClick();
        return;
    }
    TfrmHijoM::FormKeyDown(e);
}

void TfrmEntregas::bCuentaContaClick()
{
    // The field is disabled when there is no row, so this also stops the chooser then.
    if (!qryDatos.isOpen() || !edCuentaConta->isEnabled())
        return;
    if (!Editando(qryDatos))
        qryDatos.edit();
    const QString cuenta = SeleccionaCuentaContable(edCuentaConta->text().trimmed());
    if (!cuenta.isEmpty())
        qryDatos.fieldByName(QStringLiteral("CUENTACONTA")).setValue(cuenta);
}

void TfrmEntregas::CompruebaCuentaConta()
{
    const QString cuenta = edCuentaConta->text().trimmed();
    if (cuenta.isEmpty() || !qryDatos.isOpen())
        return;
    // An empty field or a closed query is not checked.
    if (TfrmAltaGastos::ExisteCuenta(cuenta))
        return;
    MuestraMensaje(u8(kCuentaNoExiste), mtError, mbOK);
    // An unknown account is reported and removed from the record, which is put in edit mode first
    // if needed.
    if (!Editando(qryDatos))
        qryDatos.edit();
    qryDatos.fieldByName(QStringLiteral("CUENTACONTA")).setValue(QString());
    edCuentaConta->clear();
}

void TfrmEntregas::bCuentaBancariaClick()
{
    // Allowed on an existing row, or while adding the first payment to an empty list.
    if (!qryDatos.isOpen() || (qryDatos.isEmpty() && qryDatos.state() != db::DatasetState::Insert))
        return;
    QString cuenta;
    bool acepta = false;
    TfrmCuentasCli::DameCuenta(cCodComunidad, cuenta, acepta);
    // DameCuenta returns the account code as text; a cancel or an empty code leaves the payment
    // unchanged.
    if (!acepta || cuenta.isEmpty())
        return;
    if (!Editando(qryDatos))
        qryDatos.edit();
    qryDatos.fieldByName(QStringLiteral("CODCUENTACOBRO")).setValue(cuenta.toInt());
    MuestraCuenta();
}

void TfrmEntregas::LocalizaPropietario()
{
    QString campo = QStringLiteral("CODIGO");
    bool acepta = false;
    TfrmBuscaContri::DameCampo(campo, cCodComunidad, acepta);
    if (acepta)
        qryDatos.locate(QStringLiteral("CODPROPIETARIO"), campo.toInt());
}

void TfrmEntregas::CambiaAsociacion()
{
    QString campo = QStringLiteral("CODIGO");
    bool acepta = false;
    BuscaComunidad(campo, acepta);
    if (acepta)
        Abre(campo.toInt());
}

void TfrmEntregas::bimprimirClick()
{
    if (!qryDatos.isOpen() || qryDatos.isEmpty())
        return;
    const int codigo = qryDatos.fieldByName(QStringLiteral("CODIGO")).asInteger();
    // The whole association again, on its first row, however the print ends.
    struct Reabre {
        TfrmEntregas &w;
        // Reabre is declared before imp and fsDatos, so they are destroyed first and the reopen
        // runs after the preview is gone. Any error in the reopen is dropped, so it never escapes
        // the destructor or replaces an error from the print.
        ~Reabre()
        {
            try {
                w.Abre(w.cCodComunidad);
            } catch (...) {
            }
        }
    } reabre{*this};
    qryDatos.close();
    // From here until the reopen, qryDatos holds only the printed payment, read through the
    // fsDatos dataset.
    qryDatos.setSql(QLatin1String(kEntregas) + QLatin1String(kSoloUna));
    qryDatos.paramByName(QStringLiteral("CODCOMUNIDAD")).setValue(cCodComunidad);
    qryDatos.paramByName(QStringLiteral("CODIGO")).setValue(codigo);
    qryDatos.open();
    TfrmImprimir imp;
    report::QueryDataset fsDatos(&qryDatos);
    if (!imp.tbEmpresa->isOpen())
        imp.tbEmpresa->open();  // fsEmpresa: the firm
    imp.Report->setDataset(QStringLiteral("fsDatos"), &fsDatos);
    imp.CargaInforme(QStringLiteral("aso_EntregaCuenta"));
    imp.Report->showPreview();
}

void EntregasACuenta()
{
    // The association is chosen first; a cancel opens no window.
    QString campo = QStringLiteral("CODIGO");
    bool acepta = false;
    BuscaComunidad(campo, acepta);
    if (!acepta)
        return;
    std::unique_ptr<TfrmEntregas> w(new TfrmEntregas);
    w->setFreeOnClose(false);  // freed here, whatever happens
    w->Abre(campo.toInt());
    ui::runModal(*w);
    // The queries are closed only when runModal returns normally; after an error the unique_ptr
    // still frees the window.
    w->qryDetalle.close();
    w->qryCuenta.close();
    w->qrySocios.close();
    w->qryDatos.close();
}
