// The message box, the wait window and the scripted answers the other tests rely on.
#include "core/frmMensajes.h"
#include "core/frmProgreso.h"
#include "platform/ui/Interaction.h"
#include "support/Guion.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTextDocument>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// A person's key on the box: to the control that has the focus, or to the box.
void teclaEn(QDialog &d, int tecla)
{
    // focusWidget may be null or may belong to another window. In both cases the key goes to the
    // dialog itself.
    QWidget *f = QApplication::focusWidget();
    QTest::keyClick(f && f->window() == &d ? f : &d, Qt::Key(tecla));
}

// Shows a real box through MuestraMensaje and lets `persona` act on it.
int muestraReal(const QString &texto, int tipo, int botones, std::function<void(TfrmMensajes &)> persona)
{
    // muestraMensajes(true) lets MuestraMensaje build and show the real box, and the alAbrir
    // handler hands it to persona. The static_cast relies on the window named frmMensajes being a
    // TfrmMensajes. The box's result is returned.
    prueba::Guion guion;
    guion.muestraMensajes(true);
    guion.alAbrir("frmMensajes", [&](QDialog &d) { persona(static_cast<TfrmMensajes &>(d)); });
    return MuestraMensaje(texto, tipo, botones);
}

// Collects, in a fixed order, the object names of the four image labels that are not hidden.
// isHidden reads the widget's own hidden flag, so it also works on a box that was only prepared
// and never shown.
QStringList imagenesVisibles(TfrmMensajes &m)
{
    QStringList l;
    for (QLabel *i : {m.imgWarning, m.imgError, m.imgInformation, m.imgPregunta})
        if (!i->isHidden())
            l << i->objectName();
    return l;
}

// Collects the texts of the three buttons that are not hidden, in the order Yes, No, Ok.
QStringList botonesVisibles(TfrmMensajes &m)
{
    QStringList l;
    for (QPushButton *b : {m.bYes, m.bNo, m.bOk})
        if (!b->isHidden())
            l << b->text();
    return l;
}

TEST(Mensajes, CaptionEImagenPorTipo)
{
    struct Caso {
        int tipo;
        const char *caption;
        const char *imagen;
    };
    // Types 0 to 3 each show their own caption and exactly one image. Type 5 shows a caption and
    // no image at all.
    const Caso casos[] = {
        {0, "Atención", "imgWarning"},
        {1, "Error", "imgError"},
        {2, "Información", "imgInformation"},
        {3, "Se necesita confirmación", "imgPregunta"},
        {5, "Esperando acción del usuario", nullptr},
    };
    for (const Caso &c : casos) {
        TfrmMensajes m;
        m.Prepara(QStringLiteral("x"), c.tipo, mbOK);
        EXPECT_EQ(m.windowTitle(), QString::fromUtf8(c.caption)) << "tipo " << c.tipo;
        EXPECT_EQ(imagenesVisibles(m), c.imagen ? QStringList{QLatin1String(c.imagen)} : QStringList{})
            << "tipo " << c.tipo;
    }
}

TEST(Mensajes, BotonesYResultados)
{
    struct Caso {
        int botones;
        QStringList visibles;
        const char *pulsado;
        int resultado;
    };
    // With mbCancel only the "&No" button shows, and pressing it gives mrNo.
    const Caso casos[] = {
        {mbYesNo, {"&Si", "&No"}, "bYes", mrYes},
        {mbYesNo, {"&Si", "&No"}, "bNo", mrNo},
        {mbOK, {"&Ok"}, "bOk", mrOk},
        {mbCancel, {"&No"}, "bNo", mrNo},
    };
    for (const Caso &c : casos) {
        QStringList vistos;
        // Each case shows a real box, reads its visible buttons, then finds the named button by
        // object name and clicks it.
        const int r = muestraReal("¿Seguro?", mtConfirmation, c.botones, [&](TfrmMensajes &m) {
            vistos = botonesVisibles(m);
            QTest::mouseClick(m.findChild<QPushButton *>(c.pulsado), Qt::LeftButton);
        });
        EXPECT_EQ(vistos, c.visibles) << "botones " << c.botones;
        EXPECT_EQ(r, c.resultado) << "botones " << c.botones << " pulsando " << c.pulsado;
    }
}

// The box is as large as its text: a short notice makes a small box, a long one wraps in
// a wider and taller box, and neither scrolls nor cuts a line.
TEST(Mensajes, LaCajaSeAjustaASuTexto)
{
    const QString corto = QStringLiteral("Datos grabados");
    QString largo;
    // Twelve numbered copies of a sentence make a text long enough to wrap over several lines.
    for (int i = 0; i < 12; ++i)
        largo += QStringLiteral("El recibo %1 de la remesa de junio ya está cobrado y no puede devolverse. ").arg(i + 1);
    QSize tamanos[2];
    int i = 0;
    for (const QString &texto : {corto, largo}) {
        muestraReal(texto, mtInformation, mbOK, [&](TfrmMensajes &m) {
            // The short wait lets pending layout events run before the box is measured.
            QTest::qWait(5);
            tamanos[i] = m.size();
            EXPECT_EQ(m.edLibro->verticalScrollBar()->maximum(), 0) << "the whole text shows";
            EXPECT_FALSE(m.edLibro->horizontalScrollBar()->isVisible());
            // The document's height must not exceed the viewport's, so no line is cut at the
            // bottom.
            const int lineas = m.edLibro->document()->size().height();
            EXPECT_GE(m.edLibro->viewport()->height(), lineas);
            // When ASOC_CAPTURAS is set, each box saves a picture as mensaje_0.png and then
            // mensaje_1.png in that folder.
            if (!qEnvironmentVariableIsEmpty("ASOC_CAPTURAS"))
                m.grab().save(qEnvironmentVariable("ASOC_CAPTURAS") + QStringLiteral("/mensaje_%1.png").arg(i));
            m.bOk->click();
        });
        // The handler captures i by reference, so the short text fills tamanos[0] and the long one
        // tamanos[1].
        ++i;
    }
    // The short box stays under 396 × 268. The long box is wider and taller, but no more than 700
    // wide.
    EXPECT_LT(tamanos[0].width(), 396);
    EXPECT_LT(tamanos[0].height(), 268);
    EXPECT_GT(tamanos[1].width(), tamanos[0].width());
    EXPECT_GT(tamanos[1].height(), tamanos[0].height());
    EXPECT_LE(tamanos[1].width(), 700);
}

TEST(Mensajes, LosSaltosDeLineaSeQuitan)
{
    TfrmMensajes m;
    // Both \r and \n are removed, not turned into spaces, so "línea" and "segunda" join into a
    // single block.
    m.Prepara(QStringLiteral("Primera línea\r\nsegunda"), mtInformation, mbOK);
    EXPECT_EQ(m.edLibro->toPlainText(), QStringLiteral("Primera líneasegunda"));
    EXPECT_EQ(m.edLibro->document()->blockCount(), 1);
    EXPECT_EQ(TextoMensaje("a\rb\nc\r\n"), QStringLiteral("abc"));
}

TEST(Mensajes, EnterEscapeYCierreDelSistema)
{
    struct Caso {
        const char *que;
        int botones;
        std::vector<int> teclas;
        bool cierraElSistema;
        int resultado;
    };
    // In each case every key but the last must leave the box open, and the last key or a close by
    // the system gives the result.
    const Caso casos[] = {
        {"Enter con Si y No responde Si", mbYesNo, {Qt::Key_Return}, false, mrYes},
        {"Enter con Ok responde Ok", mbOK, {Qt::Key_Enter}, false, mrOk},
        {"Escape con Si y No responde No", mbYesNo, {Qt::Key_Escape}, false, mrNo},
        {"Escape con Ok no cierra; después Enter", mbOK, {Qt::Key_Escape, Qt::Key_Return}, false, mrOk},
        {"otras teclas no hacen nada; Tab no mueve el foco", mbOK, {Qt::Key_N, Qt::Key_Tab, Qt::Key_Return}, false, mrOk},
        {"cerrada por el sistema", mbYesNo, {}, true, mrCancel},
    };
    for (const Caso &c : casos) {
        bool seguiaAbierta = true;
        const int r = muestraReal("texto", mtConfirmation, c.botones, [&](TfrmMensajes &m) {
            // Every key but the last is sent, and the box must still be visible after each. The
            // last key is sent unchecked because it may close the box. With a single key no check
            // runs and seguiaAbierta stays true.
            for (size_t i = 0; i + 1 < c.teclas.size(); ++i) {
                teclaEn(m, c.teclas[i]);
                seguiaAbierta = seguiaAbierta && m.isVisible();
            }
            if (!c.teclas.empty())
                teclaEn(m, c.teclas.back());
            // A close by the system on a Yes/No box gives mrCancel.
            if (c.cierraElSistema)
                m.close();
        });
        EXPECT_TRUE(seguiaAbierta) << c.que;
        EXPECT_EQ(r, c.resultado) << c.que;
    }
}

// A message stands over the window that asked it, centred on it, also when that window is
// a dialog of its own away from the main window.
TEST(Mensajes, UnMensajeSeAbreCentradoSobreLaVentanaQueLoPideYDelanteDeElla)
{
    // Qt::Window with no parent makes the dialog a top-level window of its own, 560 × 340 at
    // 640,380.
    QDialog ventana(nullptr, Qt::Window);
    ventana.setObjectName(QStringLiteral("frmCsb43"));
    ventana.setGeometry(640, 380, 560, 340);
    prueba::muestraActiva(&ventana);
    QRect caja;
    QWindow *delanteDe = nullptr;
    muestraReal("No se ha podido cargar el fichero CSB 43", mtError, mbOK, [&](TfrmMensajes &m) {
        caja = m.frameGeometry();
        delanteDe = m.windowHandle() ? m.windowHandle()->transientParent() : nullptr;
        m.bOk->click();
    });
    // The centres must agree within 2 pixels by Manhattan distance. On failure the box's position
    // and size are printed.
    EXPECT_LE((caja.center() - ventana.frameGeometry().center()).manhattanLength(), 2)
        << caja.x() << "," << caja.y() << " " << caja.width() << "x" << caja.height();
    // The box's window has the asking dialog's window as its transient parent, which keeps the box
    // in front of it.
    EXPECT_EQ(delanteDe, ventana.windowHandle());
}

TEST(Mensajes, ElGuionRecibeElTextoSinSaltos)
{
    prueba::Guion guion;
    // The script holds the text without a break, while the shown text has "\r\n" inside. The match
    // shows the breaks are removed before comparing: "los \r\ncambios" becomes "los cambios", and
    // the space already there is kept.
    guion.espera("Existen datos pendientes de grabar, ¿Desea cancelar los cambios?", mtConfirmation, mbYesNo, mrNo);
    EXPECT_EQ(MuestraMensaje("Existen datos pendientes de grabar, ¿Desea cancelar los \r\ncambios?", mtConfirmation, mbYesNo),
              mrNo);
    ASSERT_EQ(guion.peticiones().size(), 1);
    EXPECT_EQ(guion.peticiones()[0].tipo, mtConfirmation);
    EXPECT_EQ(guion.peticiones()[0].botones, mbYesNo);
}

TEST(Guion, UnMensajeInesperadoFallaLaPruebaYNoEsUnSi)
{
    int r = 0;
    // A message with no script entry records a non-fatal failure that names its text and returns
    // mrCancel, never a Yes.
    EXPECT_NONFATAL_FAILURE(
        {
            prueba::Guion guion;
            r = MuestraMensaje("¿Borrar todo?", mtConfirmation, mbYesNo);
        },
        "Mensaje inesperado: ¿Borrar todo?");
    EXPECT_EQ(r, mrCancel);
    EXPECT_NONFATAL_FAILURE(
        {
            prueba::Guion guion;
            guion.espera("Uno", mrYes);
            r = MuestraMensaje("Otro", mtConfirmation, mbYesNo);
            MuestraMensaje("Uno", mtConfirmation, mbYesNo);
        },
        "se esperaba el mensaje: Uno");
    // A scripted message that never shows up fails when the Guion is destroyed at the end of the
    // block.
    EXPECT_NONFATAL_FAILURE({ prueba::Guion guion; guion.espera("Nunca llega"); }, "No apareció el mensaje: Nunca llega");
}

TEST(Guion, VentanasModalesYFicheros)
{
    // An unscripted modal window returns Rejected and fails, naming the window's object name.
    EXPECT_NONFATAL_FAILURE(
        {
            prueba::Guion guion;
            QDialog d;
            d.setObjectName("frmNada");
            EXPECT_EQ(ui::runModal(d), QDialog::Rejected);
        },
        "Ventana modal inesperada: frmNada");
    // A handler that returns while its dialog is still open fails with "quedó abierta".
    EXPECT_NONFATAL_FAILURE(
        {
            prueba::Guion guion;
            QDialog d;
            d.setObjectName("frmAbierta");
            guion.alAbrir("frmAbierta", [](QDialog &) {});
            ui::runModal(d);
        },
        "quedó abierta");
    EXPECT_NONFATAL_FAILURE({ prueba::Guion guion; ui::openFileName(nullptr, "Abrir remesa"); },
                            "Diálogo de fichero inesperado: Abrir remesa");

    prueba::Guion guion;
    // File answers are queued in order. The save dialog gets "/tmp/a.xml", and the next open
    // dialog gets an empty string, which comes back as a null QString.
    guion.fichero("/tmp/a.xml").fichero("");
    EXPECT_EQ(ui::saveFileName(nullptr, "Guardar"), QStringLiteral("/tmp/a.xml"));
    EXPECT_EQ(ui::openFileName(nullptr, "Abrir"), QString());
    // Opening a file with the desktop and starting a program both report success and are recorded
    // in abiertos and programas.
    EXPECT_TRUE(ui::openWithDesktop("/tmp/a.xlsx"));
    EXPECT_EQ(guion.abiertos(), QStringList{"/tmp/a.xlsx"});
    EXPECT_TRUE(ui::startProgram("instsvc", {"install"}));
    ASSERT_EQ(guion.programas().size(), 1);
    EXPECT_EQ(guion.programas()[0].first, QStringLiteral("instsvc"));

    // A window that frees itself on close is freed by the run, as exec() does.
    QPointer<QDialog> d = new QDialog;
    d->setObjectName("frmLibre");
    d->setAttribute(Qt::WA_DeleteOnClose);
    guion.alAbrir("frmLibre", [](QDialog &w) { w.done(5); });
    EXPECT_EQ(ui::runModal(*d), 5);
    EXPECT_TRUE(d.isNull());
}

TEST(Guion, UnFalloSinCapturarVaALaCajaDeErroresYElProgramaSigue)
{
    prueba::Guion guion;
    // guarded catches the exception and shows its text in an error box, which this entry answers.
    // The next guarded call still runs.
    guion.esperaError("La tabla no existe");
    bool despues = false;
    ui::guarded([] { throw std::runtime_error("La tabla no existe"); });
    ui::guarded([&] { despues = true; });
    EXPECT_TRUE(despues);
}

// The desktop's standard error box (a failure no window caught, e.g. a grid cell that is
// no number) is the program's own box, in Spanish, never a Qt box with "OK".
TEST(Mensajes, UnFalloSinCapturarSeMuestraEnLaCajaDelPrograma)
{
    // Stands in for the desktop's answerer. modal records the box's name, caption, text and
    // visible buttons, then answers mrOk without waiting for a person.
    struct Escritorio : ui::DesktopAnswerer {
        QString ventana, caption, texto;
        QStringList botones;
        int modal(QDialog &d) override
        {
            auto &m = static_cast<TfrmMensajes &>(d);
            ventana = d.objectName();
            caption = m.windowTitle();
            texto = m.edLibro->toPlainText();
            botones = botonesVisibles(m);
            return mrOk;
        }
    } escritorio;
    // Until setAnswerer(nullptr) below, the error box that guarded shows goes to escritorio.
    ui::setAnswerer(&escritorio);
    // Any other box would wait for a person: closed, so the test fails instead of hanging.
    QTimer::singleShot(2000, [] {
        if (QWidget *w = QApplication::activeModalWidget())
            w->close();
    });
    ui::guarded([] { throw std::runtime_error("«1,2,3» no es un número válido"); });
    ui::setAnswerer(nullptr);
    EXPECT_EQ(escritorio.ventana, QStringLiteral("frmMensajes"));
    EXPECT_EQ(escritorio.caption, QStringLiteral("Error"));
    EXPECT_EQ(escritorio.texto, QStringLiteral("«1,2,3» no es un número válido"));
    EXPECT_EQ(escritorio.botones, QStringList{QStringLiteral("&Ok")});
}

// A message of the work a wait window stands for comes up with the wait window gone, so
// the clerk can read it without moving anything.
struct MensajeConEspera {
    // caso names the test. muestra raises the message, or the uncaught failure, while the wait
    // window is up.
    const char *caso;
    void (*muestra)();
    bool errorNoPrevisto = false;  // the standard error box, not a message
};

class EsperaAntesDeMensaje : public ::testing::TestWithParam<MensajeConEspera> {};

TEST_P(EsperaAntesDeMensaje, LaVentanaDeEsperaSeCierraAntesDelMensaje)
{
    // Records, at each message or error box, whether the wait window is still visible. It then
    // hands over to Guion, so the scripted matching still takes place.
    struct Persona : prueba::Guion {
        TfrmProgreso *espera = nullptr;
        QList<bool> visibleAlVerlo;
        int message(const ui::MessageRequest &r, const std::function<int()> &show) override
        {
            visibleAlVerlo << espera->isVisible();
            return prueba::Guion::message(r, show);
        }
        void errorBox(const QString &text) override
        {
            visibleAlVerlo << espera->isVisible();
            prueba::Guion::errorBox(text);
        }
    } guion;
    // The unexpected-failure case expects an error box containing "línea 7". The other cases
    // expect a message containing it.
    if (GetParam().errorNoPrevisto)
        guion.esperaErrorQueContenga(QStringLiteral("línea 7"));
    else
        guion.esperaQueContenga(QStringLiteral("línea 7"));
    TfrmProgreso espera;
    guion.espera = &espera;
    espera.PonTexto(QStringLiteral("Cargando extracto ..."));
    espera.Muestra();
    ASSERT_TRUE(espera.isVisible());
    GetParam().muestra();
    // Exactly one box appeared, and the wait window was already hidden when it did.
    EXPECT_EQ(guion.visibleAlVerlo, QList<bool>{false});
    espera.Muestra();  // the work goes on: shown again
    EXPECT_TRUE(espera.isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Mensajes, EsperaAntesDeMensaje,
    ::testing::Values(
        MensajeConEspera{"UnAviso",
                         [] { MuestraMensaje(QStringLiteral("Error en la línea 7 del fichero"), mtError, mbOK); }},
        MensajeConEspera{"UnaPregunta",
                         [] { MuestraMensaje(QStringLiteral("¿Desea seguir tras la línea 7?"), mtConfirmation, mbYesNo); }},
        MensajeConEspera{"UnErrorQueNadieEsperaba",
                         [] { ui::guarded([] { throw std::runtime_error("Fallo leyendo la línea 7"); }); }, true}),
    [](const ::testing::TestParamInfo<MensajeConEspera> &i) { return std::string(i.param.caso); });

TEST(Progreso, TextosYBarraQuedanRegistrados)
{
    prueba::Guion guion;
    {
        TfrmProgreso p;
        EXPECT_EQ(p.windowTitle(), QStringLiteral("Espere ....."));
        EXPECT_EQ(p.lbTexto->text(), QStringLiteral("Generando documento, espere un momento ..."));
        EXPECT_TRUE(p.lbTexto2->text().isEmpty());
        EXPECT_TRUE(p.Progreso->isHidden());
        EXPECT_TRUE(p.windowFlags() & Qt::WindowStaysOnTopHint);
        p.PonTexto("Cerrando Aplicación ...");
        p.Muestra();
        p.PonProgreso(1, 2);
        p.PonTexto2("Generando 1 de 2");
    }
    // Four calls give three records. The first already carries the text set before Muestra with
    // the bar hidden. The last carries the bar with maximum 2 and the second line.
    ASSERT_EQ(guion.esperas().size(), 3);
    EXPECT_EQ(guion.esperas()[0].line1, QStringLiteral("Cerrando Aplicación ..."));
    EXPECT_FALSE(guion.esperas()[0].barVisible);
    EXPECT_TRUE(guion.esperas()[2].barVisible);
    EXPECT_EQ(guion.esperas()[2].line2, QStringLiteral("Generando 1 de 2"));
    EXPECT_EQ(guion.esperas()[2].maximum, 2);
}

}  // namespace
