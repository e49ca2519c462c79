/*
 * Builds the mail body editor, a ribbon above a rich-text QTextEdit. The constructor calls the
 * construye methods to fill the tabs, and each button is a lambda acting on the editor's cursor.
 * Character formatting goes through formato, which changes the selection or the word under the
 * cursor and also the format of text typed next. The picture and table commands are public methods
 * the buttons call, so the window and its tests can run them directly. PonCabecera slots the
 * window's own fields between ribbon and body.
 */
#include "correspondence/MailEditor.h"

#include "platform/ui/Interaction.h"
#include "platform/ui/Ribbon.h"

#include <QColorDialog>
#include <QImageReader>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextList>
#include <QTextTable>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

const char *const kFiltroImagenes = "Imágenes (*.png *.jpg *.jpeg *.gif *.bmp);;Todos los ficheros (*.*)";

// Builds a format holding only the one changed property, so merging it keeps every other attribute
// of the text. Without a selection it applies to the word under the cursor, and
// mergeCurrentCharFormat also makes text typed next take the change.
void formato(QTextEdit *e, const std::function<void(QTextCharFormat &)> &cambia)
{
    QTextCursor c = e->textCursor();
    QTextCharFormat f;
    cambia(f);
    if (!c.hasSelection()) c.select(QTextCursor::WordUnderCursor);
    c.mergeCharFormat(f);
    e->mergeCurrentCharFormat(f);
}

}  // namespace

TMailEditor::TMailEditor(QWidget *owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("MailEditor"));
    Cinta = new ui::Ribbon(this);
    Cinta->setObjectName(QStringLiteral("dxRibbon1"));
    Cinta->applicationButton()->hide();  // no backstage here
    reCuerpo = new QTextEdit(this);
    reCuerpo->setObjectName(QStringLiteral("reCuerpo"));
    reCuerpo->setAcceptRichText(true);

    // Enviar is added first and its index kept in tabEnviar for the window's own commands. It is
    // made current again once the other tabs are built.
    tabEnviar = Cinta->addTab(QStringLiteral("Enviar"));
    construyeMensaje();
    construyeInsertar();
    construyeVistas();
    construyeTablas();
    Cinta->setCurrentTab(tabEnviar);

    // The ribbon goes on top and the body below it with stretch 1, so the body takes all remaining
    // height. PonCabecera inserts at index 1, between the two.
    todo_ = new QVBoxLayout(this);
    todo_->setContentsMargins(0, 0, 0, 0);
    todo_->addWidget(Cinta);
    todo_->addWidget(reCuerpo, 1);
}

void TMailEditor::PonCabecera(QLayout *campos)
{
    // Index 1 is right after the ribbon. A second call puts its layout above the one inserted by
    // the first.
    todo_->insertLayout(1, campos);
}

void TMailEditor::construyeMensaje()
{
    const int t = Cinta->addTab(QStringLiteral("Mensaje"));
    QTextEdit *e = reCuerpo;
    const int portapapeles = Cinta->addGroup(t, QStringLiteral("Portapapeles"));
    Cinta->addButton(t, portapapeles, QStringLiteral("Pegar"), QStringLiteral("btnPegar"), [e] { e->paste(); });
    Cinta->addButton(t, portapapeles, QStringLiteral("Cortar"), QStringLiteral("btnCortar"), [e] { e->cut(); });
    Cinta->addButton(t, portapapeles, QStringLiteral("Copiar"), QStringLiteral("btnCopiar"), [e] { e->copy(); });
    Cinta->addButton(t, portapapeles, QStringLiteral("Deshacer"), QStringLiteral("btnDeshacer"), [e] { e->undo(); });
    Cinta->addButton(t, portapapeles, QStringLiteral("Rehacer"), QStringLiteral("btnRehacer"), [e] { e->redo(); });

    const int fuente = Cinta->addGroup(t, QStringLiteral("Fuente"));
    Cinta->addButton(t, fuente, QStringLiteral("Negrita"), QStringLiteral("btnNegrita"), [e] {
        // Toggles against the weight at the cursor: anything lighter than bold turns bold, and
        // bold or heavier turns normal.
        const bool negrita = e->fontWeight() < QFont::Bold;
        formato(e, [negrita](QTextCharFormat &f) { f.setFontWeight(negrita ? QFont::Bold : QFont::Normal); });
    });
    Cinta->addButton(t, fuente, QStringLiteral("Cursiva"), QStringLiteral("btnCursiva"), [e] {
        const bool cursiva = !e->fontItalic();
        formato(e, [cursiva](QTextCharFormat &f) { f.setFontItalic(cursiva); });
    });
    Cinta->addButton(t, fuente, QStringLiteral("Subrayado"), QStringLiteral("btnSubrayado"), [e] {
        const bool subrayado = !e->fontUnderline();
        formato(e, [subrayado](QTextCharFormat &f) { f.setFontUnderline(subrayado); });
    });
    Cinta->addButton(t, fuente, QStringLiteral("Más grande"), QStringLiteral("btnMasGrande"), [e] {
        // fontPointSize is 0 when the text sets no size of its own, so the editor font's size is
        // the base then; for example, 10 pt becomes 12.
        const double p = e->fontPointSize() > 0 ? e->fontPointSize() : e->font().pointSizeF();
        formato(e, [p](QTextCharFormat &f) { f.setFontPointSize(p + 2); });
    });
    Cinta->addButton(t, fuente, QStringLiteral("Más pequeña"), QStringLiteral("btnMasPequena"), [e] {
        const double p = e->fontPointSize() > 0 ? e->fontPointSize() : e->font().pointSizeF();
        // Never below 6 points: from 7 the step would give 5, so 6 is used.
        formato(e, [p](QTextCharFormat &f) { f.setFontPointSize(std::max(6.0, p - 2)); });
    });
    Cinta->addButton(t, fuente, QStringLiteral("Color"), QStringLiteral("btnColor"), [this, e] {
        QColorDialog dialogo(e->textColor(), this);
        dialogo.setObjectName(QStringLiteral("dlgColor"));
        // A cancelled dialog leaves the text unchanged.
        if (ui::runModal(dialogo) != QDialog::Accepted) return;
        const QColor c = dialogo.selectedColor();
        formato(e, [c](QTextCharFormat &f) { f.setForeground(c); });
    });

    const int parrafo = Cinta->addGroup(t, QStringLiteral("Párrafo"));
    Cinta->addButton(t, parrafo, QStringLiteral("Izquierda"), QStringLiteral("btnIzquierda"), [e] { e->setAlignment(Qt::AlignLeft); });
    Cinta->addButton(t, parrafo, QStringLiteral("Centrar"), QStringLiteral("btnCentrar"), [e] { e->setAlignment(Qt::AlignHCenter); });
    Cinta->addButton(t, parrafo, QStringLiteral("Derecha"), QStringLiteral("btnDerecha"), [e] { e->setAlignment(Qt::AlignRight); });
    Cinta->addButton(t, parrafo, QStringLiteral("Justificar"), QStringLiteral("btnJustificar"), [e] { e->setAlignment(Qt::AlignJustify); });
    Cinta->addButton(t, parrafo, QStringLiteral("Viñetas"), QStringLiteral("btnVinetas"), [e] {
        // createList on a copy of the cursor still edits the document, turning the current or
        // selected paragraphs into a list.
        e->textCursor().createList(QTextListFormat::ListDisc);
    });
    Cinta->addButton(t, parrafo, QStringLiteral("Numeración"), QStringLiteral("btnNumeracion"), [e] {
        e->textCursor().createList(QTextListFormat::ListDecimal);
    });
}

void TMailEditor::construyeInsertar()
{
    const int t = Cinta->addTab(QStringLiteral("Insertar"));
    const int g = Cinta->addGroup(t, QStringLiteral("Insertar"));
    Cinta->addButton(t, g, QStringLiteral("Imagen"), QStringLiteral("btnImagen"), [this] {
        const QString f = ui::openFileName(this, QStringLiteral("Insertar imagen"), {}, QString::fromUtf8(kFiltroImagenes));
        // An empty name means the dialog was cancelled.
        if (!f.isEmpty()) InsertaImagen(f);
    });
    // A new table is always 2 by 2; rows and columns are then added from the Diseño de tablas tab.
    Cinta->addButton(t, g, QStringLiteral("Tabla"), QStringLiteral("btnTabla"), [this] { InsertaTabla(2, 2); });
    Cinta->addButton(t, g, QStringLiteral("Línea"), QStringLiteral("btnLinea"), [this] {
        reCuerpo->textCursor().insertHtml(QStringLiteral("<hr />"));
    });
}

void TMailEditor::construyeVistas()
{
    const int t = Cinta->addTab(QStringLiteral("Vistas"));
    const int g = Cinta->addGroup(t, QStringLiteral("Zoom"));
    QTextEdit *e = reCuerpo;
    Cinta->addButton(t, g, QStringLiteral("Acercar"), QStringLiteral("btnAcercar"), [e] { e->zoomIn(2); });
    Cinta->addButton(t, g, QStringLiteral("Alejar"), QStringLiteral("btnAlejar"), [e] { e->zoomOut(2); });
}

void TMailEditor::construyeTablas()
{
    QTextEdit *e = reCuerpo;
    // Looked up at each click, so every button acts on the table the cursor is in at that moment.
    // Outside a table the buttons do nothing.
    auto tabla = [e] { return e->textCursor().currentTable(); };
    const int t = Cinta->addTab(QStringLiteral("Diseño de tablas"));
    const int filas = Cinta->addGroup(t, QStringLiteral("Filas y columnas"));
    Cinta->addButton(t, filas, QStringLiteral("Insertar fila"), QStringLiteral("btnInsertaFila"), [e, tabla] {
        // The new row goes below the cursor's row and a new column to its right (index + 1).
        // Removal acts on the cursor's own row or column.
        if (QTextTable *tb = tabla()) tb->insertRows(tb->cellAt(e->textCursor()).row() + 1, 1);
    });
    Cinta->addButton(t, filas, QStringLiteral("Insertar columna"), QStringLiteral("btnInsertaColumna"), [e, tabla] {
        if (QTextTable *tb = tabla()) tb->insertColumns(tb->cellAt(e->textCursor()).column() + 1, 1);
    });
    Cinta->addButton(t, filas, QStringLiteral("Eliminar fila"), QStringLiteral("btnBorraFila"), [e, tabla] {
        if (QTextTable *tb = tabla()) tb->removeRows(tb->cellAt(e->textCursor()).row(), 1);
    });
    Cinta->addButton(t, filas, QStringLiteral("Eliminar columna"), QStringLiteral("btnBorraColumna"), [e, tabla] {
        if (QTextTable *tb = tabla()) tb->removeColumns(tb->cellAt(e->textCursor()).column(), 1);
    });
    Cinta->addButton(t, filas, QStringLiteral("Combinar celdas"), QStringLiteral("btnCombinar"), [e, tabla] {
        // Merges the cells covered by the cursor's selection.
        if (QTextTable *tb = tabla()) tb->mergeCells(e->textCursor());
    });

    const int b = Cinta->addTab(QStringLiteral("Bordes de las tablas"));
    const int bordes = Cinta->addGroup(b, QStringLiteral("Bordes"));
    // The thickness becomes the table's border width; 0 also switches the border style to none in
    // BordeTabla.
    Cinta->addButton(b, bordes, QStringLiteral("Sin bordes"), QStringLiteral("btnSinBordes"), [this] { BordeTabla(0); });
    Cinta->addButton(b, bordes, QStringLiteral("Borde fino"), QStringLiteral("btnBordeFino"), [this] { BordeTabla(1); });
    Cinta->addButton(b, bordes, QStringLiteral("Borde grueso"), QStringLiteral("btnBordeGrueso"), [this] { BordeTabla(3); });

    const int a = Cinta->addTab(QStringLiteral("Ajustar imagenes"));
    const int tam = Cinta->addGroup(a, QStringLiteral("Tamaño"));
    // Percentages of the picture's natural size; 0 leaves no width or height set, so the picture
    // shows at its own size.
    Cinta->addButton(a, tam, QStringLiteral("25%"), QStringLiteral("btnImagen25"), [this] { AjustaImagen(25); });
    Cinta->addButton(a, tam, QStringLiteral("50%"), QStringLiteral("btnImagen50"), [this] { AjustaImagen(50); });
    Cinta->addButton(a, tam, QStringLiteral("100%"), QStringLiteral("btnImagen100"), [this] { AjustaImagen(100); });
    Cinta->addButton(a, tam, QStringLiteral("Tamaño original"), QStringLiteral("btnImagenOriginal"), [this] { AjustaImagen(0); });
}

void TMailEditor::InsertaImagen(const QString &fichero)
{
    QTextImageFormat f;
    // The picture is named by a file URL, which AjustaImagen turns back into a local path when it
    // needs the size.
    f.setName(QUrl::fromLocalFile(fichero).toString());
    const QSize s = QImageReader(fichero).size();
    // A large photo is shown at most as wide as the page of a mail reader.
    if (s.isValid() && s.width() > 600) {
        f.setWidth(600);
        f.setHeight(600.0 * s.height() / s.width());
    }
    reCuerpo->textCursor().insertImage(f);
}

void TMailEditor::InsertaTabla(int filas, int columnas)
{
    // Collapsed borders with no spacing draw single lines between cells, and padding 3 keeps the
    // text off the lines.
    QTextTableFormat f;
    f.setBorder(1);
    f.setCellPadding(3);
    f.setCellSpacing(0);
    f.setBorderCollapse(true);
    reCuerpo->textCursor().insertTable(filas, columnas, f);
}

void TMailEditor::BordeTabla(double grosor)
{
    QTextTable *tb = reCuerpo->textCursor().currentTable();
    // Outside a table nothing changes.
    if (!tb) return;
    QTextTableFormat f = tb->format();
    f.setBorder(grosor);
    // The style follows the width: solid for any positive thickness, none for 0.
    f.setBorderStyle(grosor > 0 ? QTextFrameFormat::BorderStyle_Solid : QTextFrameFormat::BorderStyle_None);
    tb->setFormat(f);
}

void TMailEditor::AjustaImagen(int anchoPorCiento)
{
    // The picture just before or after the cursor, or the selected one.
    QTextCursor c = reCuerpo->textCursor();
    if (!c.hasSelection()) {
        // Selects the character after the cursor. If that is not a picture, the one before is
        // tried from a fresh copy, since this move already shifted the cursor.
        c.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
        if (!c.charFormat().isImageFormat()) {
            c = reCuerpo->textCursor();
            c.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor);
        }
    }
    // If neither neighbour is a picture, nothing changes.
    if (!c.charFormat().isImageFormat()) return;
    QTextImageFormat f = c.charFormat().toImageFormat();
    // The natural size comes from the document's image resource, or else from the file the
    // picture's URL names. A picture whose size stays unknown is left alone.
    const QVariant recurso = reCuerpo->document()->resource(QTextDocument::ImageResource, QUrl(f.name()));
    QSize original = recurso.value<QImage>().size();
    if (original.isEmpty()) original = QImageReader(QUrl(f.name()).toLocalFile()).size();
    if (original.isEmpty()) return;
    // A fresh format holding only the name, so 0 leaves no width or height. For example, 50% of
    // 800×600 gives 400×300.
    QTextImageFormat nuevo;
    nuevo.setName(f.name());
    if (anchoPorCiento > 0) {
        nuevo.setWidth(original.width() * anchoPorCiento / 100.0);
        nuevo.setHeight(original.height() * anchoPorCiento / 100.0);
    }
    // Only the selected picture character gets the new format.
    c.setCharFormat(nuevo);
}
