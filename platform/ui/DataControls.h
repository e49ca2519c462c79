#pragma once
// Data-aware controls: each shows one field of the current record of a DataSource's
// query and writes what a person types back to it.
//
// - They follow the query: opening, moving, a post or cancel, a value set by code.
// - A person's first change (keystroke, paste, click, pick) puts the dataset in edit
//   state (an empty dataset inserts), so the window's toolbar follows however the edit
//   started; the change is then written to the field at once.
// - A date or number whose text is not (yet) a value is not written; the next post stops
//   with "«texto» no es una fecha válida" / "... un número válido".
// - Changes made by code (setText, setChecked) are not a person's: they neither start an
//   edit nor write the field.
// - Each carries its field name in the "dataField" property (tests find controls by it).
//
//     auto *ed = new ui::DbEdit(&dsDatos, "NOMBRE", Panel3);
//     ed->setObjectName("edNombre");
//     ed->setUpperCase(true);
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <limits>

#include "platform/ui/DataSource.h"
#include "platform/ui/Formats.h"

namespace db {
class Field;
}

namespace ui {

// The link of one control to one field (each control below holds one).
class FieldLink : public QObject {
    Q_OBJECT
public:
    FieldLink(QWidget *control, DataSource *source, const QString &fieldName);

    DataSource *source() const { return source_; }
    const QString &fieldName() const { return fieldName_; }
    // The bound field on the open dataset, or nullptr.
    db::Field *field() const;
    // Whether the field can be written now (dataset in edit or insert state).
    bool editing() const;

    // Set by the control: show the field (nullptr: no field, show empty) and take the
    // control's value into the field. `write` may report a text that is no value by
    // returning false; the post then stops with `invalidText()`.
    std::function<void(db::Field *)> read;
    std::function<bool(db::Field &)> write;
    std::function<QString()> invalidText;

    // The control calls this after a person changed it: it remembers the new value with
    // `keep`, starts the edit, puts the value back if the edit re-read the record, and
    // writes it. When the edit cannot start, the control shows the field again.
    void personChanged(const std::function<void()> &keep, const std::function<void()> &restore);
    // Shows the field again (not while the control itself is writing it).
    void refresh();
    bool reading() const { return reading_; }
    bool invalid() const { return invalid_; }

private:
    void writeNow();
    QWidget *control_;
    QPointer<DataSource> source_;
    QString fieldName_;
    bool reading_ = false;
    bool writing_ = false;
    bool invalid_ = false;
};

// A one-line text field.
class DbEdit : public QLineEdit {
    Q_OBJECT
public:
    DbEdit(DataSource *source, const QString &field, QWidget *parent = nullptr);
    FieldLink *link() const { return link_; }
    // Typed letters become capitals.
    void setUpperCase(bool on) { upper_ = on; }
    // Without an explicit maximum the field's size is the maximum. A value read from the
    // field that is longer is shown whole (the maximum widens until set again).
    void setMaxLength(int n);

private:
    void edited(const QString &text);
    FieldLink *link_;
    bool upper_ = false;
    bool explicitMax_ = false;
};

// A multi-line plain text field.
class DbMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    DbMemo(DataSource *source, const QString &field, QWidget *parent = nullptr);
    FieldLink *link() const { return link_; }

private:
    FieldLink *link_;
};

// The caption a person reads for a control: its "caption" property, its accessible name,
// the label it is the buddy of, or the label just before it in its layout ("" if none).
// The refusals of a typed date or amount name the field by it.
QString captionOf(const QWidget *control);

// Shows the refusal of a typed value (an error) and puts the focus on the edit, its text
// selected to be typed over.
void refuse(QLineEdit *edit, const QString &text);

// What a person types into the edit becomes capitals, the cursor where it was.
void upperCaseAsTyped(QLineEdit *edit);

// Puts a text into an edit by code, whole: a maximum length shorter than the text (a name
// picked from a list, a value read from the database) widens to it instead of cutting it.
void setTextWhole(QLineEdit *edit, const QString &text);

// A date "dd/mm/yyyy" of a dialog or a filter, bound to no field; empty is "no date".
// A whole date typed gives exactly that date; a text that is no date is never taken for
// one: date() is invalid and check() refuses it. A button beside it opens a calendar.
class DateEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit DateEdit(QWidget *parent = nullptr);
    explicit DateEdit(const QDate &date, QWidget *parent = nullptr);
    // The date shown: invalid when empty or no date.
    QDate date() const;
    // Shows the date (an invalid one: empty).
    void setDate(const QDate &date);
    bool isEmpty() const { return text().trimmed().isEmpty(); }
    // Empty or a date. Otherwise shows "«…» no es una fecha válida en «caption»" (an
    // error), puts the focus on the edit and returns false. `required`: empty is refused
    // too, with "Debe indicar «caption»".
    bool check(bool required = false);

signals:
    // The date shown changed to another date (typed whole, picked or set).
    void dateChanged(const QDate &date);

private:
    void follow();
    QDate last_;
};

// An amount of a dialog, bound to no field, with decimal comma and thousands point; empty
// is "no amount". A text that is no amount ("abc", "1,2,3", "12.5") is never read as 0:
// value() says it is none and check() refuses it.
class AmountEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit AmountEdit(QWidget *parent = nullptr);
    // The amount shown; *ok false when empty or no amount.
    double value(bool *ok = nullptr) const;
    void setValue(double value);  // shown with the decimals
    void setDecimals(int n) { decimals_ = n; }
    // A "." the person types is the decimal comma ("12.5" is 12,50 and "1.250" is 1,25); in
    // a text that holds the comma ("1.250,00", as the edit shows it) the points group thousands.
    void setDotIsComma(bool on) { dotIsComma_ = on; }
    bool isEmpty() const { return text().trimmed().isEmpty(); }
    // Empty or an amount; otherwise "«…» no es un número válido en «caption»", the focus on
    // the edit and false. `required`: empty is refused too, with "Debe indicar «caption»".
    bool check(bool required = false);

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    int decimals_ = 2;
    bool dotIsComma_ = false;
};

// The text of an amount edit read as a number, with the "." rule when asked (only for a
// text without the decimal comma).
double parseAmount(const QString &text, bool dotIsComma, bool *ok);

// A date "dd/mm/yyyy"; empty is NULL. A button beside it opens a calendar.
class DbDateEdit : public QLineEdit {
    Q_OBJECT
public:
    DbDateEdit(DataSource *source, const QString &field, QWidget *parent = nullptr);
    FieldLink *link() const { return link_; }
    // The date shown (invalid when empty or not a date).
    QDate date() const;
    // As DateEdit::check.
    bool check(bool required = false);

private:
    void pickFromCalendar();
    FieldLink *link_;
};

// A number with decimal comma and thousands point; empty is NULL. A fractional value is
// kept rounded to the decimals shown.
class DbNumberEdit : public QLineEdit {
    Q_OBJECT
public:
    DbNumberEdit(DataSource *source, const QString &field, QWidget *parent = nullptr);
    FieldLink *link() const { return link_; }
    // Decimals shown (default: 2 for a fractional field, 0 for an integer one).
    void setDecimals(int n);
    // A "." typed or pasted is the decimal comma (instead of a thousands point); in a text
    // that holds the comma ("1.250,00", as the edit shows it) the points group thousands.
    void setDotIsComma(bool on) { dotIsComma_ = on; }
    // The amount shown, read as the edit reads it; *ok false when empty or no amount.
    double value(bool *ok = nullptr) const;
    // As AmountEdit::check; a number outside the range is refused too.
    bool check(bool required = false);
    // Only values from min to max are taken (a percentage: 0 to 100); another is refused
    // as a text that is no number is, with "«…» no está entre 0 y 100 en «caption»".
    void setRange(double min, double max);

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;

private:
    int decimalsFor(const db::Field &f) const;
    bool inRange(double v) const { return v >= min_ && v <= max_; }
    QString refusal() const;
    FieldLink *link_;
    int decimals_ = -1;
    bool dotIsComma_ = false;
    double min_ = -std::numeric_limits<double>::infinity();
    double max_ = std::numeric_limits<double>::infinity();
};

// A check box over a 'S'/'N' field (other values can be set). NULL shows unchecked.
class DbCheckBox : public QCheckBox {
    Q_OBJECT
public:
    DbCheckBox(DataSource *source, const QString &field, const QString &caption = {}, QWidget *parent = nullptr);
    FieldLink *link() const { return link_; }
    void setValues(const QString &checked, const QString &unchecked);

private:
    FieldLink *link_;
    QString checked_ = QStringLiteral("S");
    QString unchecked_ = QStringLiteral("N");
};

// A drop-down of fixed entries. The field holds the entry's text, or the value given for
// it. Editable: a person may type a text of their own (written as typed).
class DbComboBox : public QComboBox {
    Q_OBJECT
public:
    DbComboBox(DataSource *source, const QString &field, QWidget *parent = nullptr);
    FieldLink *link() const { return link_; }
    // The entries and, optionally, the value stored for each (same count).
    void setEntries(const QStringList &texts, const QVariantList &values = {});
    void setEditable(bool on);

private:
    void show(db::Field *f);
    FieldLink *link_;
    QVariantList values_;
};

// A drop-down over the rows of a second query: shows `listField`, stores `keyField` in
// the bound field.
class DbLookupCombo : public QComboBox {
    Q_OBJECT
public:
    DbLookupCombo(DataSource *source, const QString &field, DataSource *listSource, const QString &keyField,
                  const QString &listField, QWidget *parent = nullptr);
    FieldLink *link() const { return link_; }
    // Reads the list query's rows again (done by itself when that query opens or changes).
    void reloadList();

private:
    void show(db::Field *f);
    FieldLink *link_;
    QPointer<DataSource> list_;
    QString keyField_;
    QString listField_;
    QVariantList keys_;
};

// A picture kept in a BLOB field (any format Qt reads), scaled to fit.
class DbImage : public QLabel {
    Q_OBJECT
public:
    DbImage(DataSource *source, const QString &field, QWidget *parent = nullptr);
    FieldLink *link() const { return link_; }
    // A person's new picture (its file's bytes); empty clears it. Starts the edit.
    void setPicture(const QByteArray &bytes);
    QByteArray picture() const { return bytes_; }

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    void paintPicture();
    FieldLink *link_;
    QByteArray bytes_;
};

}  // namespace ui
