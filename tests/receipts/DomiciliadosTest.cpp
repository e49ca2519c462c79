// The report of an association's domiciled members: the checks of the association's
// name, the association search, the prepared report (only members with a bank; empty
// when none has one) and what is left behind after the preview or an error.
#include "receipts/frmDomiciliados.h"

#include "core/Ajustes.h"
#include "core/frmBuscaComunidad.h"
#include "core/frmMensajes.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportPreview.h"
#include "support/Guion.h"
#include "support/ModuloDatosPrueba.h"
#include "support/Ventana.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using prueba::Guion;
using prueba::ModuloDatosPrueba;

namespace {

int VentanasImprimir()
{
    int n = 0;
    for (QWidget *w : QApplication::allWidgets())
        n += w->objectName() == QLatin1String("frmImprimir");
    return n;
}

class DomiciliadosTest : public ::testing::Test {
protected:
    DomiciliadosTest()
    {
        RutaDatos = carpeta.ruta();
        QDir().mkpath(carpeta.fichero("informes"));
        QFile::copy(QStringLiteral(ASOC_DIR_FUENTES "/data/informes/aso_domiciliados.fr3"),
                    carpeta.fichero("informes/aso_domiciliados.fr3"));
        UltimaComunidad.clear();
    }
    ~DomiciliadosTest() override { RutaDatos = rutaAnterior; }

    // Runs the report from the window for the name typed; the text of every page shown.
    QString Informe(const QString &nombre)
    {
        auto w = prueba::abre<TfrmDomiciliados>();
        w.control("edAsociacion").teclea(nombre);
        return guion.textoDelPrevio([&] { w.pulsa("bImprimir"); });
    }

    ModuloDatosPrueba m{true};
    prueba::CarpetaTemporal carpeta;
    QString rutaAnterior = RutaDatos;
    Guion guion;
};

TEST_F(DomiciliadosTest, TheAssociationMustBeGivenByItsName)
{
    struct Caso {
        const char *tecleado, *mensaje;
    } const casos[] = {
        {"   ", "Debe indicar la asociación a listar"},
        {"ASOCIACION CULTURAL", "El nombre de la asociación no es correcto"},
        {"O'NEIL; DROP TABLE CLIENTES", "El nombre de la asociación no es correcto"},
    };
    auto w = prueba::abre<TfrmDomiciliados>();
    EXPECT_EQ(w->windowTitle(), "Listado de domiciliados");
    for (const Caso &c : casos) {
        w.control("edAsociacion").reemplaza(QString::fromUtf8(c.tecleado));
        guion.espera(QString::fromUtf8(c.mensaje), mtError, mbOK, mrOk);
        w.pulsa("bImprimir");
        EXPECT_EQ(QApplication::focusWidget(), w->edAsociacion) << c.tecleado;
    }
    EXPECT_EQ(guion.pendientes(), 0);
    EXPECT_EQ(m.valor("SELECT COUNT(*) FROM CLIENTES").toInt(), 20);

    UltimaComunidad = "2";
    guion.alAbrir("frmBuscaComu", [](QDialog &d) { prueba::conduce<TfrmBuscaComu>(d).pulsa("FlatButton1"); });
    w.pulsa("bBuscaAsociacion");
    EXPECT_EQ(w.control("edAsociacion").texto(), "CLUB DEPORTIVO LA RIBERA");
    w.pulsa("bCerrar");
    EXPECT_FALSE(w.abierta());
}

TEST_F(DomiciliadosTest, ReportListsOnlyTheMembersWithABank)
{
    const QString t = Informe("asociacion cultural el Olivar");  // any case
    EXPECT_TRUE(t.contains("ADMINISTRACIONES DEL SUR, S.L.")) << t.toStdString();
    EXPECT_TRUE(t.contains("LISTADO DE SOCIOS DOMICILIADOS"));
    EXPECT_TRUE(t.contains("ASOCIACION CULTURAL EL OLIVAR"));
    for (const char *socio : {"GARCIA LOPEZ, ANTONIO", "MARTIN RUIZ, CARMEN", "PEÑA IÑIGUEZ, JOSE"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(socio))) << socio;
    EXPECT_TRUE(t.contains("ES24 2100 3000 1612 3456 7890"));
    EXPECT_TRUE(t.contains("12345678Z"));
    EXPECT_FALSE(t.contains("SANCHEZ DIAZ"));  // no bank
    EXPECT_FALSE(t.contains("ROMERO VEGA"));   // another association
    EXPECT_TRUE(t.contains("Total socios domiciliados: 9"));
    EXPECT_TRUE(t.contains(QString::fromUtf8("Página 1 de 1")));
    EXPECT_EQ(VentanasImprimir(), 0);
}

// A second association under the first one's name, with a domiciled member of its own: a
// typed name that two associations share is asked to be chosen, and the one chosen is
// listed by its key, not by its name.
TEST_F(DomiciliadosTest, TwoAssociationsOfOneNameAreToldApartByTheOneChosen)
{
    m.ejecuta("INSERT INTO COMUNIDAD (CODIGO, NOMBRE) VALUES (7, 'ASOCIACION CULTURAL EL OLIVAR')");
    m.ejecuta("UPDATE CLIENTES SET CODCOMUNIDAD = 7 WHERE APEYNOM STARTING WITH 'ROMERO VEGA'");
    auto w = prueba::abre<TfrmDomiciliados>();
    w.control("edAsociacion").teclea("ASOCIACION CULTURAL EL OLIVAR");
    guion.espera(QString::fromUtf8("Hay varias asociaciones con ese nombre: elija la que desea con el botón de búsqueda"),
                 mtError, mbOK, mrOk);
    w.pulsa("bImprimir");

    UltimaComunidad = "7";
    guion.alAbrir("frmBuscaComu", [](QDialog &d) { prueba::conduce<TfrmBuscaComu>(d).pulsa("FlatButton1"); });
    w.pulsa("bBuscaAsociacion");
    EXPECT_EQ(w.control("edAsociacion").texto(), "ASOCIACION CULTURAL EL OLIVAR");
    const QString t = guion.textoDelPrevio([&] { w.pulsa("bImprimir"); });
    EXPECT_TRUE(t.contains("ROMERO VEGA")) << t.toStdString();
    EXPECT_FALSE(t.contains("GARCIA LOPEZ, ANTONIO")) << "the first association's member";
    EXPECT_TRUE(t.contains("Total socios domiciliados: 1"));

    // A name typed over the chosen one is looked up again.
    w.control("edAsociacion").reemplaza("club deportivo la ribera");
    const QString otra = guion.textoDelPrevio([&] { w.pulsa("bImprimir"); });
    EXPECT_TRUE(otra.contains("CLUB DEPORTIVO LA RIBERA")) << otra.toStdString();
    EXPECT_FALSE(otra.contains("ROMERO VEGA"));
    EXPECT_EQ(guion.pendientes(), 0);
}

TEST_F(DomiciliadosTest, AssociationWithoutBanksGivesAnEmptyReport)
{
    m.ejecuta("UPDATE CLIENTES SET BANCO = NULL WHERE CODCOMUNIDAD = 2 AND CODIGO <> 6");
    m.ejecuta("UPDATE CLIENTES SET BANCO = '' WHERE CODIGO = 6");
    const QString t = Informe("CLUB DEPORTIVO LA RIBERA");
    EXPECT_TRUE(t.contains("CLUB DEPORTIVO LA RIBERA")) << t.toStdString();
    for (const char *socio : {"ROMERO VEGA", "NAVARRO GIL", "TORRES MOLINA"})
        EXPECT_FALSE(t.contains(socio)) << socio;
    EXPECT_TRUE(t.contains("Total socios domiciliados: 0"));
}

TEST_F(DomiciliadosTest, AfterThePreviewOrAnErrorEveryMemberIsBackAndThePrintWindowIsGone)
{
    TfrmInformeDomiciliados informe;
    guion.alAbrir("frmPrevio", [](QDialog &d) { d.reject(); });
    informe.Imprime(1);
    EXPECT_EQ(informe.windowTitle(), QString::fromUtf8("Domiciliaciones de la asociación: ASOCIACION CULTURAL EL OLIVAR"));
    EXPECT_EQ(informe.qryDatos.recordCount(), 11);

    QFile::remove(carpeta.fichero("informes/aso_domiciliados.fr3"));
    EXPECT_THROW(informe.Imprime(1), report::ReportError);
    EXPECT_EQ(VentanasImprimir(), 0);
    EXPECT_EQ(informe.qryDatos.recordCount(), 11);
    EXPECT_EQ(report::DatasetRegistry::global().find("fsRecibo"), nullptr);
}

}  // namespace
