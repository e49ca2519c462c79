/*
 * Changes the bank account of one receipt, the VOLUNTA row with the given CODRECAUDACION, in a
 * dialog. Abre loads the IBAN prefix, bank, branch and three account groups into edits, and
 * returns false when there is no such receipt. Each change to the IBAN edit adds or removes
 * digit-only validators on the bank and branch. "Calcular IBAN" fills every edit from a domestic
 * account. "Grabar" validates, takes a new REFDOMICI from the stored procedure, updates the row
 * and writes a history line, all inside PasoRecibo. The two helpers convert between the control
 * digits plus account and the three groups.
 */
#include "receipts/frmDomiRecibo.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "core/Tdm.h"
#include "core/frmMensajes.h"
#include "platform/db/Query.h"
#include "platform/db/StoredProc.h"
#include "platform/ui/Interaction.h"
#include "receipts/ComandosRecibo.h"
#include "core/Iban.h"
#include "receipts/frmCalculoIban.h"

namespace {

const char *const kRecibo =
    "SELECT IBAN, CODRECAUDACION, BANCO, SUCURSAL, DC, CUENTA, TITULAR, REFDOMICI, APEYNOM, REFRECIBO, "
    "CUENTA1, CUENTA2, CUENTA3 FROM VOLUNTA WHERE CODRECAUDACION = :CODRECAUDACION";
// TITULAR is cleared on every change of account.
const char *const kGraba =
    "UPDATE VOLUNTA SET IBAN = :IBAN, BANCO = :BANCO, SUCURSAL = :SUCURSAL, CUENTA1 = :CUENTA1, "
    "CUENTA2 = :CUENTA2, CUENTA3 = :CUENTA3, DC = :DC, CUENTA = :CUENTA, TITULAR = '', REFDOMICI = :REFDOMICI "
    "WHERE CODRECAUDACION = :CODRECAUDACION";

const char *const kIbanMal = "El número de cuenta IBAN no es correcto";
const char *const kCambiada = "La domiciliación se ha cambiado correctamente";

// The width grows by 11 pixels per character: a group of 4 gets 68 and the group of 10 gets 134.
QLineEdit *Grupo(QWidget *padre, const char *nombre, int largo)
{
    auto *ed = new QLineEdit(padre);
    ed->setObjectName(QLatin1String(nombre));
    ed->setMaxLength(largo);
    ed->setMaximumWidth(24 + largo * 11);
    return ed;
}

// Leading spaces are ignored and the case is not, so " es91" counts as Spanish.
bool Espanola(const QLineEdit *iban)
{
    return iban->text().trimmed().startsWith(QLatin1String("ES"), Qt::CaseInsensitive);
}

QLineEdit *SoloLectura(QWidget *padre, const char *nombre)
{
    auto *ed = new QLineEdit(padre);
    ed->setObjectName(QLatin1String(nombre));
    ed->setReadOnly(true);
    ed->setFocusPolicy(Qt::NoFocus);
    return ed;
}

}  // namespace

// For example, dc "12" plus account "3456789012" gives "1234", "5678" and "9012". Shorter input
// gives shorter or empty groups, and characters past the twelfth are dropped.
void DivideCuentaEnGrupos(const QString &dcYCuenta, QString &cuenta1, QString &cuenta2, QString &cuenta3)
{
    cuenta1 = dcYCuenta.mid(0, 4);
    cuenta2 = dcYCuenta.mid(4, 4);
    cuenta3 = dcYCuenta.mid(8, 4);
}

// The inverse of DivideCuentaEnGrupos: "1234", "5678" and "9012" give dc "12" and account
// "3456789012".
void DcYCuentaDeGrupos(const QString &cuenta1, const QString &cuenta2, const QString &cuenta3, QString &dc,
                       QString &cuenta)
{
    const QString todo = cuenta1 + cuenta2 + cuenta3;
    dc = todo.left(2);
    cuenta = todo.mid(2, 10);
}

QString TextoCambioDomiciliacion(const QString &banco, const QString &sucursal, const QString &cuenta1,
                                 const QString &cuenta2, const QString &cuenta3)
{
    // Each part is trimmed and the parts are joined with single spaces, e.g. "Cambio Domiciliación
    // 2100 0418 4502 0005 1332".
    return QStringLiteral("Cambio Domiciliación ") + QStringList{banco.trimmed(), sucursal.trimmed(), cuenta1.trimmed(),
                                                                 cuenta2.trimmed(), cuenta3.trimmed()}
                                                         .join(QLatin1Char(' '));
}

TfrmDomiRecibo::TfrmDomiRecibo(QWidget *owner) : ui::Window(owner, Qt::Dialog)
{
    setObjectName(QStringLiteral("frmDomiRecibo"));
    setWindowTitle(QStringLiteral("Cambia la domiciliación de un recibo"));
    auto *raiz = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    // The receipt and member fields are read-only and take no focus, so tabbing starts at the
    // IBAN.
    edRecibo = SoloLectura(this, "edRecibo");
    edSocio = SoloLectura(this, "edSocio");
    edSocio->setMinimumWidth(380);
    form->addRow(QStringLiteral("Recibo:"), edRecibo);
    form->addRow(QStringLiteral("Socio"), edSocio);
    raiz->addLayout(form);

    auto *cuenta = new QGroupBox(QStringLiteral("Cuenta bancaria formato IBAN"), this);
    auto *fila = new QHBoxLayout(cuenta);
    edIban = Grupo(cuenta, "edIban", 4);
    edBanco = Grupo(cuenta, "edBanco", 4);
    edSucursal = Grupo(cuenta, "edSucursal", 4);
    edCuenta1 = Grupo(cuenta, "edCuenta1", 4);
    edCuenta2 = Grupo(cuenta, "edCuenta2", 4);
    // A foreign account's last group holds up to 10 characters (FR76 3000 6000 0112 3456 7890 189).
    edCuenta3 = Grupo(cuenta, "edCuenta3", 10);
    // setText also emits textChanged, so the validators also follow the IBAN filled in by Abre and
    // by bCalculaClick.
    connect(edIban, &QLineEdit::textChanged, this, [this] { AjustaGrupos(); });
    for (QLineEdit *ed : {edIban, edBanco, edSucursal, edCuenta1, edCuenta2, edCuenta3})
        fila->addWidget(ed);
    bCalcula = new QPushButton(QStringLiteral("Calcular IBAN"), cuenta);
    bCalcula->setObjectName(QStringLiteral("bCalcula"));
    bCalcula->setToolTip(QStringLiteral("Calcular el IBAN a partir de un número de cuenta corriente"));
    fila->addWidget(bCalcula);
    fila->addStretch();
    raiz->addWidget(cuenta);

    const auto botones = ui::addButtonRow(raiz, this, {{"bGrabar", QStringLiteral("&Grabar")},
                                                       {"bCerrar", QStringLiteral("&Cerrar")}});
    bGrabar = botones[0];
    bCerrar = botones[1];
    ui::onClick(bCalcula, [this] { bCalculaClick(); });
    ui::onClick(bGrabar, [this] { bGrabarClick(); });
    ui::onClick(bCerrar, [this] { reject(); });
}

bool TfrmDomiRecibo::Abre(int codRecaudacion)
{
    cCodrecaudacion = codRecaudacion;
    db::Query q(&dm->datos, &dm->transacion);
    q.setSql(QLatin1String(kRecibo));
    q.paramByName(QStringLiteral("CODRECAUDACION")).setValue(codRecaudacion);
    q.open();
    // With no receipt, nothing is filled, and CambiaDomiciliacionRecibo opens no dialog.
    if (q.isEmpty())
        return false;
    auto texto = [&q](const char *campo) { return q.fieldByName(QLatin1String(campo)).asString(); };
    edRecibo->setText(texto("REFRECIBO"));
    edSocio->setText(texto("APEYNOM"));
    edIban->setText(texto("IBAN"));
    edBanco->setText(texto("BANCO"));
    edSucursal->setText(texto("SUCURSAL"));
    edCuenta1->setText(texto("CUENTA1"));
    edCuenta2->setText(texto("CUENTA2"));
    edCuenta3->setText(texto("CUENTA3"));
    return true;
}

void TfrmDomiRecibo::AjustaGrupos()
{
    // A Spanish account is typed in digits; a foreign one may hold letters (GB29 NWBK ...).
    const bool espanola = Espanola(edIban);
    for (QLineEdit *ed : {edBanco, edSucursal}) {
        // Checking the current validator keeps one validator per edit instead of adding another on
        // each keystroke.
        if (espanola && !ed->validator())
            ed->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), ed));
        else if (!espanola && ed->validator()) {
            // The validator is owned by the edit, so it is deleted here rather than left in place
            // until the edit is destroyed.
            delete ed->validator();
            ed->setValidator(nullptr);
        }
    }
}

void TfrmDomiRecibo::showEvent(QShowEvent *e)
{
    ui::Window::showEvent(e);
    edIban->setFocus();
}

void TfrmDomiRecibo::bCalculaClick()
{
    QString iban, banco, sucursal, dc, cuenta;
    bool aceptado = false;
    // Cancelling the calculation leaves every edit as it was. Otherwise the returned dc and
    // account are split back into the three groups.
    CalculaIBANDesdeCCC(iban, banco, sucursal, dc, cuenta, aceptado);
    if (!aceptado)
        return;
    QString c1, c2, c3;
    DivideCuentaEnGrupos(dc + cuenta, c1, c2, c3);
    edIban->setText(iban);
    edBanco->setText(banco);
    edSucursal->setText(sucursal);
    edCuenta1->setText(c1);
    edCuenta2->setText(c2);
    edCuenta3->setText(c3);
}

bool TfrmDomiRecibo::Valida()
{
    // A blank bank passes without any check, so the receipt can be saved with no account.
    if (edBanco->text().trimmed().isEmpty())
        return true;  // no longer domiciled
    if (edIban->text().startsWith(QLatin1String("ES"), Qt::CaseInsensitive))
        for (QLineEdit *ed : {edIban, edBanco, edSucursal, edCuenta1, edCuenta2, edCuenta3})
            ed->setText(ed->text().trimmed());
    QString dc, cuenta;
    DcYCuentaDeGrupos(edCuenta1->text(), edCuenta2->text(), edCuenta3->text(), dc, cuenta);
    // A Spanish account's groups are four characters each: a fifth digit is a mistake,
    // never dropped to make the account pass.
    const bool deMas = Espanola(edIban) && (edCuenta1->text() + edCuenta2->text() + edCuenta3->text()).size() > 12;
    if (!deMas && ValidaIBAN(edIban->text(), edBanco->text(), edSucursal->text(), dc, cuenta))
        return true;
    // On failure the focus goes back to the IBAN and the dialog stays open.
    MuestraMensaje(QString::fromUtf8(kIbanMal), mtError, mbOK);
    edIban->setFocus();
    return false;
}

void TfrmDomiRecibo::bGrabarClick()
{
    if (!Valida())
        return;
    // The trimmed values are captured before the lambda, so the update and the history text use
    // the same strings.
    const QString iban = edIban->text().trimmed(), banco = edBanco->text().trimmed(),
                  sucursal = edSucursal->text().trimmed(), c1 = edCuenta1->text().trimmed(),
                  c2 = edCuenta2->text().trimmed(), c3 = edCuenta3->text().trimmed();
    const bool hecho = PasoRecibo([&] {
        // The procedure runs first because its output parameter REFDOMICI is the new reference
        // stored in the row.
        db::StoredProc ref(&dm->datos, &dm->transacion);
        ref.setStoredProcName(QStringLiteral("REFDOMICI"));
        ref.execProc();
        QString dc, cuenta;
        DcYCuentaDeGrupos(c1, c2, c3, dc, cuenta);
        db::Query q(&dm->datos, &dm->transacion);
        q.setSql(QLatin1String(kGraba));
        q.paramByName(QStringLiteral("IBAN")).setValue(iban);
        q.paramByName(QStringLiteral("BANCO")).setValue(banco);
        q.paramByName(QStringLiteral("SUCURSAL")).setValue(sucursal);
        q.paramByName(QStringLiteral("CUENTA1")).setValue(c1);
        q.paramByName(QStringLiteral("CUENTA2")).setValue(c2);
        q.paramByName(QStringLiteral("CUENTA3")).setValue(c3);
        q.paramByName(QStringLiteral("DC")).setValue(dc);
        q.paramByName(QStringLiteral("CUENTA")).setValue(cuenta);
        q.paramByName(QStringLiteral("REFDOMICI")).setValue(ref.paramByName(QStringLiteral("REFDOMICI")).asString());
        q.paramByName(QStringLiteral("CODRECAUDACION")).setValue(cCodrecaudacion);
        if (q.execSql() == 0)
            return false;  // the receipt is gone
        // The history line is dated today and carries a zero amount, with the new bank, branch and
        // groups as its text.
        EscribeHistorico(cCodrecaudacion, QDate::currentDate(), TextoCambioDomiciliacion(banco, sucursal, c1, c2, c3),
                         db::Currency{}, 0);
        return true;
    });
    // When nothing was saved, the dialog stays open without the success notice.
    if (!hecho)
        return;
    MuestraMensaje(QString::fromUtf8(kCambiada), mtInformation, mbOK);
    accept();
}

void CambiaDomiciliacionRecibo(int codRecaudacion)
{
    TfrmDomiRecibo w;
    if (!w.Abre(codRecaudacion))
        return;
    ui::runModal(w);
}
