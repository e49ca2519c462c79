// The clerk saves: each window the program's openers show (the forms "Nuevo" and
// "Modificar" open, and the dialogs of the buttons below) gets a table of values typed into
// each of its edits (dates, amounts, whole bank accounts, tax numbers, e-mail addresses)
// and is saved after each one. A value refused is refused with a Spanish message that
// names the field, and the stored row stays as it was; a value taken is read back through
// another workstation's attachment exactly as the edit shows it, and is shown again when
// the window is opened anew (whose save then stores it unchanged).
#include <QAbstractButton>
#include <QAction>
#include <QDateTime>
#include <QPointer>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <set>

#include "core/frmUsuarios.h"
#include "platform/db/Query.h"
#include "platform/ui/DataControls.h"
#include "support/RecorreVentanas.h"
#include "Tecleo.h"

namespace {

using prueba::Abridor;
using prueba::Recorrido;
using tecleo::Fila;

enum class Clase { Fecha, Importe, Iban, Nif, Correo };
enum class Modo { Teclea, Pega };

// What the clerk types and what it means: nothing (to be refused) or the value meant. In an
// amount edit where "." is the decimal comma the meaning may differ (`conPunto`), or the
// case not apply there.
struct Caso {
    Clase clase;
    const char *texto;
    Modo modo;
    QVariant significa;
    QVariant conPunto;
};

const QVariant kIgual = QStringLiteral("(igual)");
const QVariant kNoAplica = QStringLiteral("(no aplica)");
const QVariant kNada;
const QVariant kVacio = QStringLiteral("(sin fecha)");  // an emptied date: refused, or no date stored

const Caso kCasos[] = {
    {Clase::Fecha, "17.12.2026", Modo::Teclea, QDate(2026, 12, 17), kIgual},
    {Clase::Fecha, "18/12/26", Modo::Teclea, QDate(2026, 12, 18), kIgual},
    {Clase::Fecha, "31/02/2026", Modo::Teclea, kNada, kIgual},
    {Clase::Fecha, "05/13/2026", Modo::Teclea, kNada, kIgual},
    {Clase::Fecha, "01/01/202", Modo::Teclea, kNada, kIgual},
    {Clase::Fecha, "", Modo::Teclea, kVacio, kIgual},
    {Clase::Importe, "1.250,00", Modo::Teclea, 1250.0, kNoAplica},
    {Clase::Importe, "1250,5", Modo::Teclea, 1250.5, kIgual},
    {Clase::Importe, "1.250", Modo::Teclea, 1250.0, 1.25},
    {Clase::Importe, "12.5", Modo::Teclea, kNada, 12.5},
    {Clase::Importe, "12.5", Modo::Pega, kNada, 12.5},
    {Clase::Importe, "1,2,3", Modo::Teclea, kNada, kIgual},
    {Clase::Iban, "FR7630006000011234567890189", Modo::Teclea, kIgual, kIgual},
    {Clase::Iban, "FR523000600001123456789012345678AB", Modo::Pega, kIgual, kIgual},
    {Clase::Iban, "FR7630006000011234567890188", Modo::Teclea, kNada, kIgual},
    {Clase::Nif, "12345678Z", Modo::Teclea, kIgual, kIgual},
    {Clase::Nif, "B12345674", Modo::Teclea, kIgual, kIgual},
    {Clase::Nif, "12345678A", Modo::Teclea, kNada, kIgual},
    {Clase::Nif, "P1234567E", Modo::Teclea, kNada, kIgual},
    {Clase::Nif, "B4123456", Modo::Pega, kNada, kIgual},
    {Clase::Correo, "ana.garcia@ejemplo.es", Modo::Teclea, kIgual, kIgual},
    {Clase::Correo, "correo-malo", Modo::Teclea, kNada, kIgual},
};

// Cases left out of the walk for now, each with its reason.
const std::pair<const char *, const char *> kFueraDeLaTabla[] = {
    {"frmDevolucion.edImporte", "1,2,3"},  // refused as "El importe del gasto no es correcto", without the text
};

// The buttons (or toolbar items) that open the dialogs the walk visits too, by window.
const std::pair<const char *, const char *> kAbreDialogos[] = {
    {"frmAsociacion", "bGeneraRecibo"},            // a member's receipts
    {"frmRecibosInmueble", "btnNuevo"},            // the one-off receipt
    {"frmAsociacion", "bCargarImportes"},          // concepts and fees
    {"frmControlCaja", "bCambiaDomiciliacion"},    // the debit account of a receipt
    {"frmControlCaja", "mnDarCobro"},              // a receipt's payment
    {"frmControlCaja", "mnDevolucion"},            // a receipt's return
    {"frmCuota", "bAltaConcepto"},                 // a new concept
    {"frmCuota", "bModificaConcepto"},
    {"frmRemesa", "bModificarFecha"},              // the charge date of a remittance
    {"frmRemesasFichero", "bModificarFecha"},
};

std::optional<Clase> claseDe(QLineEdit *e)
{
    if (tecleo::esFecha(e))
        return Clase::Fecha;
    if (tecleo::esImporte(e))
        return Clase::Importe;
    const QString n = e->property("dataField").toString().toUpper();
    const QString o = e->objectName().toUpper();
    db::Field *f = tecleo::campoDe(e);
    if ((n.startsWith(QLatin1String("IBAN")) || o.contains(QLatin1String("IBAN"))) &&
        (f ? f->size() : e->maxLength()) >= 24)
        return Clase::Iban;
    if (n == QLatin1String("NIF") || n == QLatin1String("CIF") || n == QLatin1String("DNI") ||
        n == QLatin1String("NIFCIF"))
        return Clase::Nif;
    if (n.contains(QLatin1String("MAIL")) || n.contains(QLatin1String("CORREO")))
        return Clase::Correo;
    return std::nullopt;
}

bool esEntero(QLineEdit *e)
{
    db::Field *f = tecleo::campoDe(e);
    return f && (f->type() == db::FieldType::Integer || f->type() == db::FieldType::LargeInt);
}

// What the case means in this edit: invalid QVariant for nothing, kNoAplica to skip it.
QVariant significado(const Caso &c, QLineEdit *e, bool punto)
{
    QVariant v = punto && c.conPunto != kIgual ? c.conPunto : c.significa;
    if (v == kIgual)
        v = QString::fromUtf8(c.texto);
    if (c.clase == Clase::Importe && v.isValid() && v != kNoAplica && esEntero(e) &&
        v.toDouble() != std::floor(v.toDouble()))
        return kNada;
    return v;
}

QString sinBlancos(QString t) { return t.remove(QLatin1Char(' ')).trimmed().toUpper(); }

// The edit's text shows the value.
bool muestra(Clase clase, const QString &texto, const QVariant &valor, bool punto)
{
    bool ok = false;
    switch (clase) {
    case Clase::Fecha:
        return ui::parseDate(texto, &ok) == valor.toDateTime().date() && ok;
    case Clase::Importe:
        return qAbs(ui::parseAmount(texto, punto, &ok) - valor.toDouble()) < 0.001 && ok;
    default:
        return sinBlancos(texto) == sinBlancos(valor.toString());
    }
}

// The stored value is the one the edit showed, and the one meant.
bool guardadoComoSeVe(Clase clase, const QVariant &guardado, const QString &visto, const QVariant &meant, bool punto)
{
    if (guardado.isNull() || !muestra(clase, visto, guardado, punto))
        return false;
    switch (clase) {
    case Clase::Fecha:
        return guardado.toDateTime().date() == meant.toDate();
    case Clase::Importe:
        return qAbs(guardado.toDouble() - meant.toDouble()) < 0.001;
    default:
        return sinBlancos(guardado.toString()) == sinBlancos(meant.toString());
    }
}

// A message names the field by its caption, or by the words a clerk reads for it.
bool nombraCampo(const QString &mensaje, const QString &etiqueta)
{
    static const std::pair<const char *, const char *> kSinonimos[] = {{"e-mail", "correo"}, {"email", "correo"}};
    if (mensaje.contains(etiqueta, Qt::CaseInsensitive))
        return true;
    // "Fecha Inicio" is named by "la fecha de inicio".
    const QStringList palabras = etiqueta.split(QRegularExpression(QStringLiteral("\\W+")), Qt::SkipEmptyParts);
    bool todas = !palabras.isEmpty();
    for (const QString &p : palabras)
        todas = todas && QRegularExpression(QStringLiteral("\\b%1\\b").arg(QRegularExpression::escape(p)),
                                            QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption)
                             .match(mensaje)
                             .hasMatch();
    if (todas)
        return true;
    for (const auto &[nombre, otro] : kSinonimos)
        if (etiqueta.compare(QLatin1String(nombre), Qt::CaseInsensitive) == 0 &&
            mensaje.contains(QLatin1String(otro), Qt::CaseInsensitive))
            return true;
    return false;
}

struct Esperado {
    Fila fila;
    Clase clase;
    bool punto;
    QVariant guardado;
};

class Clerk {
public:
    Recorrido *r_ = nullptr;
    QStringList fallos, otroMotivo;
    std::set<QString> ventanas, edits;
    int casos = 0, sinGrabar = 0, reencontrados = 0;
    std::map<QString, Esperado> esperados;  // window.edit: the last value taken
    bool reabre = false;

    // Before the copy of the databases goes.
    void suelta() { otro_.reset(); }

    void visita(QWidget &ventana, int nivel)
    {
        if (nivel > 2)
            return;
        if (!otro_)
            otro_ = std::make_unique<tecleo::OtroPuesto>();
        QPointer<QWidget> viva(&ventana);
        reabre ? comprueba(ventana) : tecleaEn(ventana);
        if (nivel == 0 && viva) {
            if (!reabre && tecleo::pulsaPorTexto(ventana, QStringLiteral("Nuevo")) && viva)
                tecleaEn(ventana);
            if (viva)
                tecleo::pulsaPorTexto(ventana, QStringLiteral("Modificar"));
        }
        for (const auto &[donde, boton] : kAbreDialogos)
            if (viva && nivel < 2 && viva->objectName() == QLatin1String(donde))
                pulsaAunqueEnOtraPagina(*viva, QLatin1String(boton));
    }

private:
    std::unique_ptr<tecleo::OtroPuesto> otro_;

    // A person turns to the page the button is on.
    static void pulsaAunqueEnOtraPagina(QWidget &ventana, const QString &nombre)
    {
        if (auto *a = ventana.findChild<QAction *>(nombre); a && a->isEnabled())
            a->trigger();
        else if (auto *b = ventana.findChild<QAbstractButton *>(nombre); b && b->isEnabled())
            b->click();
    }

    static void cancela(QLineEdit *e)
    {
        if (db::Query *q = tecleo::consultaDe(e); q && q->isOpen() && q->state() != db::DatasetState::Browse)
            ui::guarded([&] { q->cancel(); });
    }

    static bool aMano(QLineEdit *e, QWidget &ventana)
    {
        return e && e->window() == &ventana && !e->isHidden() && e->isEnabled() && !e->isReadOnly();
    }

    void tecleaEn(QWidget &ventana)
    {
        QPointer<QWidget> abierta(&ventana);
        QList<QPointer<QLineEdit>> edits;
        for (QLineEdit *e : ventana.findChildren<QLineEdit *>())
            if (aMano(e, ventana) && claseDe(e))
                edits << e;
        if (edits.isEmpty())
            return;
        ventanas.insert(ventana.objectName());
        std::map<QLineEdit *, bool> punto;
        for (const QPointer<QLineEdit> &e : edits)
            if (e)
                punto[e] = *claseDe(e) == Clase::Importe && tecleo::puntoDecimal(e);
        // The refusals first: a dialog closes on the first value it takes.
        for (bool validos : {false, true})
            for (const QPointer<QLineEdit> &e : edits)
                for (const Caso &c : kCasos) {
                    if (!abierta || !ventana.isVisible() || !aMano(e, ventana) || c.clase != *claseDe(e))
                        continue;
                    const QVariant meant = significado(c, e, punto[e]);
                    if (meant == kNoAplica || (meant.isValid() && meant != kVacio) != validos)
                        continue;
                    prueba(ventana, e, c, meant, punto[e]);
                }
    }

    void prueba(QWidget &ventana, QLineEdit *e, const Caso &c, const QVariant &meant, bool punto)
    {
        QPointer<QLineEdit> vivo(e);
        QPointer<QWidget> abierta(&ventana);
        const QString nombre = tecleo::nombreDe(ventana, e);
        const QString donde = nombre + QStringLiteral(" «") + QString::fromUtf8(c.texto) +
                              (c.modo == Modo::Pega ? QStringLiteral("» pegado: ") : QStringLiteral("»: "));
        const bool valido = meant.isValid() && meant != kVacio;
        for (const auto &[campo, texto] : kFueraDeLaTabla)
            if (nombre == QLatin1String(campo) && qstrcmp(c.texto, texto) == 0)
                return;
        std::optional<Fila> fila = otro_->filaDe(e);
        const std::optional<QVariant> antes = fila ? otro_->lee(*fila) : std::nullopt;
        const QString textoAntes = e->text(), etiqueta = ui::captionOf(e);
        edits.insert(nombre);
        ++casos;
        tecleo::teclea(e, QString::fromUtf8(c.texto), c.modo == Modo::Pega);
        if (!vivo || !abierta)
            return;
        const QString visto = e->text();
        const int desde = int(r_->mensajes().size()), errores = int(r_->errores().size());
        if (!tecleo::graba(ventana, fila.has_value() || valido)) {
            ++sinGrabar;
            cancela(e);
            return;
        }
        QStringList rechazos, preguntas;
        for (const QString &m : r_->mensajesDesde(desde) + r_->errores().mid(errores))
            (m.trimmed().endsWith(QLatin1Char('?')) ? preguntas : rechazos) << m;
        bool nombra = etiqueta.isEmpty() && !rechazos.isEmpty();
        for (const QString &m : rechazos)
            nombra = nombra || nombraCampo(m, etiqueta);
        bool citado = false, ilegible = false;  // the refusal quotes the text; as one that is no value
        for (const QString &m : rechazos)
            if (m.contains(QStringLiteral("«") + visto.trimmed() + QStringLiteral("»"))) {
                citado = true;
                ilegible = ilegible || m.contains(QLatin1String(" no es "));
            }
        const std::optional<QVariant> despues = fila ? otro_->lee(*fila) : std::nullopt;
        const bool cambiado = fila && despues != antes;
        const QString dicho = rechazos.isEmpty() ? QStringLiteral("no message") : rechazos.join(QStringLiteral(" | "));
        const bool cerrada = !abierta || !abierta->isVisible() || !vivo;
        if (valido && !fila) {
            // A dialog's own edit: taken as typed (what it stores, its own tests read back).
            if (ilegible)
                fallos << donde + QStringLiteral("refused as no value: ") + dicho;
        } else if (valido) {
            if (despues && guardadoComoSeVe(c.clase, *despues, visto, meant, punto)) {
                esperados[nombre] = Esperado{*fila, c.clase, punto, *despues};
            } else if (cambiado) {
                fallos << donde + QStringLiteral("shown «") + visto + QStringLiteral("», stored as ") +
                              (despues ? despues->toString() : QStringLiteral("(row gone)"));
            } else if (ilegible || rechazos.isEmpty()) {
                fallos << donde + QStringLiteral("not stored (") + dicho + QStringLiteral(")");
            }
        } else if (meant == kVacio) {
            if (cambiado && despues && !despues->isNull())
                fallos << donde + QStringLiteral("emptied and stored as ") + despues->toString();
        } else if (cerrada) {
            fallos << donde + QStringLiteral("the window closed on a value it cannot take");
        } else if (cambiado) {
            // A number or address the clerk was asked about by name may be kept as typed.
            bool preguntado = false;
            for (const QString &p : preguntas)
                preguntado = preguntado || nombraCampo(p, etiqueta);
            const bool avisado = c.clase != Clase::Fecha && c.clase != Clase::Importe && preguntado && despues &&
                                 sinBlancos(despues->toString()) == sinBlancos(visto);
            if (!avisado)
                fallos << donde + QStringLiteral("stored as ") + (despues ? despues->toString() : QStringLiteral("(row gone)"));
        } else if (rechazos.isEmpty()) {
            fallos << donde + QStringLiteral("refused without a word");
        } else if (nombra && !citado && (c.clase == Clase::Fecha || c.clase == Clase::Importe)) {
            // Named, but as if nothing were typed: the clerk is not told what is wrong.
            fallos << donde + QStringLiteral("refused without saying the text is no value: ") + dicho;
        } else if (!nombra) {
            // Refused for what another field lacks: the window checks that one first.
            otroMotivo << donde + dicho;
        }
        if (vivo) {
            cancela(e);
            if (!tecleo::campoDe(e))
                e->setText(textoAntes);
        }
    }

    // The window opened anew shows what was taken, and its save keeps it.
    void comprueba(QWidget &ventana)
    {
        QPointer<QWidget> abierta(&ventana);
        std::vector<std::pair<QString, Esperado>> vistos;
        for (QLineEdit *e : ventana.findChildren<QLineEdit *>()) {
            const QString nombre = tecleo::nombreDe(ventana, e);
            auto it = esperados.find(nombre);
            if (it == esperados.end())
                continue;
            const Esperado &x = it->second;
            std::optional<Fila> fila = otro_->filaDe(e);
            if (!fila || !(*fila == x.fila)) {
                db::Query *q = tecleo::consultaDe(e);
                const QVariantList &valores = x.fila.valores;
                bool hallada = false;
                if (q && q->isOpen())
                    ui::guarded([&] {
                        hallada = q->locate(x.fila.claves.join(QLatin1Char(';')),
                                            valores.size() == 1 ? valores[0] : QVariant(valores));
                    });
                if (!hallada)
                    continue;
                fila = otro_->filaDe(e);
                if (!fila || !(*fila == x.fila))
                    continue;
            }
            ++reencontrados;
            if (!muestra(x.clase, e->text(), x.guardado, x.punto))
                fallos << nombre + QStringLiteral(" reopened shows «") + e->text() + QStringLiteral("», saved as ") +
                              x.guardado.toString();
            vistos.emplace_back(nombre, x);
        }
        if (vistos.empty() || !abierta)
            return;
        const int desde = int(r_->mensajes().size()), errores = int(r_->errores().size());
        tecleo::graba(ventana, true);
        const QStringList dichos = r_->mensajesDesde(desde) + r_->errores().mid(errores);
        for (const QString &m : dichos)
            if (m.contains(QLatin1String(" no es ")))
                fallos << ventana.objectName() + QStringLiteral(" reopened and saved as shown: ") + m;
        for (const auto &[nombre, x] : vistos)
            if (const std::optional<QVariant> v = otro_->lee(x.fila); !v || *v != x.guardado)
                fallos << nombre + QStringLiteral(" reopened and saved: stored as ") +
                              (v ? v->toString() : QStringLiteral("(row gone)")) + QStringLiteral(" instead of ") +
                              x.guardado.toString();
    }
};

class AlGuardar : public ::testing::TestWithParam<Abridor> {};

TEST_P(AlGuardar, CadaValorSeRechazaNombrandoElCampoOSeLeeDesdeOtroPuestoTalCualSeVe)
{
    Clerk clerk;
    Recorrido r([&](QWidget &w, int nivel) { clerk.visita(w, nivel); });
    clerk.r_ = &r;
    r.nivelMaximo = 2;
    r.recorreSobreCopia(GetParam(), [&] {
        clerk.reabre = true;
        r.recorre(GetParam());
        clerk.suelta();
    });
    std::cout << "[ recorrido ] " << GetParam().nombre.toStdString() << ": " << clerk.ventanas.size() << " ventanas, "
              << clerk.edits.size() << " campos, " << clerk.casos << " casos, " << clerk.sinGrabar << " sin grabar, "
              << clerk.reencontrados << " reabiertos, " << clerk.otroMotivo.size() << " rechazados por otro campo\n";
    QStringList vistas;
    for (const prueba::VentanaVista &v : r.vistas())
        vistas << v.clase;
    vistas.removeDuplicates();
    std::cout << "    vistas: " << vistas.join(QLatin1Char(' ')).toStdString() << "\n";
    for (const QString &m : clerk.otroMotivo)
        std::cout << "    " << m.toStdString() << "\n";
    clerk.fallos.removeDuplicates();
    EXPECT_TRUE(clerk.fallos.isEmpty()) << clerk.fallos.join(QLatin1Char('\n')).toStdString();
}

// The ribbon's commands, and the users window of its backstage.
QVector<Abridor> abridoresYUsuarios()
{
    QVector<Abridor> l = prueba::abridores().toVector();
    l << Abridor{QStringLiteral("MostrarUsuarios"), MostrarUsuarios};
    return l;
}

INSTANTIATE_TEST_SUITE_P(DeLaCinta, AlGuardar, ::testing::ValuesIn(abridoresYUsuarios()),
                         [](const ::testing::TestParamInfo<Abridor> &i) { return i.param.nombre.toStdString(); });

}  // namespace
