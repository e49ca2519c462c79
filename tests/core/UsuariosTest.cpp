/*
 * Tests the users window on the embedded database, where the fixture holds one user, ANA. A
 * parameterised suite checks that saving a new user runs its checks in a fixed order. The first
 * check that fails shows its error, moves focus to the offending edit and leaves the table with
 * one row. Other tests check what typing does to the text: a blank erases the character before it
 * and letters become capitals. They also check that pasted text follows the same rule, that the
 * password is stored in a form VerificaContrasena accepts, and that typing a password on an
 * existing user starts an edit.
 */
#include <QApplication>
#include <QLineEdit>

#include "platform/ui/DataControls.h"
#include "platform/ui/DatasetModel.h"
#include <gtest/gtest.h>

#include "core/Contrasenas.h"
#include "core/frmMensajes.h"
#include "core/frmUsuarios.h"
#include "support/Guion.h"
#include "support/ModuloDatosPrueba.h"
#include "support/Ventana.h"

namespace {

class UsuariosTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // ANA gives the duplicate-user case something to clash with. The count assertions expect
        // exactly this one row.
        m.ejecuta(QStringLiteral("INSERT INTO USUARIOS (USUARIO, CONTRASENA) VALUES ('ANA', 'X')"));
    }
    prueba::Ventana<TfrmUsuarios> abre()
    {
        auto w = prueba::abre<TfrmUsuarios>();
        // The window's dataset is opened by hand, so every test sees the rows as they are at that
        // moment.
        w->qryDatos.open();
        return w;
    }
    prueba::ModuloDatosPrueba m;
    prueba::Guion guion;
};

// One validation case. foco is the objectName of the widget expected to hold focus after the
// refusal, and mensaje is the exact error text.
struct CasoUsuario {
    const char *nombre;
    const char *usuario;
    const char *clave;
    const char *confirma;
    const char *mensaje;
    const char *foco;
};
// Failures name the case, not its bytes.
void PrintTo(const CasoUsuario &c, std::ostream *os) { *os << c.nombre; }

class ComprobacionesUsuario : public UsuariosTest, public ::testing::WithParamInterface<CasoUsuario> {};

// The checks run in their order: the first that fails is the one shown, and nothing is saved.
TEST_P(ComprobacionesUsuario, LaPrimeraQueFallaSeMuestra)
{
    const CasoUsuario &c = GetParam();
    auto w = abre();
    ASSERT_TRUE(w.pulsa(QStringLiteral("btnInsert")));
    w.control(QStringLiteral("edUsuario")).teclea(QString::fromUtf8(c.usuario));
    w.control(QStringLiteral("edPassword")).teclea(QString::fromUtf8(c.clave));
    w.control(QStringLiteral("edConfirma")).teclea(QString::fromUtf8(c.confirma));
    // The script answers the error box with OK. Any other message, or none at all, leaves the
    // expectation unmet.
    guion.espera(QString::fromUtf8(c.mensaje), mtError, mbOK, mrOk);
    w.pulsa(QStringLiteral("btnpost"));
    EXPECT_EQ(QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : std::string(), c.foco);
    // The count includes uncommitted work, so a result of 1 means the refused insert was not even
    // left pending.
    EXPECT_EQ(m.valorSinConfirmar(QStringLiteral("SELECT COUNT(*) FROM USUARIOS")).toInt(), 1);
}

// The cases prove the order by overlapping. "ana" also has mismatched passwords, yet the duplicate
// is what gets reported, because the name is capitalised to ANA and checked first. SinContrasena
// has matching empty passwords, so it passes the comparison and reaches the empty-password check.
INSTANTIATE_TEST_SUITE_P(Orden, ComprobacionesUsuario, ::testing::Values(
    CasoUsuario{"UsuarioQueYaExiste", "ana", "A", "B", "Es usuario ya existe", "edUsuario"},
    CasoUsuario{"SinUsuario", "", "A", "B", "Debe indicar el usuario", "edUsuario"},
    CasoUsuario{"ContrasenaDistintaDeLaConfirmacion", "LUIS", "A", "B", "La contraseña y la confirmación de contraseña deben ser iguales", "edPassword"},
    CasoUsuario{"SinContrasena", "LUIS", "", "", "Debe indicar la contraseña", "edPassword"}),
    [](const ::testing::TestParamInfo<CasoUsuario> &i) { return std::string(i.param.nombre); });

TEST_F(UsuariosTest, AltaGuardaLaClaveCifrada)
{
    auto w = abre();
    ASSERT_TRUE(w.pulsa(QStringLiteral("btnInsert")));
    // While a row is being edited the grid is disabled, so the selection cannot move away from the
    // unsaved row.
    EXPECT_FALSE(w->cxGrid1->isEnabled()) << "the grid waits while a row is edited";
    w.control(QStringLiteral("edUsuario")).teclea(QStringLiteral("luis"));
    // "clavee 9": the blank erases the second e, leaving "clave9", which becomes "CLAVE9" and so
    // matches the confirmation.
    w.control(QStringLiteral("edPassword")).teclea(QStringLiteral("clavee 9"));
    w.control(QStringLiteral("edConfirma")).teclea(QStringLiteral("CLAVE9"));
    guion.espera(QStringLiteral("¿Está seguro de grabar los cambios?"), mrYes);
    ASSERT_TRUE(w.pulsa(QStringLiteral("btnpost")));
    EXPECT_TRUE(w->cxGrid1->isEnabled());
    // After saving, the password edit is cleared, so the stored value is never shown back.
    EXPECT_TRUE(w->edPassword->text().isEmpty());
    const QString guardada = m.valor(QStringLiteral("SELECT CONTRASENA FROM USUARIOS WHERE USUARIO = 'LUIS'")).toString();
    // The stored text is checked through VerificaContrasena instead of being compared, because it
    // is not the plain password.
    EXPECT_TRUE(VerificaContrasena(guardada, QStringLiteral("CLAVE9"))) << "a blank erases, letters become capitals";
}

// What is pasted goes through the typing rule, as the login reads what is typed there; a
// name of twenty characters is shown whole.
TEST_F(UsuariosTest, LoPegadoSigueLaReglaDelTecleoYElNombreSeVeEntero)
{
    struct Caso {
        const char *usuario, *clave;
        const char *guardado;   // the user stored
        const char *tecleable;  // the password the login takes
    };
    const Caso casos[] = {
        {"ana maria", "secreta", "ANMARIA", "SECRETA"},
        {"ADMINISTRACION2026", "clave 2026", "ADMINISTRACION2026", "CLAV2026"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.usuario);
        auto w = abre();
        ASSERT_TRUE(w.pulsa(QStringLiteral("btnInsert")));
        // A paste inserts the clipboard's text at once (the offscreen platform has no clipboard).
        w->edUsuario->insert(QString::fromUtf8(c.usuario));
        EXPECT_EQ(w->edUsuario->text(), QString::fromUtf8(c.guardado));
        for (QLineEdit *campo : {w->edPassword, w->edConfirma})
            campo->insert(QString::fromUtf8(c.clave));
        guion.espera(QStringLiteral("¿Está seguro de grabar los cambios?"), mrYes);
        ASSERT_TRUE(w.pulsa(QStringLiteral("btnpost")));
        // Reading from another connection confirms that the row was committed under the
        // transformed name.
        const QString guardada =
            m.valorDeOtroPuesto(QStringLiteral("SELECT CONTRASENA FROM USUARIOS WHERE USUARIO = '%1'")
                                    .arg(QString::fromUtf8(c.guardado)))
                .toString();
        EXPECT_TRUE(VerificaContrasena(guardada, QString::fromUtf8(c.tecleable)));
        // Shown whole: the edit is wide enough for its text.
        ASSERT_TRUE(w->qryDatos.locate("USUARIO", QString::fromUtf8(c.guardado)));
        w->show();
        QApplication::processEvents();
        // The 8 pixels leave room for the edit's frame and margins around the text.
        EXPECT_GE(w->edUsuario->width(),
                  w->edUsuario->fontMetrics().horizontalAdvance(w->edUsuario->text()) + 8);
        // Only the save confirmation is expected, so no other box opened during the case.
        EXPECT_EQ(guion.pendientes(), 0);
    }
}

TEST_F(UsuariosTest, CambiarLaClaveDeUnUsuario)
{
    auto w = abre();
    // ANA's row is current when the window opens. Typing into the password edit moves the dataset
    // into edit mode without pressing any button.
    w.control(QStringLiteral("edPassword")).teclea(QStringLiteral("NUEVA"));
    EXPECT_TRUE(w.habilitado(QStringLiteral("btnpost"))) << "typing a password starts the edit";
    w.control(QStringLiteral("edConfirma")).teclea(QStringLiteral("NUEVA"));
    guion.espera(QStringLiteral("¿Está seguro de grabar los cambios?"), mrYes);
    w.pulsa(QStringLiteral("btnpost"));
    const QString guardada = m.valor(QStringLiteral("SELECT CONTRASENA FROM USUARIOS WHERE USUARIO = 'ANA'")).toString();
    EXPECT_TRUE(VerificaContrasena(guardada, QStringLiteral("NUEVA")));
}

}  // namespace
