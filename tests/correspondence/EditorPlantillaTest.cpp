// The template editor and its field picker, on the templates database: commands typed at the
// view's cursor, the page orientation, editing in the word processor (the scripted desktop
// opener edits the working copy), and what "Guardar" and "Cerrar" leave in LIST_INFORME.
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
#include <QFile>
#include <QListWidget>
#include <QRadioButton>
#include <QSpinBox>
#include <QTextBlock>
#include <QTextEdit>
#include <gtest/gtest.h>
#include <functional>

using prueba::Guion;
using prueba::ModuloDatosPrueba;

namespace {

TEST(TextoCampoPlantilla, ComponeElMarcadorDeLasOpciones)
{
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
    for (const Caso &c : casos)
        EXPECT_EQ(TextoCampoPlantilla(QString::fromLatin1(c.campo), c.total, c.decimales, c.fecha ? QChar(c.fecha) : QChar()),
                  QString::fromLatin1(c.texto));
}

// A Guion whose desktop opener plays the word processor: it edits the working copy.
class GuionProcesador : public Guion {
public:
    std::function<void(const QString &)> procesador;
    bool openWithDesktop(const QString &target) override
    {
        Guion::openWithDesktop(target);
        if (procesador)
            procesador(target);
        return true;
    }
};

class EditorPlantillaTest : public ::testing::Test {
protected:
    QVariant informes(const QString &sql) { return m.valorInformes(sql); }
    void plantillaVacia()
    {
        m.ejecutaInformes(QStringLiteral("INSERT INTO LIST_INFORME (CODLISTADO, CODFUENTE, DESCRIP, NOMBRECORTO, CODTEMA) "
                                         "VALUES (700, 34, 'CARTA EN BLANCO', 'BLANCA', 11)"));
        dm->transacion.commitRetaining();
    }
    // Puts the view's cursor at the end of the first block holding `texto`.
    static void cursorTras(TFormEditarWord &w, const QString &texto)
    {
        for (QTextBlock b = w.vista->document()->begin(); b.isValid(); b = b.next())
            if (b.text().contains(texto)) {
                QTextCursor c(b);
                c.movePosition(QTextCursor::EndOfBlock);
                w.vista->setTextCursor(c);
                return;
            }
        ADD_FAILURE() << "no block holds " << texto.toStdString();
    }
    // Every row of LIST_INFORME as text, the documents as hex: what "unchanged" means.
    QString tablaEntera()
    {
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
    GuionProcesador guion;
    const QString espera = QStringLiteral("Edite la plantilla en el procesador de textos, guárdela y ciérrela; después pulse Aceptar");
};

TEST_F(EditorPlantillaTest, ElSelectorDeCamposListaLosDeLaFuenteYPideUno)
{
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
        w.pulsa("bAceptar");   // no field yet: the message, and the picker stays
        EXPECT_TRUE(d.isVisible());
        w->lbCampos->setCurrentItem(w->lbCampos->findItems(QStringLiteral("Importe"), Qt::MatchExactly).value(0));
        w->cbTotal->setChecked(true);
        w->seDecimales->stepUp();
        w->seDecimales->stepUp();
        w.pulsa("bAceptar");
    });
    guion.espera(QStringLiteral("Debe seleccionar un campo"), mtInformation, mbOK, mrOk);
    QString texto;
    SeleccionaCampoPlantilla(34, texto);
    EXPECT_EQ(texto, "$TOTAL(EUROIMPORTE,2)");

    guion.alAbrir(QStringLiteral("dlgSeleccionarCampo"), [](QDialog &d) {
        auto w = prueba::conduce<TdlgSeleccionarCampo>(d);
        QListWidgetItem *i = w->lbCampos->findItems(QStringLiteral("Fecha de emisión"), Qt::MatchExactly).value(0);
        w->lbCampos->setCurrentItem(i);
        w->rbCorto->setChecked(true);
        emit w->lbCampos->itemDoubleClicked(i);
    });
    SeleccionaCampoPlantilla(34, texto);
    EXPECT_EQ(texto, "FECHAEMISION,C");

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
        copia = w->nombreDocumentoTemporal;
        EXPECT_EQ(w->vista->toPlainText(), "") << "an empty document";
        guion.espera(espera, mtInformation, mbOK, mrOk);
        w.pulsa("bEditarFuera");
        EXPECT_TRUE(w->vista->toPlainText().contains(QStringLiteral("Párrafo añadido fuera")));
        cursorTras(*w, QStringLiteral("Celda"));
        w.pulsa("mRepetir");
        guion.alAbrir(QStringLiteral("dlgSeleccionarCampo"), [](QDialog &s) {
            auto p = prueba::conduce<TdlgSeleccionarCampo>(s);
            p->lbCampos->setCurrentItem(p->lbCampos->findItems(QStringLiteral("Importe"), Qt::MatchExactly).value(0));
            p->seDecimales->setValue(2);
            p.pulsa("bAceptar");
        });
        w.pulsa("bInsertarCampo");
        EXPECT_EQ(w->vista->textCursor().block().text(), "Celda#$Repetir##EUROIMPORTE,2#") << "the cursor follows the text";
        w.pulsa("mApaisada");
        w.pulsa("bGuardar");
    });
    EditarPlantillaInforme(QStringLiteral("BLANCA"));
    EXPECT_EQ(guion.abiertos(), QStringList{copia});
    EXPECT_FALSE(QFile::exists(copia)) << "the working copy goes with the editor";

    const QByteArray guardado = informes("SELECT DOCUMENTO FROM LIST_INFORME WHERE CODLISTADO = 700").toByteArray();
    EXPECT_EQ(word::bytesKind(guardado.left(8)), 2);
    prueba::CarpetaTemporal dir;
    const QString fichero = dir.fichero(QStringLiteral("guardado.docx"));
    QFile f(fichero);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(guardado);
    f.close();
    QString salida;
    ASSERT_EQ(prueba::pythonDocx(fichero,
                                 QStringLiteral("from docx.enum.section import WD_ORIENT\n"
                                                "print(doc.paragraphs[0].text)\n"
                                                "print(doc.tables[0].rows[0].cells[0].text)\n"
                                                "s = doc.sections[-1]\n"
                                                "print(s.orientation == WD_ORIENT.LANDSCAPE, s.page_width > s.page_height)\n"),
                                 &salida),
              0)
        << salida.toStdString();
    EXPECT_EQ(salida.split(QLatin1Char('\n'), Qt::SkipEmptyParts),
              (QStringList{"Párrafo añadido fuera", "Celda#$Repetir##EUROIMPORTE,2#", "True True"}));
}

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
            EXPECT_TRUE(w->documento().isLandscape());
            w.pulsa("mVertical");
            w.pulsa(QLatin1String(cierre));
        });
        EditarPlantillaInforme(QStringLiteral("REC_PEN"));
        dm->transacion.commitRetaining();
        EXPECT_EQ(tablaEntera(), antes) << cierre;
    }
}

TEST_F(EditorPlantillaTest, UnaCopiaGuardadaComoDocSeConvierte)
{
    if (!word::docConversionAvailable())
        GTEST_SKIP() << "LibreOffice no está instalado";
    prueba::CarpetaTemporal dir;
    // A real compound-file .doc, written by LibreOffice itself.
    const QString origen = dir.fichero(QStringLiteral("antigua.docx"));
    prueba::escribeDocx(origen, prueba::parrafo(QStringLiteral("Guardada en formato antiguo")));
    QString salida;
    ASSERT_EQ(prueba::ejecuta(QStringLiteral("soffice"),
                              {QStringLiteral("-env:UserInstallation=file://") + dir.fichero(QStringLiteral("perfil")),
                               QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("doc:MS Word 97"),
                               QStringLiteral("--outdir"), dir.ruta(), origen},
                              &salida),
              0)
        << salida.toStdString();
    const QString doc = dir.fichero(QStringLiteral("antigua.doc"));
    ASSERT_EQ(word::fileKind(doc), 1);
    guion.procesador = [&](const QString &copia) {
        QFile::remove(copia);
        QFile::copy(doc, copia);
    };
    guion.alAbrir(QStringLiteral("FormEditarWord"), [&](QDialog &d) {
        auto w = prueba::conduce<TFormEditarWord>(d);
        guion.espera(espera, mtInformation, mbOK, mrOk);
        w.pulsa("bEditarFuera");
        EXPECT_TRUE(w->vista->toPlainText().contains(QStringLiteral("Guardada en formato antiguo")));
        w.pulsa("bGuardar");
    });
    EditarPlantillaInforme(QStringLiteral("CIRCULAR"));
    const QByteArray guardado = informes("SELECT DOCUMENTO FROM LIST_INFORME WHERE CODLISTADO = 68").toByteArray();
    EXPECT_EQ(word::bytesKind(guardado.left(8)), 2);
    word::Document d = word::Document::fromPackage(word::Package::fromBytes(guardado));
    QString texto;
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

}  // namespace
