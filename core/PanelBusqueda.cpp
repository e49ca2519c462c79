/*
 * Wires a search panel: a combo box of searchable fields, a line edit whose validator upper-cases
 * input and can refuse non-digits, and key filters installed on widgets. CambiaCampoBuscar
 * reconfigures the edit when the field changes. It finds the field in the query (preparing the
 * query if needed), sets the maximum length and turns the digits-only flag on for integer fields.
 * FiltraTeclaBuscar erases a key an integer field refuses.
 */
#include "core/PanelBusqueda.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QValidator>

#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Interaction.h"

namespace {

// Capitals, and digits only while an integer field is chosen (so a paste cannot bring
// letters in either).
class ValidadorBuscar : public QValidator {
public:
    using QValidator::QValidator;
    bool soloDigitos = false;

    State validate(QString &texto, int &) const override
    {
        // The text is changed in place, so typed or pasted letters appear in upper case.
        texto = texto.toUpper();
        if (soloDigitos) {
            for (QChar c : texto)
                if (c < u'0' || c > u'9')
                    return Invalid;
        }
        return Acceptable;
    }
};

ValidadorBuscar *validador(QLineEdit *ed)
{
    // Only a validator installed by PreparaCampoBuscar is found; any other gives null. The
    // const_cast lets its flag be set.
    return const_cast<ValidadorBuscar *>(dynamic_cast<const ValidadorBuscar *>(ed->validator()));
}

class FiltroTeclas : public QObject {
public:
    FiltroTeclas(QObject *w, std::function<bool(QKeyEvent *)> p, std::function<void(QKeyEvent *)> s)
        : QObject(w), pulsada(std::move(p)), soltada(std::move(s))
    {
    }

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        bool usada = false;
        if (e->type() == QEvent::KeyPress && pulsada)
            ui::guarded([&] { usada = pulsada(static_cast<QKeyEvent *>(e)); });
        else if (e->type() == QEvent::KeyRelease && soltada)
            ui::guarded([&] { soltada(static_cast<QKeyEvent *>(e)); });
        // Returning true stops the event from reaching the widget.
        return usada;
    }

private:
    std::function<bool(QKeyEvent *)> pulsada;
    std::function<void(QKeyEvent *)> soltada;
};

}  // namespace

void VigilaTeclas(QWidget *w, std::function<bool(QKeyEvent *)> pulsada, std::function<void(QKeyEvent *)> soltada)
{
    // The filter is parented to w, so it is destroyed with the widget.
    w->installEventFilter(new FiltroTeclas(w, std::move(pulsada), std::move(soltada)));
}

void PreparaCampoBuscar(QLineEdit *edBuscar)
{
    // Installed only once; later calls keep the existing validator and its soloDigitos flag.
    if (!validador(edBuscar))
        edBuscar->setValidator(new ValidadorBuscar(edBuscar));
}

void RellenaCampos(QComboBox *cbCampos, const TCampos &campos)
{
    cbCampos->clear();
    for (const TReg &r : campos)
        if (!r.Texto.isEmpty())
            cbCampos->addItem(r.Texto);
    if (cbCampos->count() > 0)
        cbCampos->setCurrentIndex(0);
    // Never narrower than its longest field name, however little room the window leaves it.
    cbCampos->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    cbCampos->setMinimumWidth(cbCampos->sizeHint().width());
}

QString CampoElegido(const QComboBox *cbCampos, const TCampos &campos)
{
    const int i = cbCampos->currentIndex();
    // An index of -1 (empty combo) or one beyond campos gives an empty name.
    return i >= 0 && i < int(campos.size()) ? campos[size_t(i)].Fieldname : QString();
}

db::Field *CampoDeConsulta(db::Query &q, const QString &nombre)
{
    if (nombre.isEmpty())
        return nullptr;
    // A query that has SQL but is not prepared is prepared now, so its fields can be found before
    // it is opened.
    if (!q.isPrepared() && !q.sql().trimmed().isEmpty())
        q.prepare();
    return q.findField(nombre);
}

void CambiaCampoBuscar(QLineEdit *edBuscar, db::Query &q, const QString &campo)
{
    edBuscar->clear();
    edBuscar->setFocus(Qt::OtherFocusReason);
    const db::Field *f = CampoDeConsulta(q, campo);
    const int n = f ? LongitudBusqueda(*f) : 0;
    // With no field or no length, 32767 is used, QLineEdit's default maximum.
    edBuscar->setMaxLength(n > 0 ? n : 32767);
    PreparaCampoBuscar(edBuscar);
    // PreparaCampoBuscar has just ensured this validator, so validador does not return null here.
    validador(edBuscar)->soloDigitos = f && EsCampoEntero(*f);
}

bool FiltraTeclaBuscar(QLineEdit *edBuscar, db::Query &q, const QString &campo, const QKeyEvent *tecla)
{
    // Keys with Ctrl (copy, paste, select all) keep their use; the validator guards paste.
    if (tecla->text().isEmpty() || (tecla->modifiers() & Qt::ControlModifier))
        return false;
    const QChar c = tecla->text().at(0);
    if (!c.isPrint())
        return false;
    const db::Field *f = CampoDeConsulta(q, campo);
    // A key that FiltraTeclaEntera leaves unchanged is accepted; any other key on an integer field
    // erases the character before the cursor and returns true.
    if (!f || !EsCampoEntero(*f) || FiltraTeclaEntera(c) == c)
        return false;
    edBuscar->backspace();
    return true;
}

bool EsIntro(const QKeyEvent *tecla)
{
    // Return or Enter with no modifier other than the keypad flag.
    return (tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter) &&
           !(tecla->modifiers() & ~Qt::KeypadModifier);
}
