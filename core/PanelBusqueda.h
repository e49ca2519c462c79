#pragma once
// The search field and the field chooser of the list and search windows: the chooser
// offers the captions of the searchable fields, the field takes capitals, at most as
// many characters as the chosen field holds and, for an integer field, digits only.
// The windows' own handlers (cbCamposChange, edBuscarKeyPress, ...) call these.
#include <QString>
#include <functional>

#include "core/RutinasBusqueda.h"

class QComboBox;
class QKeyEvent;
class QLineEdit;
class QWidget;

namespace db {
class Field;
class Query;
}  // namespace db

// Upper-case input (typed or pasted).
void PreparaCampoBuscar(QLineEdit *edBuscar);

// Clears the chooser and adds, in index order, the caption of every entry that has one;
// the first one added is selected.
void RellenaCampos(QComboBox *cbCampos, const TCampos &campos);

// The field name of the entry at the chooser's selected index (empty when none).
QString CampoElegido(const QComboBox *cbCampos, const TCampos &campos);

// The query's field of that name, describing the query first when it was never opened;
// nullptr when it has none.
db::Field *CampoDeConsulta(db::Query &q, const QString &nombre);

// A new field chosen: empties the search text, focuses it and sets its limit (12 for an
// integer field, the declared length of a text field, none for the others).
void CambiaCampoBuscar(QLineEdit *edBuscar, db::Query &q, const QString &campo);

// The typing rule of an integer field: a key that is no digit, Backspace or Enter erases
// the character before the cursor instead. True when the key was used up that way.
bool FiltraTeclaBuscar(QLineEdit *edBuscar, db::Query &q, const QString &campo, const QKeyEvent *tecla);

// True for Enter (either key) without modifiers.
bool EsIntro(const QKeyEvent *tecla);

// Runs `pulsada` for each key pressed in w before w handles it (true uses the key up) and
// `soltada` for each key released; both guarded, like every handler.
void VigilaTeclas(QWidget *w, std::function<bool(QKeyEvent *)> pulsada,
                  std::function<void(QKeyEvent *)> soltada = {});
