/*
 * Builds the widgets the assemblies window puts on its pages: an item delegate that edits the vote
 * column through a four-choice combo, an RTF editor bound to a field, a framed right-aligned label
 * for a total, and a named check box. Each function returns a new object owned by the parent it is
 * given.
 */
#include "members/ControlesAsamblea.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QStyledItemDelegate>

#include "platform/ui/RichTextEditor.h"

namespace {

// The vote column: a choice of the four answers.
class Voto : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *c = new QComboBox(parent);
        c->addItems({QStringLiteral("S"), QStringLiteral("N"), QStringLiteral("A"), QStringLiteral("-")});
        return c;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *c = static_cast<QComboBox *>(editor);
        // The stored value is trimmed before lookup, so a padded " S" still selects "S". A value
        // that matches no item gets -1, which falls back to index 3, "-".
        const int i = c->findText(index.data(Qt::EditRole).toString().trimmed());
        c->setCurrentIndex(i < 0 ? 3 : i);
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        // The combo's text is written back, so the field always ends up holding one of the four
        // letters, even if it held another value before editing.
        model->setData(index, static_cast<QComboBox *>(editor)->currentText(), Qt::EditRole);
    }
};

}  // namespace

QAbstractItemDelegate *DelegadoVoto(QObject *padre)
{
    return new Voto(padre);
}

// A rich text stored as RTF in a field, with its format bar.
ui::RichTextEditor *EditorRtf(ui::DataSource *ds, const QString &campo, const char *nombre, QWidget *padre)
{
    auto *e = new ui::RichTextEditor(ui::RichTextEditor::Rtf, padre);
    e->setObjectName(QLatin1String(nombre));
    e->bind(ds, campo);
    return e;
}

QLabel *Caja(const char *nombre, QWidget *padre)
{
    auto *l = new QLabel(padre);
    l->setObjectName(QLatin1String(nombre));
    l->setFrameShape(QFrame::StyledPanel);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(90);
    return l;
}

QCheckBox *Casilla(const char *nombre, const QString &texto, QWidget *padre)
{
    auto *c = new QCheckBox(texto, padre);
    c->setObjectName(QLatin1String(nombre));
    return c;
}
