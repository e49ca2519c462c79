/*
 * Reads an .xlsx back through openpyxl: writes the embedded Python reader to a temporary .py file,
 * runs python3 on it with the workbook path, and parses the JSON it prints into one QVariantList
 * per row. The JSON holds one [kind, value] pair per cell, and each kind letter maps to a Qt type.
 */
#include "support/HojaPrueba.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryFile>

#include "support/BasesDePrueba.h"

#include <gtest/gtest.h>

namespace prueba {
namespace {

// Each cell as [kind, value]: "n" number, "d" date, "t" date and time, "s" text, "" empty.
const char *const kLector = R"(import sys, json, datetime, warnings, openpyxl
warnings.simplefilter("ignore")
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb.worksheets[0]
out = []
for row in ws.iter_rows(values_only=True):
    cells = []
    for v in row:
        if v is None:
            cells.append(["", ""])
        elif isinstance(v, bool):
            cells.append(["s", str(v)])
        elif isinstance(v, (int, float)):
            cells.append(["n", v])
        elif isinstance(v, datetime.datetime):
            if v.time() == datetime.time(0, 0):
                cells.append(["d", v.date().isoformat()])
            else:
                cells.append(["t", v.isoformat()])
        elif isinstance(v, datetime.date):
            cells.append(["d", v.isoformat()])
        else:
            cells.append(["s", str(v)])
    out.append(cells)
sys.stdout.write(json.dumps(out))
)";

}  // namespace

QList<QVariantList> leeHojaXlsx(const QString &xlsx)
{
    // The script file is removed when py is destroyed at the end of the function, after python3
    // has run it.
    QTemporaryFile py;
    py.setFileTemplate(QStringLiteral("/tmp/lector_xlsx_XXXXXX.py"));
    if (!py.open()) {
        ADD_FAILURE() << "no se puede escribir el lector";
        return {};
    }
    py.write(kLector);
    // Closed so the script is flushed to disk before python3 reads it; QTemporaryFile keeps the
    // file until it is destroyed.
    py.close();
    QString salida;
    // Any nonzero exit status fails the test, and the failure message includes what ejecuta placed
    // in salida.
    if (ejecuta(QStringLiteral("/usr/bin/python3"), {py.fileName(), xlsx}, &salida) != 0) {
        ADD_FAILURE() << "openpyxl no lee " << xlsx.toStdString() << ": " << salida.toStdString();
        return {};
    }
    QList<QVariantList> filas;
    // Output that is not a JSON array parses to an empty array, giving no rows and no failure.
    for (const QJsonValue &fila : QJsonDocument::fromJson(salida.toUtf8()).array()) {
        QVariantList celdas;
        for (const QJsonValue &c : fila.toArray()) {
            const QString clase = c.toArray().at(0).toString();
            const QJsonValue v = c.toArray().at(1);
            // Integers also come back as double (3 becomes 3.0); booleans arrive as the text
            // "True" or "False"; any other kind, "" included, becomes an invalid QVariant.
            if (clase == QLatin1String("n"))
                celdas << v.toDouble();
            else if (clase == QLatin1String("d"))
                celdas << QDate::fromString(v.toString(), Qt::ISODate);
            else if (clase == QLatin1String("t"))
                celdas << QDateTime::fromString(v.toString(), Qt::ISODate);
            else if (clase == QLatin1String("s"))
                celdas << v.toString();
            else
                celdas << QVariant();
        }
        filas << celdas;
    }
    return filas;
}

}  // namespace prueba
