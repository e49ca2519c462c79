#pragma once
// What the clerk walks share: which edits take a date or an amount, the window's save,
// the field an edit shows, and how a row is read back as another workstation reads it.
#include <QLineEdit>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <map>
#include <memory>
#include <optional>

namespace db {
class Field;
class Query;
}  // namespace db
namespace ui {
class FieldLink;
}  // namespace ui
namespace prueba {
struct OtroPuesto;
}  // namespace prueba

namespace tecleo {

bool esFecha(const QLineEdit *e);
bool esImporte(const QLineEdit *e);

// Presses the window's save (or the run of a listing); false when it has none a person
// could press. `soloGrabar`: only the buttons that store what was typed.
bool graba(QWidget &ventana, bool soloGrabar = false);

// Triggers the window's toolbar item of that caption ("Nuevo", "Modificar") if a person could.
bool pulsaPorTexto(QWidget &ventana, const QString &texto);

ui::FieldLink *enlaceDe(const QWidget *e);
db::Field *campoDe(const QWidget *e);
db::Query *consultaDe(const QWidget *e);

// Whether a typed "." shows as the decimal comma; the try leaves the row as it was.
bool puntoDecimal(QLineEdit *e);

QString nombreDe(const QWidget &ventana, const QWidget *e);

// Types the text over what the edit holds, or pastes it over as a person would.
void teclea(QLineEdit *e, const QString &texto, bool pegado);

// One stored value: the column of a table's row, found by its primary key.
struct Fila {
    QString tabla, columna;
    QStringList claves;
    QVariantList valores;
    bool operator==(const Fila &o) const
    {
        return tabla == o.tabla && columna == o.columna && claves == o.claves && valores == o.valores;
    }
};

// Reads rows through an attachment of its own on the data module's database, so it sees
// only what the program committed.
class OtroPuesto {
public:
    OtroPuesto();
    ~OtroPuesto();
    // The row the edit shows, when its field is a plain column of a table whose primary key
    // the edit's query holds (with values).
    std::optional<Fila> filaDe(const QWidget *e);
    // The column's committed value; nullopt when the row is not there.
    std::optional<QVariant> lee(const Fila &f);

private:
    QStringList claves(const QString &tabla);
    bool tieneColumna(const QString &tabla, const QString &columna);
    std::unique_ptr<prueba::OtroPuesto> otro_;
    std::map<QString, QStringList> claves_;
    std::map<QString, bool> columnas_;
};

}  // namespace tecleo
