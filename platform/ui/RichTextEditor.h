#pragma once
// A rich-text editor with a format bar over QTextEdit, in the two shapes the notes take:
//  - Html: the text is stored as HTML; a stored text holding "{\" is RTF and read as such
//    (it is stored back as HTML). Bar: paragraph style, font, size, upper and lower case,
//    bold, italic, underline, strike-through, sub- and superscript, text and background
//    colour, bullets, indents, alignment (left, centre, right, justified) and line spacing.
//  - Rtf: the text is stored as RTF (platform/word's reader and writer), which documents
//    read. Bar: font, size, bold, italic, underline, left, centre and right alignment, text
//    and background colour.
// The colour menus offer the 16 standard colours plus "Automático" (no colour of its own)
// and mark the colour of the text at the cursor.
//
//     auto *notas = new ui::RichTextEditor(ui::RichTextEditor::Rtf, pagina);
//     notas->bind(&dsDatos, "OBSERVACIONES");   // a data-aware control, or by hand:
//     notas->setStoredText(qryDatos.fieldByName("OBSERVACIONES").asString());
//     connect(notas, &ui::RichTextEditor::edited, ...);     // a person changed it
//     campo.setValue(notas->storedText());
#include <QColor>
#include <QList>
#include <QPair>
#include <QString>
#include <QWidget>

class QComboBox;
class QFontComboBox;
class QAction;
class QActionGroup;
class QMenu;
class QTextCharFormat;
class QTextEdit;
class QToolBar;
class QToolButton;

namespace ui {

class DataSource;
class FieldLink;

class RichTextEditor : public QWidget {
    Q_OBJECT
public:
    enum Shape { Html, Rtf };

    explicit RichTextEditor(Shape shape, QWidget *parent = nullptr);
    Shape shape() const { return shape_; }

    // Shows a stored text (see the shapes above); an empty text clears the editor. Not an
    // edit: `edited` does not fire.
    void setStoredText(const QString &text);
    // The text to store: HTML or RTF by shape; empty when the editor holds nothing.
    QString storedText() const;

    // Makes it a data-aware control over that field (see DataControls.h): it shows the
    // field's stored text, a person's first change puts the dataset in edit and every
    // change is written to the field at once as storedText(). The inner text edit carries
    // the "dataField" property.
    void bind(DataSource *source, const QString &field);
    FieldLink *link() const { return link_; }

    void setReadOnly(bool readOnly);
    QTextEdit *editor() const { return edit_; }
    QToolBar *formatBar() const { return bar_; }

    // The 16 standard colours, by their Spanish names, in the menus' order.
    static const QList<QPair<QString, QColor>> &standardColors();

signals:
    // A person changed the text or its format.
    void edited();

private:
    QToolButton *colorButton(const QString &name, const QString &tip, const QString &icon, bool background);
    void applyColor(bool background, const QColor &color);
    void clearCharProperty(int property);
    void mergeFormat(const QTextCharFormat &format);
    void toggleBullets();
    void showFormat();
    void changeCase(bool upper);
    void indentBy(int steps);
    void setLineSpacing(int percent);
    void applyStyle(int headingLevel);   // 0: normal text

    Shape shape_;
    QToolBar *bar_;
    QTextEdit *edit_;
    QFontComboBox *font_;
    QComboBox *size_;
    QAction *bold_, *italic_, *underline_;
    QActionGroup *alignment_;
    QAction *bullets_ = nullptr;
    QAction *strike_ = nullptr, *subscript_ = nullptr, *superscript_ = nullptr;
    QComboBox *spacing_ = nullptr, *style_ = nullptr;
    QMenu *textColors_ = nullptr;
    QMenu *backgroundColors_ = nullptr;
    bool loading_ = false;
    FieldLink *link_ = nullptr;
};

}  // namespace ui
