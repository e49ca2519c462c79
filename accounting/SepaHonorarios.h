#pragma once
// The firm's fee remittance as a SEPA direct-debit file for the firm's bank, through the
// members' direct-debit writer: the firm is the creditor (its name, its CIF with its
// suffix, the account its fees are paid into), each invoice of the remittance one debit of
// its association's collection account.
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "receipts/RemesasSepa.h"
#include "receipts/SepaDomiciliaciones.h"

// The firm as creditor: EMPRESA's NOMBRE, CIF, PRESENTADOR_SUFIJO and IBAN_HONORARIOS.
struct AcreedorHonorarios {
    QString nombre;
    QString cif;
    QString sufijo;
    QString iban;  // whole, without blanks
};
AcreedorHonorarios LeeAcreedorHonorarios();
// Keeps the suffix and the account in the firm's row (shared transaction, not committed).
void GuardaAcreedorHonorarios(const AcreedorHonorarios &a);

// A whole IBAN as a person types it ("ES91 2100 0418 ..."): blanks removed, upper case.
// Empty when it is no correct IBAN (its mod-97 check digits; a Spanish one has 24
// characters and its CCC check digits too).
QString NormalizaIban(const QString &texto);

// The direct-debit file last written of a fee remittance (its name and when), or none;
// `recibos` is unused. Recorded, in the shared transaction, once a file is written.
std::optional<FicheroSinAplicar> FicheroDeRemesaHonorarios(int remesa);
void RegistraFicheroHonorarios(int remesa, const QString &fichero, const QDateTime &cuando);
// The question asked before a second file of the remittance.
QString TextoRemesaHonorariosEnFichero(const FicheroSinAplicar &f);

// The issued invoices of one fee remittance whose total is above zero, in number order.
class OrigenSepaHonorarios : public OrigenSepa {
public:
    using Swift = std::function<QString(const QString &banco)>;
    OrigenSepaHonorarios(int remesa, const AcreedorHonorarios &acreedor, Swift swift = {});

    // One block, the firm's account, charged on the remittance's charge date; one
    // transaction per invoice whose association has a collection account.
    void recorre(const std::function<void(const BloqueSepa &)> &bloque,
                 const std::function<void(const TransaccionSepa &)> &transaccion) override;

    // The group header: the firm presents its own file.
    CabeceraSepa cabecera(const QDate &hoy = QDate::currentDate()) const;

    // Every Spanish bank code without a BIC, each once: the firm's account's bank, then
    // the associations' (a foreign account goes without a BIC).
    QStringList bancosSinSwift();

    // The invoices left out because their association has no collection account:
    // "ASOCIACION EPSILON (factura 00002)".
    QStringList facturasSinCuenta() const;

private:
    QString bic(const QString &banco);
    int remesa_;
    AcreedorHonorarios acreedor_;
    Swift swift_;
};

// The mandate an association signed with the firm for its fees: its reference
// ("HON" and the association's code to 8 digits) and signature date (the day the firm
// began with it, FECHAINICIO, else the date of its first fee invoice), both the same in
// every file.
QString MandatoHonorarios(int codComunidad);
