#pragma once
// The direct-debit files of one association's remittances: the remittances that hold
// domiciled receipts, the receipts of the current one, and the commands that write its
// SEPA file, apply its collections ("Pagos"), change its charge date and print it.
//
//     FicheroDomiciliados();   // asks for the association
//
// The modality dialog asks for the file's presenter (kept in the association) and the
// concept text of the charges:
//
//     QString concepto; bool acepta = false;
//     ModalidadSepa(codComunidad, fechaEmision, concepto, acepta);
#include <QDate>
#include <QString>

#include "core/wndMantenimientoSQL.h"
#include "platform/report/QueryDataset.h"
#include "receipts/ControlesRemesa.h"
#include "receipts/RemesasSepa.h"

class QGroupBox;
class QPushButton;
namespace ui {
class DbEdit;
}

// qryRecibos: the domiciled receipts of the current remittance.
// The concept typed for a remittance's file that was not written (a bank without its BIC,
// the save dialog closed): offered again for that remittance, not retyped.
struct ConceptoSepa {
    int remesa = 0;
    QString texto;
};

class TfrmDiscoDomi : public TfrmRemesasFichero {
    Q_OBJECT
public:
    explicit TfrmDiscoDomi(QWidget *owner = nullptr);

    void GenerarFichero() override;
    void Pagos() override;
    void Imprimir() override;
    // True when every bank of the current remittance's file has its BIC; otherwise the
    // notice, and the banks window opens on the first bank without one.
    bool CompruebaSwift();
    // Writes the file of the current remittance with the concept given.
    void generadomiciliados_sepa_XML(const QString &textoconcepto);

private:
    void Reabre(int remesa);
    ConceptoSepa concepto_;
};

// The modality dialog "Modalidad domiciliados SEPA": the presenter columns of the
// association (filled from the firm the first time) and the concept text (the fields and
// buttons are presentador_sepa::Controles').
class TfrmModSepa : public ui::Window, public presentador_sepa::Controles {
    Q_OBJECT
public:
    explicit TfrmModSepa(QWidget *owner = nullptr);

    int cCodcomunidad = 0;
    QDate cFechaEmision;
    bool Acepta = false;

    db::Query qryComunidad;  // the association row, cached
    db::UpdateSql updComunidad;
    ui::DataSource dsComunidad{&qryComunidad};

    // Fills the presenter defaults, opens the association row in edit and the concept.
    void Prepara();

protected:
    void showEvent(QShowEvent *e) override;

private:
    void bAceptarClick();
    void bCancelarClick();
};

void FicheroDomiciliados();

// `concepto` in: the concept typed before for the same file (empty: the association's fee text).
void ModalidadSepa(int codComunidad, const QDate &fechaEmision, QString &concepto, bool &acepta);
// "Generar fichero" of a remittance row (CODREMESAS, CODCOMUNIDAD, FECHAEMISION): the
// presenter dialog with the concept kept in `recordado`, then the file of the selection.
void GeneraFicheroDeRemesa(QWidget *parent, SeleccionSepa seleccion, db::Query &remesa, ConceptoSepa &recordado);


// The file of a selection, as the three file windows write it: the BIC check (notice and
// banks window), the save dialog, the file, then what was written or the error. True when
// a file was written.
bool GeneraFicheroSepa(QWidget *parent, SeleccionSepa seleccion, int codigo, const QString &concepto);

// The steps every direct-debit file shares: the notice of a bank without BIC with the
// banks window to give it one; and writing the chosen file, then saying where it went or
// why not ("No existen registros para esta consulta.", the error's text), true when written.
// `escrito` runs with the file's name once it is written, before the notice.
void PideSwiftBanco(const QStringList &bancos);
bool EscribeFicheroSepaYAvisa(const QString &elegido, const CabeceraSepa &cabecera, OrigenSepa &origen,
                              const std::function<void(const QString &fichero)> &escrito = {});
// The same around any writing of a file (`escribe`), which says what it wrote; a
// remittance held by another workstation is told as such.
bool EscribeFicheroSepaYAvisa(const std::function<ResultadoSepa()> &escribe);
