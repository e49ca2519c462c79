/*
 * Checks the label window end to end: filtering members by dates, postcode, type, direct debit,
 * mail, association and name; saving marks in CLIENTES.MARCA; filling the label documents and
 * their merge file; the messages for each failure; and the mail mode that collects addresses for
 * the mail window. The fixture points RutaDatos at a temporary folder, copies every label format's
 * document into its "informes" subfolder and loads the five members of FixturaCorreo, then sets
 * RutaDatos back on destruction. Guion answers the expected message boxes and records the
 * documents handed to the desktop. Hojas reads a filled document back so labels can be compared
 * cell by cell.
 */
#include "correspondence/RellenaEtiquetas.h"
#include "correspondence/frmEtiquetas.h"
#include "correspondence/frmMail.h"
#include "correspondence/MailEnvio.h"

#include "FixturaCorreo.h"
#include "core/Ajustes.h"
#include "core/RutinasFicheros.h"
#include "core/frmMensajes.h"
#include "platform/word/Document.h"
#include "platform/word/ParagraphText.h"
#include "support/Guion.h"
#include "support/TextosCortados.h"
#include "support/Ventana.h"

#include "platform/ui/DatasetModel.h"

#include <QCheckBox>
#include <QPushButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QRadioButton>
#include <functional>

#include <gtest/gtest.h>

namespace {

// The texts of every label cell of a document, sheet by sheet, each cell's paragraphs
// joined by "|" and trimmed.
QList<QStringList> Hojas(const QString &docx)
{
    word::Document d = word::Document::open(docx);
    QList<QStringList> hojas;
    // Each "w:tbl" node that content() yields is one sheet of labels; anything else, such as
    // paragraphs between tables, is skipped.
    for (pugi::xml_node n : d.content()) {
        if (std::strcmp(n.name(), "w:tbl") != 0)
            continue;
        QStringList celdas;
        for (pugi::xml_node tr : n.children("w:tr"))
            for (pugi::xml_node tc : tr.children("w:tc")) {
                QStringList lineas;
                for (pugi::xml_node p : word::Document::paragraphs(tc))
                    lineas << word::ParagraphText(p).text().simplified();
                // Trailing empty paragraphs are dropped, so an unused label becomes an empty
                // string and a filled one ends at its last line, for example "Socio 01|C/ Peña
                // 6001|28001 Madrid|Madrid|España".
                while (!lineas.isEmpty() && lineas.last().isEmpty())
                    lineas.removeLast();
                celdas << lineas.join(u'|');
            }
        hojas << celdas;
    }
    return hojas;
}

class Etiquetas : public ::testing::Test {
protected:
    // datos_ takes RutaDatos before the body overwrites it, which is what lets the destructor put
    // the previous data folder back.
    Etiquetas() : datos_(RutaDatos)
    {
        RutaDatos = dir.ruta();
        // The window fills the label documents it finds in the data folder's "informes" subfolder,
        // so each format's document is copied there from the source tree and printing never
        // touches the shipped copies.
        QDir().mkpath(dir.fichero(QStringLiteral("informes")));
        for (const FormatoEtiquetas &f : FormatosEtiquetas())
            QFile::copy(QStringLiteral(ASOC_DIR_FUENTES "/data/informes/") + f.documento,
                        dir.fichero(QStringLiteral("informes/") + f.documento));
        CreaSociosCorreo(m);
    }
    ~Etiquetas() override { RutaDatos = datos_; }

    prueba::Ventana<TfrmEtiquetas> abre(bool modoMail = false)
    {
        // CargaTiposSocio fills cbTipoSocio; the type cases below need it before they can set
        // their text.
        auto w = prueba::abre<TfrmEtiquetas>(modoMail);
        w->CargaTiposSocio();
        return w;
    }
    // The members listed, by code, in the list's order.
    static QList<int> Listados(TfrmEtiquetas &w)
    {
        QList<int> l;
        // Walks qryDatos from first to eof, so afterwards the query's cursor stands past the last
        // row.
        for (w.qryDatos.first(); !w.qryDatos.eof(); w.qryDatos.next())
            l << w.qryDatos.fieldByName(QStringLiteral("CODIGO")).asInteger();
        return l;
    }
    QString marcados()
    {
        // Reads the marks straight from the database through m, sorted by code, so it shows what
        // the window wrote, including members the list does not show.
        return m.valorSinConfirmar(QStringLiteral("SELECT LIST(CODIGO, ',') FROM (SELECT CODIGO FROM CLIENTES "
                                                  "WHERE MARCA = 'S' ORDER BY CODIGO)"))
            .toString();
    }

    prueba::ModuloDatosPrueba m;
    prueba::Guion guion;
    prueba::CarpetaTemporal dir;
    QString datos_;
};

// One filter case: nombre becomes the test name, rellena sets the window's fields before
// filtering, and listados holds the expected codes in the list's order; an empty list means the
// "no records" message is expected instead.
struct CasoFiltro {
    const char *nombre;
    std::function<void(TfrmEtiquetas &)> rellena;
    QList<int> listados;
};

class FiltroEtiquetasTest : public Etiquetas, public ::testing::WithParamInterface<CasoFiltro> {};

}  // namespace

TEST_P(FiltroEtiquetasTest, ElFiltradoListaYMarcaLosSociosQueCumplenLasCondiciones)
{
    auto w = abre();
    GetParam().rellena(*w);
    // With nothing to list the window asks for confirmation; the script answers it with button 1.
    if (GetParam().listados.isEmpty())
        guion.espera(QStringLiteral("No existen registros para esta consulta."), mtConfirmation, mbOK, 1);
    w.pulsa(QStringLiteral("bFiltrar"));
    EXPECT_EQ(Listados(*w), GetParam().listados);
    QStringList esperados;
    for (int c : GetParam().listados)
        esperados << QString::number(c);
    // marcados() comes sorted by code while listados follows the list's order, so the expected
    // codes are sorted too; the codes all have four digits, so sorting them as text gives numeric
    // order.
    std::sort(esperados.begin(), esperados.end());
    EXPECT_EQ(marcados(), esperados.join(u','));
    // After filtering, "mark all" is selected, matching every listed member being marked.
    EXPECT_TRUE(w->rbMarcarTodos->isChecked());
}

INSTANTIATE_TEST_SUITE_P(
    Casos, FiltroEtiquetasTest,
    ::testing::Values(
        // The birth dates the window starts with, today's end: members without dates come too.
        CasoFiltro{"SinMasCondicionesEntranTodosLosTiposDefinidos", [](TfrmEtiquetas &) {}, {5001, 5002, 5003, 5004}},
        CasoFiltro{"LasFechasSinPonerTomanTambienALosSociosSinFechas",
                   [](TfrmEtiquetas &w) {
                       // Clearing the birth dates removes that condition entirely, so 5003, which
                       // has no dates, is still listed.
                       w.edDesdeNacimiento->clear();
                       w.edHastaNacimiento->clear();
                   },
                   {5001, 5002, 5003, 5004}},
        CasoFiltro{"LasFechasDeAltaDejanFueraLasDeOtrosAnosPeroNoLasVacias",
                   [](TfrmEtiquetas &w) {
                       // 5002 joined on 01.06.2021, inside the range; 5003 has no joining date and
                       // stays in; 5001 (2020) and 5004 (2022) fall outside.
                       w.edDesdeAlta->setText(QStringLiteral("01/01/2021"));
                       w.edHastaAlta->setText(QStringLiteral("01/06/2021"));
                   },
                   {5002, 5003}},
        CasoFiltro{"LosCodigosPostalesVanDe28000a28999",
                   [](TfrmEtiquetas &w) {
                       // Both ends are included: 5001 at 28000 and 5002 at 28999 are listed, and
                       // 5003 at 29000 is not. 5005 never appears in these cases because
                       // association 502 defines no type 3.
                       w.edDesdeCP->setText(QStringLiteral("28000"));
                       w.edHastaCP->setText(QStringLiteral("28999"));
                   },
                   {5001, 5002, 5004}},
        CasoFiltro{"ElTipoSeBuscaEnLaAsociacionDeCadaSocio",
                   [](TfrmEtiquetas &w) { w.cbTipoSocio->setCurrentText(QStringLiteral("JUVENIL")); }, {5002, 5004}},
        CasoFiltro{"ElTipoNumerarioNoTomaElTipoUnoDeOtraAsociacion",
                   [](TfrmEtiquetas &w) { w.cbTipoSocio->setCurrentText(QStringLiteral("NUMERARIO")); }, {5001, 5003}},
        CasoFiltro{"SoloDomiciliados", [](TfrmEtiquetas &w) { w.cbDomiciliacion->setCurrentIndex(1); }, {5001, 5004}},
        CasoFiltro{"SoloNoDomiciliados", [](TfrmEtiquetas &w) { w.cbDomiciliacion->setCurrentIndex(2); }, {5002, 5003}},
        CasoFiltro{"SoloLosQueNoTienenMail", [](TfrmEtiquetas &w) { w.chkSinMail->setChecked(true); }, {5002}},
        CasoFiltro{"LasAsociacionesPorNombreYElHastaTomaLoQueEmpiezaPorEl",
                   [](TfrmEtiquetas &w) {
                       // BAHIA SUR is after "BAHIA" and starts with "BAH", so only its member 5004
                       // is listed; ALAMEDA NORTE is before "BAHIA".
                       w.edDesdeComunidad->setText(QStringLiteral("BAHIA"));
                       w.edHastaComunidad->setText(QStringLiteral("BAH"));
                   },
                   {5004}},
        CasoFiltro{"LosSociosPorNombre",
                   [](TfrmEtiquetas &w) {
                       // BENITO SOL and CANO PAZ fall between "B" and names starting with "CANO";
                       // ABAD and DURAN fall outside.
                       w.edDesdeSocio->setText(QStringLiteral("B"));
                       w.edHastaSocio->setText(QStringLiteral("CANO"));
                   },
                   {5002, 5003}},
        CasoFiltro{"SinResultadosLoAvisa", [](TfrmEtiquetas &w) { w.edDesdeCP->setText(QStringLiteral("99999")); }, {}}),
    [](const ::testing::TestParamInfo<CasoFiltro> &i) { return std::string(i.param.nombre); });

TEST_F(Etiquetas, SoloLosSociosConDeudasDeAlMenosUnCentimo)
{
    // 10.004 due against 10.00 paid leaves 0.004, under a cent, so 5001 is not listed; 5003 owes
    // 0.01 and is.
    CreaReciboCorreo(m, 9001, 5001, 10.004, 10.00);
    CreaReciboCorreo(m, 9002, 5003, 10.01, 10.00);
    auto w = abre();
    w->chkDeudas->setChecked(true);
    w.pulsa(QStringLiteral("bFiltrar"));
    EXPECT_EQ(Listados(*w), QList<int>({5003}));
}

TEST_F(Etiquetas, CadaMarcaSeGrabaAlMomentoYDesmarcarTodosLasQuita)
{
    // 5005 is marked beforehand but never listed, because its type is not defined.
    m.ejecuta(QStringLiteral("UPDATE CLIENTES SET MARCA = 'S' WHERE CODIGO = 5005"));
    auto w = abre();
    w.pulsa(QStringLiteral("bFiltrar"));
    // Row 1 of the list is 5002; CambiaMarca unmarks it and writes the change at once, so the
    // database shows the other three plus 5005.
    w->cxGrid1->setCurrentIndex(w->cxGrid1->model()->index(1, 0));
    w->CambiaMarca();
    EXPECT_EQ(marcados(), QStringLiteral("5001,5003,5004,5005"));
    // "Unmark all" clears only the listed members, which leaves 5005 marked.
    w.pulsa(QStringLiteral("rbDesmarcarTodos"));
    // Members the list does not show keep their marks.
    EXPECT_EQ(marcados(), QStringLiteral("5005"));
}

TEST_F(Etiquetas, QuinceSociosEnFormato7x2LlenanDosHojasEnOrden)
{
    // Fifteen members 6001 to 6015 named "SOCIO 01" to "SOCIO 15"; the two-digit padding keeps
    // name order the same as code order.
    for (int i = 1; i <= 15; ++i)
        m.ejecuta(QStringLiteral("INSERT INTO CLIENTES (CODIGO, CODCOMUNIDAD, APEYNOM, NOMBRE_COMERCIAL, DIRSIGLA, DIR, "
                                 "DIRNUM, POB, CP, PROVINCIA, PAIS, CODTIPOSOCIO, REGIMENIVA) VALUES (%1, 501, "
                                 "'SOCIO %2', 'Socio %2', 'C/', 'Peña', '%1', 'Madrid', '28001', 'Madrid', 'España', 1, 0)")
                      .arg(6000 + i)
                      .arg(i, 2, 10, QLatin1Char('0')));
    auto w = abre();
    // A "to" value takes names that start with it, so "SOCIO" as both ends selects exactly these
    // fifteen.
    w->edDesdeSocio->setText(QStringLiteral("SOCIO"));
    w->edHastaSocio->setText(QStringLiteral("SOCIO"));
    w.pulsa(QStringLiteral("bFiltrar"));
    // 7x2 is the format the window starts with: 14 labels per sheet.
    ASSERT_EQ(w->cbFormato->currentText(), QStringLiteral("Formato 7x2"));
    w.pulsa(QStringLiteral("bImprimir"));
    ASSERT_EQ(guion.abiertos().size(), 1);
    // The filled labels hold members' addresses: they go to the program's own folder.
    EXPECT_EQ(QFileInfo(guion.abiertos().first()).absolutePath(), QDir(DameCarpetaTemporal()).absolutePath());
    const QList<QStringList> hojas = Hojas(guion.abiertos().first());
    // 15 labels at 14 per sheet make two sheets; label i goes to sheet i / 14, cell i % 14, so
    // label 14 is cell 0 of the second sheet and its cells 1 to 13 stay empty.
    ASSERT_EQ(hojas.size(), 2);
    ASSERT_EQ(hojas[0].size(), 14);
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(hojas[i / 14][i % 14], QStringLiteral("Socio %1|C/ Peña %2|28001 Madrid|Madrid|España")
                                                 .arg(i + 1, 2, 10, QLatin1Char('0'))
                                                 .arg(6001 + i));
    for (int i = 1; i < 14; ++i)
        EXPECT_EQ(hojas[1][i], QString()) << i;
    // The merge data stays in the data folder.
    QFile txt(dir.fichero(QStringLiteral("informes/ETIQUETAS.txt")));
    ASSERT_TRUE(txt.open(QIODevice::ReadOnly));
    // 16 CRLF line ends: one header line plus one line per member.
    EXPECT_EQ(txt.readAll().count("\r\n"), 16);
    // The document sits in the program's temporary folder, not in dir, so it is removed here.
    QFile::remove(guion.abiertos().first());
}

TEST_F(Etiquetas, ImprimirAvisaSinFiltradoSinMarcasYSinProgramaQueAbraElDocumento)
{
    auto w = abre();
    // Printing before any filtering only informs and opens nothing.
    guion.espera(QStringLiteral("Debe realizar previamente el filtrado de datos"), mtInformation, mbOK, 1);
    w.pulsa(QStringLiteral("bImprimir"));
    w.pulsa(QStringLiteral("bFiltrar"));
    w.pulsa(QStringLiteral("rbDesmarcarTodos"));
    guion.espera(QStringLiteral("No ha marcado registros para incluir en las etiquetas"), mtInformation, mbOK, 1);
    w.pulsa(QStringLiteral("bImprimir"));
    EXPECT_TRUE(guion.abiertos().isEmpty());
    w.pulsa(QStringLiteral("rbMarcarTodos"));
    // With no desktop program to open the file, the window reports the saved path, and Guion still
    // records the document as opened.
    guion.sinProgramaDeEscritorio();
    guion.esperaQueContenga(QStringLiteral("No se ha podido iniciar Microsoft Word(c). El fichero se ha guardado en "));
    w->cbFormato->setCurrentText(QStringLiteral("Formato 10x2"));
    w.pulsa(QStringLiteral("bImprimir"));
    ASSERT_EQ(guion.abiertos().size(), 1);
    // The 10x2 format fills a first sheet of 20 labels.
    EXPECT_EQ(Hojas(guion.abiertos().first()).value(0).size(), 20);
    QFile::remove(guion.abiertos().first());
}

TEST_F(Etiquetas, UnDocumentoQueNoSeRellenaOUnFicheroQueNoSeEscribeSeDicenEnEspanol)
{
    auto w = abre();
    w.pulsa(QStringLiteral("bFiltrar"));
    // The label document of the chosen format is missing.
    ASSERT_TRUE(QFile::remove(dir.fichero(QStringLiteral("informes/Etiquetas7x2.docx"))));
    // The chosen format's document is gone, so printing reports that Word could not be started and
    // opens nothing.
    guion.espera(QStringLiteral("No se ha podido iniciar Microsoft Word(c)."), mtInformation, mbOK, 1);
    w.pulsa(QStringLiteral("bImprimir"));
    EXPECT_TRUE(guion.abiertos().isEmpty());

    // The merge data cannot be written: a folder stands where it goes.
    ASSERT_TRUE(QFile::remove(dir.fichero(QStringLiteral("informes/ETIQUETAS.txt"))));
    // Removing ETIQUETAS.txt succeeded because the failed print above had already written it; a
    // folder of that name now makes writing fail.
    ASSERT_TRUE(QDir().mkpath(dir.fichero(QStringLiteral("informes/ETIQUETAS.txt"))));
    guion.esperaErrorQueContenga(QStringLiteral("No se puede escribir el fichero"));
    w.pulsa(QStringLiteral("bImprimir"));
    EXPECT_TRUE(guion.abiertos().isEmpty());
}

TEST_F(Etiquetas, LosDocumentosDeEtiquetasTienenLasCeldasDeSuFormato)
{
    // Every shipped format's document has one table of filas × columnas cells, whose last cell
    // holds the placeholders the merge fills.
    for (const FormatoEtiquetas &f : FormatosEtiquetas()) {
        const QList<QStringList> hojas = Hojas(QStringLiteral(ASOC_DIR_FUENTES "/data/informes/") + f.documento);
        ASSERT_EQ(hojas.size(), 1) << f.documento.toStdString();
        EXPECT_EQ(hojas[0].size(), f.filas * f.columnas) << f.documento.toStdString();
        EXPECT_EQ(hojas[0].last(), QStringLiteral("#APEYNOM#|#DIRSIGLA# #DIR# #DIRNUM# #DIRPISO# #DIRLETRA#|#POB#|#PROVINCIA#|#PAIS#"));
    }
}

TEST_F(Etiquetas, EnModoMailSoloLosMarcadosConDireccionSeCargan)
{
    auto w = abre(true);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Selecciona los propietarios con correo electrónico"));
    // In mail mode the print button and the format choice are hidden.
    EXPECT_FALSE(w->bImprimir->isVisible());
    EXPECT_FALSE(w->cbFormato->isVisible());
    w.pulsa(QStringLiteral("bFiltrar"));
    // Unmarking 5003 leaves 5001 and 5004; 5002 has no mail, so two addresses load, in list order.
    w->qryDatos.locate(QStringLiteral("CODIGO"), 5003);
    w->CambiaMarca();
    w.pulsa(QStringLiteral("bCargarMails"));
    EXPECT_EQ(w->Direcciones, QStringList({QStringLiteral("ana@alameda.es"), QStringLiteral("eva@bahia.es")}));
}

TEST_F(Etiquetas, ElBotonSociosDelCorreoAnadeLasDireccionesAlPara)
{
    auto w = prueba::abre<TfrmMail>();
    w->edPara->setText(QStringLiteral("yo@gestoria.es"));
    // The hook runs when btnSocios opens the label window: it filters and loads the mails, which
    // closes the dialog with the addresses.
    guion.alAbrir(QStringLiteral("frmEtiquetas"), [](QDialog &d) {
        auto e = prueba::conduce<TfrmEtiquetas>(d);
        e.pulsa(QStringLiteral("bFiltrar"));
        e.pulsa(QStringLiteral("bCargarMails"));
    });
    w.pulsa(QStringLiteral("btnSocios"));
    // The loaded addresses follow the existing recipient, separated by ";"; 5002 has no mail and
    // 5005 is not listed.
    EXPECT_EQ(w->edPara->text(),
              QStringLiteral("yo@gestoria.es;ana@alameda.es;luis@alameda.es;eva@bahia.es"));
}

TEST_F(Etiquetas, UnSocioConDosDireccionesSeparadasPorComaDaDosDestinatarios)
{
    // One MAIL value holding two addresses separated by a comma is split, and each address is
    // written into the recipients separated by ";".
    m.ejecuta(QStringLiteral("UPDATE CLIENTES SET MAIL = 'luis@alameda.es, lola@cano.es' WHERE CODIGO = 5003"));
    auto w = prueba::abre<TfrmMail>();
    guion.alAbrir(QStringLiteral("frmEtiquetas"), [](QDialog &d) {
        auto e = prueba::conduce<TfrmEtiquetas>(d);
        e.pulsa(QStringLiteral("bFiltrar"));
        e.pulsa(QStringLiteral("bCargarMails"));
    });
    w.pulsa(QStringLiteral("btnSocios"));
    EXPECT_EQ(w->edPara->text(), QStringLiteral("ana@alameda.es;luis@alameda.es;lola@cano.es;eva@bahia.es"));
    EXPECT_EQ(DivideDestinatarios(w->edPara->text()).size(), 4);
}

TEST_F(Etiquetas, LaVentanaSeVeEnteraEnAmbosModos)
{
    for (bool modoMail : {false, true}) {
        auto w = abre(modoMail);
        w->resize(1280, 800);
        w.pulsa(QStringLiteral("bFiltrar"));
        // At 1280 × 800 no widget's text may be cut in either mode; a screenshot of each mode is
        // kept.
        EXPECT_EQ(prueba::textosCortados(w.get()), QStringList());
        prueba::guardaCaptura(w.get(), modoMail ? QStringLiteral("etiquetas_mail") : QStringLiteral("etiquetas"));
    }
}
