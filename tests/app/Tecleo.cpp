/*
 * Helpers the clerk walks share. Edits are classed as date or amount by their class, a placeholder
 * or a validator pattern, and saves and toolbar items are pressed only when a person could press
 * them. A bound edit is followed through its field link to its field and query. OtroPuesto reads
 * rows back through its own connection and transaction on the data module's database, and caches
 * each table's primary key and each checked column, so filaDe names the row an edit shows and lee
 * fetches that column by key.
 */
#include "Tecleo.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QRegularExpressionValidator>
#include <QTest>

#include "core/Tdm.h"
#include "platform/db/Query.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Interaction.h"
#include "support/ConexionPrueba.h"
#include "support/Ventana.h"

namespace tecleo {

namespace {

// The buttons that store what was typed (the dialogs' "Aceptar" among them), then those
// that run a listing on it.
const char *const kGrabar[] = {"btnpost", "btnGrabar", "bGrabar", "bAceptar", "SpeedButton2", "bPost", "FlaTcxButton2"};
const char *const kEjecutar[] = {"bImprimir", "bConsulta"};

// Names are tried in array order, and for each name an action wins over a button. The first
// enabled, visible one is pressed and the search stops; false if none qualifies.
template <class L>
bool pulsaDe(QWidget &ventana, const L &nombres)
{
    for (const char *n : nombres) {
        if (auto *a = ventana.findChild<QAction *>(QLatin1String(n)); a && a->isEnabled() && a->isVisible()) {
            a->trigger();
            return true;
        }
        if (auto *b = ventana.findChild<QAbstractButton *>(QLatin1String(n)); b && b->isEnabled() && b->isVisible()) {
            b->click();
            return true;
        }
    }
    return false;
}

}  // namespace

bool esFecha(const QLineEdit *e)
{
    // Bound and unbound date edits count by class; any other line edit counts only by its exact
    // "dd/mm/aaaa" placeholder.
    return qobject_cast<const ui::DbDateEdit *>(e) || qobject_cast<const ui::DateEdit *>(e) ||
           e->placeholderText() == QLatin1String("dd/mm/aaaa");
}

bool esImporte(const QLineEdit *e)
{
    if (qobject_cast<const ui::DbNumberEdit *>(e) || qobject_cast<const ui::AmountEdit *>(e))
        return true;
    const auto *v = qobject_cast<const QRegularExpressionValidator *>(e->validator());
    // A hand-made amount edit is recognised only by this exact pattern text; an equivalent pattern
    // written differently is not.
    return v && v->regularExpression().pattern() == QLatin1String("[-+]?[0-9.,]*");
}

bool graba(QWidget &ventana, bool soloGrabar)
{
    // Listing buttons are tried only when no save button was pressed and soloGrabar is false.
    return pulsaDe(ventana, kGrabar) || (!soloGrabar && pulsaDe(ventana, kEjecutar));
}

bool pulsaPorTexto(QWidget &ventana, const QString &texto)
{
    for (QAction *a : ventana.findChildren<QAction *>())
        if (QString(a->text()).remove(QLatin1Char('&')) == texto && a->isEnabled() && a->isVisible()) {
            a->trigger();
            return true;
        }
    return false;
}

ui::FieldLink *enlaceDe(const QWidget *e)
{
    if (auto *d = qobject_cast<const ui::DbDateEdit *>(e))
        return d->link();
    if (auto *n = qobject_cast<const ui::DbNumberEdit *>(e))
        return n->link();
    if (auto *t = qobject_cast<const ui::DbEdit *>(e))
        return t->link();
    // An edit of none of the three bound classes has no link.
    return nullptr;
}

db::Field *campoDe(const QWidget *e)
{
    ui::FieldLink *l = enlaceDe(e);
    return l ? l->field() : nullptr;
}

db::Query *consultaDe(const QWidget *e)
{
    ui::FieldLink *l = enlaceDe(e);
    return l && l->source() ? l->source()->dataSet() : nullptr;
}

bool puntoDecimal(QLineEdit *e)
{
    db::Query *q = consultaDe(e);
    // Remembers whether the row was already being edited, so only an edit state the probe itself
    // started is cancelled. For example, a Browse row put into edit by typing "1." is cancelled
    // back.
    const bool editaba = q && q->isOpen() && q->state() != db::DatasetState::Browse;
    const QString antes = e->text();
    prueba::Control(e).reemplaza(QStringLiteral("1."));
    const bool coma = e->text() == QLatin1String("1,");
    if (q && q->isOpen() && !editaba && q->state() != db::DatasetState::Browse)
        ui::guarded([&] { q->cancel(); });
    // A bound edit shows its field's value again; an unbound one gets its old text back.
    if (e->text() != antes) {
        if (ui::FieldLink *l = enlaceDe(e); l && l->field())
            l->refresh();  // a row being edited keeps its value, the edit shows it again
        else
            e->setText(antes);
    }
    return coma;
}

QString nombreDe(const QWidget &ventana, const QWidget *e)
{
    return ventana.objectName() + QLatin1Char('.') + (e ? e->objectName() : QString());
}

void teclea(QLineEdit *e, const QString &texto, bool pegado)
{
    // An empty or typed text replaces the content directly.
    if (!pegado || texto.isEmpty()) {
        prueba::Control(e).reemplaza(texto);
        return;
    }
    QApplication::clipboard()->setText(texto);
    e->setFocus();
    // Ctrl+A selects everything so the pasted clipboard text replaces the whole content.
    // processEvents lets the edit handle the keys before returning.
    QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
    QApplication::processEvents();
}

OtroPuesto::OtroPuesto() : otro_(std::make_unique<prueba::OtroPuesto>(dm->datos.databaseName())) {}

OtroPuesto::~OtroPuesto() = default;

QStringList OtroPuesto::claves(const QString &tabla)
{
    // try_emplace inserts an empty list the first time a table is asked for, so the query runs
    // once per table. A table without a primary key caches an empty list.
    auto [it, nueva] = claves_.try_emplace(tabla);
    if (nueva) {
        db::Query q(&otro_->bd, &otro_->tr);
        // Key columns come ordered by position, so claves and valores of a Fila line up by index.
        q.setSql(QStringLiteral("SELECT TRIM(s.RDB$FIELD_NAME) FROM RDB$RELATION_CONSTRAINTS c "
                                "JOIN RDB$INDEX_SEGMENTS s ON s.RDB$INDEX_NAME = c.RDB$INDEX_NAME "
                                "WHERE c.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' AND c.RDB$RELATION_NAME = :T "
                                "ORDER BY s.RDB$FIELD_POSITION"));
        q.paramByName(QStringLiteral("T")).setValue(tabla);
        q.open();
        for (; !q.eof(); q.next())
            it->second << q.field(0).asString();
    }
    return it->second;
}

bool OtroPuesto::tieneColumna(const QString &tabla, const QString &columna)
{
    const QString k = tabla + QLatin1Char('.') + columna;
    // Cached under "table.column"; true when the catalogue returned a row for that column.
    auto [it, nueva] = columnas_.try_emplace(k, false);
    if (nueva)
        it->second = prueba::primerValor(otro_->bd,
                                         QStringLiteral("SELECT 1 FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = '%1' "
                                                        "AND RDB$FIELD_NAME = '%2'")
                                             .arg(tabla, columna),
                                         &otro_->tr)
                         .isValid();
    return it->second;
}

std::optional<Fila> OtroPuesto::filaDe(const QWidget *e)
{
    db::Field *f = campoDe(e);
    // Values with no table column behind them have no row to read back.
    if (!f || f->relation().isEmpty() || !tieneColumna(f->relation(), f->name()))
        return std::nullopt;
    Fila fila{f->relation(), f->name(), claves(f->relation()), {}};
    if (fila.claves.isEmpty())
        return std::nullopt;
    for (const QString &k : fila.claves) {
        db::Field *c = f->query().findField(k);
        // Every key column must sit in the same query, come from the same table and be non-null,
        // or the row cannot be identified.
        if (!c || c->relation() != fila.tabla || c->isNull())
            return std::nullopt;
        fila.valores << c->value();
    }
    return fila;
}

std::optional<QVariant> OtroPuesto::lee(const Fila &f)
{
    QStringList donde;
    // With keys {A, B} this builds "A = :K0 AND B = :K1", and the loop below binds valores by the
    // same index.
    for (int i = 0; i < f.claves.size(); ++i)
        donde << QStringLiteral("%1 = :K%2").arg(f.claves[i]).arg(i);
    db::Query q(&otro_->bd, &otro_->tr);
    q.setSql(QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(f.columna, f.tabla, donde.join(QStringLiteral(" AND "))));
    for (int i = 0; i < f.claves.size(); ++i)
        q.paramByName(QStringLiteral("K%1").arg(i)).setValue(f.valores[i]);
    q.open();
    // A missing row gives nullopt; a NULL column comes back as a null QVariant inside the
    // optional.
    if (q.isEmpty())
        return std::nullopt;
    return q.field(0).value();
}

}  // namespace tecleo
