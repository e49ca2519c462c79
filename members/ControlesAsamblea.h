#pragma once
// Pieces the assemblies window builds its pages from: the vote column's choice, the
// notice and minutes editors, the boxes of the totals and the "Poner todos a" boxes.
#include <QString>

class QCheckBox;
class QLabel;
class QObject;
class QAbstractItemDelegate;
class QWidget;
namespace ui {
class DataSource;
class RichTextEditor;
}  // namespace ui

// The vote column's editor: a choice of "S", "N", "A" and "-" (any other value shows "-").
QAbstractItemDelegate *DelegadoVoto(QObject *padre);
// A rich text stored as RTF in a field, with its format bar.
ui::RichTextEditor *EditorRtf(ui::DataSource *ds, const QString &campo, const char *nombre, QWidget *padre);
// A framed box for a figure, right-aligned.
QLabel *Caja(const char *nombre, QWidget *padre);
QCheckBox *Casilla(const char *nombre, const QString &texto, QWidget *padre);
