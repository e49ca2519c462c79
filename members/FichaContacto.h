#pragma once
// What the suppliers and contacts windows share: the municipality picker, the messaging
// and mail buttons of an address card, and the print of its file.
#include <QString>

class QLineEdit;
class QWidget;
namespace db {
class Query;
}

// The municipality picker: when a row is chosen, the record goes into edit, PROVINCIA and
// POBLACION take the chosen province and municipality and `siguiente` gets the focus.
void EligeMunicipio(db::Query &q, QWidget *siguiente);
// The mail button: a blank address shows "No ha indicado la cuenta de correo"; otherwise
// the choice of mail program and the mail to that address.
void EscribeCorreoFicha(const QString &email);
// The postal code edit: only digits can be typed.
void SoloDigitos(QLineEdit *ed, int ancho);
// "Imprimir": the layout over every row of `q` as "fsDatos" and the firm as "fsEmpresa";
// "No existen registros para esta consulta." when there is none. The window comes back
// to the row it was on, also after an error.
void ImprimeFicha(db::Query &q, const QString &informe);
