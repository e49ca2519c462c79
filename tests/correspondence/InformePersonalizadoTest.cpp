// The template engine end to end: templates stored in the templates database, rows from the
// data connection, the merged .docx read back by our model and by python-docx.
#include "correspondence/FuenteDatos.h"
#include "correspondence/InformePersonalizado.h"
#include "correspondence/InformePersonalizadoUi.h"
#include "correspondence/Marcadores.h"
#include "platform/db/DbError.h"
#include "platform/word/DocConversion.h"
#include "platform/word/Document.h"
#include "support/ConexionPrueba.h"
#include "support/DocxPrueba.h"
#include "support/Guion.h"

#include <QFile>
#include <QLocale>
#include <gtest/gtest.h>

using namespace prueba;

namespace {

// Records the progress calls as text for the tests to compare: "muestra", "max N" and each
// second-line text; positions are ignored.
class ProgresoGrabado : public ProgresoInforme {
public:
    explicit ProgresoGrabado(QStringList *log) : log_(log) {}
    void muestra() override { *log_ << QStringLiteral("muestra"); }
    void ponMaximo(int m) override { *log_ << QStringLiteral("max %1").arg(m); }
    void ponPosicion(int) override {}
    void ponTexto2(const QString &t) override { *log_ << t; }

private:
    QStringList *log_;
};

// Three rows without tables: the engine only needs a select.
const char *const kFilas =
    "select * from (select 1 as CODIGO, cast('Ana' as varchar(20)) as NOMBRE, cast(1000 as double precision) as IMPORTE, "
    "cast('2024-03-05 10:20:30' as date) as FECHA, 1 as CODCOMUNIDAD from rdb$database "
    "union all select 2, '  Luis  ', 234.5, cast('2024-12-25' as date), 1 from rdb$database "
    "union all select 3, 'Eva', 0.25, null, 2 from rdb$database "
    "union all select 4, 'Paco', 10, null, 2 from rdb$database "
    "union all select 5, 'Rosa', 20, null, 2 from rdb$database) t";

class InformePersonalizadoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InterfazInforme i;
        // Every message is recorded as "text|type|buttons" and answered with 1, so no box appears.
        i.mensaje = [this](const QString &t, int tipo, int botones) {
            mensajes << QStringLiteral("%1|%2|%3").arg(t).arg(tipo).arg(botones);
            return 1;
        };
        i.creaProgreso = [this] { return std::unique_ptr<ProgresoInforme>(new ProgresoGrabado(&progreso)); };
        // Documents are recorded instead of opened; TearDown deletes them.
        i.abreDocumento = [this](const QString &d) { abiertos << d; };
        // The previous interface is kept so TearDown can restore it.
        anterior_ = ponInterfazInforme(i);
        conexionesInforme() = {&cx.datos(), &cx.informes(), nullptr};
        // The program runs with the Spanish number format: a column's own text has a decimal comma.
        localeAnterior_ = QLocale();
        // Spanish is set as the default locale, so the tests' numbers come out with a decimal
        // comma, for example "234,5".
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    }
    void TearDown() override
    {
        // Restores the report interface, connections and locale, and deletes every document
        // recorded.
        ponInterfazInforme(anterior_);
        conexionesInforme() = {};
        QLocale::setDefault(localeAnterior_);
        for (const QString &d : abiertos)
            QFile::remove(d);
    }

    // Upserts the source by codfuente, so templates that share source 7 overwrite its query each
    // time; the static counter keeps growing across tests in the run, which gives every template a
    // new codlistado starting at 101.
    void guardaPlantilla(const QString &nombre, const QByteArray &documento, const QString &sql, int fuente = 7)
    {
        static int codigo = 100;
        db::Query f(&cx.informes());
        f.setSql(QStringLiteral("update or insert into list_fuentes (codfuente, query, descrip) values (:f, :q, 'Fuente de prueba') matching (codfuente)"));
        f.paramByName(QStringLiteral("f")).setValue(fuente);
        f.paramByName(QStringLiteral("q")).setValue(sql);
        f.execSql();
        db::Query q(&cx.informes());
        q.setSql(QStringLiteral("insert into list_informe (codlistado, codfuente, descrip, nombrecorto, documento, codtema) "
                                "values (:c, :f, :d, :n, :doc, 11)"));
        q.paramByName(QStringLiteral("c")).setValue(++codigo);
        q.paramByName(QStringLiteral("f")).setValue(fuente);
        q.paramByName(QStringLiteral("d")).setValue(nombre);
        q.paramByName(QStringLiteral("n")).setValue(nombre);
        q.paramByName(QStringLiteral("doc")).setValue(QVariant(documento));
        q.execSql();
    }

    QStringList parrafos(const QString &ruta)
    {
        word::Document d = word::Document::open(ruta);
        QStringList l;
        // The text of every paragraph paragraphs() finds under the body, in document order.
        for (pugi::xml_node p : word::Document::paragraphs(d.body()))
            l << word::ParagraphText(p).text();
        return l;
    }

    int saltos(const QString &ruta)
    {
        // Counts page breaks: a copy per row gives one break fewer than rows.
        return static_cast<int>(word::Document::open(ruta).body().select_nodes("//w:br[@w:type='page']").size());
    }

    ConexionPrueba cx;
    QStringList mensajes, progreso, abiertos;

private:
    InterfazInforme anterior_;
    QLocale localeAnterior_;
};

}  // namespace

TEST_F(InformePersonalizadoTest, CamposFormatosYUnaCopiaPorFila)
{
    const QString cuerpo =
        parrafo({run(QStringLiteral("Hola ")), run(QStringLiteral("#NOM"), QStringLiteral("<w:b/>")), run(QStringLiteral("BRE#")), run(QStringLiteral(":"))})
        + parrafo(QStringLiteral("#FECHA,C# / #FECHA,H# / #FECHA# / #FECHA,L#."))
        + parrafo(QStringLiteral("Importe #IMPORTE,2# (#IMPORTE#) #CODIGO,0#"))
        + parrafo(QStringLiteral("#Desconocido# #$Otra# #$NumReg# de #$TotalReg# #*X#"))
        + QStringLiteral("<w:p><w:r><mc:AlternateContent><mc:Choice Requires=\"wps\"><w:drawing><wp:anchor><wp:docPr id=\"1\" name=\"c\"/>"
                         "<a:graphic><a:graphicData><wps:wsp><wps:txbx><w:txbxContent><w:p><w:r><w:t>caja #NOMBRE#</w:t></w:r></w:p>"
                         "</w:txbxContent></wps:txbx></wps:wsp></a:graphicData></a:graphic></wp:anchor></w:drawing></mc:Choice>"
                         "</mc:AlternateContent></w:r></w:p>");
    guardaPlantilla(QStringLiteral("CARTA"), docx(cuerpo), QString::fromLatin1(kFilas));
    EjecutarInformePersonalizado(QStringLiteral("CARTA"), QStringLiteral("where codigo <= 2"), false);
    ASSERT_EQ(abiertos.size(), 1);
    const QString ruta = abiertos.front();
    EXPECT_EQ(problemasPaquete(ruta), QString());
    const QChar obj(0xFFFC);
    EXPECT_EQ(parrafos(ruta), (QStringList{
        "Hola Ana:", "05-03-2024 / 05-03-2024 10:20:30 / 5 de  marzo  de  2024  / 5 de  marzo  de  2024 .",
        "Importe 1.000,00 (1000) 1", "??? ??? 1 de 2 ???", obj,
        "\nHola Luis:", "25-12-2024 / 25-12-2024 00:00:00 / 25 de  diciembre  de  2024  / 25 de  diciembre  de  2024 .",
        "Importe 234,50 (234,5) 2", "??? ??? 2 de 2 ???", obj}));
    // Two rows give two copies separated by one page break, which shows as the "\n" opening the
    // second copy.
    EXPECT_EQ(saltos(ruta), 1);
    const auto partes = partesDocx(ruta);
    EXPECT_EQ(partes.at(QStringLiteral("word/document.xml")).count("caja #NOMBRE#"), 2);
    EXPECT_EQ(progreso, (QStringList{"muestra", "max 2", "Generando 1 de 2", "Generando 2 de 2"}));
    QString salida;
    // python-docx must see bold on the run holding "Ana" only.
    ASSERT_EQ(pythonDocx(ruta, QStringLiteral("p = doc.paragraphs[0]\nprint(p.text, [r.text for r in p.runs if r.bold])"), &salida), 0) << salida.toStdString();
    EXPECT_EQ(salida.trimmed(), QStringLiteral("Hola Ana: ['Ana']"));  // the formatting of the run where the placeholder began
    EXPECT_TRUE(mensajes.isEmpty()) << mensajes.join(QLatin1Char('\n')).toStdString();
}

TEST_F(InformePersonalizadoTest, BloqueRepetidoEnTablaConTotal)
{
    // Rows 2 and 3 of the table, between "#$Repetir#" and "#$Fin Repetir#", are copied once per
    // row; the total inside the block is that of all rows, 1000 + 234.5 + 0.25 = 1234.75.
    const QString cuerpo = parrafo(QStringLiteral("Lista de #NOMBRE#, #$TotalReg# filas"))
        + tabla({{QStringLiteral("Nombre"), QStringLiteral("Importe")},
                 {QStringLiteral("#$Repetir##$NumReg#. #NOMBRE#"), QStringLiteral("#IMPORTE,2#")},
                 {QStringLiteral("fecha #FECHA,C#"), QStringLiteral("#$Fin Repetir##$Total(IMPORTE)#")},
                 {QStringLiteral("Total"), QStringLiteral("#$TOTAL(IMPORTE,2)#")}})
        + parrafo(QStringLiteral("Suma #$TOTAL(CODIGO)# y #$NumReg#"));
    guardaPlantilla(QStringLiteral("LISTA"), docx(cuerpo), QString::fromLatin1(kFilas));
    EjecutarInformePersonalizado(QStringLiteral("LISTA"), QStringLiteral("where codigo <= 3"), false);
    ASSERT_EQ(abiertos.size(), 1);
    const QString ruta = abiertos.front();
    EXPECT_EQ(problemasPaquete(ruta), QString());
    EXPECT_EQ(saltos(ruta), 0);
    QString salida;
    ASSERT_EQ(pythonDocx(ruta, QStringLiteral("print(doc.paragraphs[0].text)\nprint(doc.paragraphs[-1].text)\n"
                                              "for r in doc.tables[0].rows: print('|'.join(c.text for c in r.cells))"), &salida), 0)
        << salida.toStdString();
    // Text outside the block takes the first row (Ana) and the row count 3; after the table,
    // CODIGO sums to 1 + 2 + 3 = 6. Eva's null date leaves "fecha " empty, and no page breaks
    // appear because the block repeats inside the table.
    EXPECT_EQ(salida.trimmed(), QStringLiteral(
        "Lista de Ana, 3 filas\n"
        "Suma 6 y 3\n"
        "Nombre|Importe\n"
        "1. Ana|1.000,00\nfecha 05-03-2024|1.234,75\n"
        "2. Luis|234,50\nfecha 25-12-2024|1.234,75\n"
        "3. Eva|0,25\nfecha |1.234,75\n"
        "Total|1.234,75"));
}

// Every row's copy of the block is filled at the places found once in the block: values longer
// or shorter than their placeholders, one that splits the paragraph, one typed over two runs.
TEST_F(InformePersonalizadoTest, CadaFilaDelBloqueSeRellenaEnSusSitiosAunqueLosValoresCambienElParrafo)
{
    const QString celda = parrafo({run(QStringLiteral("#$Repetir##$NumReg# ")), run(QStringLiteral("#NOM"), QStringLiteral("<w:b/>")),
                                   run(QStringLiteral("BRE#: #TEXTO# y #CODIGO#.#$Fin Repetir#"))});
    const QString cuerpo = QStringLiteral("<w:tbl><w:tr><w:tc>%1</w:tc></w:tr></w:tbl>").arg(celda) + parrafo(QStringLiteral("Fin"));
    // TEXTO carries line feeds: "uno\ndos" splits Ana's paragraph in two, the empty text leaves
    // two spaces, and Eva's three lines make three paragraphs.
    guardaPlantilla(QStringLiteral("LINEAS"), docx(cuerpo),
                    QStringLiteral("select * from (select 1 as CODIGO, cast('Ana' as varchar(20)) as NOMBRE, "
                                   "cast('uno' || ascii_char(10) || 'dos' as varchar(20)) as TEXTO from rdb$database "
                                   "union all select 22, 'Maximiliano', '' from rdb$database "
                                   "union all select 333, 'Eva', 'tres' || ascii_char(10) || 'cuatro' || ascii_char(10) || 'cinco' "
                                   "from rdb$database) t"));
    EjecutarInformePersonalizado(QStringLiteral("LINEAS"), QStringLiteral("order by codigo"), false);
    ASSERT_EQ(abiertos.size(), 1);
    const QString ruta = abiertos.front();
    EXPECT_EQ(problemasPaquete(ruta), QString());
    EXPECT_EQ(parrafos(ruta), (QStringList{"1 Ana: uno", "dos y 1.", "2 Maximiliano:  y 22.", "3 Eva: tres", "cuatro", "cinco y 333.",
                                           "Fin"}));
    QString salida;
    // The names keep the bold of the run where their placeholder began.
    ASSERT_EQ(pythonDocx(ruta, QStringLiteral("from docx.text.paragraph import Paragraph\n"
                                              "for e in doc.element.body.iter('{http://schemas.openxmlformats.org/wordprocessingml/2006/main}p'):\n"
                                              "    print('|'.join(r.text for r in Paragraph(e, doc).runs if r.bold))"),
                         &salida), 0)
        << salida.toStdString();
    // The empty line is the paragraph "dos y 1.", which has no bold run.
    EXPECT_EQ(salida.trimmed(), QStringLiteral("Ana\n\nMaximiliano\nEva"));
    EXPECT_TRUE(mensajes.isEmpty()) << mensajes.join(QLatin1Char('\n')).toStdString();
}

TEST_F(InformePersonalizadoTest, MaestroConDetalles)
{
    const QString maestro = QStringLiteral(
        "select 1 as CODCOMUNIDAD, 'Primera' as NOMBREM, cast('2024-03-05' as date) as FECHA from rdb$database "
        "union all select 2, 'Segunda', cast('2024-03-06' as date) from rdb$database");
    guardaPlantilla(QStringLiteral("ASAM"), docx(parrafo(QStringLiteral("#NOMBREM#: #NOMBRE# #$NumReg#/#$TotalReg# #FECHA_TEXTO#"))),
                    QString::fromLatin1(kFilas));
    // The detail query runs per master row with :CODCOMUNIDAD taken from it: master 1 gives Ana
    // and Luis, master 2 gives Eva, Paco and Rosa. #FECHA_TEXTO# is the master's date written out.
    EjecutarInformePersonalizadoMaestro(QStringLiteral("ASAM"), maestro, QStringLiteral("where CODCOMUNIDAD = :CODCOMUNIDAD order by codigo"), true);
    ASSERT_EQ(abiertos.size(), 1);
    const QString ruta = abiertos.front();
    // The record number keeps counting across both masters (3/2 to 5/2) while the total shows 2.
    EXPECT_EQ(parrafos(ruta), (QStringList{
        "Primera: Ana 1/2 martes 05 de marzo de 2024", "\nPrimera: Luis 2/2 martes 05 de marzo de 2024",
        "\nSegunda: Eva 3/2 miércoles 06 de marzo de 2024", "\nSegunda: Paco 4/2 miércoles 06 de marzo de 2024",
        "\nSegunda: Rosa 5/2 miércoles 06 de marzo de 2024"}));
    // Five copies, four page breaks.
    EXPECT_EQ(saltos(ruta), 4);
    EXPECT_EQ(progreso, (QStringList{"muestra", "max 2", "max 2", "Generando 1 de 2", "Generando 2 de 2"}));
    EXPECT_EQ(problemasPaquete(ruta), QString());
}

// The circular is merged, but the workstation has no word processor: the clerk is told, and
// where the document is, instead of nothing happening.
TEST_F(InformePersonalizadoTest, SinProcesadorDeTextosSeDiceDondeHaQuedadoElDocumento)
{
    guardaPlantilla(QStringLiteral("AVISO"), docx(parrafo(QStringLiteral("Estimado #NOMBRE#"))), QString::fromLatin1(kFilas));
    // An empty interface brings back the program's own message box and desktop hand-off, which
    // Guion then drives.
    ponInterfazInforme({});  // the program's own message box, wait window and desktop hand-off
    Guion guion;
    guion.sinProgramaDeEscritorio();
    const QString texto = QStringLiteral("No se ha podido abrir el fichero generado. El fichero se ha guardado en ");
    guion.esperaQueContenga(texto);
    EjecutarInformePersonalizado(QStringLiteral("AVISO"), QStringLiteral("where codigo = 1"), false);
    ASSERT_EQ(guion.abiertos().size(), 1);
    const QString documento = guion.abiertos().front();
    abiertos << documento;  // removed with the fixture
    EXPECT_EQ(guion.mensajes(), QStringList{texto + documento});
    EXPECT_EQ(parrafos(documento), QStringList{QStringLiteral("Estimado Ana")});
}

TEST_F(InformePersonalizadoTest, UnValorConSuPropioMarcadorNoSeExpande)
{
    guardaPlantilla(QStringLiteral("ECO"), docx(parrafo(QStringLiteral("[#NOMBRE#] #CODIGO#"))),
                    QStringLiteral("select '#NOMBRE# y #$NumReg#' as NOMBRE, 7 as CODIGO from rdb$database"));
    EjecutarInformePersonalizado(QStringLiteral("ECO"), QString(), false);
    ASSERT_EQ(abiertos.size(), 1);
    // A value is written as it is: placeholders inside it are not filled again.
    EXPECT_EQ(parrafos(abiertos.front()), QStringList{"[#NOMBRE# y #$NumReg#] 7"});
}

TEST_F(InformePersonalizadoTest, ValoresDeAsamblea)
{
    const QByteArray acta = R"({\rtf1 Se aprueba {\b todo}.\par Sin m\'e1s.\par})";
    // The attendees' commas become blanks and each attendee starts its own paragraph after a
    // space, the final "\r" adding an empty one; quotes in the debtors become blanks; the RTF
    // minutes arrive as plain paragraphs.
    AmbitoAsamblea ambito({{"Ana, S.L.\r", "Luis\r"}, {"12.5      \r", "3         \r"}, {"Deudor \"A\"\r"}, {"1234.5    \r"},
                           {"1 Cuentas", "2 Ruegos"}, "15.5", acta, {}});
    guardaPlantilla(QStringLiteral("ACTA"), docx(parrafo(QStringLiteral("Asisten:#ASISTENTES#")) + parrafo(QStringLiteral("#ASISTENTESCOEF#|#SUMACOEF#"))
                                               + parrafo(QStringLiteral("#ORDENDELDIA#")) + parrafo(QStringLiteral("#TEXTODELACTA#"))
                                               + parrafo(QStringLiteral("#DEUDORES#/#DEUDORESIMPORTE#/#TEXTODELACONVOCATORIA#."))),
                    QStringLiteral("select 1 as CODIGO from rdb$database"));
    EjecutarInformePersonalizado(QStringLiteral("ACTA"), QString(), false);
    ASSERT_EQ(abiertos.size(), 1);
    EXPECT_EQ(parrafos(abiertos.front()), (QStringList{
        "Asisten: Ana  S.L.", " Luis", "", "12.5      ", "3         ", "|15.5", "1 Cuentas", "2 Ruegos",
        "Se aprueba todo.", "Sin más.", "", " Deudor A", "/1234.5    ", "/."}));
    EXPECT_EQ(problemasPaquete(abiertos.front()), QString());
}

TEST_F(InformePersonalizadoTest, Errores)
{
    struct Caso {
        const char *nombre;
        QString cuerpo;
        const char *sql;
        const char *error;   // empty: a message instead
        const char *mensaje;
    };
    const Caso casos[] = {
        {"SINFILAS", parrafo(QStringLiteral("x")), "select 1 as A from rdb$database where 1 = 0", "", "No existen registros|2|4"},
        {"MALSQL", parrafo(QStringLiteral("x")), "select nada from ninguna_tabla",
         "Error ejecuntado el Informe MALSQL de la Fuente Fuente de prueba\r\rselect nada from ninguna_tabla  \r\r", ""},
        {"FUERA", parrafo(QStringLiteral("#$Repetir# #A#")), "select 1 as A from rdb$database",
         "Para poder repetir un registro debe estar dentro de una tabla", ""},
        {"SINFIN", tabla({{QStringLiteral("#$Repetir##A#")}}), "select 1 as A from rdb$database", "Falta el comando \"#$Fin Repetir#\"", ""},
        {"FINFUERA", tabla({{QStringLiteral("#$Repetir##A#")}}) + parrafo(QStringLiteral("#$Fin Repetir#")), "select 1 as A from rdb$database",
         "Para poder repetir un registro debe estar dentro de una tabla", ""},
    };
    // Each case gets its own source number from 21 up, so no case overwrites another's query.
    int n = 20;
    for (const Caso &c : casos) {
        mensajes.clear();
        guardaPlantilla(QString::fromLatin1(c.nombre), docx(c.cuerpo), QString::fromLatin1(c.sql), ++n);
        try {
            EjecutarInformePersonalizado(QString::fromLatin1(c.nombre), QString(), false);
            EXPECT_STREQ(c.error, "") << c.nombre;
        } catch (const ErrorInforme &e) {
            // The "*c.error" check fails a case that throws when none was expected.
            EXPECT_TRUE(e.texto().startsWith(QString::fromLatin1(c.error)) && *c.error) << c.nombre << ": " << e.what();
        }
        EXPECT_EQ(mensajes.join(QLatin1Char('\n')), QString::fromLatin1(c.mensaje)) << c.nombre;
    }
    EXPECT_TRUE(abiertos.isEmpty());
    // An unknown template name throws instead of showing a message.
    try {
        EjecutarInformePersonalizado(QStringLiteral("NOEXISTE"), QString(), false);
        ADD_FAILURE();
    } catch (const ErrorInforme &e) {
        EXPECT_EQ(e.texto(), QStringLiteral("Informe no encontrado: NOEXISTE"));
    }
}

TEST_F(InformePersonalizadoTest, UnDocAntiguoSeConvierteUnaVezYSeGuarda)
{
    if (!word::docConversionAvailable())
        GTEST_SKIP() << "LibreOffice no está instalado";
    CarpetaTemporal dir;
    const QString origen = dir.fichero(QStringLiteral("viejo.docx"));
    escribeDocx(origen, parrafo(QStringLiteral("Estimado #NOMBRE#:")));
    QString salida;
    // soffice gets its own profile in the temporary folder and turns the template into an old .doc
    // file.
    ASSERT_EQ(ejecuta(QStringLiteral("soffice"), {QStringLiteral("-env:UserInstallation=file://") + dir.fichero(QStringLiteral("perfil")),
                                                  QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("doc:MS Word 97"),
                                                  QStringLiteral("--outdir"), dir.ruta(), origen}, &salida), 0) << salida.toStdString();
    QFile doc(dir.fichero(QStringLiteral("viejo.doc")));
    ASSERT_TRUE(doc.open(QIODevice::ReadOnly));
    guardaPlantilla(QStringLiteral("VIEJA"), doc.readAll(), QString::fromLatin1(kFilas));
    auto documento = [&] {
        // Reading the stored bytes needs the templates connection open; otherwise the lambda gives
        // an empty array.
        return cx.informes().isOpen() ? [&] {
            db::Query q(&cx.informes());
            q.setSql(QStringLiteral("select documento from list_informe where nombrecorto = 'VIEJA'"));
            q.open();
            return q.fieldByName(QStringLiteral("DOCUMENTO")).value().toByteArray();
        }() : QByteArray();
    };
    // Before the first merge the stored bytes are of kind 1; the merge stores them as kind 2.
    EXPECT_EQ(word::bytesKind(documento().left(8)), 1);
    EjecutarInformePersonalizado(QStringLiteral("VIEJA"), QStringLiteral("where codigo = 1"), false);
    const QByteArray guardado = documento();
    EXPECT_EQ(word::bytesKind(guardado.left(8)), 2);
    ASSERT_EQ(abiertos.size(), 1);
    EXPECT_EQ(parrafos(abiertos.front()), QStringList{"Estimado Ana:"});
    // The next run finds the new format and leaves the row as it is.
    EjecutarInformePersonalizado(QStringLiteral("VIEJA"), QStringLiteral("where codigo = 2"), false);
    // The second merge leaves the stored bytes as they were.
    EXPECT_EQ(documento(), guardado);
    ASSERT_EQ(abiertos.size(), 2);
    EXPECT_EQ(parrafos(abiertos.back()), QStringList{"Estimado Luis:"});
}

namespace {

// A data source that writes (an EXECUTE BLOCK), or that moves a generator itself or
// through a procedure, is refused when it is saved in the templates database and again
// when a template is merged (one saved before the rule held); nothing it tried reaches
// the association data, committed or not, and the receipts' reference generator stays
// where it was (set back, two receipts would share a reference).
TEST_F(InformePersonalizadoTest, UnaFuenteQueEscribeOMueveUnGeneradorNoCambiaLosDatosDeLaAsociacion)
{
    cx.ejecuta(QStringLiteral("INSERT INTO COMUNIDAD (CODIGO, NOMBRE) VALUES (1, 'ASOCIACION DEL PARQUE')"));
    // Committed so that OtroPuesto, a separate connection, can read the association afterwards.
    cx.transaccion().commitRetaining();
    struct Caso {
        const char *fuente;
        bool alGuardar;  // refused already on saving
    };
    // The first five sources are refused on saving by the templates database; the last two are
    // saved and refused only when merged, because they read from CODRECAUDACION and CODREMESAS.
    const Caso casos[] = {
        {"execute block returns (A integer) as begin update comunidad set nombre = 'CAMBIADA'; a = 1; suspend; end", true},
        {"execute block returns (A integer) as begin delete from comunidad; a = 1; suspend; end", true},
        {"select gen_id(gen_refrecibo, -3) as a from rdb$database", true},
        {"select next value for gen_refrecibo as a from rdb$database", true},
        {"select 1 as a from rdb$database; delete from comunidad", true},
        {"select codigo as a from codrecaudacion", false},
        {"select r.codigo as a from rdb$database d\n  join codremesas r on 1 = 1", false},
    };
    auto informes = [this](const QString &sql) {
        db::Query q(&cx.informes());
        q.setSql(sql);
        q.execSql();
        cx.transaccion().commitRetaining();
    };
    auto generador = [this] {
        prueba::OtroPuesto otro(cx.bases().ficheroDatos());
        // GEN_ID with step 0 reads the generator without moving it, through a separate connection.
        return prueba::primerValor(otro.bd, QStringLiteral("SELECT GEN_ID(GEN_REFRECIBO, 0) FROM RDB$DATABASE"), &otro.tr)
            .toLongLong();
    };
    const qint64 referencia = generador();
    int n = 40;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.fuente);
        const QString nombre = QStringLiteral("ESCRIBE%1").arg(++n);
        const QByteArray documento = docx(parrafo(QStringLiteral("#A#")));
        if (c.alGuardar) {
            try {
                guardaPlantilla(nombre, documento, QString::fromLatin1(c.fuente), n);
                ADD_FAILURE() << "the source was saved";
            } catch (const db::DbError &e) {
                EXPECT_TRUE(e.text().contains(QString::fromUtf8(kFuenteNoConsulta))) << e.text().toStdString();
            }
            cx.transaccion().commitRetaining();
            // As a templates database saved before the rule held it.
            informes(QStringLiteral("ALTER TRIGGER LIST_FUENTES_CONSULTA INACTIVE"));
            guardaPlantilla(nombre, documento, QString::fromLatin1(c.fuente), n);
            // The trigger is active again for the next case.
            informes(QStringLiteral("ALTER TRIGGER LIST_FUENTES_CONSULTA ACTIVE"));
        } else {
            guardaPlantilla(nombre, documento, QString::fromLatin1(c.fuente), n);
        }
        try {
            EjecutarInformePersonalizado(nombre, QString(), false);
            ADD_FAILURE() << "the source ran";
        } catch (const ErrorInforme &e) {
            EXPECT_TRUE(e.texto().contains(QString::fromUtf8(kFuenteNoConsulta))) << e.what();
        }
        // Committing makes any write the source achieved visible to the separate connection that
        // checks the name and generator.
        cx.transaccion().commitRetaining();  // whatever the shared transaction held
        prueba::OtroPuesto otro(cx.bases().ficheroDatos());
        EXPECT_EQ(prueba::primerValor(otro.bd, QStringLiteral("SELECT NOMBRE FROM COMUNIDAD WHERE CODIGO = 1"), &otro.tr)
                      .toString(),
                  QStringLiteral("ASOCIACION DEL PARQUE"));
        EXPECT_EQ(generador(), referencia);
    }
    EXPECT_TRUE(abiertos.isEmpty());
}

// The sources the program ships pass, with their columns named as the procedures that
// give receipts and remittances their keys (V.CODRECAUDACION, CODREMESAS).
TEST_F(InformePersonalizadoTest, LasFuentesDeLasPlantillasDeSerieSonConsultasQueSePuedenEjecutar)
{
    db::Query q(&cx.informes());
    q.setSql(QStringLiteral("SELECT CODFUENTE, QUERY FROM LIST_FUENTES ORDER BY CODFUENTE"));
    q.open();
    int fuentes = 0;
    // RechazoFuenteDatos returns an empty text for a source it accepts.
    for (; !q.eof(); q.next(), ++fuentes)
        EXPECT_EQ(RechazoFuenteDatos(q.field(1).asString(), cx.datos(), &cx.transaccion()), QString())
            << q.field(0).asInteger();
    EXPECT_GT(fuentes, 3);
    // "GEN_ID(" inside a string literal, "NEXT VALUE FOR" inside a comment, and columns named
    // CODREMESAS and CODRECAUDACION must not cause a refusal.
    EXPECT_EQ(RechazoFuenteDatos(QStringLiteral("SELECT V.CODREMESAS, CODRECAUDACION, 'GEN_ID(' AS TEXTO -- NEXT VALUE FOR\n"
                                                "FROM VOLUNTA V"),
                                 cx.datos(), &cx.transaccion()),
              QString());
}

}  // namespace
