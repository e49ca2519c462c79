#pragma once
// The labels window ("Impresión de Etiquetas y Sobres"): members of every association
// chosen by filters, each with a mark written to CLIENTES.MARCA at once. In labels mode
// the marked members' addresses go to "ETIQUETAS.txt" and fill the chosen label document;
// in mail mode their addresses go back to the mail window.
//
//     ImprimirEtiquetas();
//     QStringList para;
//     SeleccionaMailsSocios(para);   // appends the marked members' addresses
#include <QDate>
#include <QString>
#include <QStringList>

#include "core/FiltrosListado.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Window.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
namespace ui {
class DbGrid;
class DatasetModel;
}

// The filter of the labels window, as plain values.
struct FiltroEtiquetas {
    enum Domiciliacion { Todos, SoloDomiciliados, SoloNoDomiciliados };
    QString desdeComunidad, hastaComunidad, desdeSocio, hastaSocio;
    QDate desdeAlta, hastaAlta, desdeNacimiento, hastaNacimiento;  // invalid or before day 100: unset
    Domiciliacion domiciliacion = Todos;
    QString tipoSocio;  // a type's description; empty: "Todos"
    QString desdeCp, hastaCp;
    bool sinMail = false;
    bool conDeudas = false;
};

// The members the filter takes, by name and town: the columns the window shows and the
// labels file needs (the member's NOMBRE_COMERCIAL as APEYNOM, the association's name as
// NOMBREASOCIACION). A member is listed when its association defines its type.
CondicionSql SqlEtiquetas(const FiltroEtiquetas &f, const QDate &hoy = QDate::currentDate());

class TfrmEtiquetas : public ui::Window {
    Q_OBJECT
public:
    explicit TfrmEtiquetas(bool modoMail = false, QWidget *owner = nullptr);

    QLineEdit *edDesdeComunidad, *edHastaComunidad, *edDesdeSocio, *edHastaSocio;
    QLineEdit *edDesdeAlta, *edHastaAlta, *edDesdeNacimiento, *edHastaNacimiento;
    QLineEdit *edDesdeCP, *edHastaCP;
    QComboBox *cbDomiciliacion, *cbTipoSocio, *cbFormato;  // cbFormato: "Formato de Salida"
    QLabel *lbFormato;
    QCheckBox *chkSinMail, *chkDeudas;
    QRadioButton *rbMarcarTodos, *rbDesmarcarTodos;
    QPushButton *bFiltrar, *bImprimir, *bCargarMails, *bCerrar;
    db::Query qryDatos;
    db::UpdateSql updMarca;
    ui::DataSource dsDatos{&qryDatos};
    ui::DbGrid *cxGrid1;

    // The addresses "&Cargar las cuentas de mail" collected.
    QStringList Direcciones;

    // "Todos" and every member type's description, in order.
    void CargaTiposSocio();
    FiltroEtiquetas Filtro() const;
    // "&Realizar filtrado".
    void RealizarFiltrado();
    // Marks or unmarks every listed member.
    void MarcaTodos(bool marca);
    // Marks or unmarks the current member, written at once.
    void CambiaMarca();
    // Writes "ETIQUETAS.txt" of the marked members in the list's order; returns how many.
    int MontarTXT();
    void ImprimirClick();
    void CargarMailsClick();

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    bool modoMail_;
    CondicionSql ultimo_;  // the statement of the list shown
};

void ImprimirEtiquetas();
void SeleccionaMailsSocios(QStringList &lista);
