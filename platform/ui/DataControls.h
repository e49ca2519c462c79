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

#include "platform/ui/DataSource.h"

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
    // Without an explicit maximum the field's size is the maximum.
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

// A date "dd/mm/yyyy"; empty is NULL. A button beside it opens a calendar.
class DbDateEdit : public QLineEdit {
    Q_OBJECT
public:
    DbDateEdit(DataSource *source, const QString &field, QWidget *parent = nullptr);
    FieldLink *link() const { return link_; }
    // The date shown (invalid when empty or not a date).
    QDate date() const;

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
    // A typed "." becomes the decimal comma (instead of being a thousands point).
    void setDotIsComma(bool on) { dotIsComma_ = on; }

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;

private:
    int decimalsFor(const db::Field &f) const;
    FieldLink *link_;
    int decimals_ = -1;
    bool dotIsComma_ = false;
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
