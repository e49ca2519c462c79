#pragma once
// What the suppliers and contacts windows share: the municipality picker, the messaging
// and mail buttons of an address card, and the print of its file.
#include <QString>
#include <initializer_list>

class PaginasBloqueadas;
class QAbstractItemView;
class QHBoxLayout;
class QLineEdit;
class QObject;
class QPushButton;
class QTabWidget;
class QWidget;
namespace ui {
class DataSource;
class DbEdit;
class DbGrid;
}  // namespace ui
namespace db {
class Query;
class UpdateSql;
}  // namespace db

// The statements of a card table keyed by CODIGO: the insert and update of every column
// ("A, B"), the delete and the refresh; a new row takes its CODIGO from the procedure.
void PreparaTablaFicha(db::Query &q, db::UpdateSql &upd, const char *tabla, const char *columnas,
                       const char *procedimientoClave);
// An edit of the card's field, with its object name, turning what is typed into upper case
// unless told otherwise.
ui::DbEdit *CampoContacto(ui::DataSource *ds, const char *nombre, const char *campo, bool mayusculas = true);
// The buttons of an address card: the municipality picker (POBLACION, PROVINCIA; the focus
// then to `siguiente`), the messaging button over MOVIL and the mail button over EMAIL.
void EnlazaBotonesContacto(db::Query &q, QPushButton *municipio, QWidget *siguiente, QPushButton *mensajeria,
                           QPushButton *correo);

// A telephone number as the messaging link reads it: digits, with blanks, hyphens and
// points among them and a leading "+"; an empty one passes.
bool TelefonoValido(const QString &numero);
// The card's number fields checked on saving: the first that is no telephone number shows
// "El número de <nombre> no es correcto" and gets the focus.
struct CampoTelefono {
    const char *campo;
    const char *nombre;
    QWidget *edit;
};
bool CompruebaTelefonos(db::Query &q, std::initializer_list<CampoTelefono> campos);

// A button with its object name and hint.
QPushButton *BotonFicha(const char *nombre, const QString &texto, const QString &ayuda);
// An edit and the button beside it, in one row.
QHBoxLayout *FilaConBoton(QWidget *campo, QWidget *boton);

// A page with the grid and, at its side, the buttons one under another.
QWidget *PaginaConBotones(QWidget *grid, std::initializer_list<QPushButton *> botones);

struct ColumnaListado {
    const char *campo;
    const char *titulo;
    int ancho;  // 0: the last, stretched
};
// The list tab of a card window: its grid (cxGrid1) over the columns, added to `paginas`.
ui::DbGrid *PaginaListado(QTabWidget *paginas, ui::DataSource *ds, QObject *owner, const QString &titulo,
                          std::initializer_list<ColumnaListado> columnas);

// The card's tabs fill the panel; a tab change is refused while the record is edited, and
// a double click on the list shows the first tab.
PaginasBloqueadas *MontaPaginasFicha(QWidget *panel, QTabWidget *paginas, db::Query &q, QAbstractItemView *listado);

// The municipality picker: when a row is chosen, the record goes into edit, the province
// and municipality fields take the chosen ones and `siguiente` gets the focus.
void EligeMunicipio(db::Query &q, QWidget *siguiente, const QString &provincia = QStringLiteral("PROVINCIA"),
                    const QString &municipio = QStringLiteral("POBLACION"));
// The mail button: a blank address shows "No ha indicado la cuenta de correo"; otherwise
// the choice of mail program and the mail to that address.
void EscribeCorreoFicha(const QString &email);
// The postal code edit: only digits can be typed.
void SoloDigitos(QLineEdit *ed, int ancho);
// "Imprimir": the layout over every row of `q` as "fsDatos" and the firm as "fsEmpresa";
// "No existen registros para esta consulta." when there is none. The window comes back
// to the row it was on, also after an error.
void ImprimeFicha(db::Query &q, const QString &informe);
