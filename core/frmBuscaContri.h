#pragma once
// The member search, over the current members (CLIENTES) or the former members of one
// association (CLIENTES_H).
//
//     QString campo = "CODIGO";          // or "CODIGOSOCIO" for the member number
//     bool acepta = false;
//     TfrmBuscaContri::DameCampo(campo, codComunidad, acepta);   // 0: every association
#include "core/frmBuscar.h"

class TfrmBuscaContri : public TTfrmBuscar {
    Q_OBJECT
public:
    explicit TfrmBuscaContri(QWidget *owner = nullptr);
    void FormShow() override;

    // Accepted: lAcepta true and Campo the chosen member's CODIGOSOCIO when that was asked
    // for, otherwise its key CODIGO, as text. With CodComunidad > 0 only that
    // association's members are offered.
    static void DameCampo(QString &Campo, int CodComunidad, bool &lAcepta);
    // The same over the former members of an association.
    static void DameCampoH(QString &Campo, int CodComunidad, bool &lAcepta);

private:
    static void Busca(const char *tabla, QString &Campo, int CodComunidad, bool &lAcepta);
};
