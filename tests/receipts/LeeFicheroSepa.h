/*
 * Test helpers that check a generated SEPA pain.008 direct-debit file. validaEsquema runs xmllint
 * against the XSD in the test data folder. compruebaTotales streams the XML once and adds every
 * InstdAmt both to the current PmtInf block and to a whole-file tally. Inside GrpHdr, the NbOfTxs
 * and CtrlSum values are taken as the file's declaration; anywhere else they are the current
 * block's declaration. Each block is checked when its end tag is read, and the header is checked
 * after the whole document has been read.
 */
#pragma once
// Reading back a written direct-debit file: its schema, and its stated totals against the
// transactions it holds.
#include <QFile>
#include <QString>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include "support/BasesDePrueba.h"

namespace casos_sepa {

// Test data folder under the source tree given by ASOC_DIR_FUENTES. It ends in a slash, so file
// names are appended directly.
inline const QString kDatosSepa = QStringLiteral(ASOC_DIR_FUENTES "/tests/receipts/datos/");

inline void validaEsquema(const QString &fichero)
{
    QString salida;
    // prueba::ejecuta returns the tool's exit code and puts its output in salida. With --noout,
    // xmllint does not echo the document, so salida holds only its diagnostics, which are printed
    // when the code is not 0.
    const int rc = prueba::ejecuta(QStringLiteral("xmllint"),
                                   {QStringLiteral("--noout"), QStringLiteral("--schema"),
                                    kDatosSepa + QStringLiteral("pain.008.001.02.xsd"), fichero},
                                   &salida);
    EXPECT_EQ(rc, 0) << salida.toStdString();
}

// The totals stated in the file against what it holds, re-read from the file itself.
struct Recuento {
    // Number of InstdAmt entries counted, or the NbOfTxs value read.
    int transacciones = 0;
    // Amounts are kept in whole cents so sums compare exactly.
    qint64 centimos = 0;
};

inline qint64 centimos(const QString &importe) { return qRound64(importe.toDouble() * 100); }

inline Recuento compruebaTotales(const QString &fichero)
{
    QFile f(fichero);
    // EXPECT is used instead of ASSERT because gtest's ASSERT macros only work in a function
    // returning void.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    QXmlStreamReader x(&f);
    // cabecera holds what GrpHdr declares, bloque what the current PmtInf holds, fichero_ what the
    // whole file holds, and declaradoBloque what the current PmtInf declares.
    Recuento cabecera, bloque, fichero_, declaradoBloque;
    // True between GrpHdr's start and end tags.
    bool enCabecera = false;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            const auto n = x.name();
            if (n == QLatin1String("GrpHdr")) {
                enCabecera = true;
            } else if (n == QLatin1String("PmtInf")) {
                // Each PmtInf starts its own count, while fichero_ keeps running across blocks.
                bloque = {};
            } else if (n == QLatin1String("NbOfTxs")) {
                (enCabecera ? cabecera : declaradoBloque).transacciones = x.readElementText().toInt();
            } else if (n == QLatin1String("CtrlSum")) {
                (enCabecera ? cabecera : declaradoBloque).centimos = centimos(x.readElementText());
            } else if (n == QLatin1String("InstdAmt")) {
                // Each InstdAmt is one transaction for both tallies. For example, two of 21.25
                // give 2 transactions and 4250 cents.
                const qint64 c = centimos(x.readElementText());
                ++bloque.transacciones;
                bloque.centimos += c;
                ++fichero_.transacciones;
                fichero_.centimos += c;
            }
        } else if (x.isEndElement()) {
            if (x.name() == QLatin1String("GrpHdr")) {
                enCabecera = false;
            } else if (x.name() == QLatin1String("PmtInf")) {
                // A block holding no InstdAmt fails, in addition to its counts being compared with
                // what it declared.
                EXPECT_GT(bloque.transacciones, 0);
                EXPECT_EQ(bloque.transacciones, declaradoBloque.transacciones);
                EXPECT_EQ(bloque.centimos, declaradoBloque.centimos);
            }
        }
    }
    // On a reader error, atEnd becomes true and the loop stops early, so the comparisons below
    // would only see partial counts.
    EXPECT_FALSE(x.hasError()) << x.errorString().toStdString();
    // The header's figures must equal the sums over every block in the file.
    EXPECT_EQ(cabecera.transacciones, fichero_.transacciones);
    EXPECT_EQ(cabecera.centimos, fichero_.centimos);
    // Returns what the file holds rather than what it declares, so callers can compare it with the
    // receipts they expect.
    return fichero_;
}


}  // namespace casos_sepa
