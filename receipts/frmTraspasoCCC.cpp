/*
 * Fills the IBAN of each account that is stored only as bank, branch, check digits and account
 * number, over four tables in turn, and then updates NORMA_SEPA in CONFIGURACION. TraspasarCCC
 * opens the dialog only when RecibosSinIban counts such receipts. A single-shot timer starts
 * Traspasa after the dialog shows; Traspasa enables each phase's label as the phase begins and
 * shows its tick when it ends. An error stops the run with a message, and the dialog closes either
 * way.
 */
#include "receipts/frmTraspasoCCC.h"

#include <QApplication>
#include <QGridLayout>
#include <QVBoxLayout>
#include <stdexcept>

#include "core/Tdm.h"
#include "core/frmMensajes.h"
#include "platform/db/Query.h"
#include "platform/ui/Interaction.h"
#include "core/Iban.h"

namespace {

// Selects rows with no IBAN but with an account. A row already given an IBAN is therefore skipped
// if the run is repeated.
const char *const kSinIban = "(IBAN IS NULL OR IBAN = '') AND CUENTA IS NOT NULL AND CUENTA <> ''";

// Asked before every bank file window opens: through the index on this very expression
// (IX_VOLUNTA_SIN_IBAN), not by reading every receipt of the firm.
const char *const kCuentaRecibos =
    "SELECT COUNT(*) FROM VOLUNTA WHERE IIF((IBAN IS NULL OR IBAN = '') AND CUENTA IS NOT NULL AND CUENTA <> '', 1, 0) = 1";

const char *const kNormaSepa = "UPDATE CONFIGURACION SET NORMA_SEPA = 'X'";

// One phase: the table, its key columns and an extra condition.
struct Fase {
    const char *tabla;
    const char *claves;  // separated by ", "
    const char *condicion;
    bool cedeEntreFilas;  // lets the window repaint after each row
};

// The phases run in this order, and only the accounts phase never yields between rows. The last
// phase adds a FECHAEMISION condition after kSinIban.
const Fase kFases[4] = {
    {"CLIENTES", "CODIGO", "", true},
    {"COMUN_CUENTASCLIENTE", "CODIGO", "", false},
    {"VOLUNTA", "CODRECAUDACION", "", true},
    {"LIQUIDACIONES_VOLUNTA", "CODIGOLIQUIDACION, CODRECAUDACION", " AND FECHAEMISION > '01.01.2013'", true},
};

// Gives every row of the phase its IBAN check digits; each row is written at once.
void ConvierteFase(const Fase &f)
{
    // Splitting on ", " matches the format of Fase::claves.
    const QStringList claves = QString::fromLatin1(f.claves).split(QStringLiteral(", "));
    db::Query filas(&dm->datos, &dm->transacion);
    // For example, the receipts phase reads "SELECT CODRECAUDACION, BANCO, SUCURSAL, DC, CUENTA
    // FROM VOLUNTA WHERE" followed by kSinIban.
    filas.setSql(QStringLiteral("SELECT %1, BANCO, SUCURSAL, DC, CUENTA FROM %2 WHERE %3%4")
                     .arg(QLatin1String(f.claves), QLatin1String(f.tabla), QLatin1String(kSinIban),
                          QLatin1String(f.condicion)));
    // A two-key table gives "CODIGOLIQUIDACION = :CODIGOLIQUIDACION AND CODRECAUDACION =
    // :CODRECAUDACION", so each UPDATE touches only the row just read.
    QStringList donde;
    for (const QString &c : claves)
        donde << c + QStringLiteral(" = :") + c;
    db::Query escribe(&dm->datos, &dm->transacion);
    escribe.setSql(QStringLiteral("UPDATE %1 SET IBAN = :IBAN WHERE %2")
                       .arg(QLatin1String(f.tabla), donde.join(QStringLiteral(" AND "))));
    filas.open();
    for (; !filas.eof(); filas.next()) {
        // The four parts are trimmed and joined, with no separator, into the account number from
        // which DigitosControlIBAN computes the check digits.
        const QString ccc = filas.fieldByName(QStringLiteral("BANCO")).asString().trimmed()
            + filas.fieldByName(QStringLiteral("SUCURSAL")).asString().trimmed()
            + filas.fieldByName(QStringLiteral("DC")).asString().trimmed()
            + filas.fieldByName(QStringLiteral("CUENTA")).asString().trimmed();
        const QString digitos = DigitosControlIBAN(ccc, QStringLiteral("ES"));
        QStringList clave;
        for (const QString &c : claves)
            clave << filas.fieldByName(c).asString();
        // An IBAN of "ES" alone would be taken as converted and never looked at again.
        if (digitos.isEmpty())
            throw std::runtime_error(QStringLiteral("La cuenta «%1» de %2 %3 tiene caracteres que no son dígitos ni letras")
                                         .arg(ccc, QLatin1String(f.tabla), clave.join(QStringLiteral(", ")))
                                         .toStdString());
        escribe.paramByName(QStringLiteral("IBAN")).setValue(QLatin1String("ES") + digitos);
        for (const QString &c : claves)
            escribe.paramByName(c).setValue(filas.fieldByName(c).value());
        escribe.execSql();
        // Lets the labels repaint during the long phases.
        if (f.cedeEntreFilas)
            QApplication::processEvents();
    }
}

}  // namespace

TfrmTraspasar_ccc::TfrmTraspasar_ccc(QWidget *owner) : ui::Window(owner, Qt::Dialog)
{
    setObjectName(QStringLiteral("frmTraspasar_ccc"));
    setWindowTitle(QStringLiteral("Traspaso de CCC a IBAN"));
    auto *raiz = new QVBoxLayout(this);
    auto *titulo = new QLabel(QStringLiteral("Traspaso automático de cuentas en formato CCC a formato IBAN"), this);
    QFont fuente = titulo->font();
    fuente.setBold(true);
    titulo->setFont(fuente);
    raiz->addWidget(titulo);
    raiz->addWidget(new QLabel(QStringLiteral("Espere un momento ..."), this));
    auto *rejilla = new QGridLayout;
    const char *const textos[4] = {"Conversión de clientes", "Conversión de cuentas", "Conversión de recibos",
                                   "Conversión de historicos"};
    for (int i = 0; i < 4; ++i) {
        lbFase[i] = new QLabel(QString::fromUtf8(textos[i]), this);
        lbFase[i]->setObjectName(QStringLiteral("lbFase%1").arg(i + 1));
        lbFase[i]->setEnabled(false);
        lbHecho[i] = new QLabel(QStringLiteral("✔"), this);
        lbHecho[i]->setObjectName(QStringLiteral("lbHecho%1").arg(i + 1));
        lbHecho[i]->setVisible(false);
        rejilla->addWidget(lbFase[i], i, 0);
        rejilla->addWidget(lbHecho[i], i, 1);
    }
    raiz->addLayout(rejilla);
    traspasar = new QPushButton(QStringLiteral("traspasar"), this);
    traspasar->setObjectName(QStringLiteral("traspasar"));
    traspasar->setVisible(false);
    ui::onClick(traspasar, [this] { Traspasa(); });

    // The work starts two seconds after the dialog shows, which gives the window time to paint
    // before the conversion occupies the event loop.
    Timer1.setSingleShot(true);
    Timer1.setInterval(2000);
    connect(&Timer1, &QTimer::timeout, this, [this] { ui::guarded([this] { Traspasa(); }); });
}

void TfrmTraspasar_ccc::showEvent(QShowEvent *e)
{
    ui::Window::showEvent(e);
    Timer1.start();
}

void TfrmTraspasar_ccc::Traspasa()
{
    // Stopping the timer first prevents a second timer-driven run when Traspasa is entered through
    // the button.
    Timer1.stop();
    try {
        for (int i = 0; i < 4; ++i) {
            lbFase[i]->setEnabled(true);
            ConvierteFase(kFases[i]);
            lbHecho[i]->setVisible(true);
            // The first phase is committed retaining on its own. The other phases are committed
            // with the NORMA_SEPA update below.
            if (i == 0)
                dm->transacion.commitRetaining();
        }
        db::Query sepa(&dm->datos, &dm->transacion);
        sepa.setSql(QLatin1String(kNormaSepa));
        sepa.execSql();
        dm->transacion.commitRetaining();
    } catch (...) {
        MuestraMensaje(QStringLiteral("Ha ocurrido el siguiente error: ") + ui::currentExceptionText(), mtError, mbOK);
    }
    // Closes the dialog after success or after an error has been shown.
    close();
}

// Gives other code the same counting SQL that RecibosSinIban runs.
QString SqlRecibosSinIban() { return QLatin1String(kCuentaRecibos); }

int RecibosSinIban()
{
    db::Query q(&dm->datos, &dm->transacion);
    q.setSql(QLatin1String(kCuentaRecibos));
    q.open();
    return q.field(0).asInteger();
}

void TraspasarCCC()
{
    // With no receipt left to convert, no window opens.
    if (RecibosSinIban() == 0)
        return;
    TfrmTraspasar_ccc w;
    ui::runModal(w);
}
