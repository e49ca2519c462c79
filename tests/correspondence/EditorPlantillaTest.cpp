// The template editor and its field picker, on the templates database: commands and text typed
// at the view's cursor, the page orientation, editing in the word processor (the scripted
// desktop opener edits the working copy), and what "Guardar" and "Cerrar" leave in LIST_INFORME.
#include "core/frmMensajes.h"
#include "correspondence/InformePersonalizado.h"
#include "correspondence/dlgSeleccionarCampo.h"
#include "correspondence/frmEditarWord.h"
#include "platform/word/DocConversion.h"
#include "platform/word/Document.h"
#include "platform/word/Package.h"
#include "support/BasesDePrueba.h"
#include "support/DocxPrueba.h"
#include "support/Guion.h"
#include "support/ModuloDatosPrueba.h"
#include "support/Ventana.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QRadioButton>
#include <QSpinBox>
#include <QTextBlock>
#include <QTextEdit>
#include <QPushButton>
#include <QtTest/QTest>
#include <gtest/gtest.h>
#include <functional>

using prueba::Guion;
using prueba::ModuloDatosPrueba;

namespace {

// Each row pairs the picker's options with the marker they give. The field name is trimmed.
// Decimals come before the date letter: FECHA with 1 and H gives "FECHA,1,H". Zero decimals drop
// the number: IMPORTE, total and 0 gives "$TOTAL(IMPORTE)". The total wraps the rest in
// "$TOTAL(...)".
TEST(TextoCampoPlantilla, ComponeElMarcadorDeLasOpciones)
{
    // A fecha of 0 stands for "no date format", not for a character.
    struct Caso {
        const char *campo;
        bool total;
        int decimales;
        char fecha;
        const char *texto;
    };
    const Caso casos[] = {
        {"IMPORTE", false, 2, 0, "IMPORTE,2"},
        {"FECHA", false, 0, 'C', "FECHA,C"},
        {"IMPORTE", true, 2, 0, "$TOTAL(IMPORTE,2)"},
        {"  APEYNOM   ", false, 0, 0, "APEYNOM"},
        {"IMPORTE", true, 0, 0, "$TOTAL(IMPORTE)"},
        {"FECHA", false, 1, 'H', "FECHA,1,H"},
    };
    // A zero fecha is turned into a null QChar, so the call receives no date letter rather than
    // the character with code zero.
    for (const Caso &c : casos)
        EXPECT_EQ(TextoCampoPlantilla(QString::fromLatin1(c.campo), c.total, c.decimales, c.fecha ? QChar(c.fecha) : QChar()),
                  QString::fromLatin1(c.texto));
}

// A Guion whose desktop opener plays the word processor: it edits the working copy.
class GuionProcesador : public Guion {
public:
    // Set by a case to play the word processor; it gets the path the editor asked to open and may
    // rewrite that file.
    std::function<void(const QString &)> procesador;
    // The base Guion runs first. When it refuses the open, as after sinProgramaDeEscritorio, the
    // processor never touches the copy and false goes back to the caller.
    bool openWithDesktop(const QString &target) override
    {
        if (!Guion::openWithDesktop(target))
            return false;
        // With no processor set, the copy stays as the editor wrote it and the open still reports
        // success.
        if (procesador)
            procesador(target);
        return true;
    }
};

// The text of a stored document, one line per paragraph.
QString TextoDocumento(const QByteArray &docx)
{
    word::Document d = word::Document::fromPackage(word::Package::fromBytes(docx));
    QStringList l;
    // One entry per paragraph of the body, so a case can compare against its expected paragraphs
    // joined the same way. An empty document gives an empty string.
    for (pugi::xml_node p : word::Document::paragraphs(d.body()))
        l << word::ParagraphText(p).text();
    return l.join(QLatin1Char('\n'));
}

// Shared by every test below: m gives the databases, guion answers each modal dialog by name and
// stands in for the desktop opener.
class EditorPlantillaTest : public ::testing::Test {
protected:
    QVariant informes(const QString &sql) { return m.valorInformes(sql); }
    // Template 700, BLANCA, under fuente 34 with no document yet. commitRetaining makes the row
    // visible to the editor while dm->transacion stays open.
    void plantillaVacia()
    {
        m.ejecutaInformes(QStringLiteral("INSERT INTO LIST_INFORME (CODLISTADO, CODFUENTE, DESCRIP, NOMBRECORTO, CODTEMA) "
                                         "VALUES (700, 34, 'CARTA EN BLANCO', 'BLANCA', 11)"));
        dm->transacion.commitRetaining();
    }
    // Puts the view's cursor at the end of the first block holding `texto`.
    static void cursorTras(TFormEditarWord &w, const QString &texto)
    {
        // Blocks are walked in document order, so the first one holding the text wins. The cursor
        // goes to that block's end, so later insertions append to it: after "Celda", mRepetir and
        // a field give "Celda#$Repetir##EUROIMPORTE,2#".
        for (QTextBlock b = w.vista->document()->begin(); b.isValid(); b = b.next())
            if (b.text().contains(texto)) {
                QTextCursor c(b);
                c.movePosition(QTextCursor::EndOfBlock);
                w.vista->setTextCursor(c);
                return;
            }
        // No match records a failure but lets the dialog script go on with the cursor where it
        // was.
        ADD_FAILURE() << "no block holds " << texto.toStdString();
    }
    // The wait while the word processor has the document: the button pressed there.
    void respondeEspera(const char *boton)
    {
        // Must be registered before the press that shows the wait dialog. boton is kept by
        // pointer, so callers pass string literals.
        guion.alAbrir(QStringLiteral("dlgEsperaProcesador"), [boton](QDialog &d) { prueba::conduce<QDialog>(d).pulsa(QLatin1String(boton)); });
    }
    // Every row of LIST_INFORME as text, the documents as hex: what "unchanged" means.
    QString tablaEntera()
    {
        // Every column of every row, as hex bytes with '|' after each, ordered by CODLISTADO. Any
        // change to any row, stored document included, makes two snapshots differ.
        db::Query q(&dm->dbInformes, &dm->transacion);
        q.setSql(QStringLiteral("SELECT * FROM LIST_INFORME ORDER BY CODLISTADO"));
        q.open();
        QString t;
        for (; !q.eof(); q.next())
            for (int i = 0; i < q.fieldCount(); ++i)
                t += q.field(i).value().toByteArray().toHex() + QLatin1Char('|');
        return t;
    }

    ModuloDatosPrueba m;
    // A GuionProcesador rather than a plain Guion, so a case can set procesador.
    GuionProcesador guion;
};

TEST_F(EditorPlantillaTest, ElSelectorDeCamposListaLosDeLaFuenteYPideUno)
{
    // Scripted before SeleccionaCampoPlantilla, which opens the picker modally and returns only
    // after it closes.
    guion.alAbrir(QStringLiteral("dlgSeleccionarCampo"), [](QDialog &d) {
        auto w = prueba::conduce<TdlgSeleccionarCampo>(d);
        EXPECT_EQ(w->windowTitle(), "Seleccionar Campo");
        EXPECT_EQ(w->lbCampos->count(), 23);
        QStringList etiquetas;
        for (int i = 0; i < w->lbCampos->count(); ++i)
            etiquetas << w->lbCampos->item(i)->text();
        EXPECT_EQ(etiquetas.mid(0, 4), (QStringList{"Asociación", "Código de la asociación", "Código interno del socio", "Código postal"}))
            << "each field by its Spanish label, in the order of the labels";
        EXPECT_TRUE(w->lbCampos->findItems(QStringLiteral("EUROIMPORTE"), Qt::MatchExactly).isEmpty());
        EXPECT_FALSE(w->rbCorto->isChecked() || w->rbLargo->isChecked() || w->rbHora->isChecked());
        EXPECT_EQ(w->seDecimales->maximum(), 4);
        // With no field chosen, accepting brings the message answered further down and the picker
        // stays open.
        w.pulsa("bAceptar");   // no field yet: the message, and the picker stays
        EXPECT_TRUE(d.isVisible());
        w->lbCampos->setCurrentItem(w->lbCampos->findItems(QStringLiteral("Importe"), Qt::MatchExactly).value(0));
        w->cbTotal->setChecked(true);
        // Two steps give the 2 decimals seen in the resulting marker.
        w->seDecimales->stepUp();
        w->seDecimales->stepUp();
        w.pulsa("bAceptar");
    });
    // Answers the "Debe seleccionar un campo" message with mrOk, so the picker script can go on.
    guion.espera(QStringLiteral("Debe seleccionar un campo"), mtInformation, mbOK, mrOk);
    QString texto;
    SeleccionaCampoPlantilla(34, texto);
    // The label "Importe" yields field EUROIMPORTE, which is itself not listed by name. Total plus
    // two decimals give this marker.
    EXPECT_EQ(texto, "$TOTAL(EUROIMPORTE,2)");

    guion.alAbrir(QStringLiteral("dlgSeleccionarCampo"), [](QDialog &d) {
        auto w = prueba::conduce<TdlgSeleccionarCampo>(d);
        QListWidgetItem *i = w->lbCampos->findItems(QStringLiteral("Fecha de emisión"), Qt::MatchExactly).value(0);
        w->lbCampos->setCurrentItem(i);
        w->rbCorto->setChecked(true);
        // A double-click accepts like bAceptar. The short-date radio adds the letter C.
        emit w->lbCampos->itemDoubleClicked(i);
    });
    SeleccionaCampoPlantilla(34, texto);
    EXPECT_EQ(texto, "FECHAEMISION,C");

    // Cancelling leaves texto empty although it held the previous marker, so the out-parameter is
    // cleared, not left as it was.
    guion.alAbrir(QStringLiteral("dlgSeleccionarCampo"), [](QDialog &d) { prueba::conduce<TdlgSeleccionarCampo>(d).pulsa("bCancelar"); });
    SeleccionaCampoPlantilla(34, texto);
    EXPECT_TRUE(texto.isEmpty());
}

TEST_F(EditorPlantillaTest, UnaPlantillaVaciaSeEditaFueraSeRellenaEnUnaCeldaYSeGuardaApaisada)
{
    plantillaVacia();
    // The word processor adds a paragraph and a table to the working copy.
    guion.procesador = [](const QString &copia) {
        prueba::escribeDocx(copia, prueba::parrafo(QStringLiteral("Párrafo añadido fuera"))
                                       + prueba::tabla({{QStringLiteral("Celda"), QStringLiteral("Otra")}}));
    };
    QString copia;
    guion.alAbrir(QStringLiteral("FormEditarWord"), [&](QDialog &d) {
        auto w = prueba::conduce<TFormEditarWord>(d);
        EXPECT_EQ(w->windowTitle(), "Editando plantilla de Word");
        // Kept to check, after the editor closes, that this path was the one opened and that it is
        // gone.
        copia = w->nombreDocumentoTemporal;
        EXPECT_EQ(w->vista->toPlainText(), "") << "an empty document";
        // Registered before bEditarFuera, whose press shows the wait dialog.
        respondeEspera("bAceptar");
        w.pulsa("bEditarFuera");
        EXPECT_TRUE(w->vista->toPlainText().contains(QStringLiteral("Párrafo añadido fuera")));
        cursorTras(*w, QStringLiteral("Celda"));
        // The repeat marker and then the field go in at the end of the "Celda" block.
        w.pulsa("mRepetir");
        guion.alAbrir(QStringLiteral("dlgSeleccionarCampo"), [](QDialog &s) {
            auto p = prueba::conduce<TdlgSeleccionarCampo>(s);
            p->lbCampos->setCurrentItem(p->lbCampos->findItems(QStringLiteral("Importe"), Qt::MatchExactly).value(0));
            p->seDecimales->setValue(2);
            p.pulsa("bAceptar");
        });
        w.pulsa("bInsertarCampo");
        // The cursor stays in the same block, after the inserted text.
        EXPECT_EQ(w->vista->textCursor().block().text(), "Celda#$Repetir##EUROIMPORTE,2#") << "the cursor follows the text";
        w.pulsa("mApaisada");
        w.pulsa("bGuardar");
    });
    // Runs the scripted editor modally and returns once "Guardar" has closed it.
    EditarPlantillaInforme(QStringLiteral("BLANCA"));
    // Exactly one desktop open, and it was for the working copy.
    EXPECT_EQ(guion.abiertos(), QStringList{copia});
    EXPECT_FALSE(QFile::exists(copia)) << "the working copy goes with the editor";

    const QByteArray guardado = informes("SELECT DOCUMENTO FROM LIST_INFORME WHERE CODLISTADO = 700").toByteArray();
    // The stored bytes must classify as kind 2 under word::bytesKind, the same check the converted
    // .doc case makes.
    EXPECT_EQ(word::bytesKind(guardado.left(8)), 2);
    prueba::CarpetaTemporal dir;
    const QString fichero = dir.fichero(QStringLiteral("guardado.docx"));
    QFile f(fichero);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(guardado);
    f.close();
    QString salida;
    // python-docx reads back the first paragraph, the first cell of the first table and the last
    // section's orientation and size. The script must exit with 0; its output is shown on failure.
    ASSERT_EQ(prueba::pythonDocx(fichero,
                                 QStringLiteral("from docx.enum.section import WD_ORIENT\n"
                                                "print(doc.paragraphs[0].text)\n"
                                                "print(doc.tables[0].rows[0].cells[0].text)\n"
                                                "s = doc.sections[-1]\n"
                                                "print(s.orientation == WD_ORIENT.LANDSCAPE, s.page_width > s.page_height)\n"),
                                 &salida),
              0)
        << salida.toStdString();
    // SkipEmptyParts drops the empty piece left by the trailing newline, leaving three lines.
    EXPECT_EQ(salida.split(QLatin1Char('\n'), Qt::SkipEmptyParts),
              (QStringList{"Párrafo añadido fuera", "Celda#$Repetir##EUROIMPORTE,2#", "True True"}));
}

// Both ways out, the button and the menu entry, are tried after edits. The whole-table snapshot
// must come out byte for byte as before.
TEST_F(EditorPlantillaTest, CerrarDespuesDeCambiosDejaLasPlantillasComoEstaban)
{
    const QString antes = tablaEntera();
    for (const char *cierre : {"bCerrar", "mCerrar"}) {
        guion.alAbrir(QStringLiteral("FormEditarWord"), [&](QDialog &d) {
            auto w = prueba::conduce<TFormEditarWord>(d);
            EXPECT_TRUE(w->vista->toPlainText().contains(QStringLiteral("RECIBOS PENDIENTES DE PAGO")));
            cursorTras(*w, QStringLiteral("Estimado/a socio/a:"));
            w.pulsa("mFechaLarga");
            w.pulsa("mTotalRegistros");
            w.pulsa("mApaisada");
            // The document reflects the orientation as soon as the menu entry is pressed.
            EXPECT_TRUE(w->documento().isLandscape());
            w.pulsa("mVertical");
            w.pulsa(QLatin1String(cierre));
        });
        EditarPlantillaInforme(QStringLiteral("REC_PEN"));
        // Committed on the same transaction the snapshots read through before comparing.
        dm->transacion.commitRetaining();
        EXPECT_EQ(tablaEntera(), antes) << cierre;
    }
}

TEST_F(EditorPlantillaTest, UnaCopiaGuardadaComoDocSeConvierte)
{
    // Without a converter the .doc path cannot run, so the test is skipped rather than failed.
    if (!word::docConversionAvailable())
        GTEST_SKIP() << "LibreOffice no está instalado";
    prueba::CarpetaTemporal dir;
    // A real compound-file .doc, written by LibreOffice itself.
    const QString origen = dir.fichero(QStringLiteral("antigua.docx"));
    // Named antigua.docx so that the conversion writes antigua.doc into dir.ruta().
    prueba::escribeDocx(origen, prueba::parrafo(QStringLiteral("Guardada en formato antiguo")));
    QString salida;
    // A separate user profile under the temporary folder keeps the headless soffice run apart from
    // any profile already in use.
    ASSERT_EQ(prueba::ejecuta(QStringLiteral("soffice"),
                              {QStringLiteral("-env:UserInstallation=file://") + dir.fichero(QStringLiteral("perfil")),
                               QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("doc:MS Word 97"),
                               QStringLiteral("--outdir"), dir.ruta(), origen},
                              &salida),
              0)
        << salida.toStdString();
    const QString doc = dir.fichero(QStringLiteral("antigua.doc"));
    // The converted file must classify as kind 1 under word::fileKind before the test relies on
    // it.
    ASSERT_EQ(word::fileKind(doc), 1);
    // The .doc replaces the working copy under the copy's own name. The old file is removed first
    // because QFile::copy does not overwrite.
    guion.procesador = [&](const QString &copia) {
        QFile::remove(copia);
        QFile::copy(doc, copia);
    };
    guion.alAbrir(QStringLiteral("FormEditarWord"), [&](QDialog &d) {
        auto w = prueba::conduce<TFormEditarWord>(d);
        respondeEspera("bAceptar");
        w.pulsa("bEditarFuera");
        EXPECT_TRUE(w->vista->toPlainText().contains(QStringLiteral("Guardada en formato antiguo")));
        w.pulsa("bGuardar");
    });
    EditarPlantillaInforme(QStringLiteral("CIRCULAR"));
    // Read back by code 68, the row of the CIRCULAR template edited above.
    const QByteArray guardado = informes("SELECT DOCUMENTO FROM LIST_INFORME WHERE CODLISTADO = 68").toByteArray();
    EXPECT_EQ(word::bytesKind(guardado.left(8)), 2);
    word::Document d = word::Document::fromPackage(word::Package::fromBytes(guardado));
    QString texto;
    // Paragraphs are concatenated with no separator; a single paragraph is expected.
    for (pugi::xml_node p : word::Document::paragraphs(d.body()))
        texto += word::ParagraphText(p).text();
    EXPECT_EQ(texto, "Guardada en formato antiguo");
}

TEST_F(EditorPlantillaTest, UnNombreDesconocidoNoAbreElEditor)
{
    struct Caso {
        void (*abre)(const QString &);
        const char *mensaje;
    };
    // Both entry points must throw ErrorInforme for an unknown short name, each with its own text.
    // Returning without a throw counts as a failure.
    for (const Caso &c : {Caso{EditarPlantillaWord, "No existe el informe NOEXISTE"},
                          Caso{EditarPlantillaInforme, "Informe no encontrado: NOEXISTE"}}) {
        try {
            c.abre(QStringLiteral("NOEXISTE"));
            ADD_FAILURE() << "no error for " << c.mensaje;
        } catch (const ErrorInforme &e) {
            EXPECT_EQ(e.texto(), QString::fromUtf8(c.mensaje));
        }
    }
}

// Editing in the word processor, as a clerk meets it: the document saved there comes back on
// "Aceptar"; "Cancelar", a desktop without the program, a document still open there or a file
// saved in another format leave the template as it was.
struct CasoFuera {
    const char *nombre;
    // When false, sinProgramaDeEscritorio makes the desktop open fail and no wait dialog is
    // scripted.
    bool hayPrograma;
    bool guardaDocx;   // the word processor saves a .docx (else plain text under its name)
    int sigueAbierto;  // still open there at the first "Aceptar": 0 no, else the answer to read it anyway
    // The button pressed in the wait dialog; null when there is no program, since no wait dialog
    // comes.
    const char *boton;
    const char *mensaje;   // the message that comes (the file's place follows the first), or none
    // Whether the saved template ends up holding nuevo instead of its old text.
    bool cambia;
};

void PrintTo(const CasoFuera &c, std::ostream *os) { *os << c.nombre; }

class EditarFueraTest : public EditorPlantillaTest, public ::testing::WithParamInterface<CasoFuera> {};

TEST_P(EditarFueraTest, LaPlantillaGuardadaLlevaLoQueSeAceptoEnElProcesador)
{
    const CasoFuera &c = GetParam();
    // The template's text before editing, the expected result whenever nothing is to change.
    const QString antes = TextoDocumento(informes("SELECT DOCUMENTO FROM LIST_INFORME WHERE NOMBRECORTO = 'REC_PEN'").toByteArray());
    ASSERT_TRUE(antes.contains(QStringLiteral("RECIBOS PENDIENTES DE PAGO")));
    const QString nuevo = QStringLiteral("Estimado socio: le recordamos el recibo de #EUROIMPORTE,2#");
    if (!c.hayPrograma)
        guion.sinProgramaDeEscritorio();
    QString cerrojo;
    // Writes the copy as .docx or as plain bytes. When the case needs it still open, it also
    // creates an empty lock file beside the copy.
    guion.procesador = [&](const QString &copia) {
        if (c.guardaDocx) {
            prueba::escribeDocx(copia, prueba::parrafo(nuevo));
        } else {
            QFile f(copia);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write("Guardado como texto sin formato");
        }
        if (c.sigueAbierto) {
            const QFileInfo i(copia);
            // Example: a copy at d/a.docx gets the lock file d/.~lock.a.docx#, the name the editor
            // checks for an open document.
            cerrojo = i.absoluteDir().filePath(QStringLiteral(".~lock.") + i.fileName() + QLatin1Char('#'));
            QFile f(cerrojo);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
    };
    guion.alAbrir(QStringLiteral("FormEditarWord"), [&](QDialog &d) {
        auto w = prueba::conduce<TFormEditarWord>(d);
        // Only a started program brings the wait dialog. Its button captions are checked, and it
        // must be parented to the editor.
        if (c.hayPrograma) {
            guion.alAbrir(QStringLiteral("dlgEsperaProcesador"), [&](QDialog &e) {
                EXPECT_EQ(e.windowTitle(), "Editando en el procesador de textos");
                EXPECT_EQ(e.parentWidget(), &d) << "it waits in front of the editor";
                auto espera = prueba::conduce<QDialog>(e);
                EXPECT_EQ(qobject_cast<QPushButton *>(espera.control(QStringLiteral("bAceptar")).widget())->text(), "&Aceptar");
                EXPECT_EQ(qobject_cast<QPushButton *>(espera.control(QStringLiteral("bCancelar")).widget())->text(), "&Cancelar");
                espera.pulsa(QLatin1String(c.boton));
            });
        }
        // Without a program, the message ends with the copy's native path. A still-open case
        // answers with its mrNo or mrYes; the rest answer mrOk.
        if (c.mensaje)
            guion.esperaQueContenga(QString::fromUtf8(c.mensaje) + (c.hayPrograma ? QString() : QDir::toNativeSeparators(w->nombreDocumentoTemporal)),
                                    c.sigueAbierto ? c.sigueAbierto : mrOk);
        // After a "No", a second wait dialog comes. Its script deletes the lock first, so that
        // accepting this time reads the saved document.
        if (c.sigueAbierto == mrNo)
            guion.alAbrir(QStringLiteral("dlgEsperaProcesador"), [&](QDialog &e) {
                QFile::remove(cerrojo);   // now saved and closed
                prueba::conduce<QDialog>(e).pulsa(QStringLiteral("bAceptar"));
            });
        w.pulsa("bEditarFuera");
        // Together these checks require exactly one of the new and the old text in the view.
        EXPECT_EQ(w->vista->toPlainText().contains(nuevo), c.cambia);
        EXPECT_EQ(w->vista->toPlainText().contains(QStringLiteral("RECIBOS PENDIENTES DE PAGO")), !c.cambia);
        w.pulsa("bGuardar");
    });
    EditarPlantillaInforme(QStringLiteral("REC_PEN"));
    // Deleted here for the mrYes case, where the lock file is left behind.
    if (!cerrojo.isEmpty())
        QFile::remove(cerrojo);
    // Every scripted dialog was used, and the desktop open was tried once even when the wait
    // repeated or no program started.
    EXPECT_EQ(guion.pendientes(), 0);
    EXPECT_EQ(guion.abiertos().size(), 1);
    const QString guardado = TextoDocumento(informes("SELECT DOCUMENTO FROM LIST_INFORME WHERE NOMBRECORTO = 'REC_PEN'").toByteArray());
    EXPECT_EQ(guardado, c.cambia ? nuevo : antes);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, EditarFueraTest,
    ::testing::Values(
        CasoFuera{"AceptarTraeElTextoGuardado", true, true, 0, "bAceptar", nullptr, true},
        CasoFuera{"CancelarNoCambiaNada", true, true, 0, "bCancelar", nullptr, false},
        CasoFuera{"SinProcesadorSeDiceDondeEstaElFicheroYNadaCambia", false, true, 0, nullptr,
                  "No se ha podido iniciar Microsoft Word(c). El fichero se ha guardado en ", false},
        CasoFuera{"AbiertoTodaviaSeVuelveAEsperarYDespuesSeLee", true, true, mrNo, "bAceptar",
                  "El documento sigue abierto en el procesador de textos. ¿Desea leer lo guardado hasta ahora?", true},
        CasoFuera{"AbiertoTodaviaSeLeeLoGuardadoSiSeQuiere", true, true, mrYes, "bAceptar",
                  "El documento sigue abierto en el procesador de textos. ¿Desea leer lo guardado hasta ahora?", true},
        CasoFuera{"GuardadoEnOtroFormatoSeAvisaYNadaCambia", true, false, 0, "bAceptar",
                  "No se ha podido leer el documento guardado en el procesador de textos; la plantilla queda como estaba.", false}),
    [](const ::testing::TestParamInfo<CasoFuera> &i) { return std::string(i.param.nombre); });

// Text typed in the editor's view goes into the template, as in the word processor.
struct CasoTecleo {
    const char *nombre;
    const char *teclas;   // text; \n Enter, \b Backspace, \x7f Delete, < left, ^ up, [ home, } end, { shift+home, ~ Escape
    // The paragraphs the saved template must hold, in order.
    QStringList parrafos;
};

void PrintTo(const CasoTecleo &c, std::ostream *os) { *os << c.nombre; }

class TecleoEnElEditorTest : public EditorPlantillaTest, public ::testing::WithParamInterface<CasoTecleo> {};

TEST_P(TecleoEnElEditorTest, LoTecleadoSeGuardaEnLaPlantilla)
{
    const CasoTecleo &c = GetParam();
    plantillaVacia();
    guion.alAbrir(QStringLiteral("FormEditarWord"), [&](QDialog &d) {
        auto w = prueba::conduce<TFormEditarWord>(d);
        // The view needs the focus so the simulated keys reach it as typed keys.
        w->vista->setFocus();
        for (const QChar ch : QString::fromUtf8(c.teclas)) {
            switch (ch.unicode()) {
            case '\n': QTest::keyClick(w->vista, Qt::Key_Return); break;
            case '\b': QTest::keyClick(w->vista, Qt::Key_Backspace); break;
            case 0x7f: QTest::keyClick(w->vista, Qt::Key_Delete); break;
            case '<': QTest::keyClick(w->vista, Qt::Key_Left); break;
            case '^': QTest::keyClick(w->vista, Qt::Key_Up); break;
            case '[': QTest::keyClick(w->vista, Qt::Key_Home); break;
            case '}': QTest::keyClick(w->vista, Qt::Key_End); break;
            case '~': QTest::keyClick(w->vista, Qt::Key_Escape); break;
            case '{': QTest::keyClick(w->vista, Qt::Key_Home, Qt::ShiftModifier); break;
            default:
                // Any other character is sent with the key code of its upper case and the
                // character itself as text, so accented letters such as ñ arrive as typed text.
                QTest::sendKeyEvent(QTest::Click, w->vista, Qt::Key(ch.toUpper().unicode()), QString(ch), Qt::NoModifier);
            }
        }
        // Escape must not close the dialog; this holds for every case, not only the Escape one.
        EXPECT_TRUE(w.abierta()) << "the editor stays open while the clerk types";
        w.pulsa("bGuardar");
    });
    EditarPlantillaInforme(QStringLiteral("BLANCA"));
    const QString guardado = TextoDocumento(informes("SELECT DOCUMENTO FROM LIST_INFORME WHERE CODLISTADO = 700").toByteArray());
    // The saved paragraphs joined by '\n' must match the expected ones joined the same way.
    EXPECT_EQ(guardado, c.parrafos.join(QLatin1Char('\n')));
}

// Worked example: "Socioo<<\x7f" moves the cursor two left, between "Soci" and "oo", and Delete
// removes one o, leaving "Socio". In "Hola mundo{Adiós", shift+Home selects the line and the
// typing replaces it.
INSTANTIATE_TEST_SUITE_P(
    Casos, TecleoEnElEditorTest,
    ::testing::Values(CasoTecleo{"UnaLineaConAcentos", "Estimado señor García:", {"Estimado señor García:"}},
                      CasoTecleo{"EnterEmpiezaOtroParrafo", "Muy señor mío:\nLe escribimos", {"Muy señor mío:", "Le escribimos"}},
                      CasoTecleo{"RetrocesoBorraLaUltimaLetra", "Cuotaa\b", {"Cuota"}},
                      CasoTecleo{"RetrocesoAlPrincipioUneLosParrafos", "Uno\n\bDos", {"UnoDos"}},
                      CasoTecleo{"SuprimirBorraLaLetraDelCursor", "Socioo<<\x7f", {"Socio"}},
                      CasoTecleo{"SuprimirAlFinalUneConElSiguiente", "Uno\nDos^}\x7f", {"UnoDos"}},
                      CasoTecleo{"LoTecleadoSobreUnaSeleccionLaSustituye", "Hola mundo{Adiós", {"Adiós"}},
                      CasoTecleo{"ElCursorEnMedioEscribeAhi", "Recibo pendiente[El ", {"El Recibo pendiente"}},
                      CasoTecleo{"EscapeNoCierraElEditorNiPierdeLoTecleado", "Hola~ y adiós", {"Hola y adiós"}}),
    [](const ::testing::TestParamInfo<CasoTecleo> &i) { return std::string(i.param.nombre); });

}  // namespace
