#pragma once
// The association search: every association by name, opening on the one chosen last.
//
//     QString campo = "CODIGO";
//     bool acepta = false;
//     BuscaComunidad(campo, acepta);   // campo now holds the chosen association's CODIGO
//     if (!acepta) return;
#include <optional>

#include "core/frmBuscar.h"

class TfrmBuscaComu : public TTfrmBuscar {
    Q_OBJECT
public:
    explicit TfrmBuscaComu(QWidget *owner = nullptr);
    void FormShow() override;
};

// Asks for an association. Accepted: lAcepta true, Campo the chosen row's value of the
// field that Campo named ("CODIGO" or "NOMBRE"), as text, and UltimaComunidad its code.
// Otherwise lAcepta false and Campo as it was.
void BuscaComunidad(QString &Campo, bool &lAcepta);
// The code of the association chosen through the search; none when it was not accepted.
std::optional<int> PideAsociacion();
