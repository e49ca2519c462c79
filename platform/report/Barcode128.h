#pragma once
// Code 128 symbols as module runs. Digit runs go in code set C, the rest in code set B;
// the GS1-128 form starts with FNC1 (bank-counter receipts carry it for their "90507..." code).
#include <QString>
#include <QVector>

namespace report {

struct Barcode128 {
    QVector<int> codes;     // symbol values, start to check symbol (stop excluded)
    QVector<quint8> bars;   // widths in modules, bar first, alternating bar/space, stop included
    int modules() const;    // sum of the widths
};

// Throws ReportError for characters outside ASCII 32-126.
Barcode128 encodeCode128(const QString &text, bool gs1);

}  // namespace report
