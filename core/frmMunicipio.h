#pragma once
// The file of municipalities, which is also the municipality picker:
//
//     QString provincia, municipio, pais;
//     SeleccionaMunicipio(provincia, municipio, pais);
//     if (!provincia.isEmpty()) ...  // an empty province is no choice
//
// The list edits its query with cached updates through the add/change dialog
// (frmAltaMunicipio.h); what a post leaves pending is applied at once.
#include <QString>

#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Window.h"

class QLineEdit;
class QPushButton;

class TfrmMunicipio : public ui::Window {
    Q_OBJECT
public:
    explicit TfrmMunicipio(QWidget *owner = nullptr);

    db::Query qryDatos;
    ui::DataSource dsDatos{&qryDatos};
    db::UpdateSql updDatos;
    QLineEdit *edBuscar;  // upper case; each change lists the municipalities it begins
    ui::DbGrid *cxGrid1;
    QPushButton *bAlta;
    QPushButton *bModifica;
    QPushButton *bAceptar;

    // Lists the municipalities whose name begins with the text (all of them when it is
    // blank), unordered; the grid is frozen meanwhile.
    void Busca(const QString &texto);

    // The current row's province (its first 35 characters), municipality (its first 30)
    // and country, each trimmed; all empty when the list is empty.
    void FilaActual(QString &provincia, QString &municipio, QString &pais);

private:
    void qryDatosAfterPost(db::Query &q);
};

// Opens the file of municipalities modally and frees it afterwards.
void MostrarMunicipios();

// Opens the list modally; when it closes, however it closes, gives the current row as
// TfrmMunicipio::FilaActual does.
void SeleccionaMunicipio(QString &provincia, QString &municipio, QString &pais);
