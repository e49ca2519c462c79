/*
 * Tests the CSB 43 bank statement reader. LeeCsb43 walks a file in order, calling the first
 * callback for each account header and the second for each movement, so a movement belongs to the
 * last header delivered before it. EsFicheroCsb43 only judges whether a file starts like a
 * statement. A bad line throws ErrorCsb43, whose text names the line and the field. The callbacks
 * made before that line have already run and are not undone. Numeric codes that the bank padded
 * with leading blanks come back zero-filled.
 */
#include "receipts/Csb43.h"
#include "support/BasesDePrueba.h"

#include <QFile>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Takes cents and multiplies by 100 into Currency's raw units, so centimos(750) is 7,50.
db::Currency centimos(qint64 c) { return db::Currency::fromRaw(c * 100); }

// Every call overwrites the same extracto.txt. The QFile closes when it goes out of scope, so the
// bytes are on disk before the reader opens the returned path.
QString guarda(const prueba::CarpetaTemporal &c, const QByteArray &contenido)
{
    QFile f(c.fichero(QStringLiteral("extracto.txt")));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(contenido);
    return f.fileName();
}

// A valid header line and a valid movement line. The error cases are built by cutting or replacing
// parts of them.
const QByteArray k11 = "112100041802000513322401312402292000000000007509783ASOCIACION EL PINAR            ";
const QByteArray k22 = "22    0418240201240202020001000000000050000000000001REF1AAAAAAAARECIBO-0001     ";

}  // namespace

TEST(Csb43, ExtractoConDosCuentas)
{
    const QString fichero = QStringLiteral(ASOC_DIR_FUENTES "/tests/receipts/datos/csb43_dos_cuentas.txt");
    EXPECT_TRUE(EsFicheroCsb43(fichero));
    std::vector<CabeceraCsb43> cabeceras;
    // The first member is the index of the header the movement follows.
    std::vector<std::pair<std::size_t, MovimientoCsb43>> movimientos;  // with the header they follow
    LeeCsb43(fichero, [&](const CabeceraCsb43 &c) { cabeceras.push_back(c); },
             [&](const MovimientoCsb43 &m) { movimientos.emplace_back(cabeceras.size() - 1, m); });

    ASSERT_EQ(cabeceras.size(), 2u);
    const CabeceraCsb43 &a = cabeceras[0];
    EXPECT_EQ(a.linea, 1);
    EXPECT_EQ(a.banco + a.sucursal + a.cuenta, QStringLiteral("210004180200051332"));
    EXPECT_EQ(a.fechaInicio, QDate(2024, 1, 31));
    EXPECT_EQ(a.fechaFin, QDate(2024, 2, 29));
    EXPECT_EQ(a.saldoHaber, centimos(750));  // key "2": credit
    EXPECT_EQ(a.saldoDebe, centimos(0));
    EXPECT_EQ(a.nombreCliente, QStringLiteral("ASOCIACIÓN PEÑA EL PINAR"));  // read in the ANSI code page
    const CabeceraCsb43 &b = cabeceras[1];
    EXPECT_EQ(b.cuenta, QStringLiteral("0512345678"));
    EXPECT_EQ(b.saldoDebe, centimos(3000000000));  // above 21,474,836.47
    EXPECT_EQ(b.saldoHaber, centimos(0));

    struct Esperado {
        std::size_t cabecera;
        int linea;
        const char *banco;
        QDate operacion, valor;
        const char *concepto, *descripcion;
        qint64 debe, haber;
        const char *documento, *referencia1, *referencia2;
    } esperados[] = {
        // The first record 23 after a movement is its concept; the second is skipped.
        {0, 2, "0418", QDate(2024, 2, 1), QDate(2024, 2, 2), "02", "RECIBO LUZ ENERO", 5000, 0, "0000000001",
         "REF1AAAAAAAA", "RECIBO-0001"},
        // Followed by another movement: its second reference.
        {0, 5, "0418", QDate(2024, 2, 5), QDate(2024, 2, 5), "12", "TRANSFER SOCIO", 0, 7500, "0000000002", "",
         "TRANSFER SOCIO"},
        // Trailing blanks stripped by the bank: blank office and texts.
        {0, 6, "0000", QDate(2024, 2, 10), QDate(2024, 2, 11), "99", "", 0, 1, "00007", "", ""},
        {1, 9, "1500", QDate(2024, 3, 15), QDate(2024, 3, 16), "04", "SUBVENCION ANUAL", 0, 2500000000, "", "",
         "NO SE USA"},
    };
    ASSERT_EQ(movimientos.size(), std::size(esperados));
    for (std::size_t i = 0; i < movimientos.size(); ++i) {
        const Esperado &e = esperados[i];
        const MovimientoCsb43 &m = movimientos[i].second;
        // Tags each failing check with the movement's line in the file.
        SCOPED_TRACE(e.linea);
        EXPECT_EQ(movimientos[i].first, e.cabecera);
        EXPECT_EQ(m.linea, e.linea);
        EXPECT_EQ(m.banco, QLatin1String(e.banco));
        EXPECT_EQ(m.fechaOperacion, e.operacion);
        EXPECT_EQ(m.fechaValor, e.valor);
        EXPECT_EQ(m.codConcepto, QLatin1String(e.concepto));
        EXPECT_EQ(m.desConcepto, QLatin1String(e.descripcion));
        EXPECT_EQ(m.importeDebe, centimos(e.debe));
        EXPECT_EQ(m.importeHaber, centimos(e.haber));
        EXPECT_EQ(m.numDoc, QLatin1String(e.documento));
        EXPECT_EQ(m.referencia1, QLatin1String(e.referencia1));
        EXPECT_EQ(m.referencia2, QLatin1String(e.referencia2));
    }
}

TEST(Csb43, LineasErroneas)
{
    prueba::CarpetaTemporal c;
    // vistos: the header and movements delivered before the bad line.
    struct {
        QByteArray contenido;
        const char *mensaje;
        int vistos;
    } casos[] = {
        {"00" + k11.mid(2) + "\r\n" + k22, "El fichero no tiene el formato CSB 43", 0},
        {"", "El fichero no tiene el formato CSB 43", 0},
        {k11 + "\r\n" + k22.left(30) + "A" + k22.mid(31), "Error en la línea 2 del fichero CSB 43: el importe «00A00000005000» no es numérico", 1},
        {k11 + "\r\n" + k22.left(35), "Error en la línea 2 del fichero CSB 43: falta el importe", 1},
        {k11 + "\n" + k22 + "\n" + k22.left(12) + "13" + k22.mid(14), "Error en la línea 3 del fichero CSB 43: la fecha de operación «241301» no es una fecha válida", 2},
        {k11.left(2) + "21X0" + k11.mid(6), "Error en la línea 1 del fichero CSB 43: el banco «21X0» no es numérico", 0},
        {k11.left(20) + "240230" + k11.mid(26), "Error en la línea 1 del fichero CSB 43: la fecha de inicio «240230» no es una fecha válida", 0},
    };
    // The file is rewritten for each case. A case that throws nothing is a failure, and the
    // message must match exactly.
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.mensaje);
        const QString f = guarda(c, caso.contenido);
        int vistos = 0;
        try {
            LeeCsb43(f, [&](const CabeceraCsb43 &) { ++vistos; }, [&](const MovimientoCsb43 &) { ++vistos; });
            ADD_FAILURE() << "sin error";
        } catch (const ErrorCsb43 &e) {
            EXPECT_EQ(std::string(e.what()), std::string(caso.mensaje));
        }
        EXPECT_EQ(vistos, caso.vistos);
    }
    // A file whose first record is not a header is not CSB 43 and gives false, while a file that
    // does not exist throws.
    EXPECT_FALSE(EsFicheroCsb43(guarda(c, "00" + k11.mid(2))));
    EXPECT_THROW(EsFicheroCsb43(c.fichero(QStringLiteral("no-existe.txt"))), std::runtime_error);
}

// Blanks before the digits become zeros: " 21" in the bank field reads 0021, and "    051332" in
// the account reads 0000051332. The movement's office and concept are read the same way, and the
// amount is unaffected.
TEST(Csb43, CodesPaddedWithLeadingBlanksAreReadZeroFilled)
{
    prueba::CarpetaTemporal c;
    struct {
        const char *nombre;
        QByteArray cabecera, movimiento;
        const char *banco, *sucursal, *cuenta, *oficina, *concepto;
    } casos[] = {
        {"el banco y la sucursal", "11  21 418" + k11.mid(10), k22, "0021", "0418", "0200051332", "0418", "02"},
        {"la cuenta", k11.left(10) + "    051332" + k11.mid(20), k22, "2100", "0418", "0000051332", "0418", "02"},
        {"la oficina de origen y el concepto común", k11, k22.left(6) + " 418" + k22.mid(10, 12) + " 2" + k22.mid(24),
         "2100", "0418", "0200051332", "0418", "02"},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nombre);
        const QString f = guarda(c, caso.cabecera + "\r\n" + caso.movimiento);
        CabeceraCsb43 cab;
        MovimientoCsb43 mov;
        ASSERT_NO_THROW(LeeCsb43(f, [&](const CabeceraCsb43 &x) { cab = x; }, [&](const MovimientoCsb43 &x) { mov = x; }));
        EXPECT_EQ(cab.banco, QString::fromLatin1(caso.banco));
        EXPECT_EQ(cab.sucursal, QString::fromLatin1(caso.sucursal));
        EXPECT_EQ(cab.cuenta, QString::fromLatin1(caso.cuenta));
        EXPECT_EQ(mov.banco, QString::fromLatin1(caso.oficina));
        EXPECT_EQ(mov.codConcepto, QString::fromLatin1(caso.concepto));
        EXPECT_EQ(mov.importeDebe, centimos(5000));
    }
}
