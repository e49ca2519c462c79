// The .docx model: text across runs, edits, copies, rows, pictures, saved and read back.
#include "platform/word/Document.h"
#include "support/BasesDePrueba.h"
#include "support/DocxPrueba.h"

#include <QBuffer>
#include <QImage>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <set>

using namespace prueba;

namespace {

// The texts of the runs of a paragraph, to see where each piece landed.
QStringList textosRuns(pugi::xml_node p)
{
    // Walks every w:r below the paragraph (".//", so runs inside hyperlinks or fields count too).
    // It joins their w:t texts and turns each w:tab into '\t'. Runs left with no text are skipped,
    // so runs emptied by a replace do not show. "[b]" marks a run whose w:rPr holds w:b.
    QStringList l;
    for (pugi::xpath_node r : p.select_nodes(".//w:r")) {
        QString t;
        for (pugi::xml_node c : r.node().children())
            if (std::string(c.name()) == "w:t")
                t += QString::fromUtf8(c.text().get());
            else if (std::string(c.name()) == "w:tab")
                t += QLatin1Char('\t');
        if (!t.isEmpty())
            l << t + (r.node().child("w:rPr").child("w:b") ? QStringLiteral("[b]") : QString());
    }
    return l;
}

// Writes the body to plantilla.docx in dir and opens it. Some tests reopen that same path to get a
// second, independent Document.
word::Document abre(const QString &cuerpo, CarpetaTemporal &dir)
{
    const QString ruta = dir.fichero(QStringLiteral("plantilla.docx"));
    escribeDocx(ruta, cuerpo);
    return word::Document::open(ruta);
}

QStringList textos(const std::vector<pugi::xml_node> &ps)
{
    QStringList l;
    for (pugi::xml_node p : ps)
        l << word::ParagraphText(p).text();
    return l;
}

}  // namespace

// Worked case "partido en tres": "#NOMBRE#" spans the bold run "#NOM", then "BRE" and "#.". "Ana"
// goes into the first run touched and takes its bold. "." stays in its own run, and the emptied
// middle run drops out of the list.
TEST(ParagraphText, ReemplazaAtravesDeRunsConElFormatoDelPrimero)
{
    struct Caso {
        const char *nombre;
        QStringList runs;      // "*" in front: bold
        QString buscado, valor;
        QStringList esperado;  // run texts afterwards, [b] where bold
    };
    const Caso casos[] = {
        {"en un run", {"Hola #NOMBRE#."}, "#NOMBRE#", "Ana", {"Hola Ana."}},
        {"partido en tres", {"Hola ", "*#NOM", "BRE", "#."}, "#NOMBRE#", "Ana", {"Hola ", "Ana[b]", "."}},
        {"empieza a mitad de run", {"Hola #N", "*OMBRE# y"}, "#NOMBRE#", "Ana", {"Hola Ana", " y[b]"}},
        {"valor vacío", {"a", "*#X", "#", "b"}, "#X#", "", {"a", "b"}},
        {"con tabulador", {"#X#"}, "#X#", "1\t2", {"1\t2"}},
    };
    for (const Caso &c : casos) {
        CarpetaTemporal dir;
        QStringList runs;
        for (const QString &r : c.runs)
            runs << (r.startsWith(QLatin1Char('*')) ? run(r.mid(1), QStringLiteral("<w:b/>")) : run(r));
        word::Document doc = abre(parrafo(runs), dir);
        pugi::xml_node p = word::Document::paragraphs(doc.body()).front();
        word::ParagraphText pt(p);
        const int at = static_cast<int>(pt.text().indexOf(c.buscado));
        ASSERT_GE(at, 0) << c.nombre;
        // replace returns the position just after the inserted value. For "Hola #NOMBRE#." that is
        // at 5 + 3 = 8.
        const word::Position fin = pt.replace(at, static_cast<int>(c.buscado.size()), c.valor);
        EXPECT_EQ(textosRuns(p), c.esperado) << c.nombre;
        EXPECT_EQ(fin.offset, at + c.valor.size()) << c.nombre;
    }
}

TEST(ParagraphText, LosSaltosDeLineaDelValorCreanParrafos)
{
    CarpetaTemporal dir;
    word::Document doc = abre(parrafo({run(QStringLiteral("Lista: ")), run(QStringLiteral("#L#"), QStringLiteral("<w:b/>")),
                                       run(QStringLiteral(" fin"))}, QStringLiteral("<w:jc w:val=\"center\"/>")), dir);
    pugi::xml_node p = word::Document::paragraphs(doc.body()).front();
    word::ParagraphText pt(p);
    // Offset 7 is just past "Lista: ", and length 3 covers "#L#". Both "\r\n" and a lone "\r"
    // break the paragraph, giving three paragraphs. Each keeps the centred w:jc, and the middle
    // one keeps the bold run it came from.
    const word::Position fin = pt.replace(7, 3, QStringLiteral("uno\r\ndos\rtres"));
    const auto ps = word::Document::paragraphs(doc.body());
    EXPECT_EQ(textos(ps), (QStringList{"Lista: uno", "dos", "tres fin"}));
    for (pugi::xml_node q : ps)
        EXPECT_STREQ(q.child("w:pPr").child("w:jc").attribute("w:val").value(), "center");
    EXPECT_EQ(textosRuns(ps[1]), QStringList{"dos[b]"});
    EXPECT_EQ(fin.paragraph, ps[2]);
    // The end position lies in the last new paragraph, after "tres" (4 characters), so replacing
    // can go on from there.
    EXPECT_EQ(fin.offset, 4);
}

TEST(ParagraphText, ElSaltoDeSeccionSeVaConElFinalDelParrafo)
{
    CarpetaTemporal dir;
    word::Document doc = abre(parrafo({run(QStringLiteral("antes|despues"))},
                                      QStringLiteral("<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/></w:sectPr>")), dir);
    pugi::xml_node p = word::Document::paragraphs(doc.body()).front();
    // Splits after "antes|" (6 characters). The paragraph's w:sectPr moves to the new second
    // paragraph, since the section now ends there.
    pugi::xml_node np = word::ParagraphText(p).splitAt(6);
    EXPECT_EQ(word::ParagraphText(p).text(), QStringLiteral("antes|"));
    EXPECT_EQ(word::ParagraphText(np).text(), QStringLiteral("despues"));
    EXPECT_FALSE(p.child("w:pPr").child("w:sectPr"));
    EXPECT_TRUE(np.child("w:pPr").child("w:sectPr"));
}

TEST(DocumentoWord, LosCuadrosDeTextoNoSonTextoPrincipal)
{
    CarpetaTemporal dir;
    // The text box lives in a drawing inside a run. paragraphs() does not descend into it: its
    // paragraph neither gets replaced nor counts. In the outer paragraph's text it shows as one
    // U+FFFC character. Table cell paragraphs are included.
    const QString cuadro = QStringLiteral(
        "<w:p><w:r><w:t>fuera #A#</w:t></w:r><w:r><mc:AlternateContent><mc:Choice Requires=\"wps\"><w:drawing>"
        "<wp:anchor><wp:docPr id=\"1\" name=\"c\"/><a:graphic><a:graphicData><wps:wsp><wps:txbx><w:txbxContent>"
        "<w:p><w:r><w:t>dentro #A#</w:t></w:r></w:p></w:txbxContent></wps:txbx></wps:wsp></a:graphicData></a:graphic>"
        "</wp:anchor></w:drawing></mc:Choice></mc:AlternateContent></w:r></w:p>");
    word::Document doc = abre(cuadro + tabla({{QStringLiteral("celda #A#")}}), dir);
    const auto ps = word::Document::paragraphs(doc.body());
    word::replaceAll(ps, QRegularExpression(QStringLiteral("#A#")), [](auto &) { return QStringLiteral("x"); });
    EXPECT_EQ(textos(ps), (QStringList{QStringLiteral("fuera x") + QChar(0xFFFC), "celda x"}));
    const QString ruta = dir.fichero(QStringLiteral("r.docx"));
    doc.save(ruta);
    EXPECT_TRUE(partesDocx(ruta)[QStringLiteral("word/document.xml")].contains("dentro #A#"));
}

TEST(DocumentoWord, ElValorInsertadoNoSeVuelveABuscar)
{
    CarpetaTemporal dir;
    word::Document doc = abre(parrafo(QStringLiteral("#A# y #B#")), dir);
    int llamadas = 0;
    // The replacement for "#A#" contains "#A#", a "\r" and "#B#". Exactly two calls prove that
    // matching resumes after the inserted text rather than rescanning it.
    word::replaceAll(word::Document::paragraphs(doc.body()), QRegularExpression(QStringLiteral("#[A-Z]#")),
                     [&](const QRegularExpressionMatch &m) {
                         ++llamadas;
                         return m.captured() == QLatin1String("#A#") ? QStringLiteral("#A#\r#B#") : QStringLiteral("b");
                     });
    EXPECT_EQ(llamadas, 2);
    // The "\r" split the paragraph. The original " y #B#" follows the inserted "#B#", and only
    // that original "#B#" became "b".
    EXPECT_EQ(textos(word::Document::paragraphs(doc.body())), (QStringList{"#A#", "#B# y b"}));
}

TEST(DocumentoWord, CopiasDelCuerpoConIdsNuevosYSaltosDePagina)
{
    CarpetaTemporal dir;
    const QString cuerpo = QStringLiteral(
        "<w:p w14:paraId=\"1A2B3C4D\"><w:bookmarkStart w:id=\"0\" w:name=\"marca\"/><w:r><w:t>Copia</w:t></w:r>"
        "<w:bookmarkEnd w:id=\"0\"/></w:p>")
        + tabla({{QStringLiteral("t")}});
    // Both Documents read the same file, so doc already holds one copy of the body. Three
    // appendCopy calls make four in total.
    word::Document plantilla = abre(cuerpo, dir);
    word::Document doc = word::Document::open(dir.fichero(QStringLiteral("plantilla.docx")));
    for (int i = 0; i < 3; ++i) {
        auto copia = doc.appendCopy(plantilla.content());
        // One page break before each appended copy, so 3 in all.
        doc.insertPageBreakBefore(copia.front());
    }
    const QString ruta = dir.fichero(QStringLiteral("r.docx"));
    doc.save(ruta);
    EXPECT_EQ(problemasPaquete(ruta), QString());
    word::Document leido = word::Document::open(ruta);
    std::set<std::string> ids;
    for (pugi::xpath_node n : leido.body().select_nodes("//w:bookmarkStart"))
        ids.insert(n.node().attribute("w:id").value());
    // The four copies of the bookmark end up with four different w:id values.
    EXPECT_EQ(ids.size(), 4u);
    EXPECT_EQ(leido.body().select_nodes("//w:br[@w:type='page']").size(), 3u);
    EXPECT_EQ(leido.body().select_nodes("//w:tbl").size(), 4u);
    // Only the original paragraph keeps its w14:paraId; the copies carry none.
    EXPECT_EQ(leido.body().select_nodes("//*[@w14:paraId]").size(), 1u);
    // The body's own w:sectPr stays the last child after the appended copies.
    EXPECT_STREQ(leido.body().last_child().name(), "w:sectPr");
    QString salida;
    // python-docx reads the result independently of this code. It must find 4 "Copia" paragraphs
    // and 4 tables.
    ASSERT_EQ(pythonDocx(ruta, QStringLiteral("print(sum(1 for p in doc.paragraphs if p.text.strip() == 'Copia'), len(doc.tables))"), &salida), 0) << salida.toStdString();
    EXPECT_EQ(salida.trimmed(), QStringLiteral("4 4"));
}

TEST(DocumentoWord, FilasDeTabla)
{
    CarpetaTemporal dir;
    word::Document doc = abre(tabla({{QStringLiteral("cab")}, {QStringLiteral("#F#")}, {QStringLiteral("pie")}}), dir);
    pugi::xml_node tbl = doc.body().child("w:tbl");
    auto filas = word::Document::rows(tbl);
    ASSERT_EQ(filas.size(), 3u);
    // Row numbers start at 1, so the third row gives 3.
    EXPECT_EQ(word::Document::rowNumber(filas[2]), 3);
    pugi::xml_node despues = filas[1];
    for (int i = 1; i <= 2; ++i)
        despues = doc.copyRowAfter(filas[1], despues);
    doc.insertEmptyRowAfter(despues);
    // Deleting the template row last leaves cab, #F#, #F#, an empty row, pie.
    word::Document::deleteRow(filas[1]);
    QStringList celdas;
    for (pugi::xml_node tr : word::Document::rows(tbl))
        celdas << word::ParagraphText(tr.child("w:tc").child("w:p")).text();
    EXPECT_EQ(celdas, (QStringList{"cab", "#F#", "#F#", "", "pie"}));
    // enclosing climbs from a cell's paragraph to its nearest w:tbl ancestor.
    EXPECT_EQ(word::Document::enclosing(tbl.child("w:tr").child("w:tc").child("w:p"), "w:tbl"), tbl);
}

TEST(DocumentoWord, ImagenConSuParteRelacionYTamano)
{
    CarpetaTemporal dir;
    word::Document doc = abre(parrafo(QStringLiteral("Foto: #IMAGEN1# fin")), dir);
    // At 3780 dots per metre (96 dpi), 192×96 pixels is 2×1 inches. At 914400 EMU per inch,
    // python-docx should read 1828800×914400.
    QImage img(192, 96, QImage::Format_RGB32);
    img.fill(Qt::red);
    img.setDotsPerMeterX(3780);   // 96 dpi
    img.setDotsPerMeterY(3780);
    QByteArray png;
    QBuffer b(&png);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    word::ParagraphText pt(word::Document::paragraphs(doc.body()).front());
    // Offset 6 is just past "Foto: ", and 9 is the length of "#IMAGEN1#". Removing it leaves
    // "Foto:  fin" with two spaces. Both pictures go in at that same offset and add no text.
    const word::Position fin = pt.replace(6, 9, QString());
    doc.insertPicture(pt, fin.offset, png);
    doc.insertPicture(pt, fin.offset, png);
    const QString ruta = dir.fichero(QStringLiteral("r.docx"));
    doc.save(ruta);
    EXPECT_EQ(problemasPaquete(ruta), QString());
    const auto partes = partesDocx(ruta);
    // The saved package must declare a content type for the png extension.
    EXPECT_TRUE(partes.at(QStringLiteral("[Content_Types].xml")).contains("Extension=\"png\""));
    QString salida;
    ASSERT_EQ(pythonDocx(ruta, QStringLiteral("for s in doc.inline_shapes: print(s.width, s.height)\nprint(repr(doc.paragraphs[0].text))"), &salida), 0)
        << salida.toStdString();
    EXPECT_EQ(salida.trimmed(), QStringLiteral("1828800 914400\n1828800 914400\n'Foto:  fin'"));
    word::Document leido = word::Document::open(ruta);
    std::set<std::string> ids;
    for (pugi::xpath_node n : leido.body().select_nodes("//wp:docPr"))
        ids.insert(n.node().attribute("id").value());
    // Each inserted picture gets its own wp:docPr id.
    EXPECT_EQ(ids.size(), 2u);
}

TEST(DocumentoWord, ElRestoDelPaqueteSeConservaAlGuardar)
{
    CarpetaTemporal dir;
    const QByteArray cabecera = "<?xml version=\"1.0\"?><w:hdr xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
                                "<w:p><w:r><w:t>#NOTOCAR#</w:t></w:r></w:p></w:hdr>";
    const QString ruta = dir.fichero(QStringLiteral("p.docx"));
    // Adds a header part with a placeholder. It is never edited, and it must be saved back byte
    // for byte, like styles.xml.
    escribeDocx(ruta, parrafo(QStringLiteral("hola")), {{QStringLiteral("word/header1.xml"), cabecera}});
    word::Document doc = word::Document::open(ruta);
    const QString salida = dir.fichero(QStringLiteral("s.docx"));
    doc.save(salida);
    const auto antes = partesDocx(ruta), despues = partesDocx(salida);
    EXPECT_EQ(despues.at(QStringLiteral("word/header1.xml")), cabecera);
    EXPECT_EQ(despues.at(QStringLiteral("word/styles.xml")), antes.at(QStringLiteral("word/styles.xml")));
    EXPECT_EQ(word::fileKind(salida), 2);
}

TEST(DocumentoWord, ErroresAlAbrir)
{
    CarpetaTemporal dir;
    QFile f(dir.fichero(QStringLiteral("texto.docx")));
    f.open(QIODevice::WriteOnly);
    f.write("no es un zip");
    f.close();
    // A file that is not a zip and a missing file both throw WordError from open. fileKind gives 0
    // for both rather than throwing.
    EXPECT_THROW(word::Document::open(f.fileName()), word::WordError);
    EXPECT_THROW(word::Document::open(dir.fichero(QStringLiteral("no-existe.docx"))), word::WordError);
    EXPECT_EQ(word::fileKind(f.fileName()), 0);
    EXPECT_EQ(word::fileKind(dir.fichero(QStringLiteral("no-existe.docx"))), 0);
    // A buffer starting with these eight bytes gives kind 1 whatever follows; only their first
    // three give 0.
    EXPECT_EQ(word::bytesKind(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1rest", 12)), 1);
    EXPECT_EQ(word::bytesKind(QByteArray("\xD0\xCF\x11", 3)), 0);
}

TEST(DocumentoWord, DocumentoNuevoParaExportar)
{
    CarpetaTemporal dir;
    word::Document doc = word::Document::blank();
    word::RichParagraph p;
    word::RichRun r;
    r.text = QStringLiteral("Título");
    r.bold = true;
    p.runs.push_back(r);
    p.alignment = word::Alignment::Center;
    doc.appendParagraph(p);
    // Two rows of two cells, with a width of 2000 for each column.
    doc.appendTable({{QStringLiteral("a"), QStringLiteral("b")}, {QStringLiteral("1"), QStringLiteral("2")}}, {2000, 2000});
    const QString ruta = dir.fichero(QStringLiteral("n.docx"));
    doc.save(ruta);
    EXPECT_EQ(problemasPaquete(ruta), QString());
    QString salida;
    ASSERT_EQ(pythonDocx(ruta, QStringLiteral("print(doc.paragraphs[0].text, doc.paragraphs[0].runs[0].bold, doc.tables[0].cell(1,1).text)"), &salida), 0)
        << salida.toStdString();
    EXPECT_EQ(salida.trimmed(), QStringLiteral("Título True 2"));
}

// A value may carry characters XML does not allow (a stray control character pasted into a
// name); the saved document must still open, with the rest of the text escaped as it is.
TEST(DocumentoWord, UnValorConCaracteresDeControlNoEstropeaElDocumento)
{
    CarpetaTemporal dir;
    word::Document doc = abre(parrafo(QStringLiteral("Socio: #NOMBRE#")), dir);
    // The value mixes control characters (0x01, 0x0C, 0x1B, vertical tab) with &, <, > and quotes.
    // In the expected output the control characters are gone, except that those before "Bajo" come
    // out as a single line break. The escaped characters are kept as typed.
    const QString valor = QStringLiteral("Ana\x01 Pérez & <Cía> \"Sur\"\x0c\x1b\vBajo");
    word::replaceAll(word::Document::paragraphs(doc.body()), QRegularExpression(QStringLiteral("#NOMBRE#")),
                     [&](const QRegularExpressionMatch &) { return valor; });
    // The same value also goes through appendTable, so table cells are checked as well as replaced
    // text.
    doc.appendTable({{valor}}, {3000});
    const QString ruta = dir.fichero(QStringLiteral("salida.docx"));
    doc.save(ruta);
    EXPECT_EQ(problemasPaquete(ruta), QString());
    QString salida;
    ASSERT_EQ(pythonDocx(ruta, QStringLiteral("print(doc.paragraphs[0].text); print(doc.tables[0].cell(0,0).text)"), &salida), 0)
        << salida.toStdString();
    EXPECT_EQ(salida.trimmed(), QStringLiteral("Socio: Ana Pérez & <Cía> \"Sur\"\nBajo\nAna Pérez & <Cía> \"Sur\"\nBajo"));
}

TEST(DocumentoWord, LaOrientacionGiraCadaSeccionQueNoLaTiene)
{
    CarpetaTemporal dir;
    // A section ending in a paragraph without a page size, and the body's own A4 portrait.
    word::Document doc = abre(parrafo({run(QStringLiteral("Primera"))}, QStringLiteral("<w:sectPr/>")), dir);
    // Lists each w:sectPr's page size as "WxH orient": first the one inside the paragraph, then
    // the body's.
    auto tamanos = [&doc] {
        QStringList l;
        for (pugi::xpath_node s : doc.body().select_nodes(".//w:sectPr")) {
            pugi::xml_node pg = s.node().child("w:pgSz");
            l << QStringLiteral("%1x%2 %3").arg(pg.attribute("w:w").value(), pg.attribute("w:h").value(), pg.attribute("w:orient").value());
        }
        return l;
    };
    // The bare w:sectPr gets a full page size too. Both sections swap 11906×16838 to 16838×11906.
    doc.setLandscape(true);
    EXPECT_EQ(tamanos(), (QStringList{"16838x11906 landscape", "16838x11906 landscape"}));
    EXPECT_TRUE(doc.isLandscape());
    // setLandscape sets the orientation rather than toggling it, so a second call changes nothing.
    doc.setLandscape(true);   // already landscape: not turned back
    EXPECT_EQ(tamanos(), (QStringList{"16838x11906 landscape", "16838x11906 landscape"}));
    doc.setLandscape(false);
    EXPECT_EQ(tamanos(), (QStringList{"11906x16838 portrait", "11906x16838 portrait"}));
    EXPECT_FALSE(doc.isLandscape());
}

// Joining two paragraphs as Delete at the end of the first does: the runs keep their
// formatting, a section that ended in the second now ends in the joined one, and a paragraph
// that ends a section, or one before a table, is not joined.
TEST(DocumentoWord, DosParrafosSeUnenConservandoFormatoYSeccion)
{
    CarpetaTemporal dir;
    // The body is a plain "Hola " paragraph, a bold "mundo" paragraph that ends a section, "Fin",
    // then a one-cell table.
    word::Document doc = abre(parrafo(QStringList{run(QStringLiteral("Hola "))}) + parrafo(QStringList{run(QStringLiteral("mundo"), QStringLiteral("<w:b/>"))}, QStringLiteral("<w:sectPr/>"))
                                  + parrafo(QStringLiteral("Fin")) + tabla({{QStringLiteral("Celda")}}),
                              dir);
    auto ps = word::Document::paragraphs(doc.body());
    // The returned position is the join point: the old length of the first paragraph, 5.
    const word::Position unido = word::Document::joinNext(ps[0]);
    EXPECT_EQ(unido.paragraph, ps[0]);
    EXPECT_EQ(unido.offset, 5);
    ps = word::Document::paragraphs(doc.body());
    EXPECT_EQ(textos(ps), (QStringList{"Hola mundo", "Fin", "Celda"}));
    EXPECT_EQ(textosRuns(ps[0]), (QStringList{"Hola ", "mundo[b]"}));
    EXPECT_TRUE(ps[0].child("w:pPr").child("w:sectPr")) << "the section now ends here";
    // After the join, ps[0] ends the section, and joinNext refuses with a null paragraph.
    EXPECT_FALSE(word::Document::joinNext(ps[0]).paragraph) << "a section's last paragraph keeps its mark";
    EXPECT_FALSE(word::Document::joinNext(ps[1]).paragraph) << "a table follows";
    // Removes 4 characters from offset 3 ("a mu"), taking text from both the plain and the bold
    // run. The returned offset is where the removal started.
    const word::Position borrado = word::Document::removeText(ps[0], 3, 4);
    EXPECT_EQ(borrado.offset, 3);
    EXPECT_EQ(word::ParagraphText(ps[0]).text(), "Holndo") << "across the two runs";
}

TEST(DocumentoWord, ElTextoInsertadoTomaElFormatoDelRunDondeCae)
{
    CarpetaTemporal dir;
    word::Document doc = abre(parrafo({run(QStringLiteral("Hola ")), run(QStringLiteral("mundo"), QStringLiteral("<w:b/>"))}), dir);
    const pugi::xml_node p = word::Document::paragraphs(doc.body()).front();
    // Offset 7 lies after "mu" inside the bold run, so the inserted text is bold. The returned
    // offset is 7 + 8 = 15.
    const word::Position despues = word::Document::insertText(p, 7, QStringLiteral("#NOMBRE#"));
    EXPECT_EQ(despues.offset, 15);
    EXPECT_EQ(word::ParagraphText(p).text(), "Hola mu#NOMBRE#ndo");
    EXPECT_EQ(textosRuns(p), (QStringList{"Hola ", "mu#NOMBRE#ndo[b]"}));
}

TEST(DocumentoWord, UnaPlantillaConMilesDeTablasYControlesAnidadosSeRecorreSinDesbordarLaPila)
{
    struct Caso {
        const char *nombre;
        QString abre, cierra;
        int niveles;
    };
    // Nesting 20000 tables or 50000 content controls deep means a recursive walk of the XML tree
    // would overflow the stack.
    const Caso casos[] = {
        {"tablas", QStringLiteral("<w:tbl><w:tr><w:tc>"), QStringLiteral("</w:tc></w:tr></w:tbl>"), 20000},
        {"controles", QStringLiteral("<w:sdt><w:sdtContent>"), QStringLiteral("</w:sdtContent></w:sdt>"), 50000},
    };
    for (const Caso &c : casos) {
        CarpetaTemporal dir;
        const QString cuerpo = parrafo(QStringLiteral("antes")) + c.abre.repeated(c.niveles)
                               + parrafo(QStringLiteral("#FONDO#")) + c.cierra.repeated(c.niveles)
                               + parrafo(QStringLiteral("después"));
        // The deep "#FONDO#" paragraph must still be found between "antes" and "después".
        word::Document plantilla = abre(cuerpo, dir);
        EXPECT_EQ(textos(word::Document::paragraphs(plantilla.body())),
                  (QStringList{QStringLiteral("antes"), QStringLiteral("#FONDO#"), QStringLiteral("después")}))
            << c.nombre;
        word::Document doc = word::Document::open(dir.fichero(QStringLiteral("plantilla.docx")));
        doc.appendCopy(plantilla.content());
        const QString ruta = dir.fichero(QStringLiteral("r.docx"));
        doc.save(ruta);
        word::Document leido = word::Document::open(ruta);
        // Reopening after appending one copy gives 3 original plus 3 copied paragraphs.
        EXPECT_EQ(word::Document::paragraphs(leido.body()).size(), 6u) << c.nombre;
    }
}
