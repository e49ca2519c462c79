// Writes the six label documents anew into the folder given (scripts/regenera_etiquetas.sh
// passes data/informes).
#include "correspondence/RellenaEtiquetas.h"
#include "platform/word/Document.h"

#include <QDir>
#include <cstdio>
#include <exception>

// Exits with 2 for a wrong argument count or a missing folder, with 1 when building or saving any
// document throws, and with 0 otherwise. The name of each saved document is printed.
int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "uso: %s CARPETA\n", argv[0]);
        return 2;
    }
    // The argument is decoded with the local 8-bit encoding, as the shell passed it.
    const QDir carpeta(QString::fromLocal8Bit(argv[1]));
    if (!carpeta.exists()) {
        std::fprintf(stderr, "no existe la carpeta %s\n", argv[1]);
        return 2;
    }
    try {
        for (const FormatoEtiquetas &f : FormatosEtiquetas()) {
            DocumentoEtiquetas(f).save(carpeta.filePath(f.documento));
            std::printf("%s\n", qPrintable(f.documento));
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
