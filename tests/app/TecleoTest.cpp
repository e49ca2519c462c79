// The clerk at every window: each window the program's openers show (and the edit form its
// "Modificar" opens) gets the ordinary mistakes typed into each of its date and amount
// edits, then is saved. A text that is no date or amount is refused with a Spanish
// message that names the field and the stored row stays as it was; a text that means
// something is stored exactly as meant; nothing is cut. A new window is covered by being
// reached from an opener.
#include <QAction>
#include <QDateEdit>
#include <QLineEdit>
#include <QPointer>
#include <gtest/gtest.h>
#include <string>

#include "platform/db/Query.h"
#include "platform/ui/DataControls.h"
#include "support/Calendario.h"
#include "support/RecorreVentanas.h"
#include "support/Ventana.h"
#include "Tecleo.h"

namespace {

using prueba::Abridor;
using prueba::Recorrido;

enum class Clase { Fecha, Importe };

// What the clerk types, and what it means: no value (refused), or the value meant.
struct Tecleo {
    Clase clase;
    const char *texto;
    bool valido;
    QVariant significa;        // the value meant, when valid
    QVariant conPuntoDecimal;  // the same, in an amount edit where "." is the decimal comma
};

// A two-digit year of forty years ago ("15/05/86" in 2026) means that year in every date
// edit, whatever the year the tests run in.
const QDate kHaceCuarenta = prueba::delAnio(-40, 5, 15);
const std::string kDosCifras = kHaceCuarenta.toString(QStringLiteral("dd/MM/yy")).toStdString();

const Tecleo kTecleos[] = {
    {Clase::Fecha, "31/02/2026", false, {}, {}},
    {Clase::Fecha, "01/13/2026", false, {}, {}},
    {Clase::Fecha, kDosCifras.c_str(), true, kHaceCuarenta, {}},
    {Clase::Importe, "12.5", false, {}, 12.5},
    {Clase::Importe, "1.250", true, 1250.0, 1.25},
    {Clase::Importe, "1,2,3", false, {}, {}},
    {Clase::Fecha, "", false, {}, {}},  // emptied (a mandatory date): refused, or saved as no date
};

using tecleo::campoDe;
using tecleo::consultaDe;
using tecleo::esFecha;
using tecleo::esImporte;
using tecleo::graba;
using tecleo::nombreDe;
using tecleo::puntoDecimal;

class Clerk {
public:
    Recorrido *r_ = nullptr;
    QStringList fallos;
    int probados = 0;

    void visita(QWidget &ventana, int nivel)
    {
        if (nivel > 1)
            return;
        QPointer<QWidget> viva(&ventana);
        tecleaEn(ventana);
        if (nivel > 0 || !viva)
            return;
        // A new row, as "Nuevo" starts it: in place, or in the form it opens (a level deeper).
        if (tecleo::pulsaPorTexto(ventana, QStringLiteral("Nuevo")) && viva) {
            tecleaEn(ventana);
            cancelaPendientes(ventana);
        }
        // The edit form of the current row, as "Modificar" opens it.
        if (viva)
            tecleo::pulsaPorTexto(ventana, QStringLiteral("Modificar"));
    }

private:
    void cancelaPendientes(QWidget &ventana)
    {
        for (QLineEdit *e : ventana.findChildren<QLineEdit *>())
            if (db::Query *q = consultaDe(e); q && q->isOpen() && q->state() != db::DatasetState::Browse)
                ui::guarded([&] { q->cancel(); });
    }

    void tecleaEn(QWidget &ventana)
    {
        // No edit cuts a value it shows.
        for (ui::DbEdit *e : ventana.findChildren<ui::DbEdit *>())
            if (db::Field *f = e->link()->field(); f && e->text() != f->asString())
                fallos << nombreDe(ventana, e) + QStringLiteral(" shows «") + e->text() + QStringLiteral("» of «") +
                              f->asString() + QStringLiteral("»");
        for (QDateEdit *d : ventana.findChildren<QDateEdit *>())
            if (d->window() == &ventana && !d->isHidden())
                fallos << nombreDe(ventana, d->findChild<QLineEdit *>()) + QStringLiteral(": a date edit that corrects what is typed");
        const QList<QLineEdit *> edits = ventana.findChildren<QLineEdit *>();
        for (const QPointer<QLineEdit> e : edits) {
            // Those on another page of the window too: a person turns to it.
            if (!e || e->window() != &ventana || e->isHidden() || !e->isEnabled() || e->isReadOnly())
                continue;
            const bool fecha = esFecha(e), importe = !fecha && esImporte(e);
            if (!fecha && !importe)
                continue;
            const bool punto = importe && puntoDecimal(e);
            for (const Tecleo &t : kTecleos)
                if (e && (t.clase == Clase::Fecha) == fecha)
                    prueba(ventana, e, t, punto);
        }
    }

    void prueba(QWidget &ventana, QLineEdit *e, const Tecleo &t, bool punto)
    {
        if (!e->isEnabled() || e->isReadOnly())  // no longer, once the row went back
            return;
        QPointer<QLineEdit> vivo(e);
        QPointer<QWidget> abierta(&ventana);
        const QString donde = nombreDe(ventana, e) + QStringLiteral(" «") + QLatin1String(t.texto) + QStringLiteral("»: ");
        const QVariant meant = punto && t.conPuntoDecimal.isValid() ? t.conPuntoDecimal : t.significa;
        const bool valido = meant.isValid();
        db::Query *q = consultaDe(e);
        db::Field *f = campoDe(e);
        const QVariant antes = f ? f->value() : QVariant();
        const QString textoAntes = e->text();
        ++probados;
        prueba::Control(e).reemplaza(QLatin1String(t.texto));
        if (!vivo || !abierta)
            return;
        if (valido) {
            // Read exactly as meant, by the field or by the edit.
            QVariant leido;
            if ((f = campoDe(e)))
                leido = t.clase == Clase::Fecha ? QVariant(f->value().toDateTime().date()) : f->value();
            else if (auto *d = qobject_cast<ui::DateEdit *>(e))
                leido = d->date();
            else if (auto *a = qobject_cast<ui::AmountEdit *>(e))
                leido = a->value();
            else if (t.clase == Clase::Fecha) {
                bool ok = false;
                leido = ui::parseDate(e->text(), &ok);
            } else {
                bool ok = false;
                leido = ui::parseAmount(e->text(), punto, &ok);
            }
            // A number outside the edit's range (a percentage over 100) is the edit's to refuse.
            auto *n = qobject_cast<ui::DbNumberEdit *>(e);
            const bool fueraDeRango = t.clase == Clase::Importe && n && !n->check();
            if (!fueraDeRango && (t.clase == Clase::Fecha ? leido.toDate() != meant.toDate()
                                                          : qAbs(leido.toDouble() - meant.toDouble()) > 0.001))
                fallos << donde + QStringLiteral("read as ") + leido.toString();
        } else {
            const int desde = int(r_->mensajes().size()), errores = int(r_->errores().size());
            const bool grabado = graba(ventana);
            if (!abierta || !vivo) {
                fallos << donde + QStringLiteral("the window closed on a value it cannot read");
                return;
            }
            // A refusal, not a question: the window's own words or the date/number message.
            const QStringList dichos = r_->mensajesDesde(desde) + r_->errores().mid(errores);
            bool dicho = false;
            for (const QString &m : dichos)
                dicho = dicho || !m.trimmed().endsWith(QLatin1Char('?'));
            if (grabado && !dicho && *t.texto)
                fallos << donde + QStringLiteral("saved with no refusal: ") + dichos.join(QStringLiteral(" | "));
            const bool vacio = !*t.texto;
            if (q && q->isOpen() && (f = campoDe(e)) && q->state() == db::DatasetState::Browse && f->value() != antes) {
                // An emptied date may be saved, as no date (NULL or day 0) and nothing else.
                const QDate d = f->value().toDateTime().date();
                if (!vacio || !(f->isNull() || d == QDate(1899, 12, 30)))
                    fallos << donde + QStringLiteral("stored as ") + f->value().toString();
            }
        }
        // Leave the row as it was for the next mistake.
        if (q && q->isOpen() && q->state() != db::DatasetState::Browse)
            ui::guarded([&] { q->cancel(); });
        if (vivo && !campoDe(e))
            vivo->setText(textoAntes);
    }
};

class AlTeclear : public ::testing::TestWithParam<Abridor> {};

TEST_P(AlTeclear, CadaFechaEImporteSeRechazaOSeGuardaTalCualSeQuiso)
{
    Clerk clerk;
    Recorrido r([&](QWidget &w, int nivel) { clerk.visita(w, nivel); });
    clerk.r_ = &r;
    r.nivelMaximo = 1;
    r.recorreSobreCopia(GetParam());
    EXPECT_TRUE(clerk.fallos.isEmpty()) << clerk.fallos.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(DeLaCinta, AlTeclear, ::testing::ValuesIn(prueba::abridores().toVector()),
                         [](const ::testing::TestParamInfo<Abridor> &i) { return i.param.nombre.toStdString(); });

}  // namespace
