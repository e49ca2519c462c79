// RTF reading and writing, and rich text placed into a document.
#include "platform/word/Document.h"
#include "platform/word/Rtf.h"
#include "support/BasesDePrueba.h"
#include "support/DocxPrueba.h"

#include <QTextDocument>
#include <gtest/gtest.h>

using namespace prueba;

namespace {

// One line per paragraph: text, then the formatted runs as text[flags].
QString describe(const word::RichText &t)
{
    QStringList l;
    for (const word::RichParagraph &p : t.paragraphs) {
        QStringList runs;
        for (const word::RichRun &r : p.runs) {
            // Flags come in a fixed order: b, i, u, then the size as e.g. 10pt when above 0, then
            // the font and colour after a space and the background after " fondo"; a run with none
            // shows its bare text.
            QString f;
            if (r.bold) f += QLatin1Char('b');
            if (r.italic) f += QLatin1Char('i');
            if (r.underline) f += QLatin1Char('u');
            if (r.sizePt > 0) f += QStringLiteral("%1pt").arg(r.sizePt);
            if (!r.font.isEmpty()) f += QLatin1Char(' ') + r.font;
            if (r.color.isValid()) f += QLatin1Char(' ') + r.color.name();
            if (r.background.isValid()) f += QStringLiteral(" fondo") + r.background.name();
            runs << (f.isEmpty() ? r.text : r.text + QLatin1Char('[') + f + QLatin1Char(']'));
        }
        // Left alignment adds no prefix, and a paragraph not closed by a paragraph mark ends in
        // <abierto>; the left indent is not described at all.
        QString a;
        if (p.alignment == word::Alignment::Center) a = QStringLiteral("<centro>");
        if (p.alignment == word::Alignment::Justify) a = QStringLiteral("<justif>");
        l << a + runs.join(QLatin1Char('|')) + (p.terminated ? QString() : QStringLiteral("<abierto>"));
    }
    return l.join(QLatin1Char('\n'));
}

}  // namespace

TEST(Rtf, Lectura)
{
    struct Caso {
        const char *rtf;
        const char *esperado;
    };
    const Caso casos[] = {
        {R"({\rtf1\ansi\deff0{\fonttbl{\f0\fnil\fcharset0 Arial;}{\f1\fswiss Times New Roman;}})"
         R"({\colortbl ;\red255\green0\blue0;}\viewkind4\uc1\pard\f0\fs20 Hola {\b negrita}\par)"
         "\r\n" R"(\pard\qc\cf1\f1 centro\cf0\par})",
         "Hola [10pt Arial]|negrita[b10pt Arial]\n<centro>centro[10pt Times New Roman #ff0000]"},
        {R"({\rtf1\ansi Cami\'f3n \u8364? y \{llaves\} \\ barra\par})", "Camión € y {llaves} \\ barra"},
        {R"({\rtf1{\*\generator Msftedit;}{\info{\author X}}{\stylesheet{\s0 Normal;}}uno\line dos\tab tres\par cola})",
         "uno\vdos\ttres\ncola<abierto>"},
        {R"({\rtf1\b a\b0 b\i c\plain d\par})", "a[b]|b|c[i]|d"},
        {R"({\rtf1{\field{\*\fldinst HYPERLINK "x"}{\fldrslt enlace}}\par})", "enlace"},
        {"texto sin formato\r\nsegunda", "texto sin formato\nsegunda<abierto>"},
        {R"({\rtf1 a\bin-3 b\par})", "ab"},   // a damaged binary count ends, read as nothing
        // The background as Word writes a highlight, a shading and as older writers do.
        {R"({\rtf1{\colortbl ;\red255\green255\blue0;\red0\green0\blue128;})"
         R"(\highlight1 a\highlight0 b\chcbpat2 c\plain d{\cb1 e}f\par})",
         "a[ fondo#ffff00]|b|c[ fondo#000080]|d|e[ fondo#ffff00]|f"},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(describe(word::readRtf(QByteArray(c.rtf))), QString::fromUtf8(c.esperado)) << c.rtf;
}

TEST(Rtf, EscribirYLeerDevuelveLoMismo)
{
    word::RichText t;
    word::RichParagraph p1;
    word::RichRun a;
    // The texts hold braces, a backslash, the euro sign, a tab and a line break, all of which the
    // writer must encode for reading to give them back.
    a.text = QStringLiteral("Señor {Pérez} \\ 100 € ");
    a.font = QStringLiteral("Courier New");
    a.sizePt = 11;
    // Each run copies another's format and changes part of it, so a property dropped between runs
    // shows in the comparison.
    word::RichRun b = a;
    b.text = QStringLiteral("importante\tcon tab\vy salto");
    b.bold = true;
    b.underline = true;
    b.color = QColor(0, 0, 255);
    word::RichRun c = b;
    c.text = QStringLiteral(" resaltado");
    c.background = QColor(255, 255, 0);
    word::RichRun d = a;
    d.text = QStringLiteral(" fondo azul");
    d.background = QColor(0, 0, 255);  // the same colour as b's text: one entry in the table
    p1.runs = {a, b, c, d};
    word::RichParagraph p2;
    p2.alignment = word::Alignment::Justify;
    p2.leftIndentPt = 36;
    p2.runs = {a};
    t.paragraphs = {p1, p2};
    const word::RichText leido = word::readRtf(word::writeRtf(t));
    EXPECT_EQ(describe(leido), describe(t));
    // The indent is absent from describe, so it is checked on its own.
    EXPECT_EQ(leido.paragraphs[1].leftIndentPt, 36);
}

TEST(Rtf, IdaYVueltaPorQTextDocument)
{
    // The \qc follows the first \par, so only "tres" can be centred.
    const word::RichText t = word::readRtf(QByteArray(
        R"({\rtf1{\fonttbl{\f0 Arial;}}{\colortbl ;\red0\green255\blue0;}\f0\fs24 uno {\b dos}{\highlight1 verde}\par\qc tres\par})"));
    QTextDocument doc;
    word::toTextDocument(t, doc);
    // Runs of one paragraph join with nothing between them, and paragraphs are separated by a
    // newline.
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("uno dosverde\ntres"));
    EXPECT_EQ(describe(word::fromTextDocument(doc)), describe(t));
}

TEST(Rtf, TextoEnriquecidoDentroDeUnParrafo)
{
    struct Caso {
        const char *rtf;
        QStringList esperado;
    };
    const Caso casos[] = {
        {R"({\rtf1 {\b uno}\par dos\par})", {"Antes uno", "dos", " despues"}},
        {R"({\rtf1 solo})", {"Antes solo despues"}},
        {R"({\rtf1 a\par b})", {"Antes a", "b despues"}},
    };
    for (const Caso &c : casos) {
        CarpetaTemporal dir;
        const QString ruta = dir.fichero(QStringLiteral("p.docx"));
        escribeDocx(ruta, parrafo(QStringLiteral("Antes #TEXTO# despues")));
        word::Document doc = word::Document::open(ruta);
        word::ParagraphText pt(word::Document::paragraphs(doc.body()).front());
        // "Antes " is six characters and "#TEXTO#" seven, so the marker goes and the insertion
        // point lies between "Antes " and " despues".
        const word::Position at = pt.replace(6, 7, QString());
        // Rich text ending in \par closes its last paragraph, so " despues" starts one of its own;
        // unterminated text joins it; "a\par b" splits after a and joins b to " despues".
        doc.insertRichText(pt, at.offset, word::readRtf(QByteArray(c.rtf)));
        QStringList textos;
        for (pugi::xml_node p : word::Document::paragraphs(doc.body()))
            textos << word::ParagraphText(p).text();
        EXPECT_EQ(textos, c.esperado) << c.rtf;
        doc.save(ruta);
        // problemasPaquete must find nothing to report in the saved file.
        EXPECT_EQ(problemasPaquete(ruta), QString());
    }
}

TEST(Rtf, ElFondoDelTextoLlegaAlDocumento)
{
    CarpetaTemporal dir;
    const QString ruta = dir.fichero(QStringLiteral("p.docx"));
    escribeDocx(ruta, parrafo(QStringLiteral("#NOTAS#")));
    word::Document doc = word::Document::open(ruta);
    word::ParagraphText pt(word::Document::paragraphs(doc.body()).front());
    // #NOTAS# is the whole paragraph, so removing its seven characters leaves it empty.
    const word::Position at = pt.replace(0, 7, QString());
    doc.insertRichText(pt, at.offset,
                       word::readRtf(QByteArray(R"({\rtf1{\colortbl ;\red255\green255\blue0;}normal {\highlight1 resaltado}\par})")));
    const pugi::xpath_node_set sombras = doc.body().select_nodes("//w:shd");
    QStringList sombreados;
    for (const pugi::xpath_node &n : sombras) {
        EXPECT_STREQ(n.node().attribute("w:fill").value(), "FFFF00");
        // A w:shd sits in w:rPr inside w:r, so two parents up is the run whose w:t holds the
        // shaded text.
        sombreados << QString::fromUtf8(n.node().parent().parent().child("w:t").text().get());
    }
    sombreados.removeAll(QString());  // the empty run that closes the insertion keeps the last format
    EXPECT_EQ(sombreados, QStringList{"resaltado"});
    doc.save(ruta);
    EXPECT_EQ(problemasPaquete(ruta), QString());
}
