// The rich-text editor in its two shapes: HTML notes that read stored RTF, and RTF notes whose
// colours, background included, survive a save.
#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>

#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/RichTextEditor.h"
#include "support/ConexionPrueba.h"
#include "support/FichasPrueba.h"
#include "support/Ventana.h"
#include "support/Guion.h"
#include "support/TextosCortados.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// Every editor is a child of ventana and dies with it. guion is declared first, so ventana and its
// editors are destroyed before the script.
class EditorTexto : public ::testing::Test {
protected:
    // Each call adds another full-size editor to the same shown window. A test can hold several
    // editors and compare them.
    ui::RichTextEditor *editor(ui::RichTextEditor::Shape forma)
    {
        auto *e = new ui::RichTextEditor(forma, &ventana);
        e->setGeometry(0, 0, 1280, 800);
        ventana.resize(1280, 800);
        prueba::muestraActiva(&ventana);
        e->show();
        return e;
    }
    // Looks only inside the format bar, so a null result means that shape's bar has no such
    // action.
    static QAction *accion(ui::RichTextEditor *e, const QString &nombre)
    {
        return e->formatBar()->findChild<QAction *>(nombre);
    }
    // Chooses a colour from a colour menu, as a person would.
    static void eligeColor(ui::RichTextEditor *e, const QString &boton, const QString &color)
    {
        // The ASSERT and the FAIL return from this helper only; the calling test goes on and
        // records the failure.
        auto *b = e->findChild<QToolButton *>(boton);
        ASSERT_NE(b, nullptr) << boton.toStdString();
        for (QAction *a : b->menu()->actions())
            if (a->text() == color) {
                a->trigger();
                return;
            }
        FAIL() << "no color " << color.toStdString();
    }
    static void selecciona(ui::RichTextEditor *e, int desde, int hasta)
    {
        // The anchor goes at desde and the position at hasta, so equal values only place the
        // cursor.
        QTextCursor c(e->editor()->document());
        c.setPosition(desde);
        c.setPosition(hasta, QTextCursor::KeepAnchor);
        e->editor()->setTextCursor(c);
    }
    static QTextCharFormat formatoEn(ui::RichTextEditor *e, int pos)
    {
        // A cursor reports the format of the character before it, so moving to pos + 1 reads the
        // character at pos. For example, pos 8 in "Reunión urgente" reads the "u" of "urgente".
        QTextCursor c(e->editor()->document());
        c.setPosition(pos + 1);
        return c.charFormat();
    }

    prueba::Guion guion;
    QWidget ventana;
};

TEST_F(EditorTexto, LasNotasHtmlLeenElRtfGuardadoYSeGuardanComoHtml)
{
    auto *e = editor(ui::RichTextEditor::Html);
    int cambios = 0;
    QObject::connect(e, &ui::RichTextEditor::edited, [&] { ++cambios; });
    // The RTF escape \'f3 gives "ó", and the {\b …} group makes "urgente" bold.
    e->setStoredText(R"({\rtf1\ansi{\fonttbl{\f0 Arial;}}\f0 Reuni\'f3n {\b urgente}\par})");
    EXPECT_EQ(cambios, 0);  // loading is no edit
    EXPECT_EQ(e->editor()->toPlainText(), QStringLiteral("Reunión urgente"));
    EXPECT_GE(formatoEn(e, 8).fontWeight(), QFont::Bold);
    const QString html = e->storedText();
    // The HTML shape saves an HTML document, even when it loaded RTF.
    EXPECT_TRUE(html.startsWith("<!DOCTYPE HTML")) << html.toStdString();

    auto *otro = editor(ui::RichTextEditor::Html);
    otro->setStoredText(html);
    EXPECT_EQ(otro->editor()->toPlainText(), QStringLiteral("Reunión urgente"));
    EXPECT_GE(formatoEn(otro, 8).fontWeight(), QFont::Bold);
    otro->setStoredText(QStringLiteral("línea uno\nlínea dos"));  // plain text keeps its lines
    EXPECT_EQ(otro->editor()->document()->blockCount(), 2);
    // Empty stored text must save as an empty string, not as an empty HTML document.
    otro->setStoredText({});
    EXPECT_EQ(otro->storedText(), QString());

    e->editor()->moveCursor(QTextCursor::End);
    // Unlike setStoredText, typing into the editor emits edited.
    e->editor()->insertPlainText(QStringLiteral(" hoy"));
    EXPECT_GT(cambios, 0);
}

TEST_F(EditorTexto, LasVinetasEntranYSalenDeLaLista)
{
    auto *e = editor(ui::RichTextEditor::Html);
    e->setStoredText(QStringLiteral("uno\ndos"));
    // Positions 0 to 5 cover "uno", the paragraph break and "do", so both paragraphs are selected.
    // One trigger lists both paragraphs, and the second trigger takes both back out.
    selecciona(e, 0, 5);
    QAction *vinetas = accion(e, "btnVinetas");
    ASSERT_NE(vinetas, nullptr);
    vinetas->trigger();
    EXPECT_NE(e->editor()->document()->firstBlock().textList(), nullptr);
    EXPECT_TRUE(e->storedText().contains("<ul")) << e->storedText().toStdString();
    selecciona(e, 0, 5);
    vinetas->trigger();
    EXPECT_EQ(e->editor()->document()->firstBlock().textList(), nullptr);
    EXPECT_EQ(e->editor()->document()->lastBlock().textList(), nullptr);
}

TEST_F(EditorTexto, LosColoresDeLasNotasRtfSobrevivenAlGuardar)
{
    auto *e = editor(ui::RichTextEditor::Rtf);
    e->setStoredText(QStringLiteral("Cuota pendiente de pago"));
    selecciona(e, 6, 15);  // "pendiente"
    // Bold, a yellow background and red text all go on the same selected word.
    accion(e, "btnNegrita")->trigger();
    eligeColor(e, "btnColorFondo", "Amarillo");
    eligeColor(e, "btnColorTexto", "Rojo");
    const QString rtf = e->storedText();
    EXPECT_TRUE(rtf.startsWith("{\\rtf1")) << rtf.toStdString();
    // The background must be saved as \highlight, or it would be lost on reading.
    EXPECT_TRUE(rtf.contains("\\highlight")) << rtf.toStdString();

    auto *leido = editor(ui::RichTextEditor::Rtf);
    leido->setStoredText(rtf);
    EXPECT_EQ(leido->editor()->toPlainText(), QStringLiteral("Cuota pendiente de pago"));
    // Position 7 lies inside "pendiente", which spans 6 to 14; position 2 in "Cuota" must have no
    // background at all.
    const QTextCharFormat f = formatoEn(leido, 7);
    EXPECT_EQ(f.background().color(), QColor(255, 255, 0));
    EXPECT_EQ(f.foreground().color(), QColor(255, 0, 0));
    EXPECT_GE(f.fontWeight(), QFont::Bold);
    EXPECT_FALSE(formatoEn(leido, 2).hasProperty(QTextFormat::BackgroundBrush));

    // The menus mark the colour at the cursor.
    leido->editor()->setTextCursor([&] { QTextCursor c(leido->editor()->document()); c.setPosition(8); return c; }());
    // Returns the text of the checked entry, or an empty string when no entry is checked.
    auto marcado = [&](const QString &boton) {
        for (QAction *a : leido->findChild<QToolButton *>(boton)->menu()->actions())
            if (a->isChecked())
                return a->text();
        return QString();
    };
    EXPECT_EQ(marcado("btnColorFondo"), "Amarillo");
    EXPECT_EQ(marcado("btnColorTexto"), "Rojo");

    // "Automático" takes the background away and leaves the rest.
    selecciona(leido, 6, 15);
    // "Automático" removes the background only: the word stays bold, and the saved RTF no longer
    // has \highlight.
    eligeColor(leido, "btnColorFondo", "Automático");
    const QTextCharFormat g = formatoEn(leido, 7);
    EXPECT_FALSE(g.hasProperty(QTextFormat::BackgroundBrush));
    EXPECT_GE(g.fontWeight(), QFont::Bold);
    EXPECT_FALSE(leido->storedText().contains("\\highlight"));
}

TEST_F(EditorTexto, CadaFormaTieneSuBarra)
{
    auto *html = editor(ui::RichTextEditor::Html);
    auto *rtf = editor(ui::RichTextEditor::Rtf);
    for (const char *n : {"btnNegrita", "btnCursiva", "btnSubrayado", "btnIzquierda", "btnCentro", "btnDerecha"}) {
        EXPECT_NE(accion(html, n), nullptr) << n;
        EXPECT_NE(accion(rtf, n), nullptr) << n;
    }
    EXPECT_NE(accion(html, "btnVinetas"), nullptr);
    EXPECT_NE(accion(html, "btnJustificado"), nullptr);
    EXPECT_EQ(accion(rtf, "btnVinetas"), nullptr);  // RTF notes keep no lists
    EXPECT_EQ(accion(rtf, "btnJustificado"), nullptr);
    QStringList colores;
    for (QAction *a : rtf->findChild<QToolButton *>("btnColorTexto")->menu()->actions())
        if (!a->isSeparator())
            colores << a->text();
    // Separators are skipped, so 17 counts only colours, from "Automático" to "Blanco".
    EXPECT_EQ(colores.size(), 17);
    EXPECT_EQ(colores.front(), "Automático");
    EXPECT_EQ(colores.back(), "Blanco");
}

// The HTML notes' bar: upper case, strike-through, superscript, an indent, line spacing and
// a heading style, each kept when the notes are saved and read again.
TEST_F(EditorTexto, LaBarraHtmlCambiaMayusculasTachaSangraInterlineaYTitulaYSeGuarda)
{
    auto *e = editor(ui::RichTextEditor::Html);
    e->setStoredText(QStringLiteral("<p>Acta de la junta</p><p>Cuota m2 de garaje</p>"));
    selecciona(e, 0, 4);                 // "Acta"
    accion(e, "btnMayusculas")->trigger();
    accion(e, "btnTachado")->trigger();
    // The first paragraph "Acta de la junta" takes positions 0 to 15 and its break 16. The second
    // starts at 17, which puts the "2" of "m2" at 24.
    selecciona(e, 24, 25);               // the "2" of "m2"
    accion(e, "btnSuperindice")->trigger();
    // Position 20 lies in the second paragraph, so only that paragraph is indented and spaced.
    selecciona(e, 20, 20);
    accion(e, "btnAumentarSangria")->trigger();
    auto *interlineado = e->formatBar()->findChild<QComboBox *>("cbInterlineado");
    auto *estilo = e->formatBar()->findChild<QComboBox *>("cbEstilo");
    ASSERT_TRUE(interlineado && estilo);
    interlineado->setCurrentIndex(interlineado->findData(150));
    // setCurrentIndex does not emit activated, which Qt sends only on a person's choice, so the
    // test emits it itself.
    emit interlineado->activated(interlineado->currentIndex());
    // The cursor goes back into the first paragraph, so the heading style applies there.
    selecciona(e, 2, 2);
    estilo->setCurrentIndex(estilo->findText(QStringLiteral("Título 1")));
    emit estilo->activated(estilo->currentIndex());

    auto *leido = editor(ui::RichTextEditor::Html);
    leido->setStoredText(e->storedText());
    QTextDocument *d = leido->editor()->document();
    // Upper case changes the characters themselves, not only how they are drawn, so the plain text
    // reads "ACTA".
    EXPECT_EQ(d->toPlainText(), QStringLiteral("ACTA de la junta\nCuota m2 de garaje"));
    EXPECT_TRUE(formatoEn(leido, 0).fontStrikeOut());
    EXPECT_FALSE(formatoEn(leido, 5).fontStrikeOut());
    EXPECT_EQ(formatoEn(leido, 24).verticalAlignment(), QTextCharFormat::AlignSuperScript);
    EXPECT_EQ(formatoEn(leido, 23).verticalAlignment(), QTextCharFormat::AlignNormal);
    EXPECT_EQ(d->findBlockByNumber(0).blockFormat().headingLevel(), 1);
    // The heading makes the first paragraph bold, even outside "Acta".
    EXPECT_GE(formatoEn(leido, 6).fontWeight(), QFont::Bold);
    const QTextBlockFormat segundo = d->findBlockByNumber(1).blockFormat();
    EXPECT_EQ(segundo.indent(), 1);
    EXPECT_EQ(segundo.lineHeightType(), int(QTextBlockFormat::ProportionalHeight));
    EXPECT_EQ(segundo.lineHeight(), 150);
    for (const char *n : {"btnMinusculas", "btnSubindice", "btnReducirSangria"})
        EXPECT_NE(accion(e, n), nullptr) << n;
    // The RTF bar has no strike-through action.
    EXPECT_EQ(accion(editor(ui::RichTextEditor::Rtf), "btnTachado"), nullptr);
}

TEST_F(EditorTexto, SeVeEnteroConNotasReales)
{
    auto *e = editor(ui::RichTextEditor::Html);
    e->setStoredText(QStringLiteral(
        "<p><b>Junta directiva</b> renovada el 12/03/2024.</p><ul><li>Presidente: GARCÍA LÓPEZ, ANTONIO</li>"
        "<li>Secretaria: MARTÍNEZ RUIZ, ELENA</li></ul><p style=\"background-color:#ffff00\">Pendiente la cuota de abril.</p>"));
    // A capture is saved, and no text on the window may be cut.
    prueba::guardaCaptura(&ventana, "editor_html");
    EXPECT_EQ(prueba::textosCortados(&ventana), QStringList());
    auto *r = editor(ui::RichTextEditor::Rtf);
    // Hiding the HTML editor leaves only the RTF one on the window for the second capture.
    e->hide();
    // \cf1 and \highlight2 index into the colour table: red text on a yellow background.
    r->setStoredText(R"({\rtf1{\colortbl ;\red255\green0\blue0;\red255\green255\blue0;}Socio desde 1998. {\cf1\highlight2 Debe dos recibos.}\par})");
    prueba::guardaCaptura(&ventana, "editor_rtf");
    EXPECT_EQ(prueba::textosCortados(&ventana), QStringList());
}

TEST(EditorTextoEnlazado, LaPrimeraTeclaEditaYElCampoGuardaElTextoAlMomento)
{
    prueba::Guion guion;
    prueba::ConexionPrueba con;
    prueba::FichasPrueba bd{con.datos(), con.transaccion()};
    bd.ficha(1, "Ana");
    bd.ficha(2, "Luis");
    bd.ejecuta(R"(UPDATE PRUEBA_FICHAS SET NOTAS = '{\rtf1 Notas {\b antiguas}\par}' WHERE CODIGO = 1)");
    // The update object gives the query its insert, modify, delete and refresh statements; with
    // cached updates, a post stays in memory.
    db::UpdateSql upd{prueba::kFichasInsert, prueba::kFichasModify, prueba::kFichasDelete, prueba::kFichasRefresh};
    db::Query q{&con.datos()};
    ui::DataSource ds{&q};
    q.setCachedUpdates(true);
    q.setUpdateObject(&upd);
    q.setSql(prueba::kFichasSelect);
    q.open();
    QWidget ventana;
    auto *e = new ui::RichTextEditor(ui::RichTextEditor::Html, &ventana);
    e->bind(&ds, "NOTAS");
    ventana.resize(800, 400);
    e->resize(800, 400);
    prueba::muestraActiva(&ventana);
    EXPECT_EQ(e->editor()->toPlainText(), "Notas antiguas");  // stored RTF shown as rich text
    // The inner editor carries the field name as its dataField property.
    EXPECT_EQ(e->editor()->property("dataField").toString(), "NOTAS");
    EXPECT_EQ(q.state(), db::DatasetState::Browse);

    prueba::Control(e->editor()).teclea(" y nuevas");
    EXPECT_EQ(q.state(), db::DatasetState::Edit);
    // Right after the keystroke, and before any post, the field already holds the text, rewritten
    // as HTML.
    const QString guardado = q.fieldByName("NOTAS").asString();
    EXPECT_TRUE(guardado.startsWith("<!DOCTYPE HTML")) << guardado.toStdString();  // written back as HTML
    EXPECT_TRUE(guardado.contains("y nuevas"));
    EXPECT_EQ(e->editor()->toPlainText(), "Notas antiguas y nuevas");

    q.post();
    // Row 2 has no notes, so the editor empties. Going back shows that the posted text was kept
    // for row 1.
    q.next();
    EXPECT_EQ(e->editor()->toPlainText(), QString());  // the next row's notes: none
    q.prior();
    EXPECT_EQ(e->editor()->toPlainText(), "Notas antiguas y nuevas");
}

}  // namespace
