#pragma once
// Widget pieces of the members window: its edits and small buttons, the two address
// boxes, the photo box, the sections page, the list page and the account edits' rule.
#include <QString>
#include <initializer_list>

class QAction;
class QGroupBox;
class QMenu;
class QTabWidget;
class QLabel;
class QObject;
class QPushButton;
class QToolButton;
class QValidator;
class QWidget;
namespace ui {
class DataSource;
class DbDateEdit;
class DbEdit;
class DbGrid;
class RichTextEditor;
}  // namespace ui

// An edit of the field named "ed" + the field that turns what is typed into upper case.
ui::DbEdit *CampoSocio(ui::DataSource *ds, const QString &campo, QWidget *padre, int ancho = 0);
ui::DbDateEdit *FechaSocio(ui::DataSource *ds, const char *campo, QWidget *padre);

// The "Datos generales" box: number, dates, names, NIF with "Letra", contact, type and
// category with their buttons, shares and fee.
struct GeneralesSocio {
    QGroupBox *grupo;
    ui::DbEdit *codigo, *apeynom, *nombreComercial, *nif, *contacto;
    ui::DbDateEdit *fechaAlta, *fechaNacimiento;
    QPushButton *bLetra;
    QToolButton *bTipos, *bCategorias;
};
GeneralesSocio CreaGeneralesSocio(ui::DataSource *ds, ui::DataSource *tipos, ui::DataSource *categorias, QWidget *padre);

// The "Datos de contacto" box: telephone, mobile (FAX) and e-mail with their buttons.
struct ContactoSocio {
    QGroupBox *grupo;
    ui::DbEdit *tel, *movil, *mail;
    QToolButton *bMovil, *bMail;
};
ContactoSocio CreaContactoSocio(ui::DataSource *ds, QWidget *padre);

// The "Domiciliación" box: the six account groups and the IBAN calculator's button.
struct CuentaSocio {
    QGroupBox *grupo;
    ui::DbEdit *iban, *banco, *sucursal, *cuenta1, *cuenta2, *cuenta3;
    QToolButton *bCalcula;
};
CuentaSocio CreaCuentaSocio(ui::DataSource *ds, QWidget *padre);

// An address box over the columns of that prefix ("" postal, "DOMI_" home), with the
// buttons that copy the association's address and choose the municipality (their names
// end in `sufijoBotones`).
struct DireccionSocio {
    QGroupBox *grupo;
    ui::DbEdit *sigla, *via, *numero, *piso, *puerta, *pob, *cp, *provincia;
    QToolButton *bCopia, *bMunicipio;
};
DireccionSocio CreaDireccionSocio(ui::DataSource *ds, const char *titulo, const char *prefijo,
                                  const char *sufijoBotones, QWidget *padre);

// The "Fotografía" box: the picture and the buttons "Añadir Foto" and "Quitar foto".
struct CajaFotoSocio {
    QGroupBox *grupo;
    QLabel *imagen;
    QPushButton *bAnadir, *bQuitar;
};
CajaFotoSocio CreaFotoSocio(QWidget *padre);
// Shows the picture file scaled into the label, or hides the label.
void MuestraFotoSocio(QLabel *imagen, bool hay, const QString &fichero);

// The "Observaciones" page of the inner pages: a rich-text editor kept as RTF.
ui::RichTextEditor *CreaObservacionesSocio(ui::DataSource *ds, QTabWidget *paginas);

// The print menu: "Listado de socios", "Exportar información a Excel", "Impirmir Carnet".
QMenu *CreaMenuImprimirSocio(QWidget *ventana, QAction *&listado, QAction *&exportar, QAction *&carnet);

// The page of the member's sections: the category caption, the grid and its buttons.
struct SeccionesSocio {
    QWidget *pagina;
    QLabel *categoria;
    ui::DbGrid *grid;
    QPushButton *bAnadir, *bQuitar;
};
SeccionesSocio CreaSeccionesSocio(ui::DataSource *ds, QObject *owner);

// The "Listado de Socios" grid; the columns after "Poblacion" are hidden (the export
// shows them).
ui::DbGrid *CreaListadoSocios(ui::DataSource *ds, QObject *owner, QWidget *padre);

// The account groups after the IBAN: a Spanish account (IBAN "ES…") takes digits only; the
// last group takes up to ten characters for every account, so a digit typed too many is
// shown (and refused by the IBAN check), never dropped.
void AjustaGruposSocio(const QString &iban, std::initializer_list<ui::DbEdit *> grupos, ui::DbEdit *ultimo);
