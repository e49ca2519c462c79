/*
 * Builds the blank label document of each format and fills a label document from a tab-separated
 * data file. DocumentoEtiquetas writes an A4 table of fixed-height cells, each holding the address
 * lines as placeholders. RellenaEtiquetas takes the template's whole content as one sheet, appends
 * a copy per sheet with a page break between, and fills each copy's first table cell by cell from
 * consecutive data lines. A cell's placeholders naming a header column take that line's field;
 * names not in the header stay.
 */
#include "correspondence/RellenaEtiquetas.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <cmath>

#include "platform/os/AnsiCodePage.h"
#include "platform/word/Document.h"

namespace {

// 1440 twips per inch over 25.4 mm is about 56.69 twips per mm; 11906 by 16838 twips is the A4
// sheet.
constexpr double kTwipsPorMm = 1440.0 / 25.4;
constexpr int kAnchoA4 = 11906;
constexpr int kAltoA4 = 16838;

int Twips(double mm)
{
    // Rounded to the nearest twip: 42 mm gives 2381, 1.5 mm gives 85.
    return int(std::lround(mm * kTwipsPorMm));
}

// The lines of a label: each text becomes one paragraph of the cell.
const char *const kLineas[] = {
    "#APEYNOM#",
    "#DIRSIGLA# #DIR# #DIRNUM# #DIRPISO# #DIRLETRA#",
    "#POB#",  // the file puts the postal code in front of the town
    "#PROVINCIA#",
    "#PAIS#",
};

// With "auto" the line value is in 240ths of a line (240 single spacing); with "exact" it is in
// twips (20 is one point).
void Espaciado(pugi::xml_node pPr, int linea, const char *regla)
{
    pugi::xml_node s = pPr.append_child("w:spacing");
    s.append_attribute("w:before") = 0;
    s.append_attribute("w:after") = 0;
    s.append_attribute("w:line") = linea;
    s.append_attribute("w:lineRule") = regla;
}

// Sizes are half-points: 20 is 10 pt, 18 is 9 pt.
void Tamano(pugi::xml_node rPr, int medios)
{
    rPr.append_child("w:sz").append_attribute("w:val") = medios;
    rPr.append_child("w:szCs").append_attribute("w:val") = medios;
}

void ParrafoEtiqueta(pugi::xml_node tc, const char *texto, int medios)
{
    pugi::xml_node p = tc.append_child("w:p");
    pugi::xml_node pPr = p.append_child("w:pPr");
    Espaciado(pPr, 240, "auto");
    pugi::xml_node ind = pPr.append_child("w:ind");
    ind.append_attribute("w:left") = Twips(5);
    ind.append_attribute("w:right") = Twips(3);
    pugi::xml_node r = p.append_child("w:r");
    Tamano(r.append_child("w:rPr"), medios);
    pugi::xml_node t = r.append_child("w:t");
    // Keeps the blanks between the placeholders of the street line.
    t.append_attribute("xml:space") = "preserve";
    t.text().set(texto);
}

struct Lineas {
    QStringList columnas;
    QList<QStringList> etiquetas;
};

Lineas LeeDatos(const QString &ruta)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        throw word::WordError(QStringLiteral("No se puede leer el fichero %1").arg(ruta));
    Lineas r;
    bool cabecera = true;
    while (!f.atEnd()) {
        // Trailing CR and LF are stripped, so CR LF and bare LF files read alike.
        QByteArray l = f.readLine();
        while (l.endsWith('\n') || l.endsWith('\r'))
            l.chop(1);
        const QStringList campos = os::fromAnsi(l).split(u'\t');
        if (cabecera)
            r.columnas = campos;
        else if (!l.isEmpty() || !f.atEnd())
            r.etiquetas << campos;
        cabecera = false;
    }
    return r;
}

// The first top-level node that is a table or holds one (its first in document order); a null node
// when there is none.
pugi::xml_node PrimeraTabla(const std::vector<pugi::xml_node> &nodos)
{
    for (pugi::xml_node n : nodos) {
        if (std::strcmp(n.name(), "w:tbl") == 0)
            return n;
        if (pugi::xml_node t = n.find_node([](pugi::xml_node x) { return std::strcmp(x.name(), "w:tbl") == 0; }))
            return t;
    }
    return {};
}

// Rows in order and cells within each row, so labels fill row by row; only direct rows and cells
// count.
std::vector<pugi::xml_node> Celdas(pugi::xml_node tabla)
{
    std::vector<pugi::xml_node> v;
    for (pugi::xml_node tr : tabla.children("w:tr"))
        for (pugi::xml_node tc : tr.children("w:tc"))
            v.push_back(tc);
    return v;
}

// A null etiqueta (a cell past the last label) empties every placeholder; a name missing from the
// header stays as written; a line with fewer fields than the header gives empty text.
void RellenaCelda(pugi::xml_node tc, const QStringList &columnas, const QStringList *etiqueta)
{
    static const QRegularExpression marca(QStringLiteral("#([A-Za-z_]+)#"));
    word::replaceAll(word::Document::paragraphs(tc), marca, [&](const QRegularExpressionMatch &m) {
        if (!etiqueta)
            return QString();
        const qsizetype i = columnas.indexOf(m.captured(1));
        if (i < 0)
            return m.captured(0);
        return i < etiqueta->size() ? etiqueta->at(i) : QString();
    });
}

}  // namespace

const QList<FormatoEtiquetas> &FormatosEtiquetas()
{
    // Each row is title, document, rows, columns, label height and top margin; every grid fits A4,
    // e.g. 7 × 42 + 1.5 = 295.5 mm and 10 × 29 + 3 = 293 mm against 297.
    static const QList<FormatoEtiquetas> formatos = {
        {QStringLiteral("Formato 7x2"), QStringLiteral("Etiquetas7x2.docx"), 7, 2, 42.0, 1.5},
        {QStringLiteral("Formato 7x3"), QStringLiteral("Etiquetas7x3.docx"), 7, 3, 42.0, 1.5},
        {QStringLiteral("Formato 8x2"), QStringLiteral("Etiquetas8x2.docx"), 8, 2, 36.5, 2.5},
        {QStringLiteral("Formato 8x3 (apli)"), QStringLiteral("Etiquetas8x3.docx"), 8, 3, 36.0, 4.5},
        {QStringLiteral("Formato 8x3 (standard)"), QStringLiteral("Etiquetas8x3_0.docx"), 8, 3, 36.5, 2.5},
        {QStringLiteral("Formato 10x2"), QStringLiteral("Etiquetas10x2.docx"), 10, 2, 29.0, 3.0},
    };
    return formatos;
}

word::Document DocumentoEtiquetas(const FormatoEtiquetas &formato)
{
    word::Document d = word::Document::blank();
    pugi::xml_node sect = d.finalSection();
    pugi::xml_node mar = sect.child("w:pgMar");
    mar.attribute("w:top") = Twips(formato.margenMm);
    mar.attribute("w:bottom") = 0;
    mar.attribute("w:left") = 0;
    mar.attribute("w:right") = 0;
    mar.attribute("w:header") = 0;
    mar.attribute("w:footer") = 0;

    // Integer division: two columns give 5953 twips each, three give 3968, so the table is 11904
    // wide.
    const int ancho = kAnchoA4 / formato.columnas;
    // 9 pt for grids of more than two columns or eight rows, 10 pt otherwise: 7x2 gets 20, 10x2
    // and 8x3 get 18.
    const int medios = formato.columnas > 2 || formato.filas > 8 ? 18 : 20;
    // Inserted before sect so the section properties stay after the content.
    pugi::xml_node t = d.body().insert_child_before("w:tbl", sect);
    pugi::xml_node pr = t.append_child("w:tblPr");
    pugi::xml_node w = pr.append_child("w:tblW");
    w.append_attribute("w:w") = ancho * formato.columnas;
    w.append_attribute("w:type") = "dxa";
    pr.append_child("w:tblLayout").append_attribute("w:type") = "fixed";
    // Zero cell margins; the paragraphs' own indents (5 mm left, 3 mm right) space the text
    // instead.
    pugi::xml_node mc = pr.append_child("w:tblCellMar");
    for (const char *lado : {"w:left", "w:right"}) {
        pugi::xml_node m = mc.append_child(lado);
        m.append_attribute("w:w") = 0;
        m.append_attribute("w:type") = "dxa";
    }
    pugi::xml_node grid = t.append_child("w:tblGrid");
    for (int c = 0; c < formato.columnas; ++c)
        grid.append_child("w:gridCol").append_attribute("w:w") = ancho;
    for (int f = 0; f < formato.filas; ++f) {
        pugi::xml_node tr = t.append_child("w:tr");
        pugi::xml_node trPr = tr.append_child("w:trPr");
        trPr.append_child("w:cantSplit");
        pugi::xml_node h = trPr.append_child("w:trHeight");
        h.append_attribute("w:val") = Twips(formato.altoMm);
        // An exact height keeps every row at altoMm whatever the text, so the sheet's rows add up
        // as in the format list.
        h.append_attribute("w:hRule") = "exact";
        for (int c = 0; c < formato.columnas; ++c) {
            pugi::xml_node tc = tr.append_child("w:tc");
            pugi::xml_node tcPr = tc.append_child("w:tcPr");
            pugi::xml_node tw = tcPr.append_child("w:tcW");
            tw.append_attribute("w:w") = ancho;
            tw.append_attribute("w:type") = "dxa";
            tcPr.append_child("w:vAlign").append_attribute("w:val") = "center";
            for (const char *linea : kLineas)
                ParrafoEtiqueta(tc, linea, medios);
        }
    }
    // Word wants a paragraph after a table; a tiny one keeps the sheet on one page, and
    // carries the page break before the next sheet.
    pugi::xml_node p = d.body().insert_child_before("w:p", sect);
    pugi::xml_node pPr = p.append_child("w:pPr");
    // One point of line height and one point of text.
    Espaciado(pPr, 20, "exact");
    Tamano(pPr.append_child("w:rPr"), 2);
    return d;
}

int RellenaEtiquetas(const QString &plantilla, const QString &datos, const QString &salida)
{
    // The data file is read before the template is opened, so an unreadable data file throws
    // first.
    const Lineas lineas = LeeDatos(datos);
    word::Document modelo = word::Document::open(plantilla);
    const std::vector<pugi::xml_node> hoja = modelo.content();
    const pugi::xml_node tabla = PrimeraTabla(hoja);
    // Counts the cells of the template's first table; no table or no cells throws below.
    const qsizetype porHoja = tabla ? qsizetype(Celdas(tabla).size()) : 0;
    if (porHoja == 0)
        throw word::WordError(QStringLiteral("El documento de etiquetas %1 no tiene etiquetas").arg(plantilla));

    word::Document doc = word::Document::open(plantilla);
    doc.clearContent();
    // Rounded up and at least one: 15 labels at 14 per sheet give (15 + 13) / 14 = 2 sheets; no
    // labels give one sheet with every cell emptied.
    const qsizetype hojas = std::max<qsizetype>(1, (lineas.etiquetas.size() + porHoja - 1) / porHoja);
    pugi::xml_node ultimo;
    for (qsizetype h = 0; h < hojas; ++h) {
        const std::vector<pugi::xml_node> copia = doc.appendCopy(hoja);
        if (h > 0)
            doc.insertPageBreakBefore(std::strcmp(ultimo.name(), "w:p") == 0 ? ultimo : copia.front());
        ultimo = copia.back();
        const std::vector<pugi::xml_node> celdas = Celdas(PrimeraTabla(copia));
        for (size_t c = 0; c < celdas.size(); ++c) {
            // The label's index across sheets: on the second sheet (h = 1) of 14 cells, cell 3
            // takes label 17.
            const qsizetype i = h * porHoja + qsizetype(c);
            RellenaCelda(celdas[c], lineas.columnas, i < lineas.etiquetas.size() ? &lineas.etiquetas[i] : nullptr);
        }
    }
    doc.save(salida);
    return int(hojas);
}
