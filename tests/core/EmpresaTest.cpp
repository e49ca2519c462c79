// The firm's settings window: its checks in order, its own question, the municipality
// picker, the logo chosen or blanked, and the cancel that reads the row again.
#include "core/frmEmpresa.h"
#include "core/frmMunicipio.h"

#include "core/Ajustes.h"
#include "core/ValidaNif.h"
#include "core/frmMensajes.h"
#include "support/BasesDePrueba.h"
#include "support/Guion.h"
#include "support/ModuloDatosPrueba.h"
#include "support/Ventana.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

using prueba::Guion;
using prueba::ModuloDatosPrueba;

namespace {

// The confirmation asked before each save. Answering No leaves the row in edit and unsaved.
const char *const kGrabar = "Esta seguro de grabar los cambios?";

// Each test points the data folder at a fresh temporary one. That folder holds
// bmp/escudoBlanco.bmp, the picture that the blank-logo button reads.
class EmpresaTest : public ::testing::Test {
protected:
    EmpresaTest()
    {
        RutaDatos = datos.ruta();
        QDir().mkpath(datos.fichero("bmp"));
        QFile::copy(QStringLiteral(ASOC_DIR_FUENTES "/data/bmp/escudoBlanco.bmp"), datos.fichero("bmp/escudoBlanco.bmp"));
    }
    ~EmpresaTest() override { RutaDatos = anterior; }

    // Opens the window and its query, so each test starts with the firm row, if there is one,
    // loaded.
    prueba::Ventana<TfrmEmpresa> abre()
    {
        auto w = prueba::abre<TfrmEmpresa>();
        w->qryDatos.open();
        return w;
    }
    // Reads one column of the firm row straight from the database, to see what was saved rather
    // than what the window shows.
    QString empresa(const char *columna)
    {
        return m.valor(QStringLiteral("SELECT %1 FROM EMPRESA WHERE CODIGO = 1").arg(QLatin1String(columna))).toString();
    }
    QByteArray logo() { return m.valor(QStringLiteral("SELECT LOGO FROM EMPRESA WHERE CODIGO = 1")).toByteArray(); }
    // Writes a solid picture of the given size as origen.png in its own folder, replacing the
    // previous one, and returns its path.
    QString imagen(int ancho, int alto)
    {
        QImage i(ancho, alto, QImage::Format_RGB32);
        i.fill(Qt::darkGreen);
        const QString f = origen.fichero(QStringLiteral("origen.png"));
        i.save(f, "PNG");
        return f;
    }

    // Declared first, so it captures the data folder before the constructor body replaces it. The
    // destructor puts it back.
    const QString anterior = RutaDatos;
    prueba::CarpetaTemporal datos;
    prueba::CarpetaTemporal origen;
    ModuloDatosPrueba m{true};
    Guion guion;
};

TEST_F(EmpresaTest, ChecksInOrderThenItsOwnQuestionThenTheRowIsSaved)
{
    // Each case blanks its field and every later one: the first in order is reported. The
    // postcode takes no blanks: it is emptied.
    const char *const orden[] = {"NOMBRE", "DIRECCION", "MUNICIPIO", "PROVINCIA", "CODPOSTAL"};
    const char *const mensajes[] = {"Debe indicar el nombre de la empresa", "Debe indicar la dirección de la empresa",
                                    "Debe indicar el municipio", "Debe indicar la provincia",
                                    "Debe indicar el código postal"};
    // Case i blanks field i and every field after it, so field i is the first check to fail. For i
    // = 2, municipality, province and postcode are blanked, and "Debe indicar el municipio" comes
    // up with the focus on MUNICIPIO.
    for (int i = 0; i < 5; ++i) {
        auto w = abre();
        for (int j = i; j < 5; ++j)
            w.campo(orden[j]).reemplaza(j == 4 ? "" : "  ");
        guion.espera(QString::fromUtf8(mensajes[i]), mtError, mbOK, mrOk);
        w.pulsa("btnpost");
        EXPECT_EQ(QApplication::focusWidget(), w.campo(orden[i]).widget()) << orden[i];
        // A refused check keeps the edit open for the user to correct.
        EXPECT_EQ(w->qryDatos.state(), db::DatasetState::Edit);
    }

    auto w = abre();
    EXPECT_EQ(w->windowTitle(), "Configuración de la Empresa");
    EXPECT_FALSE(w.habilitado("btnInsert"));  // one row: no new ones, even by F2
    w.campo("NOMBRE").reemplaza("gestiones norte, s.l.");
    w.campo("MAIL").reemplaza("Oficina@Norte.es");
    // No leaves the window in edit and the stored name unchanged.
    guion.espera(kGrabar, mtConfirmation, mbYesNo, mrNo);
    w.pulsa("btnpost");
    EXPECT_EQ(w->qryDatos.state(), db::DatasetState::Edit);
    EXPECT_EQ(empresa("NOMBRE"), "ADMINISTRACIONES DEL SUR, S.L.");
    guion.espera(kGrabar, mtConfirmation, mbYesNo, mrYes);
    w.pulsa("btnpost");
    // Saving after Yes stores the typed name in capitals.
    EXPECT_EQ(empresa("NOMBRE"), "GESTIONES NORTE, S.L.");
    EXPECT_EQ(empresa("MAIL"), "Oficina@Norte.es");  // the only field not in capitals
    EXPECT_EQ(empresa("PAIS"), "España");            // columns of other windows stay
}

TEST_F(EmpresaTest, TheSampleFirmsCifPassesAndAWrongCifOrAddressIsRefusedNamingIt)
{
    // The sample firm's own CIF must pass ValidaNif, so each case below starts from a valid row.
    EXPECT_TRUE(ValidaNif(empresa("CIF")).lVuelta) << empresa("CIF").toStdString();
    struct Caso {
        const char *campo, *tecleado;
        const char *mensaje;  // empty: saved as typed (in capitals but the address)
        const char *guardado;
    };
    // Refused cases: a CIF one character short, a nine-character CIF that is still wrong, a mail
    // without @, and a mail whose domain has no dot. Accepted cases: a lowercase CIF, stored as
    // A12345674, and a mail, stored as typed.
    const Caso casos[] = {
        {"CIF", "B4123456", "El CIF de la empresa no es correcto", nullptr},
        {"CIF", "B41234567", "El CIF de la empresa no es correcto", nullptr},
        {"MAIL", "correo-malo", "La dirección de correo de la empresa no es correcta", nullptr},
        {"MAIL", "oficina@norte", "La dirección de correo de la empresa no es correcta", nullptr},
        {"CIF", "a12345674", "", "A12345674"},
        {"MAIL", "gestion@norte.es", "", "gestion@norte.es"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.tecleado);
        const QString antes = empresa(c.campo);
        auto w = abre();
        w.campo(c.campo).reemplaza(QString::fromUtf8(c.tecleado));
        // An empty message means the checks pass and the save question follows, answered Yes.
        if (*c.mensaje)
            guion.espera(QString::fromUtf8(c.mensaje), mtError, mbOK, mrOk);
        else
            guion.espera(kGrabar, mtConfirmation, mbYesNo, mrYes);
        w.pulsa("btnpost");
        // Each scripted message must have been asked.
        EXPECT_EQ(guion.pendientes(), 0);
        const QString guardado =
            m.valorDeOtroPuesto(QStringLiteral("SELECT %1 FROM EMPRESA WHERE CODIGO = 1").arg(QLatin1String(c.campo)))
                .toString();
        if (*c.mensaje) {
            EXPECT_EQ(QApplication::focusWidget(), w.campo(c.campo).widget());
            EXPECT_EQ(guardado, antes);
            // Drops the refused edit before the window goes out of scope at the end of the loop.
            w->qryDatos.cancel();
        } else {
            EXPECT_EQ(guardado, QString::fromUtf8(c.guardado));
        }
    }
}

TEST_F(EmpresaTest, ThePostcodeTakesFiveDigitsAndNothingElse)
{
    auto w = abre();
    // Letters are dropped as they are typed: 4a6b0c1d5 keeps 4, 6, 0, 1 and 5.
    w.campo("CODPOSTAL").reemplaza("4a6b0c1d5");
    EXPECT_EQ(w.campo("CODPOSTAL").texto(), "46015");
    w.campo("CODPOSTAL").teclea("7");  // a sixth digit does not get in either
    EXPECT_EQ(w.campo("CODPOSTAL").texto(), "46015");
    guion.espera(kGrabar, mrYes);
    w.pulsa("btnpost");
    EXPECT_EQ(empresa("CODPOSTAL"), "46015");
}

TEST_F(EmpresaTest, MunicipalityPickerFillsProvinceAndTheNameCutTo30)
{
    m.ejecuta("DELETE FROM MUNICIPIOS");  // the sample's municipalities: nothing to pick
    auto w = abre();
    // The picker closes without a choice, so the window's fields are left alone.
    guion.alAbrir("frmMunicipio", [](QDialog &d) { prueba::conduce<TfrmMunicipio>(d).cierra(); });
    w.pulsa("btnMunicipio");  // nothing to pick: the row is left alone
    EXPECT_EQ(w->qryDatos.state(), db::DatasetState::Browse);

    m.ejecuta("INSERT INTO MUNICIPIOS (DESMUNIINE, DESPROVINCIA, DESPAIS) "
              "VALUES ('VILLAFRANCA DE LOS CABALLEROS DEL GUADIANA', 'LAS PALMAS', 'ESPAÑA')");
    // Accepting takes the one municipality now in the table.
    guion.alAbrir("frmMunicipio", [](QDialog &d) { prueba::conduce<TfrmMunicipio>(d).pulsa("bAceptar"); });
    w.pulsa("btnMunicipio");
    EXPECT_EQ(w->qryDatos.state(), db::DatasetState::Edit);
    // The first 30 characters of the 42-character name end in a blank, so 29 show. The province
    // comes from the same picker row.
    EXPECT_EQ(w.campo("MUNICIPIO").texto(), "VILLAFRANCA DE LOS CABALLEROS");
    EXPECT_EQ(w.campo("PROVINCIA").texto(), "LAS PALMAS");
    guion.espera(kGrabar, mrYes);
    w.pulsa("btnpost");
    EXPECT_EQ(empresa("MUNICIPIO"), "VILLAFRANCA DE LOS CABALLEROS");
}

TEST_F(EmpresaTest, ChosenLogoIsStoredAt220WideAndAnUnreadablePictureChangesNothing)
{
    auto w = abre();
    // The scripted file dialog returns a 440x300 PNG.
    guion.fichero(imagen(440, 300));
    w.pulsa("bSeleccionaImagen");
    // The last request must be a file dialog titled "Selecciona Imagen".
    ASSERT_EQ(guion.peticiones().back().clase, prueba::Peticion::Fichero);
    EXPECT_EQ(guion.peticiones().back().texto, "Selecciona Imagen");
    guion.espera(kGrabar, mrYes);
    w.pulsa("btnpost");
    const QByteArray guardado = logo();
    // 440x300 is stored as a 220x150 JPEG: 300*220/440 = 150.
    EXPECT_EQ(QImage::fromData(guardado, "JPEG").size(), QSize(220, 150));

    const QString texto = origen.fichero("no.jpg");
    QFile t(texto);
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    t.write("no soy una imagen");
    t.close();
    guion.fichero(texto);
    // An unreadable file raises an error about loading the picture. The row stays in Browse, and
    // the logo saved above is kept.
    guion.esperaErrorQueContenga("No se puede cargar la imagen");
    w.pulsa("bSeleccionaImagen");
    EXPECT_EQ(w->qryDatos.state(), db::DatasetState::Browse);
    EXPECT_EQ(w->qryDatos.fieldByName("LOGO").value().toByteArray(), guardado);

    // An empty path stands for a cancelled dialog, and nothing changes.
    guion.fichero(QString());  // cancelled
    w.pulsa("bSeleccionaImagen");
    EXPECT_EQ(w->qryDatos.state(), db::DatasetState::Browse);
}

TEST_F(EmpresaTest, EliminaImagenStoresTheBlankPicture)
{
    auto w = abre();
    // Loads the blank picture into LOGO, which puts the row in edit.
    w.pulsa("bEliminaImagen");
    EXPECT_EQ(w->qryDatos.state(), db::DatasetState::Edit);
    guion.espera(kGrabar, mrYes);
    w.pulsa("btnpost");
    QFile blanco(datos.fichero("bmp/escudoBlanco.bmp"));
    ASSERT_TRUE(blanco.open(QIODevice::ReadOnly));
    // The stored logo is the blank picture, byte for byte.
    EXPECT_EQ(logo(), blanco.readAll());

    // Without the blank picture in the data folder the step fails and the logo stays.
    QFile::remove(datos.fichero("bmp/escudoBlanco.bmp"));
    // With the file gone, the error names it and the row is not put in edit.
    guion.esperaErrorQueContenga("escudoBlanco.bmp");
    w.pulsa("bEliminaImagen");
    EXPECT_EQ(w->qryDatos.state(), db::DatasetState::Browse);
}

TEST_F(EmpresaTest, CancelarDropsTheEditAndReadsTheRowAgain)
{
    auto w = abre();
    w.campo("NOMBRE").reemplaza("OTRO NOMBRE");
    // No keeps the edit and the typed name.
    guion.espera(QString::fromUtf8(kCancelarCambios), mrNo);
    w.pulsa("btncancel");
    EXPECT_EQ(w->qryDatos.state(), db::DatasetState::Edit);  // "No" keeps the edit
    EXPECT_EQ(w.campo("NOMBRE").texto(), "OTRO NOMBRE");

    // The row changes in the database behind the window, so Yes to cancel must read it again to
    // show the new phone number.
    m.ejecuta("UPDATE EMPRESA SET TELEFONO = '955111222' WHERE CODIGO = 1");  // changed meanwhile
    guion.espera(QString::fromUtf8(kCancelarCambios), mrYes);
    w.pulsa("btncancel");
    EXPECT_EQ(w->qryDatos.state(), db::DatasetState::Browse);
    EXPECT_EQ(w.campo("NOMBRE").texto(), "ADMINISTRACIONES DEL SUR, S.L.");
    EXPECT_EQ(w.campo("TELEFONO").texto(), "955111222");
}

TEST_F(EmpresaTest, WithoutARowTheFirstKeystrokeStartsTheFirmsRow)
{
    // With no firm row, the first keystroke must start an insert rather than an edit.
    m.ejecuta("DELETE FROM EMPRESA");
    auto w = abre();
    const struct {
        const char *campo, *texto;
    } datos[] = {{"NOMBRE", "nueva"}, {"DIRECCION", "plaza 1"}, {"MUNICIPIO", "ronda"}, {"PROVINCIA", "malaga"},
                 {"CODPOSTAL", "29400"}};
    for (const auto &d : datos)
        w.campo(d.campo).teclea(d.texto);
    EXPECT_EQ(w->qryDatos.state(), db::DatasetState::Insert);
    guion.espera(kGrabar, mrYes);
    w.pulsa("btnpost");
    // Exactly one row is saved, with the typed name in capitals and a positive code.
    EXPECT_EQ(m.valor("SELECT COUNT(*) FROM EMPRESA WHERE CODIGO > 0 AND NOMBRE = 'NUEVA' AND CODPOSTAL = '29400'")
                  .toInt(),
              1);
}

}  // namespace
