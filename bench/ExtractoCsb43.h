#pragma once
// A CSB 43 statement of n movements written for the benchmarks.
#include <QFile>
#include <QString>
#include <QTemporaryDir>

namespace extracto {

// Ten accounts, the movements shared among them, every other movement with a record 23.
inline QString escribe(const QTemporaryDir &dir, int movimientos)
{
    QFile f(dir.filePath(QStringLiteral("extracto.txt")));
    f.open(QIODevice::WriteOnly);
    const int cuentas = 10;
    for (int c = 0; c < cuentas; ++c) {
        f.write("112100041802000513" + QByteArray::number(10 + c)
                + "240101240131200000000007509783ASOCIACION EL PINAR            \r\n");
        for (int i = c; i < movimientos; i += cuentas) {
            f.write(QStringLiteral("22    04182401152401160200%1%2%3REF1AAAAAAAARECIBO-0001     \r\n")
                        .arg(1 + i % 2)
                        .arg(qint64(i) * 37 % 100000000, 14, 10, QLatin1Char('0'))
                        .arg(i, 10, 10, QLatin1Char('0')).toLatin1());
            if (i % 2 == 0)
                f.write("2301RECIBO LUZ ENERO                                                            \r\n");
        }
    }
    f.write("88999999999999999999\r\n");
    return f.fileName();
}

}  // namespace extracto
