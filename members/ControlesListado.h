#pragma once
// What the listing dialogs share: edits with a search button, date edits that may be
// empty, and the run of a report over a query.
#include <QDate>
#include <QString>
#include <functional>

#include "core/FiltrosListado.h"

class QLineEdit;
class QWidget;
namespace db {
class Query;
}

// An edit of `ancho` characters with a search button (object name `boton`) that runs `busca`.
QLineEdit *EditConBusqueda(QWidget *padre, const char *nombre, int ancho, const char *boton,
                           std::function<void()> busca);
// What is typed in the edit is written in upper case, the cursor kept where it was.
void EnMayusculas(QLineEdit *ed);
// A date edit "dd/mm/yyyy" that may be empty (the platform's date edit).
QLineEdit *EditFecha(QWidget *padre, const char *nombre);
// Its date, invalid when empty. A text that is no date ("31/02/2024") is refused before
// anything runs: the date message naming the field, the focus on it, and db::Abort, which
// ends the command silently; it never stands for "no limit".
QDate FechaDe(const QLineEdit *ed);
// The association search for its name, into the edit.
void BuscaNombreComunidad(QLineEdit *ed);
// The member search (of one association, or of all with 0) for the member's name, into the edit.
void BuscaNombreSocio(QLineEdit *ed, int codComunidad = 0);

// Opens the query on the statement; without rows, "No existen registros para esta
// consulta."; otherwise the layout `informe` previewed, reading the query as `datos` and
// the firm as `empresa`.
void ImprimeListado(db::Query &q, const CondicionSql &sentencia, const QString &informe, const QString &datos,
                    const QString &empresa);
