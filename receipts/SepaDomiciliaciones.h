#pragma once
// The SEPA direct-debit initiation file (ISO 20022 pain.008.001.02) for the banks: one
// payment-information block per association and collection account, each holding its
// receipts. Texts are rewritten with the characters banks accept and the file is saved
// in UTF-8 with a byte-order mark and CR LF line ends.
//
// The writer streams: it walks the source twice (totals first, as the group header
// needs them, then the file) and holds one block and one transaction at a time.
#include "platform/db/Currency.h"

#include <QDate>
#include <QString>
#include <functional>

struct CabeceraSepa {
    QString msgId;              // DameMsgId
    QDate fecha;                // today: CreDtTm and the start of every PmtInfId
    QString presentadorNombre;  // InitgPty
    QString presentadorId;      // IdentificadorAcreedor of the presenter
};

struct BloqueSepa {
    QString cuenta;             // the collection account's CUENTA, the end of PmtInfId
    QDate fechaCargo;           // ReqdColltnDt
    QString acreedorNombre;     // the association's name
    QString acreedorIban;       // the whole IBAN of the collection account
    QString acreedorBic;
    QString acreedorId;         // IdentificadorAcreedor (account's suffix, association's NIF)
};

struct TransaccionSepa {
    QString referencia;         // REFRECIBO: EndToEndId and the debtor's identifier
    db::Currency importe;       // the pending amount; rounded to cents when written
    QString mandato;            // REFDOMICI followed by DCREFDOMI
    QDate fechaFirma;           // DameFechaMandato
    QString bic;                // the debtor bank's BIC
    QString deudorNombre;       // the member's name (first 50 characters)
    QString deudorIban;         // the whole IBAN of the debtor account
    QString concepto;           // RmtInf/Ustrd
};

// Where the blocks and their transactions come from (the database, for the windows).
class OrigenSepa {
public:
    virtual ~OrigenSepa() = default;
    // Calls `bloque` for every block in order and, after each, `transaccion` for every
    // transaction of that block. Must give the same rows each time it is walked.
    virtual void recorre(const std::function<void(const BloqueSepa &)> &bloque,
                         const std::function<void(const TransaccionSepa &)> &transaccion) = 0;
    // The same walk for the totals: only where each block starts and each transaction's
    // amount, in the same order. A source that can read just the amounts more cheaply
    // overrides it; by default it is recorre.
    virtual void recorreImportes(const std::function<void()> &bloque,
                                 const std::function<void(db::Currency importe)> &importe)
    {
        recorre([&](const BloqueSepa &) { bloque(); }, [&](const TransaccionSepa &t) { importe(t.importe); });
    }
};

struct ResultadoSepa {
    QString fichero;            // the file written; empty when nothing was written
    int transacciones = 0;      // NbOfTxs of the file
    db::Currency total;         // CtrlSum of the file
};

// The name the file is saved under: the chosen name with ".xml" always appended.
QString NombreFicheroSepa(const QString &elegido);

// A text as the banks receive it: characters outside the ANSI code page become "?", the
// characters banks refuse become a blank or their plain letter ("Peña" -> "Pena",
// "&" -> " "), control characters a blank, and "<" and ">" are escaped for XML.
QString TextoSepa(const QString &texto);

// An amount in cents as the file writes it: "." and at least two decimals ("12.50").
QString ImporteSepa(db::Currency importe);

// Writes the file NombreFicheroSepa(elegido), replacing any file of that name. Amounts are
// rounded to cents (half away from zero); transactions of 0.00 and blocks left without
// transactions are left out. When no transaction remains nothing is written and the result
// has no file and 0 transactions (the caller says "No existen registros para esta
// consulta."). The file appears under its name only when complete: on any error
// (std::runtime_error, or the source's own exception) no file is left behind.
ResultadoSepa EscribeFicheroSepa(const QString &elegido, const CabeceraSepa &cabecera, OrigenSepa &origen);
