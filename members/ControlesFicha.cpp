/*
 * Helpers for the member record pages: statements built from a list of columns, bound edits named
 * after their field, rows of labelled controls, small picker buttons, a digits-only validator, and
 * the NIF check run before saving.
 */
#include "members/ControlesFicha.h"

#include <QRegularExpressionValidator>
#include <QToolButton>

#include <QHBoxLayout>
#include <QLabel>
#include <QStringList>

#include "core/frmMensajes.h"
#include "members/ReglasSocio.h"
#include "platform/db/Query.h"
#include "platform/ui/DataControls.h"

namespace {
// Splits on exactly a comma followed by one blank. For example, "CODIGO, NIF" gives two names,
// while "CODIGO,NIF" gives one name, "CODIGO,NIF".
QStringList Columnas(const char *columnas)
{
    return QString::fromLatin1(columnas).split(QStringLiteral(", "));
}
}  // namespace

// The column text is used verbatim in the column list. For example, ("CLIENTES", "CODIGO, NIF")
// gives "INSERT INTO CLIENTES (CODIGO, NIF) VALUES (:CODIGO, :NIF)".
QString SqlInsertaColumnas(const char *tabla, const char *columnas)
{
    QStringList valores;
    for (const QString &c : Columnas(columnas))
        valores << QLatin1Char(':') + c;
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(QLatin1String(tabla), QLatin1String(columnas), valores.join(QStringLiteral(", ")));
}

// The row is found through :OLD_CODIGO, not :CODIGO. This lets CODIGO appear among the assigned
// columns and change, as long as the caller binds the previous key to OLD_CODIGO.
QString SqlModificaColumnas(const char *tabla, const char *columnas)
{
    QStringList asignaciones;
    for (const QString &c : Columnas(columnas))
        asignaciones << c + QStringLiteral(" = :") + c;
    return QStringLiteral("UPDATE %1 SET %2 WHERE CODIGO = :OLD_CODIGO")
        .arg(QLatin1String(tabla), asignaciones.join(QStringLiteral(", ")));
}

ui::DbEdit *CampoFicha(ui::DataSource *ds, const QString &campo, QWidget *padre, int ancho)
{
    auto *e = new ui::DbEdit(ds, campo, padre);
    e->setObjectName(QStringLiteral("ed") + campo);
    if (ancho > 0)
        e->setFixedWidth(ancho);
    return e;
}

ui::DbDateEdit *FechaFicha(ui::DataSource *ds, const QString &campo, QWidget *padre, int ancho)
{
    auto *e = new ui::DbDateEdit(ds, campo, padre);
    e->setObjectName(QStringLiteral("ed") + campo);
    e->setFixedWidth(ancho);
    return e;
}

QHBoxLayout *Fila(std::initializer_list<std::pair<const char *, QWidget *>> controles)
{
    auto *h = new QHBoxLayout;
    bool estira = false;
    // A null or empty text adds no label. Labels are created without a parent and are adopted when
    // the layout is installed.
    for (const auto &[texto, control] : controles) {
        if (texto && *texto)
            h->addWidget(new QLabel(QString::fromUtf8(texto)));
        // setFixedWidth sets a maximum width, so only fixed controls fall below QWIDGETSIZE_MAX.
        // Those get stretch 0, and the rest get stretch 1.
        const bool fijo = control->maximumWidth() < QWIDGETSIZE_MAX;
        h->addWidget(control, fijo ? 0 : 1);
        estira = estira || !fijo;
    }
    if (!estira)
        h->addStretch();  // fixed-width fields stay together on the left
    return h;
}

QToolButton *BotonCampo(const char *nombre, const char *ayuda, QWidget *padre, const char *texto)
{
    auto *b = new QToolButton(padre);
    b->setObjectName(QLatin1String(nombre));
    b->setText(QString::fromUtf8(texto));
    b->setToolTip(QString::fromUtf8(ayuda));
    return b;
}

QValidator *ValidadorDigitos(QObject *padre)
{
    return new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), padre);
}

bool ConfirmaNif(db::Query &q, const QString &nombre, QWidget *edit)
{
    const db::Field &nif = q.fieldByName(QStringLiteral("NIF"));
    const QString aviso = AvisoNif(nif.asString(), nombre);
    // The question is skipped when AvisoNif finds nothing wrong, or when an existing record keeps
    // its stored NIF. A new record is always checked, even with a stored-looking value.
    if (aviso.isEmpty() || (q.state() != db::DatasetState::Insert && nif.value() == nif.oldValue()))
        return true;
    if (MuestraMensaje(aviso, mtWarning, mbYesNo) == mrYes)
        return true;
    edit->setFocus();
    return false;
}
