/*
 * Offers the columns of one report source in a list and builds the text of a template field
 * placeholder from the chosen column and options. The dialog fills its list from LIST_CAMPOS for
 * the given source code, showing each row's label while the item keeps its column. Texto combines
 * that column with the total, decimals and date-format choices through TextoCampoPlantilla, and
 * SeleccionaCampoPlantilla runs the dialog modally and hands back that text, or an empty one on
 * cancel.
 */
#include "correspondence/dlgSeleccionarCampo.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "core/Tdm.h"
#include "core/frmMensajes.h"
#include "platform/ui/Interaction.h"

namespace {
// The person reads the label (NOMBRE); the placeholder takes the column (DESCRIP).
const char *const kCampos = "SELECT NOMBRE, DESCRIP FROM LIST_CAMPOS WHERE CODFUENTE = :CODFUENTE ORDER BY NOMBRE";
}

// The text goes without its '#'s: ("IMPORTE", true, 2, none) gives "$TOTAL(IMPORTE,2)", the form
// ExpresionRegistroTotal matches between '#'s; ("FECHA", false, 0, 'L') gives "FECHA,L". Zero
// decimals and a null format add nothing.
QString TextoCampoPlantilla(const QString &campo, bool total, int decimales, QChar formatoFecha)
{
    QString t;
    if (total)
        t += QStringLiteral("$TOTAL(");
    t += campo.trimmed();
    if (decimales != 0)
        t += QLatin1Char(',') + QString::number(decimales);
    if (!formatoFecha.isNull())
        t += QLatin1Char(',') + formatoFecha;
    if (total)
        t += QLatin1Char(')');
    return t.trimmed();
}

TdlgSeleccionarCampo::TdlgSeleccionarCampo(int codFuente, QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("dlgSeleccionarCampo"));
    setWindowTitle(QStringLiteral("Seleccionar Campo"));
    lbCampos = new QListWidget(this);
    lbCampos->setObjectName(QStringLiteral("lbCampos"));
    lbCampos->setMinimumSize(300, 320);
    cbTotal = new QCheckBox(QStringLiteral("Total del campo"), this);
    cbTotal->setObjectName(QStringLiteral("cbTotal"));

    auto *grupo = new QGroupBox(QStringLiteral("Formato Fecha"), this);
    grupo->setObjectName(QStringLiteral("rgFormatoFecha"));
    // The three buttons share the group box, so at most one is checked; none is at first, which
    // leaves the date part out.
    rbCorto = new QRadioButton(QStringLiteral("C- Corto"), grupo);
    rbLargo = new QRadioButton(QStringLiteral("L- Largo"), grupo);
    rbHora = new QRadioButton(QStringLiteral("H- Con Hora"), grupo);
    rbCorto->setObjectName(QStringLiteral("rbCorto"));
    rbLargo->setObjectName(QStringLiteral("rbLargo"));
    rbHora->setObjectName(QStringLiteral("rbHora"));
    auto *vg = new QVBoxLayout(grupo);
    vg->addWidget(rbCorto);
    vg->addWidget(rbLargo);
    vg->addWidget(rbHora);

    seDecimales = new QSpinBox(this);
    seDecimales->setObjectName(QStringLiteral("seDecimales"));
    // Zero to four decimals; zero writes no decimals part.
    seDecimales->setRange(0, 4);
    seDecimales->setValue(0);
    if (auto *texto = seDecimales->findChild<QLineEdit *>())
        texto->setReadOnly(true);   // the up-down buttons only

    auto *opciones = new QVBoxLayout;
    opciones->addWidget(cbTotal);
    opciones->addWidget(grupo);
    auto *fd = new QHBoxLayout;
    fd->addWidget(new QLabel(QStringLiteral("Decimales"), this));
    fd->addWidget(seDecimales);
    fd->addStretch();
    opciones->addLayout(fd);
    opciones->addStretch();

    auto *bAceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    bAceptar->setObjectName(QStringLiteral("bAceptar"));
    auto *bCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    bCancelar->setObjectName(QStringLiteral("bCancelar"));
    auto *botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(bAceptar);
    botones->addWidget(bCancelar);

    auto *arriba = new QHBoxLayout;
    arriba->addWidget(lbCampos, 1);
    arriba->addLayout(opciones);
    auto *v = new QVBoxLayout(this);
    v->addLayout(arriba);
    v->addLayout(botones);

    db::Query q(&dm->dbInformes, &dm->transacion);
    q.setSql(QLatin1String(kCampos));
    q.paramByName(QStringLiteral("CODFUENTE")).setValue(codFuente);
    q.open();
    for (; !q.eof(); q.next()) {
        // The item shows NOMBRE and keeps DESCRIP for the placeholder; an empty label shows the
        // column itself.
        const QString columna = q.field(1).asString().trimmed();
        const QString etiqueta = q.field(0).asString().trimmed();
        auto *i = new QListWidgetItem(etiqueta.isEmpty() ? columna : etiqueta, lbCampos);
        i->setData(Qt::UserRole, columna);
    }

    connect(bAceptar, &QPushButton::clicked, this, [this] { ui::guarded([this] { bAceptarClick(); }); });
    connect(bCancelar, &QPushButton::clicked, this, &QDialog::reject);
    // A double click accepts directly, without bAceptarClick's check for a chosen field.
    connect(lbCampos, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
}

QString TdlgSeleccionarCampo::Texto() const
{
    QListWidgetItem *i = lbCampos->currentItem();
    // Nothing current or the current item unselected counts as no field, and gives an empty text.
    if (!i || !i->isSelected())
        return {};
    // The first checked of short, long and with time; none checked gives a null QChar.
    const QChar formato = rbCorto->isChecked() ? QChar(u'C') : rbLargo->isChecked() ? QChar(u'L') : rbHora->isChecked() ? QChar(u'H') : QChar();
    return TextoCampoPlantilla(i->data(Qt::UserRole).toString(), cbTotal->isChecked(), seDecimales->value(), formato);
}

void TdlgSeleccionarCampo::bAceptarClick()
{
    // An empty text keeps the dialog open after the message.
    if (Texto().isEmpty()) {
        MuestraMensaje(QStringLiteral("Debe seleccionar un campo"), mtInformation, mbOK);
        return;
    }
    accept();
}

void SeleccionaCampoPlantilla(int CodFuente, QString &Texto)
{
    TdlgSeleccionarCampo d(CodFuente);
    // Texto is read while the dialog still exists; a cancelled or closed dialog gives an empty
    // text.
    Texto = ui::runModal(d) == QDialog::Accepted ? d.Texto() : QString();
}
