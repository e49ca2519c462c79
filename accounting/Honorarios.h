#pragma once
// The firm's fee invoices: one invoice (and one concept line) per association chosen,
// from the association's fee, optionally grouped in a fee remittance; and the two
// percentages the generation proposes again, kept in the data folder's "honorariosa.ini".
//
//     GeneracionHonorarios g{...};
//     switch (GeneraHonorarios(g)) { ... }   // OtroPuestoGenerando: nothing of the run is left
#include <QDate>
#include <QList>
#include <QString>
#include <stdexcept>

struct GeneracionHonorarios {
    QDate fechaFactura;
    QString fechaTexto;  // the invoice date as its field shows it, for the descriptions
    double iva = 21;
    double irpf = 0;
    bool conRemesa = false;
    QString nombreRemesa;
    QDate fechaEmision, fechaCargo;
    QList<int> comunidades;  // the associations marked
};

enum class ResultadoGeneracion {
    Generadas,     // every invoice written
    SinMarcar,     // no association marked (the remittance row stays)
    SinRegistros,  // none of the marked associations exists (the remittance row stays)
};

// Another workstation is writing invoice numbers of the same year.
class OtroPuestoGenerando : public std::runtime_error {
public:
    OtroPuestoGenerando();
};

extern const char *const kOtroPuestoGenerando;

// Writes the remittance row (when asked) and the invoices, in the shared transaction,
// without committing. A failure while writing the invoices undoes every invoice, line and
// the remittance row of the run and raises (OtroPuestoGenerando when another workstation
// holds or has just written one of the numbers). `remesa`: the remittance number (0: none).
ResultadoGeneracion GeneraHonorarios(const GeneracionHonorarios &g, int *remesa = nullptr);

// "honorariosa.ini", section "TfrmAltaHonorarios": the last VAT and withholding
// percentages (21 and 0 when none was kept).
struct PorcentajesHonorarios {
    double iva = 21;
    double irpf = 0;
};
PorcentajesHonorarios LeePorcentajesHonorarios();
void GuardaPorcentajesHonorarios(const PorcentajesHonorarios &p);
