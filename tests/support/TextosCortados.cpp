/*
 * Walks a widget tree as laid out and lists the texts that do not fit. Each check takes the room
 * the style or the widget's own geometry gives and the size the text needs in the widget's font,
 * and records a line through one shared formatter. textosCortados checks buttons, labels, combo
 * boxes and tab bars, and cabecerasCortadas checks horizontal header sections measured in bold.
 * Widgets that are not visible are skipped, so the checks only find anything once the window has
 * been shown. guardaCaptura writes a picture of a window, and only when an environment variable
 * names a folder.
 */
#include "support/TextosCortados.h"

#include <algorithm>

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionHeader>
#include <QTabBar>
#include <QWidget>

namespace prueba {

namespace {

// Formats one finding: the widget's object name, the text, the room it has and the room it needs.
// For example, "lblCuenta", "Cuenta", 30 and 45 give "lblCuenta «Cuenta» 30 < 45".
QString corte(const QWidget *w, const QString &texto, int tiene, int necesita)
{
    return QStringLiteral("%1 «%2» %3 < %4").arg(w->objectName(), texto).arg(tiene).arg(necesita);
}

}  // namespace

QStringList textosCortados(const QWidget *raiz)
{
    QStringList r;
    // The root goes in too, because findChildren returns only descendants, so a root that is
    // itself a label or button is checked.
    QList<const QWidget *> todos{raiz};
    for (const QWidget *w : raiz->findChildren<QWidget *>())
        todos << w;
    for (const QWidget *w : todos) {
        // isVisible is false for every widget of a window that is not shown, so such a window
        // gives an empty list.
        if (!w->isVisible())
            continue;
        if (const auto *b = qobject_cast<const QAbstractButton *>(w)) {
            // The size hint holds the style's least width of a text button (80 px), which a
            // small "..." button rightly goes below: what must fit is the text and margins.
            const int margenes = 2 * (b->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, b) +
                                      b->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, b));
            // An icon adds its width plus 4 px of spacing to the room needed.
            const int icono = b->icon().isNull() ? 0 : b->iconSize().width() + 4;
            // The smaller of the two wins. With a hint of 80 and a text of 20 px plus 8 px of
            // margins, the button needs only 28, so a button 30 px wide passes.
            const int necesita = std::min(b->sizeHint().width(),
                                          b->fontMetrics().horizontalAdvance(b->text()) + icono + margenes);
            if (!b->text().isEmpty() && b->width() < necesita)
                r << corte(b, b->text(), b->width(), necesita);
        } else if (const auto *l = qobject_cast<const QLabel *>(w)) {
            // Labels with no text, or showing a pixmap, have nothing to cut.
            if (l->text().isEmpty() || l->pixmap().isNull() == false)
                continue;
            if (l->wordWrap()) {
                // A wrapped label can always fit its width, so the height the text needs at the
                // current content width is compared with the content height, and the finding then
                // carries heights.
                const int alto = l->heightForWidth(l->contentsRect().width());
                if (l->contentsRect().height() < alto)
                    r << corte(l, l->text(), l->contentsRect().height(), alto);
            } else if (l->width() < l->sizeHint().width()) {
                // sizeHint includes the label's margins and indent, so these are compared against
                // the whole widget width.
                r << corte(l, l->text(), l->width(), l->sizeHint().width());
            }
        } else if (const auto *c = qobject_cast<const QComboBox *>(w)) {
            if (c->currentText().isEmpty())
                continue;
            // The option is built as the combo box draws itself, so the style returns the edit
            // field without its arrow and frame.
            QStyleOptionComboBox opt;
            opt.initFrom(c);
            opt.editable = c->isEditable();
            opt.currentText = c->currentText();
            const int campo = c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c).width();
            const int texto = c->fontMetrics().horizontalAdvance(c->currentText());
            if (campo < texto)
                r << corte(c, c->currentText(), campo, texto);
        } else if (const auto *t = qobject_cast<const QTabBar *>(w)) {
            for (int i = 0; i < t->count(); ++i) {
                const QRect q = t->tabRect(i);
                const int texto = t->fontMetrics().horizontalAdvance(t->tabText(i));
                // A tab reaching past the bar's right edge, or starting left of 0, has been
                // scrolled out. A tab at left 260 and 80 wide on a 300 px bar has right() 339 and
                // is reported as "40 < 80".
                if (q.right() > t->width() || q.left() < 0)
                    r << corte(t, t->tabText(i), t->width() - q.left(), q.width());
                else if (q.width() < texto)
                    r << corte(t, t->tabText(i), q.width(), texto);
            }
        }
    }
    return r;
}

QStringList cabecerasCortadas(const QWidget *raiz)
{
    QStringList r;
    for (const QHeaderView *h : raiz->findChildren<QHeaderView *>()) {
        // Only visible horizontal headers with a model have captions to measure.
        if (!h->isVisible() || h->orientation() != Qt::Horizontal || !h->model())
            continue;
        QFont negrita = h->font();
        negrita.setBold(true);
        const QFontMetrics fm(negrita);
        for (int c = 0; c < h->count(); ++c) {
            if (h->isSectionHidden(c))
                continue;
            QStyleOptionHeader opt;
            opt.initFrom(h);
            opt.orientation = Qt::Horizontal;
            opt.state |= QStyle::State_Horizontal;
            opt.section = c;
            // The rectangle starts at 0 because only the section's width matters here.
            opt.rect = QRect(0, 0, h->sectionSize(c), h->height());
            opt.text = h->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
            opt.textAlignment = h->defaultAlignment();
            // The arrow is reserved in every section once the indicator is shown, not just the
            // sorted one, so each caption is measured for the worst case.
            if (h->isSortIndicatorShown())
                opt.sortIndicator = QStyleOptionHeader::SortDown;
            // SE_HeaderLabel is the room the style leaves for the caption after margins and arrow.
            const int tiene = h->style()->subElementRect(QStyle::SE_HeaderLabel, &opt, h).width();
            const int necesita = fm.horizontalAdvance(opt.text);
            if (!opt.text.isEmpty() && tiene < necesita) {
                // The finding is named after the header's parent, the grid, when the header has
                // one.
                const QWidget *rejilla = h->parentWidget() ? h->parentWidget() : h;
                r << QStringLiteral("%1 «%2» %3 < %4").arg(rejilla->objectName(), opt.text).arg(tiene).arg(necesita);
            }
        }
    }
    return r;
}

void guardaCaptura(QWidget *ventana, const QString &nombre)
{
    const QString carpeta = qEnvironmentVariable("ASOC_CAPTURAS");
    // An unset or empty variable means no picture is taken.
    if (carpeta.isEmpty())
        return;
    // mkpath creates every missing folder along the path.
    QDir().mkpath(carpeta);
    ventana->grab().save(QDir(carpeta).filePath(nombre + QStringLiteral(".png")));
}

}  // namespace prueba
