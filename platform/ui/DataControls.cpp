/*
 * Binds editing widgets to fields of a DataSource and adds the date and amount entry rules they
 * share. Each data-aware control owns a FieldLink that it gives a read function (field to widget)
 * and a write function (widget to field); the link re-reads on the source's change signals and
 * writes at once whenever the person changes the control. reading_ and writing_ stop the echo
 * between the two directions: a control filled from the field never writes back, and a write never
 * re-reads over the text being typed. A value the control cannot write leaves the link invalid,
 * and the source's post-check then refuses with the control's invalidText.
 */
#include "platform/ui/DataControls.h"

#include <QAction>
#include <QBoxLayout>
#include <QCalendarWidget>
#include <QFormLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QTextBlock>
#include <memory>

#include "platform/db/Currency.h"
#include "platform/db/DbError.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Formats.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/NumberTyping.h"

namespace ui {

// ---------------------------------------------------------------- FieldLink

FieldLink::FieldLink(QWidget *control, DataSource *source, const QString &fieldName)
    : QObject(control), control_(control), source_(source), fieldName_(fieldName)
{
    // The property keeps the field name on the widget even when there is no source to link to.
    control->setProperty("dataField", fieldName);
    if (!source)
        return;
    connect(source, &DataSource::activeChanged, this, &FieldLink::refresh);
    connect(source, &DataSource::dataSetChanged, this, &FieldLink::refresh);
    connect(source, &DataSource::scrolled, this, &FieldLink::refresh);
    // A null field means the whole record changed; otherwise only a change to this link's own
    // field re-reads it.
    connect(source, &DataSource::recordChanged, this, [this](db::Field *f) {
        if (!f || f == field())
            refresh();
    });
    // Runs when the source checks before posting: a value that failed to write while editing stops
    // the post with the control's own message, not the field's older value.
    source->addPostCheck(this, [this] {
        if (invalid_ && editing() && invalidText)
            throw db::DbError(invalidText());
    });
}

db::Field *FieldLink::field() const
{
    return source_ ? source_->field(fieldName_) : nullptr;
}

bool FieldLink::editing() const
{
    return source_ && source_->editing();
}

void FieldLink::refresh()
{
    // While writing, re-reading would overwrite what the person is typing with the value just
    // stored.
    if (writing_ || !read)
        return;
    // reading_ tells personChanged and the controls that the widget changes that follow come from
    // the field, not the person.
    reading_ = true;
    // A fresh read discards any failed write, so the field's value is valid again.
    invalid_ = false;
    read(field());
    reading_ = false;
}

void FieldLink::writeNow()
{
    db::Field *f = field();
    if (!f || !write)
        return;
    writing_ = true;
    try {
        // write returns false for text it cannot store; the field keeps its previous value and
        // invalid_ marks the control for the post-check.
        invalid_ = !write(*f);
    } catch (...) {
        writing_ = false;
        throw;
    }
    writing_ = false;
}

// keep runs first to capture or normalize the person's change; restore puts it back after starting
// an edit, which may have re-read the control.
void FieldLink::personChanged(const std::function<void()> &keep, const std::function<void()> &restore)
{
    // Signals raised while filling the control from the field are not a person's change.
    if (reading_)
        return;
    keep();
    guarded([&] {
        try {
            // Without a source, or when the record cannot be put into edit, the control returns to
            // the field's value and nothing is written.
            if (!source_ || !(editing() || source_->edit())) {
                refresh();
                return;
            }
            // Starting the edit may have re-read the record (an insert on an empty dataset).
            reading_ = true;
            restore();
            reading_ = false;
            writeNow();
        } catch (...) {
            reading_ = false;
            refresh();
            throw;
        }
    });
}

namespace {

// Puts a line edit's text back with the cursor where the person left it.
std::function<void()> restoreLine(QLineEdit *e, QString *text, int *pos)
{
    // The lambda holds pointers to the caller's locals, so it must run before they go out of
    // scope, as it does within personChanged's synchronous call.
    return [e, text, pos] {
        if (e->text() != *text)
            e->setText(*text);
        e->setCursorPosition(*pos);
    };
}

// What a person types in a line edit goes to the field.
void followTyping(QLineEdit *e, QObject *context, FieldLink *link)
{
    // textEdited comes only from the person, never from setText, so a read never reaches this
    // handler.
    QObject::connect(e, &QLineEdit::textEdited, context, [e, link](const QString &typed) {
        QString t = typed;
        int pos = e->cursorPosition();
        link->personChanged([] {}, restoreLine(e, &t, &pos));
    });
}

}  // namespace

// ---------------------------------------------------------------- DbEdit

DbEdit::DbEdit(DataSource *source, const QString &field, QWidget *parent)
    : QLineEdit(parent), link_(new FieldLink(this, source, field))
{
    // The field's size sets the limit only while no limit was set explicitly through setMaxLength.
    link_->read = [this](db::Field *f) {
        if (f && !explicitMax_ && f->type() == db::FieldType::String && f->size() > 0)
            QLineEdit::setMaxLength(f->size());
        const QString t = f ? f->asString() : QString();
        // No limit cuts a value the edit shows: a longer one widens it until set again.
        if (t.size() > maxLength())
            QLineEdit::setMaxLength(int(t.size()));
        setText(t);
    };
    // A string field accepts any text, so this write never fails.
    link_->write = [this](db::Field &f) {
        f.setValue(text());
        return true;
    };
    connect(this, &QLineEdit::textEdited, this, &DbEdit::edited);
    link_->refresh();
}

void DbEdit::setMaxLength(int n)
{
    explicitMax_ = true;
    QLineEdit::setMaxLength(n);
}

// With upper_ set, typing "abc" becomes "ABC" before the write; keep changes t, so restore puts
// back the upper-case text too.
void DbEdit::edited(const QString &typed)
{
    QString t = typed;
    int pos = cursorPosition();
    link_->personChanged(
        [&] {
            if (upper_ && t != t.toUpper()) {
                t = t.toUpper();
                setText(t);
                setCursorPosition(pos);
            }
        },
        restoreLine(this, &t, &pos));
}

// ---------------------------------------------------------------- DbMemo

DbMemo::DbMemo(DataSource *source, const QString &field, QWidget *parent)
    : QPlainTextEdit(parent), link_(new FieldLink(this, source, field))
{
    // setPlainText here raises textChanged, which the reading() check below ignores.
    link_->read = [this](db::Field *f) { setPlainText(f ? f->asString() : QString()); };
    link_->write = [this](db::Field &f) {
        f.setValue(toPlainText());
        return true;
    };
    // textChanged also fires for programmatic changes, unlike QLineEdit's textEdited, hence the
    // explicit reading() test.
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (link_->reading())
            return;
        QString t;
        int pos = 0;
        link_->personChanged(
            [&] {
                t = toPlainText();
                pos = textCursor().position();
            },
            [&] {
                if (toPlainText() != t) {
                    setPlainText(t);
                    QTextCursor c = textCursor();
                    c.setPosition(pos);
                    setTextCursor(c);
                }
            });
    });
    link_->refresh();
}

// ---------------------------------------------------------------- captions

namespace {

// Removes mnemonic markers and trailing colons: "&Nombre: " becomes "Nombre".
QString plainCaption(QString t)
{
    t.remove(QLatin1Char('&'));
    t = t.trimmed();
    while (t.endsWith(QLatin1Char(':')))
        t.chop(1);
    return t.trimmed();
}

// The label just before `w` in `layout` (searched through nested layouts).
QLabel *labelBefore(QLayout *layout, const QWidget *w)
{
    if (!layout)
        return nullptr;
    // A form layout already knows the label of each field row.
    if (auto *f = qobject_cast<QFormLayout *>(layout))
        if (auto *l = qobject_cast<QLabel *>(f->labelForField(const_cast<QWidget *>(w))))
            return l;
    // In a grid the label is the cell just left in the same row; a widget in the first column, or
    // beside a non-label, has none.
    if (auto *g = qobject_cast<QGridLayout *>(layout)) {
        const int i = g->indexOf(const_cast<QWidget *>(w));
        if (i >= 0) {
            int fila = 0, columna = 0, fs = 0, cs = 0;
            g->getItemPosition(i, &fila, &columna, &fs, &cs);
            if (columna > 0)
                if (QLayoutItem *a = g->itemAtPosition(fila, columna - 1))
                    return qobject_cast<QLabel *>(a->widget());
            return nullptr;
        }
    }
    // previo is the last widget seen at this level; any non-label widget resets it, so only a
    // label directly before w counts.
    QLabel *previo = nullptr;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *it = layout->itemAt(i);
        if (it->widget() == w)
            return previo;
        // Nested layouts are searched first for w itself; their items do not change previo at this
        // level.
        if (it->layout())
            if (QLabel *l = labelBefore(it->layout(), w))
                return l;
        if (it->widget())
            previo = qobject_cast<QLabel *>(it->widget());
    }
    return nullptr;
}

// The key a typed "." becomes where it is the decimal comma; none for another key.
std::unique_ptr<QKeyEvent> decimalCommaKey(const QKeyEvent *e)
{
    // Only a typed point is replaced; every other key goes through unchanged.
    if (e->text() != QLatin1String("."))
        return nullptr;
    // The new event keeps type, modifiers, repeat and count, and carries the locale's decimal
    // separator as its text.
    return std::make_unique<QKeyEvent>(e->type(), Qt::Key_Comma, e->modifiers(), QString(formats().decimalSeparator),
                                       e->isAutoRepeat(), ushort(e->count()));
}

// A calendar under the edit; `picked` gets the date chosen.
void openCalendar(QLineEdit *edit, const QDate &shown, std::function<void(const QDate &)> picked)
{
    // A read-only edit offers no calendar.
    if (edit->isReadOnly())
        return;
    // Parented to the edit so it dies with it; WA_DeleteOnClose frees it when the popup closes,
    // whether by a pick or by clicking outside.
    auto *cal = new QCalendarWidget(edit);
    cal->setWindowFlags(Qt::Popup);
    cal->setAttribute(Qt::WA_DeleteOnClose);
    if (shown.isValid())
        cal->setSelectedDate(shown);
    // The popup closes before picked runs, so picked may move focus or change the edit freely.
    QObject::connect(cal, &QCalendarWidget::clicked, edit, [cal, picked](const QDate &d) {
        cal->close();
        picked(d);
    });
    // Placed at the edit's bottom-left corner in screen coordinates, because a Popup window is
    // top-level.
    cal->move(edit->mapToGlobal(QPoint(0, edit->height())));
    cal->show();
}

void dateLook(QLineEdit *e)
{
    // Digits and the separators a date is read with ("/", "." or "-").
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9/.\\-]{0,10}")), e));
    // The format shown as the user reads it: day, month and "año".
    e->setPlaceholderText(QString(formats().shortDateFormat).replace(QLatin1Char('y'), QLatin1Char('a')));
}

}  // namespace

// Tries, in order, an explicit "caption" property, the accessible name, a label in the window
// whose buddy is the control, and a label just before it in an ancestor's layout; empty if none is
// found.
QString captionOf(const QWidget *control)
{
    if (!control)
        return {};
    const QVariant p = control->property("caption");
    if (p.isValid() && !p.toString().isEmpty())
        return plainCaption(p.toString());
    if (!control->accessibleName().isEmpty())
        return plainCaption(control->accessibleName());
    // Searches the whole window, since a buddy label need not share the control's parent.
    if (const QWidget *ventana = control->window())
        for (const QLabel *l : ventana->findChildren<QLabel *>())
            if (l->buddy() == control)
                return plainCaption(l->text());
    // Each ancestor's layout is tried, nearest first.
    for (const QWidget *p = control->parentWidget(); p; p = p->parentWidget())
        if (QLabel *l = labelBefore(p->layout(), control))
            return plainCaption(l->text());
    return {};
}

void refuse(QLineEdit *edit, const QString &text)
{
    // The message is shown first; focus and selection then return to the edit so the person can
    // retype at once.
    const MessageRequest r{text, 1, 4};
    showMessage(r, [r] { return messageBox(r); });
    edit->setFocus();
    edit->selectAll();
}

void upperCaseAsTyped(QLineEdit *edit)
{
    // Only the person's edits are changed; text set by code is left as it is.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString &t) {
        const QString mayusculas = t.toUpper();
        if (mayusculas != t) {
            // The cursor is saved before setText, which moves it to the end.
            const int pos = edit->cursorPosition();
            edit->setText(mayusculas);
            edit->setCursorPosition(pos);
        }
    });
}

void setTextWhole(QLineEdit *edit, const QString &text)
{
    // QLineEdit truncates text longer than maxLength, so the limit grows first.
    if (text.size() > edit->maxLength())
        edit->setMaxLength(int(text.size()));
    edit->setText(text);
}

// ---------------------------------------------------------------- DateEdit

DateEdit::DateEdit(QWidget *parent) : DateEdit(QDate(), parent) {}

DateEdit::DateEdit(const QDate &date, QWidget *parent) : QLineEdit(parent)
{
    dateLook(this);
    // The trailing arrow action opens the calendar; the picked date goes through setDate and so
    // through follow.
    QAction *calendario = addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    calendario->setObjectName(QStringLiteral("calendario"));
    connect(calendario, &QAction::triggered, this, [this] {
        openCalendar(this, this->date(), [this](const QDate &d) { setDate(d); });
    });
    setDate(date);
    // Connected after the first setDate, so the initial date raises no dateChanged.
    connect(this, &QLineEdit::textChanged, this, [this] { follow(); });
    // A date with a two-digit year is whole once the person leaves it or presses Enter.
    connect(this, &QLineEdit::editingFinished, this, [this] {
        // last_ keeps editingFinished and follow from announcing the same date twice.
        const QDate d = this->date();
        if (d.isValid() && d != last_) {
            last_ = d;
            emit dateChanged(d);
        }
    });
}

QDate DateEdit::date() const
{
    bool ok = false;
    const QDate d = parseDate(text(), &ok);
    return ok ? d : QDate();
}

void DateEdit::setDate(const QDate &date)
{
    setText(formatDate(date));
}

void DateEdit::follow()
{
    // Only a whole date is a change: "05/02/202" on the way to "05/02/2027" is none.
    const QDate d = date();
    static const QRegularExpression separadores(QStringLiteral("[/.\\-]"));
    // The third part after a separator is the year: "05/02/2027" gives "2027" (4 characters,
    // whole), "05/02/27" gives "27", which waits for editingFinished.
    const bool entera = text().trimmed().section(separadores, 2).size() == 4 || text().isEmpty();
    // Clearing the text counts as a change to no date, announced only if a date was set before.
    if ((d.isValid() || text().isEmpty()) && entera && d != last_) {
        last_ = d;
        emit dateChanged(d);
    }
}

namespace {
bool checkDate(QLineEdit *e, const QDate &date, bool required)
{
    // An empty edit passes unless the value is required; a filled one must parse.
    if (e->text().trimmed().isEmpty()) {
        if (!required)
            return true;
        refuse(e, QStringLiteral("Debe indicar «%1»").arg(captionOf(e)));
        return false;
    }
    if (date.isValid())
        return true;
    refuse(e, invalidDateText(e->text().trimmed(), captionOf(e)));
    return false;
}
}  // namespace

bool DateEdit::check(bool required)
{
    return checkDate(this, date(), required);
}

// ---------------------------------------------------------------- AmountEdit

double parseAmount(const QString &text, bool dotIsComma, bool *ok)
{
    QString t = text;
    // A text with the decimal comma is read as the edit shows it ("1.250,00"): its points
    // group thousands. Only a point without a comma is the decimal one typed or pasted.
    if (dotIsComma && !t.contains(formats().decimalSeparator))
        t.replace(QLatin1Char('.'), formats().decimalSeparator);
    return parseNumber(t, ok);
}

AmountEdit::AmountEdit(QWidget *parent) : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    acceptNumberTyping(this);
}

double AmountEdit::value(bool *ok) const
{
    bool bien = false;
    const double v = parseAmount(text(), dotIsComma_, &bien);
    if (ok)
        *ok = bien;
    // On failure the value is 0.0 and ok, if given, is false; otherwise it is rounded half away
    // from zero to decimals_.
    return bien ? db::roundHalfAway(v, decimals_) : 0.0;
}

void AmountEdit::setValue(double value)
{
    setText(formatNumber(value, decimals_));
}

namespace {
bool checkAmount(QLineEdit *e, bool dotIsComma, bool required)
{
    if (e->text().trimmed().isEmpty()) {
        if (!required)
            return true;
        refuse(e, QStringLiteral("Debe indicar «%1»").arg(captionOf(e)));
        return false;
    }
    bool ok = false;
    // Only whether the text parses is checked here; ranges are left to the caller.
    parseAmount(e->text(), dotIsComma, &ok);
    if (ok)
        return true;
    refuse(e, invalidNumberText(e->text().trimmed(), captionOf(e)));
    return false;
}
}  // namespace

bool AmountEdit::check(bool required)
{
    return checkAmount(this, dotIsComma_, required);
}

void AmountEdit::keyPressEvent(QKeyEvent *e)
{
    const auto coma = dotIsComma_ ? decimalCommaKey(e) : nullptr;
    // The substituted event gets the default handling, and its accepted state is copied back so
    // the original reports what the edit did.
    QLineEdit::keyPressEvent(coma ? coma.get() : e);
    e->setAccepted(coma ? coma->isAccepted() : e->isAccepted());
}

// ---------------------------------------------------------------- DbDateEdit

DbDateEdit::DbDateEdit(DataSource *source, const QString &field, QWidget *parent)
    : QLineEdit(parent), link_(new FieldLink(this, source, field))
{
    dateLook(this);
    QAction *calendario = addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    calendario->setObjectName(QStringLiteral("calendario"));
    connect(calendario, &QAction::triggered, this, &DbDateEdit::pickFromCalendar);
    // A null field shows an empty edit, not a date.
    link_->read = [this](db::Field *f) { setText(f && !f->isNull() ? formatDate(f->asDate()) : QString()); };
    link_->write = [this](db::Field &f) {
        // Emptying the edit stores null; an unreadable date returns false and leaves the field as
        // it was.
        if (text().trimmed().isEmpty()) {
            f.clear();
            return true;
        }
        bool ok = false;
        const QDate d = parseDate(text(), &ok);
        // The date is stored at midnight as a date-time.
        if (ok)
            f.setValue(QDateTime(d, QTime(0, 0)));
        return ok;
    };
    // The message the post-check throws when the typed text was not a date.
    link_->invalidText = [this] { return invalidDateText(text(), captionOf(this)); };
    followTyping(this, this, link_);
    link_->refresh();
}

QDate DbDateEdit::date() const
{
    bool ok = false;
    const QDate d = parseDate(text(), &ok);
    return ok ? d : QDate();
}

bool DbDateEdit::check(bool required)
{
    return checkDate(this, date(), required);
}

void DbDateEdit::pickFromCalendar()
{
    openCalendar(this, date(), [this](const QDate &d) {
        QString t = formatDate(d);
        // The cursor goes to the end of the picked date's text.
        int pos = int(t.size());
        // setText raises no textEdited, so the change is passed to the link explicitly.
        setText(t);
        link_->personChanged([] {}, restoreLine(this, &t, &pos));
    });
}

// ---------------------------------------------------------------- DbNumberEdit

DbNumberEdit::DbNumberEdit(DataSource *source, const QString &field, QWidget *parent)
    : QLineEdit(parent), link_(new FieldLink(this, source, field))
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    acceptNumberTyping(this);
    link_->read = [this](db::Field *f) {
        setText(f && !f->isNull() ? formatNumber(f->asDouble(), decimalsFor(*f)) : QString());
    };
    link_->write = [this](db::Field &f) {
        if (text().trimmed().isEmpty()) {
            f.clear();
            return true;
        }
        bool ok = false;
        const double v = parseAmount(text(), dotIsComma_, &ok);
        // Integer fields refuse a fraction ("2,5" in an integer field is invalid) as well as text
        // that does not parse or falls outside the range.
        const bool entero = f.type() == db::FieldType::Integer || f.type() == db::FieldType::LargeInt;
        if (!ok || (entero && v != std::floor(v)) || !inRange(v))
            return false;
        if (entero)
            f.setValue(QVariant(qint64(v)));
        else  // what is kept is what the field shows: 10,125 typed is 10,13
            f.setValue(QVariant(db::roundHalfAway(v, decimalsFor(f))));
        return true;
    };
    // refusal tells an out-of-range number from text that is no number at all.
    link_->invalidText = [this] { return refusal(); };
    followTyping(this, this, link_);
    link_->refresh();
}

QString DbNumberEdit::refusal() const
{
    bool ok = false;
    const double v = parseAmount(text(), dotIsComma_, &ok);
    // Range is reported only for text that parses; anything else gets the invalid-number message.
    if (ok && !inRange(v))
        return outOfRangeText(text(), min_, max_, captionOf(this));
    return invalidNumberText(text(), captionOf(this));
}

void DbNumberEdit::setRange(double min, double max)
{
    min_ = min;
    max_ = max;
}

double DbNumberEdit::value(bool *ok) const
{
    bool bien = false;
    const double v = parseAmount(text(), dotIsComma_, &bien);
    if (ok)
        *ok = bien;
    return bien ? v : 0.0;
}

bool DbNumberEdit::check(bool required)
{
    // checkAmount has already shown its own message when it fails, so the range check adds one
    // only for a readable number.
    if (!checkAmount(this, dotIsComma_, required))
        return false;
    bool ok = false;
    const double v = parseAmount(text(), dotIsComma_, &ok);
    if (!ok || inRange(v))
        return true;
    refuse(this, refusal());
    return false;
}

void DbNumberEdit::setDecimals(int n)
{
    decimals_ = n;
    // Re-reading shows the current value with the new number of decimals.
    link_->refresh();
}

int DbNumberEdit::decimalsFor(const db::Field &f) const
{
    // A negative decimals_ means none was set: integer fields then show 0 decimals and others 2.
    if (decimals_ >= 0)
        return decimals_;
    return f.type() == db::FieldType::Integer || f.type() == db::FieldType::LargeInt ? 0 : 2;
}

void DbNumberEdit::keyPressEvent(QKeyEvent *e)
{
    const auto coma = dotIsComma_ ? decimalCommaKey(e) : nullptr;
    QLineEdit::keyPressEvent(coma ? coma.get() : e);
    e->setAccepted(coma ? coma->isAccepted() : e->isAccepted());
}

void DbNumberEdit::focusOutEvent(QFocusEvent *e)
{
    QLineEdit::focusOutEvent(e);
    // A control whose text failed to write keeps it, so the person can correct it rather than lose
    // it.
    if (!link_->invalid())
        link_->refresh();  // shows the value in its format: 1.234,50
}

// ---------------------------------------------------------------- DbCheckBox

DbCheckBox::DbCheckBox(DataSource *source, const QString &field, const QString &caption, QWidget *parent)
    : QCheckBox(caption, parent), link_(new FieldLink(this, source, field))
{
    // Only a value equal to checked_ checks the box; null or any other value leaves it unchecked.
    link_->read = [this](db::Field *f) { setChecked(f && f->asString() == checked_); };
    link_->write = [this](db::Field &f) {
        f.setValue(isChecked() ? checked_ : unchecked_);
        return true;
    };
    // clicked comes only from the person; restore sets the state again in case starting the edit
    // re-read the record.
    connect(this, &QCheckBox::clicked, this, [this](bool marcada) {
        link_->personChanged([] {}, [&] { setChecked(marcada); });
    });
    link_->refresh();
}

void DbCheckBox::setValues(const QString &checked, const QString &unchecked)
{
    checked_ = checked;
    unchecked_ = unchecked;
    link_->refresh();
}

// ---------------------------------------------------------------- DbComboBox

namespace {

// Values are compared by their text, so 3 and "3" match.
bool mismoValor(const QVariant &a, const QVariant &b)
{
    return db::value::toString(a) == db::value::toString(b);
}

}  // namespace

DbComboBox::DbComboBox(DataSource *source, const QString &field, QWidget *parent)
    : QComboBox(parent), link_(new FieldLink(this, source, field))
{
    link_->read = [this](db::Field *f) { show(f); };
    link_->write = [this](db::Field &f) {
        const int i = currentIndex();
        // In an editable combo, text typed that is not the current item's is stored as typed.
        if (isEditable() && (i < 0 || itemText(i) != currentText()))
            f.setValue(currentText());
        else if (i < 0)
            f.clear();
        else if (!values_.isEmpty())
            f.setValue(values_.value(i));
        else
            f.setValue(itemText(i));
        return true;
    };
    connect(this, &QComboBox::activated, this, [this](int i) {
        link_->personChanged([] {}, [&] { setCurrentIndex(i); });
    });
    link_->refresh();
}

void DbComboBox::setEntries(const QStringList &texts, const QVariantList &values)
{
    // Re-reads before the list changes, then again after it, so the field's value is selected
    // among the new entries.
    link_->refresh();  // nothing pending is lost: writes are immediate
    // Signals are blocked so clearing and refilling raise no selection signals while the list is
    // being rebuilt.
    const bool antes = blockSignals(true);
    clear();
    addItems(texts);
    values_ = values;
    blockSignals(antes);
    link_->refresh();
}

void DbComboBox::setEditable(bool on)
{
    QComboBox::setEditable(on);
    // Typing in the editable combo's line edit is passed to the field as it happens.
    if (on && lineEdit())
        followTyping(lineEdit(), this, link_);
    link_->refresh();
}

void DbComboBox::show(db::Field *f)
{
    if (!f || f->isNull()) {
        setCurrentIndex(-1);
        if (isEditable())
            setEditText(QString());
        return;
    }
    int i = -1;
    if (!values_.isEmpty()) {
        // With values, the first entry whose value matches is selected; otherwise the entry whose
        // text matches.
        for (int k = 0; k < values_.size() && i < 0; ++k)
            if (mismoValor(values_[k], f->value()))
                i = k;
    } else {
        i = findText(f->asString());
    }
    setCurrentIndex(i);
    // An editable combo shows a value missing from the list as its text instead of a blank.
    if (i < 0 && isEditable())
        setEditText(f->asString());
}

// ---------------------------------------------------------------- DbLookupCombo

DbLookupCombo::DbLookupCombo(DataSource *source, const QString &field, DataSource *listSource,
                             const QString &keyField, const QString &listField, QWidget *parent)
    : QComboBox(parent), link_(new FieldLink(this, source, field)), list_(listSource), keyField_(keyField),
      listField_(listField)
{
    link_->read = [this](db::Field *f) { show(f); };
    link_->write = [this](db::Field &f) {
        const int i = currentIndex();
        // No selection, or an index outside the loaded keys, stores null.
        if (i < 0 || i >= keys_.size())
            f.clear();
        else
            f.setValue(keys_[i]);
        return true;
    };
    connect(this, &QComboBox::activated, this, [this](int i) {
        link_->personChanged([] {}, [&] { setCurrentIndex(i); });
    });
    if (listSource) {
        connect(listSource, &DataSource::activeChanged, this, &DbLookupCombo::reloadList);
        connect(listSource, &DataSource::dataSetChanged, this, &DbLookupCombo::reloadList);
        connect(listSource, &DataSource::rowInserted, this, &DbLookupCombo::reloadList);
        connect(listSource, &DataSource::rowRemoved, this, &DbLookupCombo::reloadList);
        // Only a change to the whole record reloads the list; single-field edits in the list
        // source do not.
        connect(listSource, &DataSource::recordChanged, this, [this](db::Field *f) {
            if (!f)
                reloadList();
        });
    }
    reloadList();
}

void DbLookupCombo::reloadList()
{
    const bool antes = blockSignals(true);
    clear();
    keys_.clear();
    // Without the list's dataset or either field the combo is left empty, and every value then
    // shows as no selection.
    db::Query *q = list_ ? list_->dataSet() : nullptr;
    db::Field *k = list_ ? list_->field(keyField_) : nullptr;
    db::Field *t = list_ ? list_->field(listField_) : nullptr;
    if (q && k && t) {
        // keys_ runs parallel to the items: row r's key is at index r, its text is item r.
        for (int r = 0; r < q->recordCount(); ++r) {
            keys_ << q->value(r, k->index());
            addItem(db::value::toString(q->value(r, t->index())));
        }
    }
    blockSignals(antes);
    // The field's value is selected again among the reloaded keys.
    link_->refresh();
}

void DbLookupCombo::show(db::Field *f)
{
    int i = -1;
    // A null field, or a key not in the list, leaves no entry selected.
    if (f && !f->isNull())
        for (int k = 0; k < keys_.size() && i < 0; ++k)
            if (mismoValor(keys_[k], f->value()))
                i = k;
    setCurrentIndex(i);
}

// ---------------------------------------------------------------- DbImage

DbImage::DbImage(DataSource *source, const QString &field, QWidget *parent)
    : QLabel(parent), link_(new FieldLink(this, source, field))
{
    setAlignment(Qt::AlignCenter);
    setMinimumSize(16, 16);
    link_->read = [this](db::Field *f) {
        // The raw bytes are kept so the picture can be scaled again from them on each resize.
        bytes_ = f && !f->isNull() ? f->value().toByteArray() : QByteArray();
        paintPicture();
    };
    link_->write = [this](db::Field &f) {
        // An empty picture is stored as null.
        if (bytes_.isEmpty())
            f.clear();
        else
            f.setValue(QVariant(bytes_));
        return true;
    };
    link_->refresh();
}

void DbImage::setPicture(const QByteArray &bytes)
{
    // The new bytes are set through restore, so they survive a record re-read when the edit
    // starts; if no edit can start, the field's picture is shown again.
    link_->personChanged([] {}, [&] {
        bytes_ = bytes;
        paintPicture();
    });
}

void DbImage::resizeEvent(QResizeEvent *e)
{
    QLabel::resizeEvent(e);
    // Scaling again from the bytes keeps the picture sharp instead of enlarging an already reduced
    // pixmap.
    paintPicture();
}

void DbImage::paintPicture()
{
    QPixmap p;
    // Bytes that do not decode as an image leave the label empty rather than showing the last
    // picture.
    if (!bytes_.isEmpty() && p.loadFromData(bytes_))
        setPixmap(p.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    else
        clear();
}

}  // namespace ui
