#pragma once
// The fee table of one association: its concepts, what each member pays for a concept,
// and one amount given at once to every member of one member type.
//
//     CuotasAsociacion(codComunidad);
#include <QString>

#include "core/frmHijoM.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/DataSource.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
namespace ui {
class AmountEdit;
class DbGrid;
}

class TfrmCuota : public TfrmHijoM {
    Q_OBJECT
public:
    explicit TfrmCuota(QWidget *owner = nullptr);

    int cCodcomunidad = 0;
    db::Query tbComunidad;    // the association
    db::Query tbTipos;        // its member types, by description
    db::Query qryConceptos;   // its concepts, following tbComunidad; cached
    db::Query qryCuotas;      // the fee rows of the chosen concept; cached
    db::UpdateSql updConceptos;
    db::UpdateSql updCuotas;
    ui::DataSource dsComunidad{&tbComunidad};
    ui::DataSource dsConceptos{&qryConceptos};
    ui::DataSource dsCuotas{&qryCuotas};

    QTabWidget *PageControl1;
    ui::DbGrid *grConceptos;   // "Conceptos del recibo"
    QPushButton *bAltaConcepto;
    QPushButton *bModificaConcepto;
    QPushButton *bEliminaConcepto;
    QComboBox *cbConcepto;     // "Cuotas": the concept shown
    ui::DbGrid *grCuotas;
    QComboBox *cbConcepto2;    // "Asignación masiva de importes"
    QComboBox *cbTipoSocio;
    ui::AmountEdit *edImporte;
    QPushButton *bAsignar;

    // Runs ACTUALIZA_TABLAIMP and opens the association, its types, concepts and fees.
    void Abre();
    // Apply the fee (concept) changes pending, an edit in progress posted first: done
    // before either list is closed or reopened.
    void AplicaCuotas();
    void AplicaConceptos();
    void Asignar();

private:
    static void Aplica(db::Query &q);
    // ACTUALIZA_TABLAIMP: one fee row for each member and concept of the association.
    void ActualizaTablaImportes();
    void AbreComunidad();
    void RellenaConceptos();
    void ConceptoCambiado();
    void AltaNuevoConcepto();
    void ModificaElConcepto();
    void EliminaElConcepto();
    // The delete question, saying how many members' fees go with the concept.
    QString PreguntaEliminarConcepto();
    void ActivoCambiado();
    bool rellenando_ = false;
};

// Opens the fee table of the association; fee changes still pending are applied when it
// closes.
void CuotasAsociacion(int codComunidad);
