// The file of banks and branches: the checks of a bank, padding of codes and suffix,
// the refusal of a repeated code, the new branch of the current bank and the pickers.
#include "receipts/frmBancos.h"
#include "receipts/frmSucursales.h"

#include "core/frmMensajes.h"
#include "support/Guion.h"
#include "support/ModuloDatosPrueba.h"
#include "support/TextosCortados.h"
#include "support/Ventana.h"

#include <QApplication>
#include <QDialog>
#include <gtest/gtest.h>

using prueba::Guion;
using prueba::ModuloDatosPrueba;

TEST(CompruebaBanco, ChecksInOrderWithTheirMessages)
{
    // The existence check is passed in as a function; here only 0049 counts as an existing bank.
    const auto existe = [](const QString &c) { return c == QLatin1String("0049"); };
    // Rows follow the order of the checks: a code, name or BIC of only spaces counts as missing,
    // "ABCDEFG " has seven characters once trimmed, eight are enough, and an existing code is
    // refused only for a new bank, with alta true.
    struct Caso {
        const char *codigo, *nombre, *bic;
        bool alta;
        const char *mensaje, *campo;
    } casos[] = {
        {" ", "", "", true, "Debe indicar el código del banco", "CODBANCO"},
        {"0001", " ", "", true, "Debe indicar el nombre del banco", "DESBANCO"},
        {"0001", "UNO", "  ", true, "Debe indicar el código BIC-SWIFT del banco", "SWIFT"},
        {"0001", "UNO", "ABCDEFG ", true, "La longitud del BIC-SWIFT debe ser mayor de 8 caracteres", "SWIFT"},
        {"0001", "UNO", "ABCDEFGH", true, "", ""},
        {"0049", "UNO", "ABCDEFGHXXX", true, "El código del banco ya existe", "CODBANCO"},
        {"0049", "UNO", "ABCDEFGHXXX", false, "", ""},
    };
    for (const Caso &c : casos) {
        const FalloBanco f = CompruebaBanco(QString::fromUtf8(c.codigo), QString::fromUtf8(c.nombre),
                                            QString::fromUtf8(c.bic), c.alta, existe);
        EXPECT_EQ(f.mensaje, QString::fromUtf8(c.mensaje)) << c.codigo << " " << c.bic;
        EXPECT_EQ(f.campo, QString::fromUtf8(c.campo)) << c.codigo << " " << c.bic;
    }
}

TEST(CompruebaSucursal, ChecksInOrderWithTheirMessages)
{
    // A branch exists only as the pair bank 2100 and branch 0418, so the same branch under 0049 is
    // accepted.
    const auto existe = [](const QString &b, const QString &s) { return b == "2100" && s == "0418"; };
    EXPECT_EQ(CompruebaSucursal("2100", "", "X", true, existe).mensaje, "Debe indicar el código de la sucursal");
    EXPECT_EQ(CompruebaSucursal("2100", "0001", " ", true, existe).mensaje, "Debe indicar el nombre de la sucursal");
    EXPECT_EQ(CompruebaSucursal("2100", "0418", "X", true, existe).mensaje, "El código de la sucursal ya existe");
    EXPECT_EQ(CompruebaSucursal("2100", "0418", "X", false, existe).mensaje, "");
    EXPECT_EQ(CompruebaSucursal("0049", "0418", "X", true, existe).mensaje, "");
}

class BancosTest : public ::testing::Test {
protected:
    // The tests below expect banks 2100 and 0049 to be there already, with branches 0418 and 1500.
    ModuloDatosPrueba m{true};
    Guion guion;

    // Reads one value as text, to check what the dialogs wrote to the tables.
    QString valor(const QString &sql) { return m.valorSinConfirmar(sql).toString(); }
};

// Long branch names read whole at 1280x800.
TEST_F(BancosTest, LongBranchNamesReadWhole)
{
    // Names long enough to be cut wherever a column or field is narrow.
    m.ejecuta("INSERT INTO COMUN_BANCOS (CODBANCO, DESBANCO) VALUES ('9876', 'BANCO DE PRUEBAS DEL ALJARAFE')");
    for (const char *sucursal : {"('9876', '4181', 'DOS HERMANAS - AVDA ANDALUCIA')",
                                 "('9876', '4182', 'ALCALA DE GUADAIRA - LA PLATA')", "('9876', '0001', 'SEVILLA')"})
        m.ejecuta(QStringLiteral("INSERT INTO COMUN_SUCURSALES (CODBANCO, CODSUCUR, DESSUCUR) VALUES %1").arg(QLatin1String(sucursal)));
    auto w = prueba::abre<TfrmBancos>();
    w->Abre();
    // Selecting the bank brings its three branches into view before the capture.
    ASSERT_TRUE(w->qryBancos.locate("CODBANCO", "9876"));
    w->resize(1280, 800);
    // Lets the resize and layout take effect before the texts are measured.
    QApplication::processEvents();
    prueba::guardaCaptura(w.get(), QStringLiteral("bancos_sucursales"));
    // textosCortados lists every text the window shows clipped; none may be.
    EXPECT_EQ(prueba::textosCortados(w.get()), QStringList());
}

TEST_F(BancosTest, NewBankIsPaddedAndAppliedAndARepeatedCodeIsRefused)
{
    auto w = prueba::abre<TfrmBancos>();
    w->Abre();
    // alAbrir gives the steps to run when the named dialog opens; espera lists, in order, the
    // messages expected with their type, buttons and answer.
    guion.alAbrir("frmAltaBancos", [](QDialog &d) {
        auto a = prueba::conduce<TfrmAltaBancos>(d);
        // "49" is padded to four digits, 0049, which already exists.
        a.campo("CODBANCO").teclea("49");
        a.campo("DESBANCO").teclea("otro");
        a.campo("SWIFT").teclea("abcdefgh");
        a.campo("SUFIJO").teclea("1");
        a.pulsa("bAceptar");  // 0049 exists already
        // A refused bank leaves the dialog open for correcting.
        EXPECT_TRUE(a.abierta());
        a.campo("CODBANCO").reemplaza("1234");
        // Leaving the field is when the code is padded; 1234 already has four digits and stays as
        // typed.
        a.campo("DESBANCO").widget()->setFocus();
        EXPECT_EQ(a.campo("CODBANCO").texto(), "1234");
        a.campo("SWIFT").reemplaza("abcdefg");
        a.pulsa("bAceptar");  // 7 characters
        // The eighth character makes the BIC long enough.
        a.campo("SWIFT").teclea("h");
        a.pulsa("bAceptar");
    });
    guion.espera("El código del banco ya existe", mtError, mbOK, mrOk);
    guion.espera("La longitud del BIC-SWIFT debe ser mayor de 8 caracteres", mtError, mbOK, mrOk);
    w.pulsa("bAltaBanco");
    // Name and BIC are stored in capitals and the suffix "1" is padded to "001".
    EXPECT_EQ(valor("SELECT DESBANCO || '|' || SWIFT || '|' || SUFIJO FROM COMUN_BANCOS WHERE CODBANCO = '1234'"),
              "OTRO|ABCDEFGH|001");
    // Nothing is left pending in qryBancos after the dialog is accepted.
    EXPECT_FALSE(w->qryBancos.updatesPending());
}

TEST_F(BancosTest, ChangingABankKeepsItsCodeAndABlankSuffixBecomesZeros)
{
    auto w = prueba::abre<TfrmBancos>();
    w->Abre();
    w->edCodBanco->setText("2100");
    guion.alAbrir("frmAltaBancos", [](QDialog &d) {
        auto a = prueba::conduce<TfrmAltaBancos>(d);
        // When a bank is changed its code cannot be edited, so the bank keeps it.
        EXPECT_FALSE(a->edCodigo->isEnabled());
        a.campo("SUFIJO").reemplaza("");
        a.campo("DESBANCO").reemplaza("LA CAIXA");
        a.pulsa("bAceptar");
    });
    w.pulsa("bModificaBanco");
    // The blank suffix is stored as 000.
    EXPECT_EQ(valor("SELECT DESBANCO || '|' || SUFIJO FROM COMUN_BANCOS WHERE CODBANCO = '2100'"), "LA CAIXA|000");
}

TEST_F(BancosTest, ClosingTheDialogDropsTheNewBank)
{
    auto w = prueba::abre<TfrmBancos>();
    w->Abre();
    const int antes = w->qryBancos.recordCount();
    guion.alAbrir("frmAltaBancos", [](QDialog &d) {
        auto a = prueba::conduce<TfrmAltaBancos>(d);
        a.campo("CODBANCO").teclea("7777");
        // bCerrar closes the dialog without storing the bank.
        a.pulsa("bCerrar");
    });
    w.pulsa("bAltaBanco");
    EXPECT_EQ(w->qryBancos.recordCount(), antes);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM COMUN_BANCOS WHERE CODBANCO = '7777'"), "0");
}

TEST_F(BancosTest, NewBranchBelongsToTheCurrentBankAndARepeatedOneIsRefused)
{
    auto w = prueba::abre<TfrmBancos>();
    w->Abre();
    // The current bank follows what is typed: "21" leads to 2100, and the new branch belongs to
    // it.
    w->edCodBanco->setText("21");
    ASSERT_EQ(w->BancoActual(), "2100");
    guion.alAbrir("frmSucursal", [](QDialog &d) {
        auto s = prueba::conduce<TfrmSucursal>(d);
        // "418" is padded to 0418, which 2100 already has, so the first Aceptar is refused and the
        // dialog stays open.
        s.campo("CODSUCUR").teclea("418");
        s.campo("DESSUCUR").teclea("repetida");
        s.pulsa("bAceptar");
        EXPECT_EQ(s.campo("CODSUCUR").texto(), "0418");
        // "7" becomes 0007 and is stored with its description in capitals.
        s.campo("CODSUCUR").reemplaza("7");
        s.pulsa("bAceptar");
    });
    guion.espera("El código de la sucursal ya existe", mtError, mbOK, mrOk);
    w.pulsa("bAltaSucursal");
    EXPECT_EQ(valor("SELECT DESSUCUR FROM COMUN_SUCURSALES WHERE CODBANCO = '2100' AND CODSUCUR = '0007'"),
              "REPETIDA");
}

TEST_F(BancosTest, PickersReturnTheCurrentRowsHoweverClosed)
{
    guion.alAbrir("frmBancos", [](QDialog &d) {
        auto b = prueba::conduce<TfrmBancos>(d);
        EXPECT_EQ(b->BancoActual(), "2100");
        EXPECT_EQ(b->SucursalActual(), "0418");
        // Closing the picker, rather than accepting it, still returns its current bank and branch.
        b.cierra();
    });
    // The incoming branch "04" is partial; the picker gives back the full 0418.
    QString banco = "2100", sucursal = "04";
    EXPECT_TRUE(SeleccionaBancoSucursal(banco, sucursal));
    EXPECT_EQ(banco, "2100");
    EXPECT_EQ(sucursal, "0418");

    // With a null suffix the receiver picker returns 000.
    m.ejecuta("UPDATE COMUN_BANCOS SET SUFIJO = NULL WHERE CODBANCO = '0049'");
    guion.alAbrir("frmBancos", [](QDialog &d) {
        auto b = prueba::conduce<TfrmBancos>(d);
        EXPECT_EQ(b->windowTitle(), "Banco/Sucursal receptor del fichero");
        b->edCodBanco->setText("0049");
        b.pulsa("bAceptar");
    });
    QString sufijo;
    banco.clear();
    sucursal.clear();
    SeleccionaBancoReceptor(banco, sucursal, sufijo);
    EXPECT_EQ(banco, "0049");
    EXPECT_EQ(sucursal, "1500");
    EXPECT_EQ(sufijo, "000");
}
