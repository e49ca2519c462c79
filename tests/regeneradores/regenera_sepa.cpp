// Writes the reference files of the SEPA golden comparison anew, from the same cases the test
// writes, into the folder given (scripts/regenera_sepa.sh passes tests/receipts/datos).
#include "receipts/CasosSepa.h"

#include <QDir>
#include <cstdio>
#include <exception>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "uso: %s CARPETA\n", argv[0]);
        return 2;
    }
    const QDir carpeta(QString::fromLocal8Bit(argv[1]));
    if (!carpeta.exists()) {
        std::fprintf(stderr, "no existe la carpeta %s\n", argv[1]);
        return 2;
    }
    try {
        for (const casos_sepa::Caso &caso : casos_sepa::casosDeReferencia()) {
            casos_sepa::OrigenEnMemoria origen(caso.bloques);
            QString nombre = carpeta.filePath(QLatin1String(caso.referencia));
            nombre.chop(4);   // the writer adds ".xml"
            const ResultadoSepa r = EscribeFicheroSepa(nombre, casos_sepa::cabecera(), origen);
            std::printf("%s: %d transacciones\n", qPrintable(r.fichero), r.transacciones);
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
