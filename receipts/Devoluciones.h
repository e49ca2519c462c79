#pragma once
// Reading a bank's SEPA return report (pain.002, pacs.004 or any other XML that carries
// the original end-to-end identifiers): the references of the returned receipts.
#include <QString>
#include <QStringList>
#include <functional>

// Calls cadaReferencia with the trimmed text of every OrgnlEndToEndId element, in file
// order (one longer than the 35 characters an identifier holds cut there and ended with
// "…"), whatever the layout of the XML (one element per line, several on a line, the
// whole file on one line); other elements are ignored. A file that is not XML at all
// (a flat CSB 19 returns file) holds no reference. A file that is not UTF-8 (nor UTF-16)
// is read in the ANSI code page, whatever encoding it declares. Throws std::runtime_error when the file
// cannot be read or its XML breaks off part-way, after the references before the fault.
void LeeReferenciasDevueltas(const QString &fichero, const std::function<void(const QString &referencia)> &cadaReferencia);
// The same, each reference with the bank's reason code for it (the "Cd" or "Prtry" of the
// "Rsn" that follows it inside the same transaction's element; empty when none does).
void LeeDevoluciones(const QString &fichero,
                     const std::function<void(const QString &referencia, const QString &motivo)> &cadaDevolucion);
// The reason of a return as a receipt keeps it: the bank's code and its Spanish meaning
// ("AM04 Fondos insuficientes"), a code not known alone, "Incorriente" without a code.
QString MotivoDevolucion(const QString &codigo);

QStringList ReferenciasDevueltas(const QString &fichero);
