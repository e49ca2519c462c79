#pragma once
// Pieces the member windows build their record pages and update statements from.
#include <QString>
#include <initializer_list>
#include <utility>

namespace db {
class Query;
}
class QHBoxLayout;
class QObject;
class QToolButton;
class QValidator;
class QWidget;
namespace ui {
class DataSource;
class DbDateEdit;
class DbEdit;
}  // namespace ui

// "INSERT INTO <tabla> (A, B) VALUES (:A, :B)" and "UPDATE <tabla> SET A = :A, B = :B WHERE
// CODIGO = :OLD_CODIGO" over the columns "A, B".
QString SqlInsertaColumnas(const char *tabla, const char *columnas);
QString SqlModificaColumnas(const char *tabla, const char *columnas);

// An edit or date edit bound to the field, named "ed" + the field, of a fixed width when
// one is given.
ui::DbEdit *CampoFicha(ui::DataSource *ds, const QString &campo, QWidget *padre, int ancho = 0);
ui::DbDateEdit *FechaFicha(ui::DataSource *ds, const QString &campo, QWidget *padre, int ancho);

// A small button beside an edit: its object name, hint and text.
QToolButton *BotonCampo(const char *nombre, const char *ayuda, QWidget *padre, const char *texto = "...");
// Only the digits 0 to 9 can be typed.
QValidator *ValidadorDigitos(QObject *padre);

// A NIF (named `nombre` in the question) typed with a wrong check character, or changed to
// one, is asked about before saving; on No the edit gets the focus and false is returned.
// A stored one is left alone.
bool ConfirmaNif(db::Query &q, const QString &nombre, QWidget *edit);

// A row of controls, each after its label (none when empty); fixed-width ones keep
// together on the left.
QHBoxLayout *Fila(std::initializer_list<std::pair<const char *, QWidget *>> controles);
