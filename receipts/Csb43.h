#pragma once
// Reading CSB 43 bank statements (Spanish banking norm 43): fixed-width text records 11
// (account header), 22 (movement) and 23 (complementary concept) in the ANSI code page.
// The reader streams: each header and movement goes to the caller as soon as it is read.
#include "platform/db/Currency.h"

#include <QDate>
#include <QString>
#include <functional>
#include <stdexcept>

struct CabeceraCsb43 {
    int linea = 0;          // line of the file, from 1
    QString banco;          // 4, left-filled with "0"
    QString sucursal;       // 4
    QString cuenta;         // 10
    QDate fechaInicio;
    QDate fechaFin;
    db::Currency saldoDebe;   // the initial balance in one of the two by its sign, the other 0
    db::Currency saldoHaber;
    QString nombreCliente;  // as the bank gives it (26 characters, trailing blanks removed)
};

struct MovimientoCsb43 {
    int linea = 0;
    QString banco;          // office of origin, 4, left-filled with "0"
    QDate fechaOperacion;
    QDate fechaValor;
    QString codConcepto;    // common concept, 2
    QString desConcepto;    // the complementary concept of the next record 23, else referencia2
    db::Currency importeDebe;  // the movement in one of the two by its sign, the other 0
    db::Currency importeHaber;
    QString numDoc;         // 10
    QString referencia1;    // 12
    QString referencia2;    // 16
};

// A file that cannot be read as a statement; the text names the line at fault.
class ErrorCsb43 : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The first line is not a record 11: "El fichero no tiene el formato CSB 43".
class ErrorFormatoCsb43 : public ErrorCsb43 {
public:
    ErrorFormatoCsb43();
};

// True when the first line of the file begins with "11". Throws std::runtime_error when
// the file cannot be opened.
bool EsFicheroCsb43(const QString &fichero);

// Reads the whole file; headers and movements reach the callbacks in file order, each
// movement after its header. A line shorter than its layout reads its missing text fields
// as blank; a missing or malformed amount, date or code throws ErrorCsb43 naming the line.
// The callbacks have seen the lines before the fault, so a caller that must store all or
// nothing reads the file once without storing (empty callbacks) before it stores.
void LeeCsb43(const QString &fichero, const std::function<void(const CabeceraCsb43 &)> &cadaCabecera,
              const std::function<void(const MovimientoCsb43 &)> &cadaMovimiento);
