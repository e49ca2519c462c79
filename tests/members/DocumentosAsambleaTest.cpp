// The assembly documents merged with the seed templates, the template picker, the member
// dialog and the assemblies browser.
#include "members/DocumentosAsamblea.h"
#include "members/frmAsambleas.h"
#include "members/frmBuscaConvocatoria.h"
#include "members/frmFiltroActa.h"
#include "members/frmlistadoasambleas.h"

#include "FixturaSocios.h"
#include "core/Ajustes.h"
#include "core/frmMensajes.h"
#include "core/mainform.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DatasetModel.h"
#include "platform/word/Document.h"
#include "platform/word/ParagraphText.h"
#include "support/Guion.h"
#include "support/Ventana.h"

#include <QComboBox>
#include <QTest>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using prueba::Guion;
using prueba::ModuloDatosPrueba;

namespace {

// The paragraph texts of the generated document, one per line, so a test can search merged values
// without knowing how they were split into runs.
QString TextoDocumento(const QString &ruta)
{
    word::Document d = word::Document::open(ruta);
    QStringList l;
    for (pugi::xml_node p : word::Document::paragraphs(d.body()))
        l << word::ParagraphText(p).text();
    return l.join(u'\n');
}

// Counts every page break in the body through the XPath; the tests read n copies as n−1 breaks,
// for example 1599 breaks for 1600 members.
int Saltos(const QString &ruta)
{
    return int(word::Document::open(ruta).body().select_nodes("//w:br[@w:type='page']").size());
}

class DocumentosAsambleaTest : public ::testing::Test {
protected:
    // Seeds the members, then gives association 1 a collection account with code 1 and makes it
    // the association's CODCUENTACOBRO.
    DocumentosAsambleaTest()
    {
        CreaSociosPrueba(m);
        m.ejecuta(QStringLiteral("INSERT INTO COMUN_CUENTASCLIENTE (CODIGO, CODCOMUNIDAD, IBAN, BANCO, SUCURSAL, DC, CUENTA, "
                                 "CUENTA1, CUENTA2, CUENTA3, SALDO_INICIAL) VALUES (1, 1, 'ES91', '2100', '0418', '45', "
                                 "'0200051332', '4502', '0005', '1332', 0)"));
        m.ejecuta(QStringLiteral("UPDATE COMUNIDAD SET CODCUENTACOBRO = 1 WHERE CODIGO = 1"));
    }
    // Takes the next code from GEN_ASAMBLEA and inserts an assembly of association 1 with `puntos`
    // agenda items. puntos must be between 0 and 3, because titulos holds three titles. The tests
    // then update attendance and vote rows they never insert themselves.
    int Asamblea(int puntos, const char *tipo = "ORDINARIA")
    {
        const int codigo = m.valor(QStringLiteral("SELECT GEN_ID(GEN_ASAMBLEA, 1) FROM RDB$DATABASE")).toInt();
        m.ejecuta(QStringLiteral("INSERT INTO ASAMBLEA (CODCOMUNIDAD, CODIGO, TIPO, FECHA, LUGAR, HORA1, HORA2) "
                                 "VALUES (1, %1, '%2', '01.06.2025', 'SALON SOCIAL', '18:00', '18:30')")
                      .arg(codigo)
                      .arg(QLatin1String(tipo)));
        const char *titulos[] = {"APROBACION DE CUENTAS", "RUEGOS Y PREGUNTAS", "ELECCION DE JUNTA"};
        for (int p = 1; p <= puntos; ++p)
            m.ejecuta(QStringLiteral("INSERT INTO ASAMBLEA_VOTACIONES (CODCOMUNIDAD, CODASAMBLEA, CODVOTACION, NOMBRE) "
                                     "VALUES (1, %1, %2, '%3')")
                          .arg(codigo)
                          .arg(p)
                          .arg(QLatin1String(titulos[p - 1])));
        return codigo;
    }
    // A receipt of a member issued before the assembly, pending for `importe`.
    void Recibo(int socio, double importe)
    {
        // Static, so it keeps counting across every test in the run; receipt codes start at 901
        // and never repeat within one process.
        static int codigo = 900;
        m.ejecuta(QStringLiteral("INSERT INTO VOLUNTA (CODRECAUDACION, CODCLIENTE, CODCOMUNIDAD, FECHAEMISION, EUROIMPORTE, "
                                 "AEUROIMPORTE) VALUES (%1, %2, 1, '01.03.2025', %3, 0)")
                      .arg(++codigo)
                      .arg(socio)
                      .arg(importe, 0, 'f', 3));
    }
    prueba::Ventana<TfrmAsambleas> Abre(int codAsamblea)
    {
        auto w = prueba::abre<TfrmAsambleas>();
        w->Abre(1, codAsamblea);
        return w;
    }
    // The picker takes its first template; the member dialog marks what `marca` marks.
    void Elige(std::function<void(prueba::Ventana<TfrmFiltroActa> &)> marca)
    {
        guion.alAbrir("frmBuscaConvocatoria", [](QDialog &d) { prueba::conduce<TTfrmBuscar>(d).pulsa("FlatButton1"); });
        guion.alAbrir("frmFiltroActa", [marca](QDialog &d) {
            auto f = prueba::conduce<TfrmFiltroActa>(d);
            marca(f);
            f.pulsa("bAceptar");
        });
    }
    QString Documento()
    {
        EXPECT_EQ(guion.abiertos().size(), 1);
        // Returns an empty path when nothing was opened, so the caller fails its checks instead of
        // indexing an empty list.
        return guion.abiertos().isEmpty() ? QString() : guion.abiertos().back();
    }

    ModuloDatosPrueba m;
    Guion guion;
};

// Member 1 owes 1234.5 and member 3 owes 12.345, while member 2's receipt is fully paid. Marking
// members 1 and 3 gives two copies, which is one break, and two debtor rows.
TEST_F(DocumentosAsambleaTest, LaConvocatoriaDeDosSociosConSusDeudores)
{
    const int codigo = Asamblea(2);
    // The notice is stored as RTF; the document must show only its plain sentence.
    m.ejecuta(QStringLiteral("UPDATE ASAMBLEA SET CONV = '{\\rtf1 Se ruega puntualidad.\\par}' WHERE CODIGO = %1").arg(codigo));
    Recibo(1, 1234.5);
    Recibo(3, 12.345);
    Recibo(2, 50);
    m.ejecuta(QStringLiteral("UPDATE VOLUNTA SET AEUROIMPORTE = 50 WHERE CODCLIENTE = 2"));  // paid
    auto w = Abre(codigo);
    Elige([](prueba::Ventana<TfrmFiltroActa> &f) {
        f->qryDatos.locate("CODIGO", 1);
        // CambiaMarca toggles the mark of the row just located, so each call marks one member.
        f->CambiaMarca();
        f->qryDatos.locate("CODIGO", 3);
        f->CambiaMarca();
    });
    w.pulsa("bImprimeConvocatoria");
    const QString ruta = Documento();
    const QString t = TextoDocumento(ruta);
    EXPECT_EQ(Saltos(ruta), 1) << "one copy per chosen member";
    for (const char *s : {"ALONSO PEREZ, ANA", "CASTRO GIL, EVA", "BARRIO ALTO", "SALON SOCIAL", "APROBACION DE CUENTAS",
                          "RUEGOS Y PREGUNTAS", "Se ruega puntualidad.", "1234.5", "12.35"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s << "\n" << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("BRAVO RUIZ"))) << "neither chosen nor in debt";
    // A '#' left in the text would be a template field that received no value.
    EXPECT_FALSE(t.contains(u'#')) << "every placeholder merged";
    EXPECT_EQ(m.valor(QStringLiteral("SELECT COUNT(*) FROM ASAMBLEA_PENDIENTES WHERE CODASAMBLEA = %1").arg(codigo)).toInt(), 2);
}

TEST_F(DocumentosAsambleaTest, MilSeiscientosSociosElegidosDanUnaCopiaCadaUno)
{
    // Adds 1597 members with codes from 1001 to 2597 to the three seeded ones; marking all of them
    // gives 1600 copies and so 1599 breaks.
    m.ejecuta(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 1597) DO BEGIN I = I + 1; "
        "INSERT INTO CLIENTES (CODIGO, CODCOMUNIDAD, CODIGOSOCIO, APEYNOM, DIRSIGLA, DIR, POB, PROVINCIA, PAIS, REGIMENIVA) "
        "VALUES (1000 + :I, 1, :I, 'SOCIO ' || LPAD(:I, 4, '0'), 'CL', 'MAYOR', 'SEVILLA', 'SEVILLA', 'ESPAÑA', 2); END END"));
    const int codigo = Asamblea(1);
    auto w = Abre(codigo);
    Elige([](prueba::Ventana<TfrmFiltroActa> &f) { f.pulsa("bMarcarTodos"); });
    w.pulsa("bImprimeConvocatoria");
    const QString ruta = Documento();
    EXPECT_EQ(Saltos(ruta), 1599);
    const QString t = TextoDocumento(ruta);
    EXPECT_TRUE(t.contains(QStringLiteral("SOCIO 1597")));
    EXPECT_TRUE(t.contains(QStringLiteral("ALONSO PEREZ, ANA")));
}

TEST_F(DocumentosAsambleaTest, ElActaConAsistentesPesosYOrdenDelDia)
{
    const int codigo = Asamblea(2, "CONSTITUTIVA");
    m.ejecuta(QStringLiteral("UPDATE ASAMBLEA_ASISTENCIAS SET ASISTE = 'S', COEFICIENTE = 2.5 WHERE CODCLIENTE = 1"));
    // Member 2 attends through a representative with a three-decimal weight. The sum 2.5 + 1.255 =
    // 3.755 is shown rounded as 3.76, while each weight line keeps its decimals.
    m.ejecuta(QStringLiteral("UPDATE ASAMBLEA_ASISTENCIAS SET ASISTE = 'S', COEFICIENTE = 1.255, REPRESENTANTE = 'PEDRO SOL' "
                             "WHERE CODCLIENTE = 2"));
    auto w = Abre(codigo);
    // The values are read from the open window before any printing, with the same width and flag
    // the merge would use.
    const ValoresAsamblea v = PreparaValoresAsamblea(*w, 65, true);
    EXPECT_EQ(v.ListaAsistentes, (QStringList{QStringLiteral("ALONSO PEREZ, ANA").leftJustified(50) + QStringLiteral(" 12345671Z\r"),
                                              QStringLiteral("BRAVO RUIZ, LUIS *Rep.Por(PEDRO SOL)").leftJustified(75) + u'\r'}))
        << "CASTRO GIL does not attend";
    EXPECT_EQ(v.ListaCoeficientes, (QStringList{QStringLiteral("2.5       \r"), QStringLiteral("1.255     \r")}));
    EXPECT_EQ(v.SumaCoeficientes, "3.76");
    EXPECT_EQ(v.ListaOrdenDelDia, (QStringList{QStringLiteral("1 APROBACION DE CUENTAS"), QStringLiteral("2 RUEGOS Y PREGUNTAS")}));

    Elige([](prueba::Ventana<TfrmFiltroActa> &f) { f.pulsa("bMarcarTodos"); });
    w.pulsa("bImprimeActa");
    const QString t = TextoDocumento(Documento());
    for (const char *s : {"ACTA DE LA ASAMBLEA CONSTITUTIVA", "BARRIO ALTO", "*Rep.Por(PEDRO SOL)", "3.76", "1 APROBACION DE CUENTAS"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s << "\n" << t.toStdString();
    EXPECT_FALSE(t.contains(u'#'));
}

TEST_F(DocumentosAsambleaTest, SinPuntosNoHayVotacionesYElOrdenDelDiaQuedaVacio)
{
    // With no points, the voting print opens no document and the agenda list is empty.
    const int codigo = Asamblea(0);
    auto w = Abre(codigo);
    w.pulsa("bImprimeVotaciones");
    EXPECT_TRUE(guion.abiertos().isEmpty());
    EXPECT_TRUE(PreparaValoresAsamblea(*w, 65, true).ListaOrdenDelDia.isEmpty());
}

TEST_F(DocumentosAsambleaTest, LasVotacionesDeLosAsistentesPorPunto)
{
    const int codigo = Asamblea(2);
    // Members 1 and 3 attend; member 1 votes yes on every point, since the update has no point
    // filter. Two points give two copies, which is one break.
    m.ejecuta(QStringLiteral("UPDATE ASAMBLEA_ASISTENCIAS SET ASISTE = 'S' WHERE CODCLIENTE IN (1, 3)"));
    m.ejecuta(QStringLiteral("UPDATE ASAMBLEA_VOTOS SET VOTO = 'S' WHERE CODCLIENTE = 1"));
    auto w = Abre(codigo);
    w.pulsa("bImprimeVotaciones");
    const QString ruta = Documento();
    EXPECT_EQ(Saltos(ruta), 1) << "one copy per agenda item";
    const QString t = TextoDocumento(ruta);
    for (const char *s : {"VOTACIÓN DEL PUNTO 1", "VOTACIÓN DEL PUNTO 2", "ALONSO PEREZ, ANA", "CASTRO GIL, EVA"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s << "\n" << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("BRAVO RUIZ"))) << "absent";
}

TEST_F(DocumentosAsambleaTest, ElPlanificadorCanceladoTerminaSinDocumentoYDejaLosDeudores)
{
    const int codigo = Asamblea(1);
    Recibo(1, 10);
    auto w = Abre(codigo);
    guion.alAbrir("frmBuscaConvocatoria", [](QDialog &d) {
        auto b = prueba::conduce<TTfrmBuscar>(d);
        b.control("edBuscar").teclea(QStringLiteral("zz"));  // no searchable field: neither fails nor filters
        // Runs the event loop for 20 ms so any filtering triggered by the typing has taken effect
        // before the count.
        QTest::qWait(20);
        EXPECT_EQ(b->qrybuscar.recordCount(), 1);
        // FlatButton2 leaves the picker without choosing a template.
        b.pulsa("FlatButton2");
    });
    w.pulsa("bImprimeConvocatoria");
    EXPECT_TRUE(guion.abiertos().isEmpty());
    // The debtors are the documents' working rows, read in the same transaction.
    EXPECT_EQ(m.valorSinConfirmar(QStringLiteral("SELECT COUNT(*) FROM ASAMBLEA_PENDIENTES WHERE CODASAMBLEA = %1").arg(codigo))
                  .toInt(),
              1);

    // The member dialog closed with nobody marked: no document either.
    guion.alAbrir("frmBuscaConvocatoria", [](QDialog &d) { prueba::conduce<TTfrmBuscar>(d).pulsa("FlatButton1"); });
    // bsalir closes the member dialog with nobody marked.
    guion.alAbrir("frmFiltroActa", [](QDialog &d) { prueba::conduce<TfrmFiltroActa>(d).pulsa("bsalir"); });
    w.pulsa("bImprimeConvocatoria");
    EXPECT_TRUE(guion.abiertos().isEmpty());
}

TEST_F(DocumentosAsambleaTest, ElDialogoDeSociosEmpiezaSinMarcas)
{
    // Every member, in every association, starts marked; member 1 is the only one given a mail
    // address.
    m.ejecuta(QStringLiteral("UPDATE CLIENTES SET MARCA = 'S'"));
    m.ejecuta(QStringLiteral("UPDATE CLIENTES SET MAIL = 'ana@correo.es' WHERE CODIGO = 1"));
    auto f = prueba::abre<TfrmFiltroActa>(1);
    EXPECT_EQ(f->windowTitle(), "Selecciona los socios");
    // The dialog lists only the three members of association 1, none of them marked, while the two
    // marked members of association 2 stay as they were.
    EXPECT_EQ(f->qryDatos.recordCount(), 3);
    EXPECT_TRUE(f->Marcados().isEmpty());
    EXPECT_EQ(m.valor(QStringLiteral("SELECT COUNT(*) FROM CLIENTES WHERE MARCA = 'S' AND CODCOMUNIDAD = 2")).toInt(), 2)
        << "other associations keep their marks";
    guion.espera(QStringLiteral("Debe seleccionar algún propietario"), mtInformation, mbOK, mrOk);
    // With nobody marked, accepting shows the notice and leaves the dialog open.
    f.pulsa("bAceptar");
    EXPECT_TRUE(f.abierta());
    // bSinMail marks only the members without mail, which leaves out member 1.
    f.pulsa("bSinMail");
    EXPECT_EQ(f->Marcados(), (QStringList{"2", "3"}));
    f.pulsa("bMarcarTodos");
    EXPECT_EQ(f->Marcados(), (QStringList{"1", "2", "3"}));
    f.pulsa("bDesmarcarTodos");
    EXPECT_TRUE(f->Marcados().isEmpty());
}

class ListadoAsambleasTest : public DocumentosAsambleaTest {
protected:
    // The listing is shown through the global mainform, so the fixture creates a main form and
    // points the global at it.
    ListadoAsambleasTest() : principal(new Tmainform) { mainform = principal.get(); }
    // The destructor body runs before principal is destroyed, so the global never points at a
    // deleted form.
    ~ListadoAsambleasTest() override { mainform = nullptr; }
    Tfrmlistadoasambleas *Listado()
    {
        // Finds the open listing by name; qobject_cast yields null when none is open or it has
        // another type.
        return qobject_cast<Tfrmlistadoasambleas *>(DameFormularioAbierto(QStringLiteral("frmlistadoasambleas")));
    }
    QStringList Filas(Tfrmlistadoasambleas *l)
    {
        QStringList f;
        // Walks the query from first to end and leaves it at eof, so a caller that needs a current
        // row must move to it again, as the delete step does with first().
        for (l->qryDatos.first(); !l->qryDatos.eof(); l->qryDatos.next())
            f << l->qryDatos.fieldByName("CODIGO").asString() + u':' + l->qryDatos.fieldByName("TIPO").asString();
        return f;
    }
    std::unique_ptr<Tmainform> principal;
};

TEST_F(ListadoAsambleasTest, FiltrosUnaSolaVentanaYBorrado)
{
    const int a = Asamblea(1);
    const int b = Asamblea(0, "EXTRAORDINARIA");
    // Gives the extraordinary assembly an earlier day and a time of day, so it sorts after the
    // ordinary one and tests a to-date on that same day.
    m.ejecuta(QStringLiteral("UPDATE ASAMBLEA SET FECHA = '10.01.2024 17:00' WHERE CODIGO = %1").arg(b));
    UltimaComunidad = "1";
    // UltimaComunidad chooses association 1, whose name fills both name bounds.
    MostrarListadoAsambleas();
    Tfrmlistadoasambleas *l = Listado();
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->edDesde->text(), "BARRIO ALTO");
    EXPECT_EQ(l->edHasta->text(), "BARRIO ALTO");
    EXPECT_EQ(Filas(l), (QStringList{QString::number(a) + ":ORDINARIA", QString::number(b) + ":EXTRAORDINARIA"}))
        << "newest first";
    // A second call must bring back the same window rather than open another.
    MostrarListadoAsambleas();
    EXPECT_EQ(Listado(), l) << "the same window";
    EXPECT_EQ(principal->findChildren<Tfrmlistadoasambleas *>().size(), 1);

    // A to-date equal to the assembly's day still includes its 17:00 row, because the upper bound
    // is the next day.
    l->edFechaHasta->setText(QStringLiteral("10/01/2024"));
    l->bConsulta->click();
    EXPECT_EQ(Filas(l), QStringList{QString::number(b) + ":EXTRAORDINARIA"}) << "the to-date takes its whole day";
    l->bLimpiar->click();
    l->cbTipo->setCurrentText(QStringLiteral("ORDINARIA"));
    l->bConsulta->click();
    EXPECT_EQ(Filas(l), QStringList{QString::number(a) + ":ORDINARIA"});

    // Filas left the query at eof; first() puts it on the only listed assembly, the ordinary one.
    l->qryDatos.first();
    guion.espera(QStringLiteral("¿Está seguro de eliminar la convocatoria actual? "), mrYes);
    prueba::conduce<Tfrmlistadoasambleas>(*l).pulsa("bEliminar");
    EXPECT_EQ(m.valor(QStringLiteral("SELECT COUNT(*) FROM ASAMBLEA WHERE CODIGO = %1").arg(a)).toInt(), 0);
    EXPECT_EQ(m.valor(QStringLiteral("SELECT COUNT(*) FROM ASAMBLEA_VOTOS WHERE CODASAMBLEA = %1").arg(a)).toInt(), 0);
    // Deleting the only listed assembly leaves the grid empty, and its votes are removed along
    // with it.
    EXPECT_TRUE(l->qryDatos.isEmpty());

    l->bLimpiar->click();
    // The export opens exactly one file, an .xlsx workbook.
    prueba::conduce<Tfrmlistadoasambleas>(*l).pulsa("bExportar");
    ASSERT_EQ(guion.abiertos().size(), 1);
    EXPECT_TRUE(guion.abiertos().front().endsWith(QStringLiteral(".xlsx")));
}

TEST_F(ListadoAsambleasTest, ThePlaceIsEachRowsTitleUnderItNotAColumn)
{
    Asamblea(1);
    UltimaComunidad = "1";
    MostrarListadoAsambleas();
    Tfrmlistadoasambleas *l = Listado();
    ASSERT_NE(l, nullptr);
    auto *modelo = qobject_cast<ui::DatasetModel *>(l->cxGrid1->model());
    ASSERT_NE(modelo, nullptr);
    QStringList columnas;
    for (int c = 0; c < modelo->columnCount(); ++c)
        columnas << modelo->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    EXPECT_EQ(columnas, (QStringList{"Asociacion", "Fecha Convocatoria", "Hora 1", "Hora 2", "Tipo convocatoria"}));
    // The place is shown as row 0's preview text instead of one of the five columns.
    EXPECT_EQ(modelo->previewText(0), "SALON SOCIAL");
}

}  // namespace
