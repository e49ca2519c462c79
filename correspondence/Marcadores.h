#pragma once
// The placeholders of the Word templates, as text rules without a document: how a placeholder
// splits into name and format, how a column's value is written, the list placeholders' lines
// and the values the assembly documents prepare.
#include "platform/db/Value.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <vector>

// "#NAME#" or "#NAME,FORMAT#"; the engine's own commands begin "#$" and never match.
const QRegularExpression &ExpresionCampo();
const QRegularExpression &ExpresionComando();        // #$NumReg#, #$TotalReg#...
const QRegularExpression &ExpresionRegistroTotal();  // #$TOTAL(FIELD,DECIMALS)# as written in a template
const QRegularExpression &ExpresionTotal();          // #$Total(FIELD,DECIMALS)# once registered

struct PartesCampo {
    QString nombre;
    QString formato;   // upper case; a whole number is a number of decimals
};
PartesCampo separarCampo(const QString &marcador);

// Numbers with a thousands point and a decimal comma, as the program writes every
// amount (ui::formatNumber): 1.234,50.
QString FormateaNumero(double valor, int decimales);
// Date columns: "C" 05-03-2024, "H" with the time, anything else the long form
// "5 de  marzo  de  2024 " (its blanks as the templates have always printed them).
QString FormateaFechaCampo(const QDateTime &fecha, const QString &formato);
// "martes 05 de marzo de 2024".
QString FechaTexto(const QDate &fecha);
// A column's value as a field placeholder prints it (dates, decimals, trimmed text).
QString TextoCampo(db::FieldType tipo, const QVariant &valor, const QString &formato);

// A property row of INMUEBLES, its numbers as the database writes them as text.
struct Inmueble {
    QString departamento;
    QVariant coeficiente;
    QVariant importe;
};
QString LineasListadoInmuebles(const std::vector<Inmueble> &inmuebles);
QString LineasCuotaRecibo(const std::vector<Inmueble> &inmuebles, bool conEuro);
QString LineasPropiedades(const std::vector<Inmueble> &inmuebles);
QString LineasPropiedadesCoeficiente(const std::vector<Inmueble> &inmuebles);
// The bank code of an account text: 4 characters from position 6 of an IBAN written "ES.. ",
// otherwise its first 4.
QString CodigoBancoCuenta(const QString &cuenta);

// What the assembly documents prepare before a merge; each list line ends with '\r' except
// the agenda's. Empty outside those documents.
struct ValoresAsamblea {
    QStringList ListaAsistentes;
    QStringList ListaCoeficientes;
    QStringList ListaDeudores;
    QStringList ListaImportesDeudores;
    QStringList ListaOrdenDelDia;
    QString SumaCoeficientes;
    QByteArray CampoActa;          // RTF
    QByteArray CampoConvocatoria;  // RTF
};
ValoresAsamblea &DatosAsamblea();
// Fills DatosAsamblea for the life of the object and empties it again.
class AmbitoAsamblea {
public:
    explicit AmbitoAsamblea(ValoresAsamblea valores);
    ~AmbitoAsamblea();
    AmbitoAsamblea(const AmbitoAsamblea &) = delete;
    AmbitoAsamblea &operator=(const AmbitoAsamblea &) = delete;
};
// The text of an assembly list placeholder (#ASISTENTES#, #ASISTENTESCOEF#, #SUMACOEF#,
// #DEUDORES#, #DEUDORESIMPORTE#, #ORDENDELDIA#), given in upper case; false for any other.
bool TextoAsamblea(const QString &marcador, const ValoresAsamblea &valores, QString *texto);
