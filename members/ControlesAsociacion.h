#pragma once
// Widget pieces of the associations window: the association's box, the inner pages of
// general data, members and fee table, and the list of associations.
class QComboBox;
class QGroupBox;
class QLabel;
class QObject;
class QPushButton;
class QTabWidget;
class QToolButton;
class QWidget;
namespace ui {
class DataSource;
class DbComboBox;
class DbEdit;
class DbGrid;
class RichTextEditor;
}  // namespace ui

// "Datos de la Asociación": code (read only), name, address, municipality with its
// picker, postal code (digits only), province and NIF with "Letra", all in upper case.
struct FichaAsociacion {
    QGroupBox *grupo;
    ui::DbEdit *nombre, *sigla, *via, *numero, *pob, *cp, *provincia, *nif;
    QToolButton *bMunicipio;
    QPushButton *bLetra;
};
FichaAsociacion CreaFichaAsociacion(ui::DataSource *ds, QWidget *padre);

// The inner "Datos Generales": fees, periods, fee method, president, collection account
// and notes. The president's edits are read only and pass the focus to the account.
struct GeneralesAsociacion {
    QWidget *pagina;
    ui::DbComboBox *ordenanza;
    QToolButton *bPresidente, *bCuentaCobro;
    ui::DbEdit *cuentaCobro;
    QLabel *textoCuenta;
    ui::RichTextEditor *observaciones;
};
GeneralesAsociacion CreaGeneralesAsociacion(ui::DataSource *ds, ui::DataSource *facturacion, ui::DataSource *liquidacion,
                                            ui::DataSource *presidente, ui::DataSource *cuentaCobro);

// The inner "Socios": the members with their account and fee, and its two buttons.
struct SociosAsociacion {
    QWidget *pagina;
    ui::DbGrid *grid;
    QPushButton *bAnadir, *bGeneraRecibo;
};
SociosAsociacion CreaSociosAsociacion(ui::DataSource *socios, QObject *owner);

// "Calcular las cuotas de los socios" with its page "Tabla de Importes".
struct ImportesAsociacion {
    QTabWidget *paginas;
    ui::DbGrid *grid;
    QPushButton *bCargar;
};
ImportesAsociacion CreaImportesAsociacion(ui::DataSource *importes, QObject *owner);

// The grid of every association on the page "Listado de Asociaciones".
ui::DbGrid *CreaListadoAsociaciones(ui::DataSource *ds, QObject *owner, QWidget *pagina);
