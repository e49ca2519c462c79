/*
 * Edits the Word document stored in the LIST_INFORME row named by NOMBRECORTO. The document is
 * written to a temporary .docx and loaded into doc_. Pintor draws it into a read-only QTextEdit
 * and records in parrafos_ the XML paragraph behind each view block. Tecla, Inserta and Borra turn
 * keys, pastes and menu inserts into changes of doc_'s XML, after which Pinta redraws the whole
 * view and puts the cursor back at the edited place. EditarFuera hands the file to the word
 * processor and reads it back; Guardar stores the bytes in DOCUMENTO and commits; every file named
 * through Temporal is removed with the window.
 */
#include "correspondence/frmEditarWord.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextTable>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cstring>

#include "core/RutinasFicheros.h"
#include "core/Tdm.h"
#include "core/frmMensajes.h"
#include "correspondence/FicherosInforme.h"
#include "correspondence/InformePersonalizado.h"
#include "correspondence/dlgSeleccionarCampo.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/Window.h"
#include "platform/word/DocConversion.h"
#include "platform/word/Document.h"

namespace {

// One template row by short name. Update and delete find it by :OLD_CODLISTADO, its code before
// the edit.
const char *const kSelect =
    "SELECT CODLISTADO, CODFUENTE, DESCRIP, CODUSUARIO, COMPARTIDO, PLANTILLA, DOCUMENTO, NOMBRECORTO, CODTEMA "
    "FROM LIST_INFORME WHERE NOMBRECORTO = :NOMBRECORTO";
const char *const kInsert =
    "INSERT INTO LIST_INFORME (CODLISTADO, CODFUENTE, DESCRIP, CODUSUARIO, COMPARTIDO, PLANTILLA, DOCUMENTO, NOMBRECORTO, CODTEMA) "
    "VALUES (:CODLISTADO, :CODFUENTE, :DESCRIP, :CODUSUARIO, :COMPARTIDO, :PLANTILLA, :DOCUMENTO, :NOMBRECORTO, :CODTEMA)";
const char *const kModify =
    "UPDATE LIST_INFORME SET CODLISTADO = :CODLISTADO, CODFUENTE = :CODFUENTE, DESCRIP = :DESCRIP, CODUSUARIO = :CODUSUARIO, "
    "COMPARTIDO = :COMPARTIDO, PLANTILLA = :PLANTILLA, DOCUMENTO = :DOCUMENTO, NOMBRECORTO = :NOMBRECORTO, CODTEMA = :CODTEMA "
    "WHERE CODLISTADO = :OLD_CODLISTADO";
const char *const kDelete = "DELETE FROM LIST_INFORME WHERE CODLISTADO = :OLD_CODLISTADO";

const char *const kEsperaProcesador = "Edite la plantilla en el procesador de textos, guárdela y ciérrela; después pulse Aceptar";
const char *const kEsperaCancelar = "Cancelar deja la plantilla como estaba.";
const char *const kSinProcesador = "No se ha podido iniciar Microsoft Word(c).";
const char *const kSigueAbierto =
    "El documento sigue abierto en el procesador de textos. ¿Desea leer lo guardado hasta ahora?";
// Ends in a space because the exception text is appended to it.
const char *const kIlegible = "No se ha podido leer el documento guardado en el procesador de textos; la plantilla queda como estaba. ";

// Text a key types: printable characters, without Ctrl or Meta (AltGr arrives as Ctrl+Alt
// on some systems).
bool TextoTecleado(const QKeyEvent &e)
{
    // Keys with no text, such as arrows, return false so the view can still move or select.
    const QString t = e.text();
    if (t.isEmpty())
        return false;
    const Qt::KeyboardModifiers m = e.modifiers();
    // Ctrl together with Alt counts as typing, so AltGr characters go in; Ctrl alone or Meta are
    // shortcuts. Example: Ctrl+C gives false.
    if ((m & Qt::MetaModifier) || ((m & Qt::ControlModifier) && !(m & Qt::AltModifier)))
        return false;
    // Every character must be printable. Tab, Return and Backspace are handled by Tecla before
    // this point.
    return std::all_of(t.cbegin(), t.cend(), [](QChar c) { return c.isPrint(); });
}

// A toggle property is on when its element is present and w:val is anything but 0, false, off or
// none; a missing w:val counts as on. Example: <w:b/> is bold, <w:b w:val="0"/> is not.
bool Activo(pugi::xml_node rPr, const char *nombre)
{
    pugi::xml_node n = rPr.child(nombre);
    if (!n)
        return false;
    const char *v = n.attribute("w:val").value();
    return std::strcmp(v, "0") != 0 && std::strcmp(v, "false") != 0 && std::strcmp(v, "off") != 0 && std::strcmp(v, "none") != 0;
}

// The main text drawn into a QTextDocument: one block per paragraph (its text character by
// character as ParagraphText reads it, so view positions are paragraph offsets), tables as
// tables with their grid.
class Pintor {
public:
    // Nested cell painters share parrafos_, so paragraphs inside tables land in the same map,
    // keyed by document-wide block number.
    Pintor(QTextCursor c, QHash<int, pugi::xml_node> &parrafos) : c_(c), parrafos_(parrafos) {}

    void contenido(pugi::xml_node contenedor)
    {
        // Only paragraphs, tables and content controls are drawn; a content control draws what its
        // w:sdtContent holds, and other children are skipped.
        for (pugi::xml_node n : contenedor.children()) {
            const char *nombre = n.name();
            if (std::strcmp(nombre, "w:p") == 0)
                parrafo(n);
            else if (std::strcmp(nombre, "w:tbl") == 0)
                tabla(n);
            else if (std::strcmp(nombre, "w:sdt") == 0)
                contenido(n.child("w:sdtContent"));
        }
    }

private:
    void parrafo(pugi::xml_node p)
    {
        // The first paragraph fills the block the cursor already stands in, and each later one
        // opens a new block, so every paragraph owns exactly one block.
        if (!vacio_)
            c_.insertBlock();
        vacio_ = false;
        parrafos_.insert(c_.block().blockNumber(), p);
        QTextBlockFormat bloque;
        // Only w:jc is read: center, right or end, and both map to Qt alignments; anything else
        // stays left.
        const char *jc = p.child("w:pPr").child("w:jc").attribute("w:val").value();
        if (std::strcmp(jc, "center") == 0)
            bloque.setAlignment(Qt::AlignHCenter);
        else if (std::strcmp(jc, "right") == 0 || std::strcmp(jc, "end") == 0)
            bloque.setAlignment(Qt::AlignRight);
        else if (std::strcmp(jc, "both") == 0)
            bloque.setAlignment(Qt::AlignJustify);
        c_.setBlockFormat(bloque);
        word::ParagraphText pt(p);
        const QString &t = pt.text();
        int i = 0;
        // Splits the text into stretches sharing one run-properties node. Example: "ab" bold
        // followed by "c" plain gives two inserts. Only bold, italic and underline are shown.
        while (i < t.size()) {
            const pugi::xml_node rPr = pt.runPropertiesAt(i);
            int j = i + 1;
            while (j < t.size() && pt.runPropertiesAt(j) == rPr)
                ++j;
            QTextCharFormat f;
            f.setFontWeight(Activo(rPr, "w:b") ? QFont::Bold : QFont::Normal);
            f.setFontItalic(Activo(rPr, "w:i"));
            f.setFontUnderline(Activo(rPr, "w:u"));
            QString trozo = t.mid(i, j - i);
            // One view character stays per text character, so offsets remain paragraph offsets. A
            // line break becomes Qt's in-block line separator, and an object replacement character
            // gets a visible substitute.
            trozo.replace(QLatin1Char('\n'), QChar::LineSeparator);
            trozo.replace(QChar::ObjectReplacementCharacter, QChar(0x25A1));
            c_.insertText(trozo, f);
            i = j;
        }
    }

    void tabla(pugi::xml_node tbl)
    {
        // The column count is the largest number of w:tc in any row, at least 1. Example: rows of
        // 2 and 3 cells give 3 columns, with the short row's last cell left empty.
        const auto filas = word::Document::rows(tbl);
        int columnas = 1;
        for (pugi::xml_node tr : filas) {
            int n = 0;
            for (pugi::xml_node tc : tr.children("w:tc")) {
                (void)tc;
                ++n;
            }
            columnas = std::max(columnas, n);
        }
        // A table with no rows draws nothing and leaves the cursor in place.
        if (filas.empty())
            return;
        QTextTableFormat formato;
        formato.setBorder(1);
        formato.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        formato.setCellSpacing(0);
        formato.setCellPadding(4);
        formato.setBorderCollapse(true);
        QTextTable *t = c_.insertTable(static_cast<int>(filas.size()), columnas, formato);
        for (int r = 0; r < static_cast<int>(filas.size()); ++r) {
            int col = 0;
            for (pugi::xml_node tc : filas[static_cast<size_t>(r)].children("w:tc")) {
                // Each cell gets its own painter starting inside it, so its paragraphs and nested
                // tables are drawn recursively.
                Pintor celda(t->cellAt(r, col).firstCursorPosition(), parrafos_);
                celda.contenido(tc);
                ++col;
            }
        }
        // Drawing continues in the block Qt adds after the table. vacio_ makes the next paragraph
        // reuse that block instead of opening another.
        c_ = t->lastCursorPosition();
        c_.movePosition(QTextCursor::NextBlock);
        vacio_ = true;   // Qt's own block after the table takes the next paragraph
    }

    QTextCursor c_;
    QHash<int, pugi::xml_node> &parrafos_;
    bool vacio_ = true;
};

}  // namespace

// updPlantilla has no refresh statement.
TFormEditarWord::TFormEditarWord(QWidget *owner)
    : QDialog(owner),
      qryPlantilla(&dm->dbInformes, &dm->transacion),
      updPlantilla(QLatin1String(kInsert), QLatin1String(kModify), QLatin1String(kDelete), QString())
{
    setObjectName(QStringLiteral("FormEditarWord"));
    setWindowTitle(QStringLiteral("Editando plantilla de Word"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    qryPlantilla.setSql(QLatin1String(kSelect));
    qryPlantilla.setUpdateObject(&updPlantilla);
    qryPlantilla.setCachedUpdates(false);
    // The working .docx is recorded in temporales_ and is removed with the window.
    nombreDocumentoTemporal = Temporal(QStringLiteral("docx"));

    auto accion = [this](const char *nombre, const QString &texto) {
        auto *a = new QAction(texto, this);
        a->setObjectName(QLatin1String(nombre));
        return a;
    };
    auto *menus = new QMenuBar(this);
    QMenu *archivo = menus->addMenu(QStringLiteral("&Archivo"));
    mApaisada = accion("mApaisada", QStringLiteral("Orientación Apaisada"));
    mVertical = accion("mVertical", QStringLiteral("Orientación Vertical"));
    mCerrar = accion("mCerrar", QStringLiteral("&Cerrar"));
    archivo->addAction(mApaisada);
    archivo->addAction(mVertical);
    archivo->addSeparator();
    archivo->addAction(mCerrar);
    QMenu *especiales = menus->addMenu(QStringLiteral("Insertar campo especiales"));
    mRepetir = accion("mRepetir", QStringLiteral("&Repetir"));
    mFinRepetir = accion("mFinRepetir", QStringLiteral("&Fin repetir"));
    mRegistroActual = accion("mRegistroActual", QStringLiteral("Registro &actual"));
    mTotalRegistros = accion("mTotalRegistros", QStringLiteral("&Total de registros"));
    mFechaCorta = accion("mFechaCorta", QStringLiteral("Fecha de Impresión ( modelo corto 12/12/1998 )"));
    mFechaLarga = accion("mFechaLarga", QStringLiteral("Fecha de Impresión ( modelo largo 12 de Diciembre de 1998)"));
    for (QAction *a : {mRepetir, mFinRepetir, mRegistroActual, mTotalRegistros, mFechaCorta, mFechaLarga})
        especiales->addAction(a);

    auto *barra = new QToolBar(this);
    barra->setObjectName(QStringLiteral("ToolBar1"));
    barra->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bInsertarCampo = accion("bInsertarCampo", QStringLiteral("Insertar campos de datos"));
    bInsertarCampo->setIcon(QIcon::fromTheme(QStringLiteral("insert-text")));
    bEditarFuera = accion("bEditarFuera", QStringLiteral("Editar en el procesador de textos"));
    bEditarFuera->setIcon(QIcon::fromTheme(QStringLiteral("document-edit")));
    bGuardar = accion("bGuardar", QStringLiteral("Guardar"));
    bGuardar->setIcon(QIcon::fromTheme(QStringLiteral("document-save")));
    bCerrar = accion("bCerrar", QStringLiteral("Cerrar"));
    bCerrar->setIcon(QIcon::fromTheme(QStringLiteral("window-close")));
    barra->addAction(bInsertarCampo);
    barra->addAction(especiales->menuAction());
    if (auto *b = qobject_cast<QToolButton *>(barra->widgetForAction(especiales->menuAction())))
        b->setPopupMode(QToolButton::InstantPopup);
    barra->addSeparator();
    barra->addAction(bEditarFuera);
    barra->addSeparator();
    barra->addAction(bGuardar);
    barra->addAction(bCerrar);

    vista = new QTextEdit(this);
    vista->setObjectName(QStringLiteral("vista"));
    // Qt's own editing would change the view only: keys reach the document through Tecla.
    vista->setReadOnly(true);
    vista->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Input methods stay enabled on the read-only view, so composed text arrives as InputMethod
    // events, which eventFilter inserts.
    vista->setAttribute(Qt::WA_InputMethodEnabled, true);
    // The filter sees every key before the QTextEdit does.
    vista->installEventFilter(this);
    vista->setCursorWidth(2);
    vista->document()->setDocumentMargin(24);

    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->setMenuBar(menus);
    v->addWidget(barra);
    v->addWidget(vista, 1);

    auto al = [this](QAction *a, std::function<void()> f) {
        connect(a, &QAction::triggered, this, [f = std::move(f)] { ui::guarded(f); });
    };
    // The picker returns the placeholder without its # signs; an empty text, as on cancel, inserts
    // nothing.
    al(bInsertarCampo, [this] {
        QString texto;
        SeleccionaCampoPlantilla(codFuente, texto);
        if (!texto.isEmpty())
            Inserta(QLatin1Char('#') + texto + QLatin1Char('#'));
    });
    al(mRepetir, [this] { Inserta(QStringLiteral("#$Repetir#")); });
    al(mFinRepetir, [this] { Inserta(QStringLiteral("#$Fin Repetir#")); });
    al(mRegistroActual, [this] { Inserta(QStringLiteral("#$NumReg#")); });
    al(mTotalRegistros, [this] { Inserta(QStringLiteral("#$TotalReg#")); });
    al(mFechaCorta, [this] { Inserta(QStringLiteral("#Fecha_Corta#")); });
    al(mFechaLarga, [this] { Inserta(QStringLiteral("#Fecha_Larga#")); });
    al(mApaisada, [this] { Orientacion(true); });
    al(mVertical, [this] { Orientacion(false); });
    al(bEditarFuera, [this] { EditarFuera(); });
    al(bGuardar, [this] { Guardar(); });
    al(bCerrar, [this] { reject(); });
    al(mCerrar, [this] { reject(); });
}

// Removes the working file and every converted copy alike.
TFormEditarWord::~TFormEditarWord()
{
    for (const QString &f : temporales_)
        QFile::remove(f);
}

QString TFormEditarWord::Temporal(const QString &extension)
{
    const QString n = FicheroTemporalInforme(extension);
    temporales_ << n;
    return n;
}

// A row with no document, or an empty one, starts from a blank document with one empty paragraph,
// so there is always a paragraph to type into. Otherwise the stored bytes are written to the
// working file. Either way the file is read through LeeCopia.
void TFormEditarWord::Abrir()
{
    const QVariant documento = qryPlantilla.fieldByName(QStringLiteral("DOCUMENTO")).value();
    if (documento.isNull() || documento.toByteArray().isEmpty()) {
        word::Document d = word::Document::blank();
        d.appendParagraph(word::RichParagraph{});
        d.save(nombreDocumentoTemporal);
    } else {
        EscribeFicheroInforme(nombreDocumentoTemporal, documento.toByteArray());
    }
    LeeCopia();
}

void TFormEditarWord::LeeCopia()
{
    QString copia = nombreDocumentoTemporal;
    if (word::fileKind(copia) == 1) {
        // Saved as an old .doc: the view and every later command work on its .docx form.
        copia = Temporal(QStringLiteral("docx"));
        ConvertirDocADocx(nombreDocumentoTemporal, copia);
    }
    // Nothing changes until the copy has been read whole.
    auto leido = std::make_unique<word::Document>(word::Document::open(copia));
    doc_ = std::move(leido);
    // From here on, saves and the word processor use the converted file.
    nombreDocumentoTemporal = copia;
    Pinta();
}

// Rebuilds the view and parrafos_ from doc_. The cursor goes to the block drawn from the cursor
// paragraph, at posicion capped to the block's last place; a null or undrawn paragraph leaves it
// at the start. Example: posicion 10 in a block of length 6 (five characters plus its end) gives
// offset 5.
void TFormEditarWord::Pinta(pugi::xml_node cursor, int posicion)
{
    // Typing redraws the whole view: it keeps its place on the page.
    const int arriba = vista->verticalScrollBar()->value();
    parrafos_.clear();
    vista->clear();
    Pintor(QTextCursor(vista->document()), parrafos_).contenido(doc_->body());
    QTextCursor c(vista->document());
    for (auto i = parrafos_.cbegin(); i != parrafos_.cend(); ++i)
        if (cursor && i.value() == cursor) {
            const QTextBlock b = vista->document()->findBlockByNumber(i.key());
            c.setPosition(b.position() + std::min(posicion, b.length() - 1));
        }
    // The old scroll value is restored before the cursor is set, so ensureCursorVisible scrolls
    // only when the cursor would be off screen.
    vista->verticalScrollBar()->setValue(arriba);
    vista->setTextCursor(c);
    vista->ensureCursorVisible();
    vista->setFocus();
}

void TFormEditarWord::Escribe()
{
    doc_->save(nombreDocumentoTemporal);
}

// The offset is the selection start minus the block start. That equals the offset in the XML
// paragraph, since Pintor draws one character per text character.
void TFormEditarWord::Inserta(const QString &texto)
{
    const QTextCursor c = vista->textCursor();
    QTextBlock b = vista->document()->findBlock(c.selectionStart());
    pugi::xml_node p = parrafos_.value(b.blockNumber());
    int posicion = c.selectionStart() - b.position();
    if (c.hasSelection()) {
        // Typing over a selection replaces it, within one paragraph.
        if (!p || vista->document()->findBlock(c.selectionEnd()) != b) {
            QApplication::beep();
            return;
        }
        // The selection is removed first, and insertText below puts the new text at the same
        // offset.
        word::Document::removeText(p, posicion, c.selectionEnd() - c.selectionStart());
    }
    // A place between paragraphs (the line after a table) types at the end of the one before.
    while (!p && b.isValid()) {
        b = b.previous();
        p = parrafos_.value(b.blockNumber());
        posicion = b.length() - 1;
    }
    // With no paragraph before the cursor either, the text goes to the start of the first
    // paragraph, or into one appended to an empty body.
    if (!p) {
        const auto todos = word::Document::paragraphs(doc_->body());
        if (todos.empty())
            p = doc_->appendParagraph(word::RichParagraph{});
        else
            p = todos.front();
        posicion = 0;
    }
    // insertText returns the place just after the new text, where the redraw puts the cursor.
    const word::Position despues = word::Document::insertText(p, posicion, texto);
    Pinta(despues.paragraph, despues.offset);
}

// Backspace (atras) removes the character before the cursor, or at offset 0 joins p to the sibling
// before it. Delete removes the character after, or at the end joins the next one. A selection is
// removed only when it lies in one paragraph.
void TFormEditarWord::Borra(bool atras)
{
    const QTextCursor c = vista->textCursor();
    const QTextBlock b = vista->document()->findBlock(c.selectionStart());
    const pugi::xml_node p = parrafos_.value(b.blockNumber());
    const int posicion = c.selectionStart() - b.position();
    word::Position despues;
    // A block with no paragraph behind it leaves despues null, which beeps below.
    if (!p) {
    } else if (c.hasSelection()) {
        if (vista->document()->findBlock(c.selectionEnd()) == b)
            despues = word::Document::removeText(p, posicion, c.selectionEnd() - c.selectionStart());
    } else if (atras && posicion > 0) {
        despues = word::Document::removeText(p, posicion - 1, 1);
    } else if (atras) {
        despues = word::Document::joinNext(p.previous_sibling());
    } else if (posicion < b.length() - 1) {
        despues = word::Document::removeText(p, posicion, 1);
    } else {
        despues = word::Document::joinNext(p);
    }
    // A table's edge, a section's end or a selection over several paragraphs: nothing to do.
    if (!despues.paragraph) {
        QApplication::beep();
        return;
    }
    Pinta(despues.paragraph, despues.offset);
}

bool TFormEditarWord::Tecla(QKeyEvent *e)
{
    // Paste inserts the clipboard as plain text; the key is consumed even when the clipboard is
    // empty.
    if (e->matches(QKeySequence::Paste)) {
        const QString texto = QApplication::clipboard()->text();
        if (!texto.isEmpty())
            Inserta(texto);
        return true;
    }
    switch (e->key()) {
    case Qt::Key_Backspace:
        Borra(true);
        return true;
    case Qt::Key_Delete:
        Borra(false);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Shift+Enter breaks the line within the paragraph, as in the word processor.
        Inserta(e->modifiers() & Qt::ShiftModifier ? QStringLiteral("\v") : QStringLiteral("\n"));
        return true;
    case Qt::Key_Tab:
        Inserta(QStringLiteral("\t"));
        return true;
    default:
        break;
    }
    // Keys that type nothing go to the QTextEdit, which, being read-only, only moves or selects.
    if (!TextoTecleado(*e))
        return false;
    Inserta(e->text());
    return true;
}

void TFormEditarWord::keyPressEvent(QKeyEvent *e)
{
    // Escape would close the editor and drop what was typed; "Cerrar" closes it.
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

// Key presses on the view go to Tecla inside ui::guarded, and the event is eaten only when Tecla
// handled it. InputMethod events are always eaten, and their committed text is inserted.
bool TFormEditarWord::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == vista && event->type() == QEvent::KeyPress) {
        bool hecho = false;
        ui::guarded([&] { hecho = Tecla(static_cast<QKeyEvent *>(event)); });
        return hecho;
    }
    if (watched == vista && event->type() == QEvent::InputMethod) {
        const QString texto = static_cast<QInputMethodEvent *>(event)->commitString();
        if (!texto.isEmpty())
            ui::guarded([&] { Inserta(texto); });
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// The cursor's paragraph and offset are taken before the change, so after the redraw it stands
// where it was.
void TFormEditarWord::Orientacion(bool apaisada)
{
    const QTextCursor c = vista->textCursor();
    const QTextBlock b = vista->document()->findBlock(c.position());
    doc_->setLandscape(apaisada);
    Pinta(parrafos_.value(b.blockNumber()), c.position() - b.position());
}

// Modal wait with Aceptar as the default button; the result is true only for Aceptar.
bool TFormEditarWord::EsperaProcesador()
{
    QDialog espera(this);
    espera.setObjectName(QStringLiteral("dlgEsperaProcesador"));
    espera.setWindowTitle(QStringLiteral("Editando en el procesador de textos"));
    auto *texto = new QLabel(QString::fromUtf8(kEsperaProcesador) + QStringLiteral(".\n") + QString::fromUtf8(kEsperaCancelar),
                             &espera);
    texto->setObjectName(QStringLiteral("lbEspera"));
    texto->setWordWrap(true);
    texto->setMinimumWidth(420);
    auto *v = new QVBoxLayout(&espera);
    v->addWidget(texto);
    const auto botones = ui::addButtonRow(v, &espera, {{"bAceptar", QStringLiteral("&Aceptar")}, {"bCancelar", QStringLiteral("&Cancelar")}});
    botones[0]->setDefault(true);
    connect(botones[0], &QPushButton::clicked, &espera, &QDialog::accept);
    connect(botones[1], &QPushButton::clicked, &espera, &QDialog::reject);
    return ui::runModal(espera) == QDialog::Accepted;
}

// Saves doc_ first so the word processor opens what the view shows; if it cannot start, nothing
// else happens. The loop waits again while the file is still held and the user answers No to
// reading it anyway.
void TFormEditarWord::EditarFuera()
{
    Escribe();
    if (!AbreFicheroGenerado(nombreDocumentoTemporal, QString::fromUtf8(kSinProcesador)))
        return;
    for (;;) {
        if (!EsperaProcesador()) {
            // Whatever the word processor saved stays out: the copy is the view's again.
            Escribe();
            return;
        }
        // A lock left by a word processor that ended badly must not keep the clerk waiting.
        if (!word::heldByWordProcessor(nombreDocumentoTemporal)
            || MuestraMensaje(QString::fromUtf8(kSigueAbierto), mtConfirmation, mbYesNo) == mrYes)
            break;
    }
    // If the saved file cannot be read, doc_ stays as it was. The working file is rewritten from
    // doc_, and the error text is shown.
    try {
        LeeCopia();
    } catch (...) {
        const QString error = ui::currentExceptionText();
        Escribe();
        MuestraMensaje(QString::fromUtf8(kIlegible) + error, mtError, mbOK);
    }
}

void TFormEditarWord::Guardar()
{
    // What the view shows is what is stored, whatever the word processor saved later.
    Escribe();
    QString fichero = nombreDocumentoTemporal;
    // Any file kind other than 2 is converted to a .docx copy before its bytes are read.
    if (word::fileKind(fichero) != 2) {
        const QString convertido = Temporal(QStringLiteral("docx"));
        ConvertirDocADocx(fichero, convertido);
        fichero = convertido;
    }
    const QByteArray datos = LeeFicheroInforme(fichero);
    qryPlantilla.fieldByName(QStringLiteral("DOCUMENTO")).setValue(QVariant(datos));
    // The row is posted and committed with the transaction kept. edit then reopens the row, so the
    // caller's final cancel has an edit to drop.
    qryPlantilla.post();
    dm->transacion.commitRetaining();
    qryPlantilla.edit();
    accept();
}

// Throws ErrorInforme when no template has that short name. The row stays in edit while the editor
// is open, and codFuente decides which fields the field picker offers.
void EditarPlantillaWord(const QString &NombreCorto)
{
    auto w = std::make_unique<TFormEditarWord>();
    w->nombreCorto = NombreCorto;
    w->qryPlantilla.paramByName(QStringLiteral("NOMBRECORTO")).setValue(NombreCorto);
    w->qryPlantilla.open();
    if (w->qryPlantilla.isEmpty())
        throw ErrorInforme(QStringLiteral("No existe el informe ") + NombreCorto);
    w->qryPlantilla.edit();
    w->codFuente = w->qryPlantilla.fieldByName(QStringLiteral("CODFUENTE")).asInteger();
    w->Abrir();
    w->setWindowState(Qt::WindowMaximized);
    ui::runModal(*w);
    // An edit that was not stored is dropped.
    w->qryPlantilla.cancel();
    w->qryPlantilla.close();
}

void EditarPlantillaInforme(const QString &NombreCorto)
{
    {
        // The engine, set to this short name, gives the paths of its working copies, which are
        // removed. The braces end its life before the editor opens.
        TInformePersonalizado engine;
        engine.opciones = 0;
        engine.setNombreCorto(NombreCorto);
        // The engine's working copies are not needed here: the editor makes its own.
        QFile::remove(engine.nombreDocumento);
        QFile::remove(engine.nombrePlantilla);
    }
    EditarPlantillaWord(NombreCorto);
}
