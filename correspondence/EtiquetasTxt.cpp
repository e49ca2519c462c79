#include "correspondence/EtiquetasTxt.h"

#include "platform/os/AnsiCodePage.h"

QByteArray CabeceraEtiquetas()
{
    return QByteArrayLiteral("APEYNOM\tCP\tDIR\tDIRLETRA\tDIRNUM\tDIRPISO\tDIRSIGLA\tPAIS\tPOB\tPROVINCIA\r\n");
}

QByteArray LineaEtiqueta(const DatosEtiqueta &d)
{
    const QChar tab(u'\t');
    // The postal code leads the town's column; the column headed "CP" stays empty.
    QString l = d.nombre + tab + tab + d.dir + tab + d.dirLetra + tab + d.dirNum + tab + d.dirPiso + tab + d.dirSigla
                + tab + d.pais + tab + d.cp.trimmed() + u' ' + d.pob + tab + d.provincia;
    l.replace(u'.', u' ');
    // At the start only blanks go: the tabs after an empty name keep every field in its
    // column. At the end blanks and control characters (tabs included) go.
    qsizetype inicio = 0;
    while (inicio < l.size() && l.at(inicio) == u' ') ++inicio;
    qsizetype fin = l.size();
    while (fin > inicio && l.at(fin - 1).unicode() <= 32) --fin;
    l = l.mid(inicio, fin - inicio);
    l.replace(u'-', QChar(0x00B7));
    l.replace(u'"', u' ');
    return os::toAnsi(l) + "\r\n";
}
