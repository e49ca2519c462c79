#include "correspondence/EnvioSms.h"
#include "correspondence/frmEnvios.h"

#include "FixturaCorreo.h"
#include "core/frmBuscaComunidad.h"
#include "core/frmMensajes.h"
#include "platform/ui/DatasetModel.h"
#include "support/Guion.h"
#include "support/TextosCortados.h"
#include "support/Ventana.h"

#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QListWidget>

#include <gtest/gtest.h>

namespace {

// Keeps what each "Enviar SMS" handed over.
class EnvioAnotado : public EnvioSms {
public:
    // The list belongs to the fixture, which outlives every window a test opens.
    explicit EnvioAnotado(QList<QStringList> *envios) : envios_(envios) {}
    // Each press of bEnviar appends one list, so an empty selection still adds an empty entry.
    void Envia(const QStringList &numeros) override { envios_->append(numeros); }

private:
    QList<QStringList> *envios_;
};

class EnviosSms : public ::testing::Test {
protected:
    EnviosSms()
    {
        CreaSociosCorreo(m);
        m.ejecuta(QStringLiteral("INSERT INTO CLIENTES (CODIGO, CODCOMUNIDAD, APEYNOM, DIRSIGLA, DIR, POB, PROVINCIA, "
                                 "PAIS, FAX, REGIMENIVA) VALUES (5006, 501, 'ZAFRA LUZ, MAR', 'CL', 'SOL', 'MADRID', "
                                 "'MADRID', 'ESPAÑA', NULL, 0)"));
        // 5001: 0.004 short of its due amount (not pending); 5003: one cent short; 5006:
        // a returned receipt still due; 5004 (another association) owes as well.
        CreaReciboCorreo(m, 9001, 5001, 10.004, 10.00);
        CreaReciboCorreo(m, 9002, 5003, 10.01, 10.00);
        CreaReciboCorreo(m, 9003, 5006, 25.00, 0, true);
        CreaReciboCorreo(m, 9004, 5004, 25.00, 0, true);
        // 5002's returned receipt is fully paid, so 5002 shows up in neither the debts nor the
        // returned selection.
        CreaReciboCorreo(m, 9005, 5002, 25.00, 25.00, true);
    }

    // Opens the window as EnvioMasivoSMS does, for association 501.
    prueba::Ventana<TfrmEnvios> abre()
    {
        auto w = prueba::abre<TfrmEnvios>();
        // The service is replaced before PonComunidad and Selecciona, so no real sender is ever
        // used.
        w->Servicio = std::make_unique<EnvioAnotado>(&envios);
        w->PonComunidad(501);
        w->Selecciona(TfrmEnvios::Todos);
        return w;
    }
    // Walks qryDatos from its first row to its end, collecting CODIGO; the cursor is left at eof.
    static QList<int> Listados(TfrmEnvios &w)
    {
        QList<int> l;
        for (w.qryDatos.first(); !w.qryDatos.eof(); w.qryDatos.next())
            l << w.qryDatos.fieldByName(QStringLiteral("CODIGO")).asInteger();
        return l;
    }
    // Gives the marked codes in ascending order joined by commas, and an empty string when no row
    // is marked.
    QString marcados()
    {
        return m.valor(QStringLiteral("SELECT LIST(CODIGO, ',') FROM (SELECT CODIGO FROM CLIENTES WHERE MARCA = 'S' "
                                      "ORDER BY CODIGO)"))
            .toString();
    }

    prueba::ModuloDatosPrueba m;
    prueba::Guion guion;
    QList<QStringList> envios;
};

}  // namespace

TEST_F(EnviosSms, AlAbrirQuedanMarcadosExactamenteLosSociosDeLaAsociacion)
{
    // 5004 belongs to association 502 and is marked in advance, to show that opening 501 leaves
    // its mark alone.
    m.ejecuta(QStringLiteral("UPDATE CLIENTES SET MARCA = 'S' WHERE CODIGO = 5004"));
    auto w = abre();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Envío masivo de SMS Asociación ALAMEDA NORTE"));
    EXPECT_TRUE(w->chkTodos->isChecked());
    EXPECT_EQ(Listados(*w), QList<int>({5001, 5002, 5003, 5006}));
    // Members of other associations keep their marks.
    EXPECT_EQ(marcados(), QStringLiteral("5001,5002,5003,5004,5006"));
    w.pulsa(QStringLiteral("bEnviar"));
    // Blank and missing numbers are skipped; nothing of another association comes.
    EXPECT_EQ(envios, QList<QStringList>({{QStringLiteral("600000001"), QStringLiteral("600000003")}}));
}

TEST_F(EnviosSms, LasSeleccionesListanYMarcanSoloSusSocios)
{
    auto w = abre();
    w->chkDeudas->click();
    EXPECT_FALSE(w->chkTodos->isChecked());
    EXPECT_EQ(Listados(*w), QList<int>({5003, 5006}));
    EXPECT_EQ(marcados(), QStringLiteral("5003,5006"));
    w->chkDevueltos->click();
    EXPECT_FALSE(w->chkDeudas->isChecked());
    EXPECT_EQ(Listados(*w), QList<int>({5006}));
    EXPECT_EQ(marcados(), QStringLiteral("5006"));
    // Clearing the ticked box changes nothing.
    w->chkDevueltos->click();
    EXPECT_EQ(marcados(), QStringLiteral("5006"));
}

TEST_F(EnviosSms, DesmarcarTodosYEnviarDaUnaListaVaciaYCerrarSinEnviarNoGrabaLasMarcas)
{
    {
        auto w = abre();
        // Unmarking changes nothing in CLIENTES until sending: closing without sending keeps all
        // four marks.
        w.pulsa(QStringLiteral("bDesmarcar"));
        EXPECT_EQ(marcados(), QStringLiteral("5001,5002,5003,5006"));
        w.cierra();
    }
    EXPECT_EQ(marcados(), QStringLiteral("5001,5002,5003,5006"));
    auto w = abre();
    w.pulsa(QStringLiteral("bDesmarcar"));
    w.pulsa(QStringLiteral("bEnviar"));
    // Sending after unmarking passes an empty list and clears the stored marks.
    EXPECT_EQ(envios, QList<QStringList>({{}}));
    EXPECT_EQ(marcados(), QString());
}

TEST_F(EnviosSms, CambiarAsociacionNoCambiaNingunaMarca)
{
    m.ejecuta(QStringLiteral("UPDATE CLIENTES SET MARCA = 'S' WHERE CODIGO = 5004"));
    // 5005 is set to 'N' so that any change to it by the association switch would show.
    m.ejecuta(QStringLiteral("UPDATE CLIENTES SET MARCA = 'N' WHERE CODIGO = 5005"));
    auto w = abre();
    w->chkDeudas->click();
    guion.alAbrir(QStringLiteral("frmBuscaComu"), [](QDialog &d) {
        auto b = prueba::conduce<TfrmBuscaComu>(d);
        // Picks association 502 in the search dialog's query and accepts with FlatButton1.
        ASSERT_TRUE(b->qrybuscar.locate(QStringLiteral("CODIGO"), 502));
        b.pulsa(QStringLiteral("FlatButton1"));
    });
    w.pulsa(QStringLiteral("bCambiar"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Envío masivo de SMS Asociación BAHIA SUR"));
    // The debts selection carries over to the new association: only 5004 is listed, and the 501
    // marks stay.
    EXPECT_EQ(Listados(*w), QList<int>({5004}));
    EXPECT_EQ(marcados(), QStringLiteral("5003,5004,5006"));
    w.pulsa(QStringLiteral("bEnviar"));
    EXPECT_EQ(envios, QList<QStringList>({{QStringLiteral("600000004")}}));
}

TEST_F(EnviosSms, LosNumerosSeMuestranYSeGuardanUnoPorLinea)
{
    prueba::CarpetaTemporal dir;
    auto w = prueba::abre<TfrmNumerosSms>(QStringList{QStringLiteral("600000001"), QStringLiteral("600000003")});
    EXPECT_EQ(w->lbNumeros->count(), 2);
    // The file name is supplied without extension; the window saves moviles.txt and reports that
    // path.
    guion.fichero(dir.fichero(QStringLiteral("moviles")));
    guion.espera(QStringLiteral("Números guardados en ") + dir.fichero(QStringLiteral("moviles.txt")), mtInformation,
                 mbOK, 1);
    w.pulsa(QStringLiteral("bGuardar"));
    QFile f(dir.fichero(QStringLiteral("moviles.txt")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Numbers are written one per line, each ended by CRLF.
    EXPECT_EQ(f.readAll(), QByteArray("600000001\r\n600000003\r\n"));
    EXPECT_EQ(prueba::textosCortados(w.get()), QStringList());
    prueba::guardaCaptura(w.get(), QStringLiteral("numeros_sms"));
}

TEST_F(EnviosSms, LaVentanaSeVeEntera)
{
    auto w = abre();
    w->resize(1280, 800);
    EXPECT_EQ(prueba::textosCortados(w.get()), QStringList());
    prueba::guardaCaptura(w.get(), QStringLiteral("envios_sms"));
}
