#pragma once
// IBAN and SEPA identifiers of Spanish accounts. An account is kept in five columns
// (IBAN 4: country and check digits, BANCO 4, SUCURSAL 4, DC 2, CUENTA 10); the whole IBAN
// is their concatenation.
#include <QDateTime>
#include <QString>

// The trimmed text left-filled to the width; a longer text keeps its first width characters.
QString RellenaIzquierdaIban(const QString &texto, int ancho, QChar relleno);

// An amount written with "." completed to two decimals: "12" -> "12.00", "12.5" -> "12.50";
// anything with two or more decimals is left as it is.
void FormateaImporte(QString &importe);

// The two ISO 13616 (mod 97) check digits of a BBAN (for Spain the 20-digit CCC) in the
// given country. Empty when the BBAN holds a character other than letters, digits and "-".
QString DigitosControlIBAN(const QString &bban, const QString &pais);

// Country + check digits + CCC when the trimmed CCC has 20 characters; empty otherwise.
QString CalculaIBAN(const QString &ccc, const QString &pais);

// True when the five columns (trimmed) form a correct Spanish IBAN. Accounts that are not
// checked at all ("CAJA", foreign ones) are decided by ValidaIBAN.
bool IbanEspanolCorrecto(const QString &iban, const QString &banco, const QString &sucursal,
                         const QString &dc, const QString &cuenta);

// True when the account is acceptable: "CAJA" (accepted unchecked); an IBAN that is not
// Spanish, after the notice "IBAN no español, no se verificará dicha cuenta"; otherwise
// when the five columns form a correct Spanish IBAN. Never raises.
bool ValidaIBAN(const QString &iban, const QString &banco, const QString &sucursal, const QString &dc,
                const QString &cuenta);

// The BIC of a bank code (COMUN_BANCOS.SWIFT), through the data module; empty when none.
QString DameSwift(const QString &banco);

// The message identifier of a direct-debit file: "PRE", the date and time as
// yyyymmddhhnnss, "00000" and hhnnss left-filled with "0" to 13; 35 characters.
QString DameMsgId();
QString DameMsgId(const QDateTime &momento);

// The SEPA creditor identifier: "ES", the check digits of the NIF, the business code
// (suffix) and the NIF in upper case.
QString IdentificadorAcreedor(const QString &sufijo, const QString &nif);
