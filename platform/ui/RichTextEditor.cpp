/*
 * Builds a format bar over a QTextEdit, wires each bar control to a character or block format
 * change on the edit, and keeps the bar showing the format at the cursor through showFormat, which
 * runs on every cursor or format change. The Html shape adds style, strike-through, sub- and
 * superscript, case, bullets, indent and spacing controls; the members for those stay null in the
 * Rtf shape, so showFormat tests bullets_ and strike_ before touching them. Text enters through
 * setStoredText and leaves through storedText, with RTF going through the word library's reader
 * and writer. The loading_ flag keeps a load from being reported as an edit, and bind hooks both
 * directions onto a FieldLink.
 */
#include "platform/ui/RichTextEditor.h"

#include <QActionGroup>
#include <QComboBox>
#include <QFontComboBox>
#include <QIntValidator>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextList>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "platform/db/Field.h"
#include "platform/ui/Application.h"
#include "platform/ui/DataControls.h"
#include "platform/word/RichText.h"
#include "platform/word/Rtf.h"

namespace ui {
namespace {

// The property holds a QColor. showFormat reads it back from each menu entry and checks the entry
// whose colour equals the colour at the cursor.
const char *const kColorProperty = "richTextColor";  // on the menu actions; invalid: automatic

// Paints a 16×16 icon: a grey-edged square filled with the colour. When the colour is invalid, the
// square is left empty and crossed by a diagonal, which marks the automatic entry.
QIcon swatch(const QColor &c)
{
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setPen(QColor(96, 96, 96));
    g.setBrush(c.isValid() ? QBrush(c) : QBrush(Qt::NoBrush));
    g.drawRect(1, 1, 13, 13);
    if (!c.isValid())
        g.drawLine(3, 12, 12, 3);
    return QIcon(p);
}

// The action is checkable, so its triggered(bool) carries the new checked state; the caller's
// handler turns that state into a format value.
QAction *toggle(QToolBar *bar, const QString &name, const QString &tip, const QString &icon, const QString &text)
{
    QAction *a = bar->addAction(themeIcon(icon), text);
    a->setObjectName(name);
    a->setToolTip(tip);
    a->setCheckable(true);
    return a;
}

// RTF kept in a text field: its characters as the bytes the reader takes (a character above
// Latin-1 as \u).
QByteArray rtfBytes(const QString &text)
{
    // Reserving one byte per character covers the common case, since each Latin-1 character
    // becomes exactly one byte.
    QByteArray out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c.unicode() < 0x100)
            out += char(c.unicode());
        else
            out += "\\u" + QByteArray::number(short(c.unicode())) + '?';
    }
    return out;
}

}  // namespace

// The list is built once, on first call, as a function-local static and is returned by reference;
// colorButton adds one menu entry per pair, in this order.
const QList<QPair<QString, QColor>> &RichTextEditor::standardColors()
{
    static const QList<QPair<QString, QColor>> colors{
        {QStringLiteral("Negro"), QColor(0x00, 0x00, 0x00)},       {QStringLiteral("Granate"), QColor(0x80, 0x00, 0x00)},
        {QStringLiteral("Verde"), QColor(0x00, 0x80, 0x00)},       {QStringLiteral("Oliva"), QColor(0x80, 0x80, 0x00)},
        {QStringLiteral("Azul marino"), QColor(0x00, 0x00, 0x80)}, {QStringLiteral("Púrpura"), QColor(0x80, 0x00, 0x80)},
        {QStringLiteral("Verde azulado"), QColor(0x00, 0x80, 0x80)}, {QStringLiteral("Gris"), QColor(0x80, 0x80, 0x80)},
        {QStringLiteral("Plata"), QColor(0xC0, 0xC0, 0xC0)},       {QStringLiteral("Rojo"), QColor(0xFF, 0x00, 0x00)},
        {QStringLiteral("Lima"), QColor(0x00, 0xFF, 0x00)},        {QStringLiteral("Amarillo"), QColor(0xFF, 0xFF, 0x00)},
        {QStringLiteral("Azul"), QColor(0x00, 0x00, 0xFF)},        {QStringLiteral("Fucsia"), QColor(0xFF, 0x00, 0xFF)},
        {QStringLiteral("Aguamarina"), QColor(0x00, 0xFF, 0xFF)},  {QStringLiteral("Blanco"), QColor(0xFF, 0xFF, 0xFF)},
    };
    return colors;
}

RichTextEditor::RichTextEditor(Shape shape, QWidget *parent)
    : QWidget(parent), shape_(shape), bar_(new QToolBar(this)), edit_(new QTextEdit(this))
{
    bar_->setObjectName(QStringLiteral("barraFormato"));
    bar_->setIconSize(QSize(16, 16));
    edit_->setObjectName(QStringLiteral("edTexto"));
    edit_->setAcceptRichText(true);
    // With this off, Tab inserts a tab character into the text instead of moving focus out of the
    // editor.
    edit_->setTabChangesFocus(false);

    // The style combo exists only in the Html shape. Each item carries its heading level as data
    // (0 for Normal, 1 to 3 for the titles), and activated passes that level to applyStyle.
    if (shape == Html) {
        style_ = new QComboBox(bar_);
        style_->setObjectName(QStringLiteral("cbEstilo"));
        style_->setToolTip(QStringLiteral("Estilo del párrafo"));
        style_->addItem(QStringLiteral("Normal"), 0);
        for (int nivel = 1; nivel <= 3; ++nivel)
            style_->addItem(QStringLiteral("Título %1").arg(nivel), nivel);
        style_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        bar_->addWidget(style_);
        connect(style_, &QComboBox::activated, this, [this](int i) { applyStyle(style_->itemData(i).toInt()); });
    }
    font_ = new QFontComboBox(bar_);
    font_->setObjectName(QStringLiteral("cbFuente"));
    font_->setToolTip(QStringLiteral("Fuente"));
    font_->setMaximumWidth(180);
    bar_->addWidget(font_);
    size_ = new QComboBox(bar_);
    size_->setObjectName(QStringLiteral("cbTamano"));
    size_->setToolTip(QStringLiteral("Tamaño"));
    size_->setEditable(true);
    // The validator lets only whole numbers from 1 to 400 be typed into the size field; the listed
    // items are the usual point sizes.
    size_->lineEdit()->setValidator(new QIntValidator(1, 400, size_));
    for (int s : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72})
        size_->addItem(QString::number(s));
    size_->setMinimumContentsLength(3);
    bar_->addWidget(size_);
    bar_->addSeparator();

    bold_ = toggle(bar_, QStringLiteral("btnNegrita"), QStringLiteral("Negrita"), QStringLiteral("format-text-bold"), QStringLiteral("N"));
    italic_ = toggle(bar_, QStringLiteral("btnCursiva"), QStringLiteral("Cursiva"), QStringLiteral("format-text-italic"), QStringLiteral("K"));
    underline_ = toggle(bar_, QStringLiteral("btnSubrayado"), QStringLiteral("Subrayado"), QStringLiteral("format-text-underline"), QStringLiteral("S"));
    if (shape == Html) {
        strike_ = toggle(bar_, QStringLiteral("btnTachado"), QStringLiteral("Tachado"), QStringLiteral("format-text-strikethrough"), QStringLiteral("Tachado"));
        subscript_ = toggle(bar_, QStringLiteral("btnSubindice"), QStringLiteral("Subíndice"), QStringLiteral("format-text-subscript"), QStringLiteral("Subíndice"));
        superscript_ = toggle(bar_, QStringLiteral("btnSuperindice"), QStringLiteral("Superíndice"), QStringLiteral("format-text-superscript"), QStringLiteral("Superíndice"));
        QAction *mayusculas = bar_->addAction(themeIcon(QStringLiteral("format-text-uppercase")), QStringLiteral("Mayúsculas"));
        mayusculas->setObjectName(QStringLiteral("btnMayusculas"));
        mayusculas->setToolTip(QStringLiteral("Pasar a mayúsculas"));
        QAction *minusculas = bar_->addAction(themeIcon(QStringLiteral("format-text-lowercase")), QStringLiteral("Minúsculas"));
        minusculas->setObjectName(QStringLiteral("btnMinusculas"));
        minusculas->setToolTip(QStringLiteral("Pasar a minúsculas"));
        // The handler gets the new checked state. On false it sets the property to its off value
        // rather than clearing it, and mergeFormat merges just that one property.
        connect(strike_, &QAction::triggered, this, [this](bool on) {
            QTextCharFormat f;
            f.setFontStrikeOut(on);
            mergeFormat(f);
        });
        // Subscript and superscript share one handler. Unchecking either returns the text to
        // AlignNormal; checking one replaces the other's alignment, because both set the same
        // vertical-alignment property. showFormat derives both checks from that single property.
        for (QAction *a : {subscript_, superscript_})
            connect(a, &QAction::triggered, this, [this, a](bool on) {
                QTextCharFormat f;
                f.setVerticalAlignment(!on ? QTextCharFormat::AlignNormal
                                       : a == subscript_ ? QTextCharFormat::AlignSubScript
                                                         : QTextCharFormat::AlignSuperScript);
                mergeFormat(f);
            });
        connect(mayusculas, &QAction::triggered, this, [this] { changeCase(true); });
        connect(minusculas, &QAction::triggered, this, [this] { changeCase(false); });
    }
    bar_->addSeparator();

    alignment_ = new QActionGroup(this);
    struct Align {
        const char *name, *tip, *icon, *text;
        Qt::Alignment value;
    };
    const Align aligns[] = {
        {"btnIzquierda", "Alinear a la izquierda", "format-justify-left", "Izq.", Qt::AlignLeft},
        {"btnCentro", "Centrar", "format-justify-center", "Centro", Qt::AlignHCenter},
        {"btnDerecha", "Alinear a la derecha", "format-justify-right", "Der.", Qt::AlignRight},
        {"btnJustificado", "Justificar", "format-justify-fill", "Just.", Qt::AlignJustify},
    };
    // The Rtf shape gets no justify button. Each alignment action keeps its Qt::Alignment as int
    // data, and the action group makes the actions mutually exclusive.
    for (const Align &a : aligns) {
        if (shape == Rtf && a.value == Qt::AlignJustify)
            continue;
        QAction *act = toggle(bar_, QString::fromLatin1(a.name), QString::fromUtf8(a.tip), QString::fromLatin1(a.icon),
                              QString::fromUtf8(a.text));
        act->setData(int(a.value));
        alignment_->addAction(act);
    }
    // AlignAbsolute is ORed in so that left and right stay left and right in right-to-left text,
    // instead of being read as leading and trailing.
    connect(alignment_, &QActionGroup::triggered, this, [this](QAction *a) {
        edit_->setAlignment(Qt::Alignment(a->data().toInt()) | Qt::AlignAbsolute);
        edit_->setFocus();
    });
    if (shape == Html) {
        bar_->addSeparator();
        bullets_ = toggle(bar_, QStringLiteral("btnVinetas"), QStringLiteral("Viñetas"), QStringLiteral("format-list-unordered"),
                          QStringLiteral("Viñetas"));
        connect(bullets_, &QAction::triggered, this, &RichTextEditor::toggleBullets);
        QAction *menos = bar_->addAction(themeIcon(QStringLiteral("format-indent-less")), QStringLiteral("Reducir sangría"));
        menos->setObjectName(QStringLiteral("btnReducirSangria"));
        menos->setToolTip(QStringLiteral("Reducir sangría"));
        QAction *mas = bar_->addAction(themeIcon(QStringLiteral("format-indent-more")), QStringLiteral("Aumentar sangría"));
        mas->setObjectName(QStringLiteral("btnAumentarSangria"));
        mas->setToolTip(QStringLiteral("Aumentar sangría"));
        connect(menos, &QAction::triggered, this, [this] { indentBy(-1); });
        connect(mas, &QAction::triggered, this, [this] { indentBy(1); });
        spacing_ = new QComboBox(bar_);
        spacing_->setObjectName(QStringLiteral("cbInterlineado"));
        spacing_->setToolTip(QStringLiteral("Interlineado"));
        // Each item carries the line height as a percentage (115 for "1,15"). setLineSpacing
        // applies it as a proportional height, and showFormat finds the item again by that data.
        const std::pair<const char *, int> interlineados[] = {{"1,0", 100}, {"1,15", 115}, {"1,5", 150}, {"2,0", 200}};
        for (const auto &[texto, porcentaje] : interlineados)
            spacing_->addItem(QString::fromLatin1(texto), porcentaje);
        bar_->addWidget(spacing_);
        connect(spacing_, &QComboBox::activated, this, [this](int i) { setLineSpacing(spacing_->itemData(i).toInt()); });
    }
    bar_->addSeparator();
    // colorButton also stores each button's menu in textColors_ or backgroundColors_, where
    // showFormat marks the current colour.
    bar_->addWidget(colorButton(QStringLiteral("btnColorTexto"), QStringLiteral("Color del texto"), QStringLiteral("format-text-color"), false));
    bar_->addWidget(colorButton(QStringLiteral("btnColorFondo"), QStringLiteral("Color de fondo"), QStringLiteral("format-fill-color"), true));

    connect(bold_, &QAction::triggered, this, [this](bool on) {
        QTextCharFormat f;
        f.setFontWeight(on ? QFont::Bold : QFont::Normal);
        mergeFormat(f);
    });
    connect(italic_, &QAction::triggered, this, [this](bool on) {
        QTextCharFormat f;
        f.setFontItalic(on);
        mergeFormat(f);
    });
    connect(underline_, &QAction::triggered, this, [this](bool on) {
        QTextCharFormat f;
        f.setFontUnderline(on);
        mergeFormat(f);
    });
    connect(font_, &QFontComboBox::textActivated, this, [this](const QString &family) {
        QTextCharFormat f;
        f.setFontFamilies({family});
        mergeFormat(f);
    });
    // toInt gives 0 for text that is not a number, so anything but a positive integer is ignored.
    connect(size_, &QComboBox::textActivated, this, [this](const QString &text) {
        const int s = text.toInt();
        if (s <= 0)
            return;
        QTextCharFormat f;
        f.setFontPointSize(s);
        mergeFormat(f);
    });
    // Both signals refresh the bar. A cursor move into text with another format, and a format
    // change made at the cursor, must each update the checks and combos.
    connect(edit_, &QTextEdit::currentCharFormatChanged, this, &RichTextEditor::showFormat);
    connect(edit_, &QTextEdit::cursorPositionChanged, this, &RichTextEditor::showFormat);
    // Every change to the document comes through here, format-only changes included. setStoredText
    // sets loading_, so loading a text is never reported as edited.
    connect(edit_->document(), &QTextDocument::contentsChanged, this, [this] {
        if (loading_)
            return;
        // While bound and not reading, the change goes to personChanged with two callbacks. The
        // first records storedText() and the cursor position. The second, if storedText() no
        // longer equals the recorded text, loads the recorded text back and restores the cursor.
        if (link_ && !link_->reading()) {
            QString kept;
            int pos = 0;
            link_->personChanged(
                [&] {
                    kept = storedText();
                    pos = edit_->textCursor().position();
                },
                [&] {
                    if (storedText() != kept) {
                        setStoredText(kept);
                        QTextCursor c = edit_->textCursor();
                        // The restored text may be shorter, so the position is clamped to
                        // characterCount() - 1, the last valid cursor position. For example,
                        // position 50 in a 20-character text gives characterCount 21 (the final
                        // paragraph separator counts), so the cursor lands at 20.
                        c.setPosition(std::min(pos, edit_->document()->characterCount() - 1));
                        edit_->setTextCursor(c);
                    }
                });
        }
        emit edited();
    });

    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(2);
    l->addWidget(bar_);
    l->addWidget(edit_, 1);
    // Sets the bar's initial checks and combos from the still-empty document.
    showFormat();
}

// InstantPopup opens the menu on a plain click. The entries share one action group, so only one is
// checked at a time. Each entry's triggered calls applyColor with its own colour, and the invalid
// colour of "Automático" clears the property. With no theme icon, the button shows a word instead.
QToolButton *RichTextEditor::colorButton(const QString &name, const QString &tip, const QString &icon, bool background)
{
    auto *b = new QToolButton(bar_);
    b->setObjectName(name);
    b->setToolTip(tip);
    b->setIcon(themeIcon(icon));
    if (b->icon().isNull())
        b->setText(background ? QStringLiteral("Fondo") : QStringLiteral("Color"));
    b->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(b);
    menu->setObjectName(name + QStringLiteral("Menu"));
    auto *group = new QActionGroup(menu);
    auto add = [&](const QString &caption, const QColor &c) {
        QAction *a = menu->addAction(swatch(c), caption);
        a->setCheckable(true);
        a->setProperty(kColorProperty, c);
        group->addAction(a);
        connect(a, &QAction::triggered, this, [this, background, c] { applyColor(background, c); });
    };
    add(QStringLiteral("Automático"), QColor());
    menu->addSeparator();
    for (const auto &c : standardColors())
        add(c.first, c.second);
    b->setMenu(menu);
    (background ? backgroundColors_ : textColors_) = menu;
    return b;
}

void RichTextEditor::mergeFormat(const QTextCharFormat &format)
{
    // The format applies to the selection, or, with no selection, to the format at the cursor.
    // Focus then goes back to the text so typing can continue there.
    edit_->mergeCurrentCharFormat(format);
    edit_->setFocus();
}

// A merge can only add properties, so removing one means rewriting each affected format. With no
// selection, only the format of the next typed text loses the property.
void RichTextEditor::clearCharProperty(int property)
{
    QTextCursor c = edit_->textCursor();
    if (!c.hasSelection()) {
        QTextCharFormat f = edit_->currentCharFormat();
        f.clearProperty(property);
        edit_->setCurrentCharFormat(f);
        return;
    }
    // Character by character, so every other property of each piece stays as it was.
    const int from = c.selectionStart(), to = c.selectionEnd();
    // A separate cursor walks the selection one character at a time inside a single edit block, so
    // the whole change is one undo step. A selection from 3 to 6 visits the characters at 3, 4 and
    // 5, and skips any of them that lack the property.
    QTextCursor w(edit_->document());
    w.beginEditBlock();
    for (int pos = from; pos < to; ++pos) {
        w.setPosition(pos);
        w.setPosition(pos + 1, QTextCursor::KeepAnchor);
        QTextCharFormat f = w.charFormat();
        if (!f.hasProperty(property))
            continue;
        f.clearProperty(property);
        w.setCharFormat(f);
    }
    w.endEditBlock();
}

void RichTextEditor::applyColor(bool background, const QColor &color)
{
    // An invalid colour is "Automático": the property is removed rather than set. Afterwards
    // showFormat runs so the menu marks the colour now at the cursor.
    const int property = background ? QTextFormat::BackgroundBrush : QTextFormat::ForegroundBrush;
    if (!color.isValid()) {
        clearCharProperty(property);
    } else {
        QTextCharFormat f;
        if (background)
            f.setBackground(color);
        else
            f.setForeground(color);
        edit_->mergeCurrentCharFormat(f);
    }
    edit_->setFocus();
    showFormat();
}

// If the cursor's block is in a list, every block from the one holding the selection start to the
// last one starting at or before the selection end leaves that list and gets indent 0; blocks in
// other lists are left alone. Otherwise the selected blocks become a new disc list. Both paths run
// in one edit block.
void RichTextEditor::toggleBullets()
{
    QTextCursor c = edit_->textCursor();
    c.beginEditBlock();
    if (QTextList *list = c.currentList()) {
        // Out of the list: each selected block leaves it.
        const int from = c.selectionStart(), to = c.selectionEnd();
        for (QTextBlock b = edit_->document()->findBlock(from); b.isValid() && b.position() <= to; b = b.next()) {
            if (b.textList() == list) {
                list->remove(b);
                QTextCursor bc(b);
                QTextBlockFormat bf = b.blockFormat();
                bf.setIndent(0);
                bc.setBlockFormat(bf);
            }
        }
    } else {
        QTextListFormat lf;
        lf.setStyle(QTextListFormat::ListDisc);
        c.createList(lf);
    }
    c.endEditBlock();
    edit_->setFocus();
}

// With no selection, the word under the cursor is used; if there is none, nothing changes.
void RichTextEditor::changeCase(bool upper)
{
    QTextCursor c = edit_->textCursor();
    if (!c.hasSelection())
        c.select(QTextCursor::WordUnderCursor);
    if (!c.hasSelection())
        return;
    // Character by character, so each keeps its own format.
    const int desde = c.selectionStart(), hasta = c.selectionEnd();
    c.beginEditBlock();
    for (int i = desde; i < hasta; ++i) {
        QTextCursor uno(edit_->document());
        uno.setPosition(i);
        uno.setPosition(i + 1, QTextCursor::KeepAnchor);
        const QString t = uno.selectedText();
        const QString nuevo = upper ? t.toUpper() : t.toLower();
        // A character is replaced only when its case changes and its length stays the same. For
        // example, 'ß' upper-cases to "SS", two characters, so it stays as it is. This keeps every
        // position fixed, so the loop indexes and the final reselection from desde to hasta stay
        // valid.
        if (nuevo != t && nuevo.size() == t.size()) {
            const QTextCharFormat f = uno.charFormat();
            uno.insertText(nuevo, f);
        }
    }
    c.endEditBlock();
    c.setPosition(desde);
    c.setPosition(hasta, QTextCursor::KeepAnchor);
    edit_->setTextCursor(c);
    edit_->setFocus();
}

// The new indent is computed from the cursor's own block and then merged into every block the
// selection touches, so all of them get that block's indent plus or minus one. The value never
// goes below 0: an unindented block stays at 0 after -1.
void RichTextEditor::indentBy(int steps)
{
    QTextCursor c = edit_->textCursor();
    QTextBlockFormat b = c.blockFormat();
    b.setIndent(std::max(0, b.indent() + steps));
    c.mergeBlockFormat(b);
    edit_->setFocus();
}

void RichTextEditor::setLineSpacing(int percent)
{
    QTextCursor c = edit_->textCursor();
    QTextBlockFormat b;
    // A proportional height of 150 is one and a half lines. The merge applies it to every block
    // the selection touches.
    b.setLineHeight(percent, QTextBlockFormat::ProportionalHeight);
    c.mergeBlockFormat(b);
    edit_->setFocus();
}

void RichTextEditor::applyStyle(int headingLevel)
{
    // A heading is its level in the paragraph and larger bold letters in its text, as a
    // word processor's heading styles are; "Normal" takes both back.
    QTextCursor c = edit_->textCursor();
    c.beginEditBlock();
    QTextBlockFormat b;
    b.setHeadingLevel(headingLevel);
    c.mergeBlockFormat(b);
    QTextCursor todo = c;
    const int desde = c.selectionStart(), hasta = c.selectionEnd();
    todo.setPosition(desde);
    todo.movePosition(QTextCursor::StartOfBlock);
    todo.setPosition(hasta, QTextCursor::KeepAnchor);
    todo.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    QTextCharFormat f;
    // pointSizeF() is -1 for a font sized in pixels, so the base then falls back to 10.
    const double base = edit_->document()->defaultFont().pointSizeF() > 0 ? edit_->document()->defaultFont().pointSizeF() : 10;
    f.setFontWeight(headingLevel > 0 ? QFont::Bold : QFont::Normal);
    f.setFontPointSize(headingLevel > 0 ? base + 2 * (4 - headingLevel) : base);
    todo.mergeCharFormat(f);
    c.endEditBlock();
    edit_->setFocus();
}

void RichTextEditor::showFormat()
{
    const QTextCharFormat f = edit_->currentCharFormat();
    // The blockers keep the combos' own change signals quiet while the bar is set to match the
    // text.
    const QSignalBlocker b1(font_), b2(size_);
    const QStringList families = f.fontFamilies().toStringList();
    const QFont shown = families.isEmpty() ? edit_->document()->defaultFont() : QFont(families.front());
    font_->setCurrentFont(shown);
    // Without its own size, the text shows the document's default size, rounded: 10.5 points shows
    // "11".
    const double pt = f.hasProperty(QTextFormat::FontPointSize) ? f.fontPointSize() : edit_->document()->defaultFont().pointSizeF();
    size_->setEditText(QString::number(qRound(pt)));
    bold_->setChecked(f.fontWeight() >= QFont::Bold);
    italic_->setChecked(f.fontItalic());
    underline_->setChecked(f.fontUnderline());
    const Qt::Alignment a = edit_->alignment() & Qt::AlignHorizontal_Mask;
    for (QAction *act : alignment_->actions()) {
        const Qt::Alignment v = Qt::Alignment(act->data().toInt());
        // Left is checked when none of centre, right or justify is set, because plain text may
        // carry no horizontal alignment bit at all.
        act->setChecked(v == Qt::AlignLeft ? !(a & (Qt::AlignHCenter | Qt::AlignRight | Qt::AlignJustify)) : bool(a & v));
    }
    if (bullets_)
        bullets_->setChecked(edit_->textCursor().currentList() != nullptr);
    // strike_ exists only in the Html shape, which also created spacing_ and style_.
    if (strike_) {
        strike_->setChecked(f.fontStrikeOut());
        subscript_->setChecked(f.verticalAlignment() == QTextCharFormat::AlignSubScript);
        superscript_->setChecked(f.verticalAlignment() == QTextCharFormat::AlignSuperScript);
        const QTextBlockFormat b = edit_->textCursor().blockFormat();
        const QSignalBlocker b3(spacing_), b4(style_);
        // A non-proportional line height shows as 100, which is "1,0". Heights and heading levels
        // missing from the combos, such as heading 4 from HTML, fall back to the first item.
        const int alto = b.lineHeightType() == QTextBlockFormat::ProportionalHeight ? int(b.lineHeight()) : 100;
        const int i = spacing_->findData(alto);
        spacing_->setCurrentIndex(i >= 0 ? i : 0);
        const int e = style_->findData(b.headingLevel());
        style_->setCurrentIndex(e >= 0 ? e : 0);
    }
    const auto mark = [](QMenu *menu, const QColor &c) {
        for (QAction *act : menu->actions())
            if (act->isCheckable())
                act->setChecked(act->property(kColorProperty).value<QColor>() == c);
    };
    // A missing property, or a brush with no style, becomes an invalid colour, which matches the
    // "Automático" entry.
    mark(textColors_, f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush ? f.foreground().color() : QColor());
    mark(backgroundColors_, f.hasProperty(QTextFormat::BackgroundBrush) && f.background().style() != Qt::NoBrush ? f.background().color() : QColor());
}

void RichTextEditor::setStoredText(const QString &text)
{
    loading_ = true;
    if (text.isEmpty()) {
        edit_->clear();
    } else if (shape_ == Rtf || text.contains(QLatin1String("{\\"))) {
        QTextDocument *doc = edit_->document();
        word::toTextDocument(word::readRtf(rtfBytes(text.trimmed())), *doc);
    } else if (Qt::mightBeRichText(text)) {
        edit_->setHtml(text);
    } else {
        edit_->setPlainText(text);
    }
    // Both the modified flag and the cursor are reset, so a loaded text starts unmodified with the
    // cursor at the beginning.
    edit_->document()->setModified(false);
    edit_->moveCursor(QTextCursor::Start);
    loading_ = false;
    showFormat();
}

QString RichTextEditor::storedText() const
{
    const QTextDocument *doc = edit_->document();
    // An empty document stores an empty string rather than an HTML or RTF skeleton, matching
    // setStoredText, which clears the editor on empty text.
    if (doc->isEmpty())
        return {};
    if (shape_ == Html)
        return doc->toHtml();
    // The writer's bytes are read back one to one as Latin-1 characters, the reverse of what
    // rtfBytes does on input.
    return QString::fromLatin1(word::writeRtf(word::fromTextDocument(*doc)));
}

void RichTextEditor::bind(DataSource *source, const QString &field)
{
    // A new binding replaces and deletes any earlier link. The read callback shows a null field as
    // empty. The write callback always stores storedText() and reports success.
    delete link_;
    link_ = new FieldLink(edit_, source, field);
    link_->read = [this](db::Field *f) { setStoredText(f ? f->asString() : QString()); };
    link_->write = [this](db::Field &f) {
        f.setValue(storedText());
        return true;
    };
    link_->refresh();
}

void RichTextEditor::setReadOnly(bool readOnly)
{
    edit_->setReadOnly(readOnly);
    // Disabling the whole bar leaves no format control active while the text cannot be edited.
    bar_->setEnabled(!readOnly);
}

}  // namespace ui
