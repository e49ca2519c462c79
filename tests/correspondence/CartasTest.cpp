// The letters: the letter-template windows, the bulk-letter window's marks and its merge,
// and the circulars for pending and returned receipts, on the embedded databases. Merged
// documents are read back with python-docx.
#include "core/frmBuscaComunidad.h"
#include "core/frmMensajes.h"
#include "correspondence/FiltroCartas.h"
#include "correspondence/frmCircular.h"
#include "correspondence/frmMailing.h"
#include "correspondence/frmPlantillasCartas.h"
#include "support/BasesDePrueba.h"
#include "support/DocxPrueba.h"
#include "support/Guion.h"
#include "support/ModuloDatosPrueba.h"
#include "support/Ventana.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QStandardPaths>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QRadioButton>
#include <gtest/gtest.h>

using prueba::Guion;
using prueba::ModuloDatosPrueba;

namespace {

// Three associations. In 900, six members:
//   9001 domiciled, two pending receipts (10,00 and 25,50), mail, NUMERARIO, CL MAYOR
//   9002 not domiciled, a returned pending receipt, no mail, JUVENIL, the president, AV CONSTITUCION
//   9003 domiciled, a returned receipt since paid, mail, NUMERARIO, CL ALAMEDA
//   9004 bank blank, a cancelled pending receipt, mail, NUMERARIO, PZ ESPAÑA
//   9005 domiciled, no receipts, mail blank, JUVENIL, CL BAJA
//   9006 bank null, a paid receipt, mail, NUMERARIO, AV AMERICA
// 901 has 9101 (marked, one pending receipt); 902, whose name holds a quote, 9201 (pending).
const char *const kFixture[] = {
    "INSERT INTO COMUNIDAD (CODIGO, NOMBRE, PRESIDENCIA) VALUES (900, 'ASOCIACIÓN LOS PINOS', 9002)",
    "INSERT INTO COMUNIDAD (CODIGO, NOMBRE) VALUES (901, 'ASOCIACIÓN EL ROBLE')",
    "INSERT INTO COMUNIDAD (CODIGO, NOMBRE) VALUES (902, 'PEÑA O''DONNELL')",
    "INSERT INTO TIPO_FINCA (CODCOMUNIDAD, CODIGO, DESCRIPCION) VALUES (900, 1, 'NUMERARIO')",
    "INSERT INTO TIPO_FINCA (CODCOMUNIDAD, CODIGO, DESCRIPCION) VALUES (900, 2, 'JUVENIL')",
};

// One member row of the fixture. A null bank or mail becomes SQL NULL, while an empty string stays
// an empty value, which is what separates 9004 from 9006.
struct Socio {
    int codigo, comunidad;
    const char *nombre, *sigla, *dir, *banco, *mail;
    int tipo;
};
const Socio kSocios[] = {
    {9001, 900, "ALONSO PEREZ, ANA", "CL", "MAYOR", "2100", "ana@correo.es", 1},
    {9002, 900, "BLANCO RUIZ, LUIS", "AV", "CONSTITUCION", nullptr, nullptr, 2},
    {9003, 900, "CASTRO GIL, EVA", "CL", "ALAMEDA", "0182", "eva@correo.es", 1},
    {9004, 900, "DIAZ MORA, PACO", "PZ", "ESPAÑA", "", "paco@correo.es", 1},
    {9005, 900, "ESTEBAN LUNA, ROSA", "CL", "BAJA", "0081", "", 2},
    {9006, 900, "FERNANDEZ SOL, JUAN", "AV", "AMERICA", nullptr, "juan@correo.es", 1},
    {9101, 901, "GOMEZ VAL, MARIA", "CL", "REAL", "2100", "maria@correo.es", 1},
    {9201, 902, "HIDALGO PAZ, ELENA", "CL", "NUEVA", "2100", "elena@correo.es", 1},
};

// One receipt. cobrado is the amount already collected, devuelto is 'S' or 'N', and baja, when
// set, is the cancellation date.
struct Recibo {
    int codigo, socio, comunidad;
    const char *asociacion, *referencia, *emision;
    double importe, cobrado;
    const char *devuelto, *baja;
};
const Recibo kRecibos[] = {
    {99001, 9001, 900, "ASOCIACIÓN LOS PINOS", "R-ANA-2", "01.03.2024", 25.5, 0, "N", nullptr},
    {99002, 9001, 900, "ASOCIACIÓN LOS PINOS", "R-ANA-1", "01.02.2024", 10, 0, "N", nullptr},
    {99003, 9002, 900, "ASOCIACIÓN LOS PINOS", "R-LUIS", "01.02.2024", 30, 0, "S", nullptr},
    {99004, 9003, 900, "ASOCIACIÓN LOS PINOS", "R-EVA", "01.02.2024", 40, 40, "S", nullptr},
    {99005, 9004, 900, "ASOCIACIÓN LOS PINOS", "R-PACO", "01.02.2024", 50, 0, "N", "15.02.2024"},
    {99006, 9006, 900, "ASOCIACIÓN LOS PINOS", "R-JUAN", "01.02.2024", 60, 60, "N", nullptr},
    {99007, 9101, 901, "ASOCIACIÓN EL ROBLE", "R-MARIA", "01.02.2024", 70, 0, "N", nullptr},
    {99008, 9201, 902, "PEÑA O'DONNELL", "R-ELENA", "01.02.2024", 80, 0, "N", nullptr},
};

// Quotes a string for SQL by doubling its inner quotes and maps nullptr to NULL. For example,
// "PEÑA O'DONNELL" becomes 'PEÑA O''DONNELL'.
QString Literal(const char *t)
{
    if (!t)
        return QStringLiteral("NULL");
    return QLatin1Char('\'') + QString::fromUtf8(t).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

class CartasTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char *s : kFixture)
            m.ejecuta(QString::fromUtf8(s));
        // The third placeholder takes the key modulo 100, so 9001 gets member number '1'. MARCA is
        // 'S' only for association 901, which gives the filter tests a marked member outside 900.
        for (const Socio &s : kSocios)
            m.ejecuta(QStringLiteral("INSERT INTO CLIENTES (CODIGO, CODCOMUNIDAD, CODIGOSOCIO, APEYNOM, DIRSIGLA, DIR, DIRNUM, POB, "
                                     "CP, PROVINCIA, PAIS, REGIMENIVA, BANCO, MAIL, CODTIPOSOCIO, MARCA) VALUES "
                                     "(%1, %2, '%3', %4, '%5', %6, '1', 'SEVILLA', '41001', 'SEVILLA', 'ESPAÑA', 2, %7, %8, "
                                     "%9, '%10')")
                          .arg(s.codigo)
                          .arg(s.comunidad)
                          .arg(s.codigo % 100)
                          .arg(Literal(s.nombre), QString::fromUtf8(s.sigla), Literal(s.dir), Literal(s.banco), Literal(s.mail))
                          .arg(s.tipo)
                          .arg(s.comunidad == 901 ? "S" : "N"));
        // With QString::arg the lowest placeholder is filled first and %11 counts as eleven, so
        // the final arg, socio % 100, lands in DEPARTAMENTO (9001 gives 1).
        for (const Recibo &r : kRecibos)
            m.ejecuta(QStringLiteral("INSERT INTO VOLUNTA (CODRECAUDACION, CODCLIENTE, CODCOMUNIDAD, DESCOMUNIDAD, REFRECIBO, "
                                     "DEPARTAMENTO, FECHAEMISION, EUROIMPORTE, AEUROIMPORTE, DEVUELTO, FECHABAJA) VALUES "
                                     "(%1, %2, %3, %4, '%5', '%11', '%6', %7, %8, '%9', %10)")
                          .arg(r.codigo)
                          .arg(r.socio)
                          .arg(r.comunidad)
                          .arg(Literal(r.asociacion), QString::fromUtf8(r.referencia), QString::fromUtf8(r.emision))
                          .arg(r.importe)
                          .arg(r.cobrado)
                          .arg(QString::fromUtf8(r.devuelto), Literal(r.baja))
                          .arg(r.socio % 100));
        // What each receipt charges: one fee line, and Ana's March receipt a second one.
        int linea = 990000;
        // Each receipt gets a line numbered from 990001 upward. Receipt 99001 gets 20 rather than
        // its 25,50, because the line inserted after the loop adds 5,50 to make up the total.
        for (const Recibo &r : kRecibos)
            m.ejecuta(QStringLiteral("INSERT INTO ATRIVAR_R (CODTRIVAR_R, CODRECAUDACION, DESCONCEPTO, EUROIMPORTE) "
                                     "VALUES (%1, %2, 'CUOTA ANUAL', %3)")
                          .arg(++linea)
                          .arg(r.codigo)
                          .arg(r.codigo == 99001 ? 20 : r.importe));
        m.ejecuta(QStringLiteral("INSERT INTO ATRIVAR_R (CODTRIVAR_R, CODRECAUDACION, DESCONCEPTO, EUROIMPORTE) "
                                 "VALUES (%1, 99001, 'LOTERÍA DE NAVIDAD', 5.5)")
                      .arg(++linea));
        // The fixture is committed, so windows and other connections opened by the tests can see
        // it.
        dm->transacion.commitRetaining();
    }
    void TearDown() override
    {
        // Deletes every document the script saw opened, so merged files do not accumulate between
        // tests.
        for (const QString &d : guion.abiertos())
            QFile::remove(d);
    }

    QVariant informes(const QString &sql) { return m.valorInformes(sql); }
    // The keys of the members marked 'S' in the database, in key order.
    QList<int> marcados(int comunidad)
    {
        // Commits first, so that the marks a window posted on the shared transaction are settled
        // before they are counted.
        dm->transacion.commitRetaining();
        db::Query q(&dm->datos, &dm->transacion);
        q.setSql(QStringLiteral("SELECT CODIGO FROM CLIENTES WHERE CODCOMUNIDAD = %1 AND MARCA = 'S' ORDER BY CODIGO").arg(comunidad));
        q.open();
        QList<int> v;
        for (; !q.eof(); q.next())
            v << q.field(0).asInteger();
        return v;
    }
    // The merged document as lines: "P:" and a paragraph's text, "T:" and a table row's
    // cells joined by "|", in document order.
    QStringList leeDocumento(const QString &ruta)
    {
        // python-docx walks the body's children directly, so paragraphs and tables keep their
        // relative order. Line breaks inside a paragraph are removed.
        QString salida;
        const int rc = prueba::pythonDocx(ruta,
                                          QStringLiteral("from docx.table import Table\n"
                                                         "from docx.text.paragraph import Paragraph\n"
                                                         "for e in doc.element.body.iterchildren():\n"
                                                         "    if e.tag.endswith('}p'):\n"
                                                         "        print('P:' + Paragraph(e, doc).text.replace('\\n', ''))\n"
                                                         "    elif e.tag.endswith('}tbl'):\n"
                                                         "        for r in Table(e, doc).rows:\n"
                                                         "            print('T:' + '|'.join(c.text for c in r.cells))\n"),
                                          &salida);
        // A non-zero exit puts the script's output into the failure message.
        EXPECT_EQ(rc, 0) << salida.toStdString();
        return salida.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // The member names that begin the copies of a merged letter, in order.
    QStringList destinatarios(const QStringList &lineas)
    {
        // Each line is compared against every fixture member name. A name counts only when it
        // forms a whole paragraph, which is how each copy begins.
        QStringList v;
        for (const QString &l : lineas)
            for (const Socio &s : kSocios)
                if (l == QStringLiteral("P:") + QString::fromUtf8(s.nombre))
                    v << QString::fromUtf8(s.nombre);
        return v;
    }
    // Per copy (by member name), its receipt rows and total row, without the date column
    // (its format is the placeholders' business).
    QMap<QString, QStringList> recibosPorCopia(const QStringList &lineas)
    {
        QMap<QString, QStringList> v;
        // Rows found before the first member name are filed under an empty name.
        QString actual;
        for (const QString &l : lineas) {
            for (const Socio &s : kSocios)
                if (l == QStringLiteral("P:") + QString::fromUtf8(s.nombre))
                    actual = QString::fromUtf8(s.nombre);
            // The header row, which starts with "Referencia", is skipped, so only receipt and
            // total rows are collected.
            if (l.startsWith(QLatin1String("T:")) && !l.startsWith(QLatin1String("T:Referencia"))) {
                QStringList celdas = l.mid(2).split(QLatin1Char('|'));
                // The second cell is removed from each row. For example, a row with reference,
                // date, concepts and amount becomes reference|concepts|amount.
                celdas.removeAt(1);
                v[actual] << celdas.join(QLatin1Char('|'));
            }
        }
        return v;
    }

    ModuloDatosPrueba m;
    Guion guion;
};

// --- The letter-template windows ---------------------------------------------------------

TEST_F(CartasTest, UnaCircularNuevaCopiaLaCartaSemillaYNoSeDisenaSinGrabar)
{
    // MuestraListado is called by hand so that the list page and its button texts can be checked.
    auto w = prueba::abre<TfrmDisenoCirculares>();
    w->qryDatos.open();
    w->MuestraListado();
    EXPECT_EQ(w->windowTitle(), "Diseño de circulares");
    EXPECT_EQ(w->PageControl1->tabText(1), "Listado de cartas");
    EXPECT_EQ(w->bDisenar->text(), "Diseñar la carta");
    EXPECT_TRUE(w->bDisenar->isEnabled());
    // Only one circular exists before anything is inserted, so the list holds just the seed.
    EXPECT_EQ(w->qryDatos.recordCount(), 1) << "the free circulars are user 1's rows: the seed";

    w.pulsa("btnInsert");
    w.campo("NOMBRECORTO").teclea(QStringLiteral("aviso"));
    w.campo("DESCRIP").teclea(QStringLiteral("Aviso de obras"));
    // The design button is pressed while the new row is still unsaved, and the script expects the
    // warning that refuses it.
    guion.espera(QStringLiteral("Antes de diseñar la carta debe grabar los cambios"), mtWarning, mbOK, mrOk);
    w.pulsa("bDisenar");
    guion.espera(QString::fromUtf8(kGrabarCambios), mrYes);
    w.pulsa("btnpost");

    const int codigo = informes("SELECT CODLISTADO FROM LIST_INFORME WHERE NOMBRECORTO = 'AVISO'").toInt();
    // The new key has to lie past the seed's key of 68.
    EXPECT_GT(codigo, 68) << "the key comes from LIST_NUEVOINFORME";
    EXPECT_EQ(informes(QStringLiteral("SELECT CODFUENTE || '|' || CODUSUARIO || '|' || CODTEMA || '|' || COMPARTIDO || PLANTILLA "
                                      "|| '|' || DESCRIP FROM LIST_INFORME WHERE CODLISTADO = %1").arg(codigo)).toString(),
              "53|1|9|SN|Aviso de obras") << "a free circular's description keeps its case";
    const QByteArray semilla = informes("SELECT DOCUMENTO FROM LIST_INFORME WHERE CODLISTADO = 68").toByteArray();
    // A .docx file is a ZIP archive, so a real document begins with "PK". This rules out an empty
    // seed matching an empty copy.
    EXPECT_TRUE(semilla.startsWith("PK"));
    EXPECT_EQ(informes(QStringLiteral("SELECT DOCUMENTO FROM LIST_INFORME WHERE CODLISTADO = %1").arg(codigo)).toByteArray(), semilla);
}

TEST_F(CartasTest, UnaPlantillaNuevaNoRepiteCodigoNiNombreUnaEditadaNoSeCompruebaYLasSemillasQuedan)
{
    struct Caso {
        const char *codigo, *nombre, *mensaje;
    };
    // The cases follow the window's order of checks: empty code, then empty name, then code or
    // name already used by a seed. The last two use different letter case from the seeds, so the
    // comparison ignores case.
    const Caso casos[] = {
        {"", "CARTA", "Debe indicar el código"},
        {"CARTA", "", "Debe indicar la descripción de la plantilla"},
        {"rec_dev", "OTRA", "El código de plantilla ya existe"},                 // the returned letters' seed
        {"NUEVA", "circular a los socios", "El nombre de plantilla ya existe"},  // the free circulars' seed
    };
    auto w = prueba::abre<Tfrmplantilladeudores>();
    w->qryDatos.open();
    EXPECT_EQ(w->windowTitle(), "Diseño de plantillas de deudores");
    EXPECT_EQ(w->qryDatos.recordCount(), 1);
    for (const Caso &c : casos) {
        w.pulsa("btnInsert");
        w.campo("NOMBRECORTO").teclea(QString::fromUtf8(c.codigo));
        w.campo("DESCRIP").teclea(QString::fromUtf8(c.nombre));
        guion.espera(QString::fromUtf8(c.mensaje), mtInformation, mbOK, mrOk);
        w.pulsa("btnpost");
        // A refused save leaves the dataset in insert mode, so each case cancels before the next
        // insert.
        EXPECT_EQ(w->qryDatos.state(), db::DatasetState::Insert) << c.mensaje;
        guion.espera(QString::fromUtf8(kCancelarCambios), mrYes);
        w.pulsa("btncancel");
    }
    // The seed, edited: its own code and name are not "repeated".
    w->qryDatos.first();
    // Editing the seed's own row must not be refused as a duplicate of itself.
    w.campo("DESCRIP").reemplaza(QStringLiteral("carta de recibos pendientes"));
    guion.espera(QString::fromUtf8(kGrabarCambios), mrYes);
    w.pulsa("btnpost");
    // The lower-case description is stored in capitals in this window.
    EXPECT_EQ(informes("SELECT DESCRIP FROM LIST_INFORME WHERE CODLISTADO = 46").toString(), "CARTA DE RECIBOS PENDIENTES");
    guion.espera(QStringLiteral("Esta plantilla no se puede eliminar"), mtInformation, mbOK, mrOk);
    w.pulsa("btnDelete");

    auto d = prueba::abre<Tfrmplantilladevueltos>();
    d->qryDatos.open();
    EXPECT_EQ(d->PageControl1->tabText(1), "Listado de Plantillas de devoluciones");
    guion.espera(QStringLiteral("Esta plantilla no se puede eliminar"), mtInformation, mbOK, mrOk);
    d.pulsa("btnDelete");

    auto c = prueba::abre<TfrmDisenoCirculares>();
    c->qryDatos.open();
    guion.espera(QString::fromUtf8(kEliminarRegistro), mrYes);
    c.pulsa("btnDelete");
    // The debtor and returned-receipt seeds refuse deletion, while the circular seed is deleted
    // after confirmation, so two of the three keys remain.
    EXPECT_EQ(informes("SELECT COUNT(*) FROM LIST_INFORME WHERE CODLISTADO IN (46, 66, 68)").toInt(), 2);
}

// Shared by the three template windows: Search and Print stay disabled when the window opens, and
// still after an insert is cancelled.
template <class Ventana>
void BuscarEImprimirNoDisponibles(Guion &guion)
{
    auto w = prueba::abre<Ventana>();
    w->qryDatos.open();
    EXPECT_FALSE(w->bBuscar->isEnabled()) << "Buscar does nothing here";
    EXPECT_FALSE(w->bimprimir->isEnabled()) << "Imprimir does nothing here";
    w.pulsa("btnInsert");
    w.campo("NOMBRECORTO").teclea(QStringLiteral("NUEVA"));
    guion.espera(QString::fromUtf8(kCancelarCambios), mrYes);
    w.pulsa("btncancel");
    EXPECT_TRUE(w->btnInsert->isEnabled());
    EXPECT_FALSE(w->bBuscar->isEnabled()) << "nor after an edit";
    EXPECT_FALSE(w->bimprimir->isEnabled());
}

TEST_F(CartasTest, LasVentanasDePlantillasMuestranBuscarEImprimirNoDisponibles)
{
    BuscarEImprimirNoDisponibles<TfrmDisenoCirculares>(guion);
    BuscarEImprimirNoDisponibles<Tfrmplantilladeudores>(guion);
    BuscarEImprimirNoDisponibles<Tfrmplantilladevueltos>(guion);
}

// A trigger that raises on every insert into LIST_INFORME makes any save fail, whatever code is
// typed.
TEST_F(CartasTest, UnaGrabacionRechazadaDiceQueElCodigoPuedeEstarRepetido)
{
    // Each DDL statement is committed before the next, so the trigger can use the new exception
    // and the window sees both.
    for (const char *ddl : {"CREATE EXCEPTION E_PRUEBA 'plantilla rechazada'",
                            "CREATE TRIGGER LIST_INFORME_PRUEBA FOR LIST_INFORME BEFORE INSERT AS BEGIN EXCEPTION E_PRUEBA; END"}) {
        m.ejecutaInformes(QString::fromLatin1(ddl));
        dm->transacion.commitRetaining();
    }
    auto w = prueba::abre<Tfrmplantilladevueltos>();
    w->qryDatos.open();
    w.pulsa("btnInsert");
    w.campo("NOMBRECORTO").teclea(QStringLiteral("DEV2"));
    w.campo("DESCRIP").teclea(QStringLiteral("segunda carta"));
    guion.espera(QString::fromUtf8(kGrabarCambios), mrYes);
    guion.espera(QStringLiteral("No se puede grabar la plantilla, asegúrese que el código no está repetido"), mtInformation, mbOK, mrOk);
    w.pulsa("btnpost");
    // After the refused save the row is still pending, so nothing was lost. It is then cancelled
    // so the window can close cleanly.
    EXPECT_TRUE(w->qryDatos.updatesPending());
    guion.espera(QString::fromUtf8(kCancelarCambios), mrYes);
    w.pulsa("btncancel");
}

// --- Bulk letters --------------------------------------------------------------------------

struct CasoFiltro {
    const char *nombre;
    QList<const char *> cajas;   // clicked in order, after the window opened on "A todos los socios"
    const char *tipo;            // chosen member type, or nullptr
    QList<int> marcados;
};

class FiltroCartasTest : public CartasTest, public ::testing::WithParamInterface<CasoFiltro> {};

// Marks are read from the database with marcados, so the test checks what the filter wrote and not
// only what the list shows.
TEST_P(FiltroCartasTest, MarcaExactamenteLosSociosDelFiltro)
{
    const CasoFiltro &c = GetParam();
    auto w = prueba::abre<TfrmMailing>(900);
    for (const char *caja : c.cajas)
        w.control(QLatin1String(caja)).pulsa();
    if (c.tipo)
        w.control(QStringLiteral("cbTipoSocio")).elige(QString::fromUtf8(c.tipo));
    EXPECT_EQ(marcados(900), c.marcados);
    EXPECT_EQ(marcados(901), QList<int>{9101}) << "another association stays as it was";
    // The list shows exactly the marked members, so its count equals the number of expected keys.
    EXPECT_EQ(w->qrySocios.recordCount(), c.marcados.size()) << "the list shows the marked members";
}

// These follow from the fixture. Domiciled means a non-blank bank, so 9004's empty bank and 9006's
// null bank are not domiciled. Debts include 9004's cancelled receipt. The debts-and-returned case
// needs one receipt that is both, which only 9002 has, because 9003's returned receipt is paid.
// Without mail covers both null (9002) and empty (9005).
INSTANTIATE_TEST_SUITE_P(
    Combinaciones, FiltroCartasTest,
    ::testing::Values(CasoFiltro{"Todos", {}, nullptr, {9001, 9002, 9003, 9004, 9005, 9006}},
                      CasoFiltro{"Domiciliados", {"cbDomiciliados"}, nullptr, {9001, 9003, 9005}},
                      CasoFiltro{"NoDomiciliadosQuitaDomiciliados", {"cbDomiciliados", "cbNoDomiciliados"}, nullptr, {9002, 9004, 9006}},
                      CasoFiltro{"DeudasContandoAnulados", {"cbDeudas"}, nullptr, {9001, 9002, 9004}},
                      CasoFiltro{"Devueltos", {"cbDevueltos"}, nullptr, {9002, 9003}},
                      CasoFiltro{"DeudasYDevueltosEnUnMismoRecibo", {"cbDeudas", "cbDevueltos"}, nullptr, {9002}},
                      CasoFiltro{"DeudasYDomiciliados", {"cbDeudas", "cbDomiciliados"}, nullptr, {9001}},
                      CasoFiltro{"SinMail", {"cbSinMail"}, nullptr, {9002, 9005}},
                      CasoFiltro{"Presidente", {"cbPresidente"}, nullptr, {9002}},
                      CasoFiltro{"TipoJuvenil", {}, "JUVENIL", {9002, 9005}},
                      CasoFiltro{"NumerariosConDeudas", {"cbDeudas"}, "NUMERARIO", {9001, 9004}},
                      CasoFiltro{"TodosQuitaLasDemas", {"cbDeudas", "cbSinMail", "cbTodos"}, nullptr, {9001, 9002, 9003, 9004, 9005, 9006}}),
    [](const ::testing::TestParamInfo<CasoFiltro> &i) { return std::string(i.param.nombre); });

TEST_F(CartasTest, LasCasillasSeExcluyenComoDebenYDesmarcarTodosVuelveAlPrimerTipo)
{
    auto w = prueba::abre<TfrmMailing>(900);
    EXPECT_EQ(w->windowTitle(), "Envío masivo de cartas");
    EXPECT_TRUE(w->cbTodos->isChecked());
    EXPECT_EQ(w->cbModelo->currentText(), "CIRCULAR");
    // The association has two member types in the fixture. The count of three is the combo's full
    // length.
    EXPECT_EQ(w->cbTipoSocio->count(), 3);
    w.control(QStringLiteral("cbDomiciliados")).pulsa();
    EXPECT_FALSE(w->cbTodos->isChecked());
    w.control(QStringLiteral("cbNoDomiciliados")).pulsa();
    EXPECT_FALSE(w->cbDomiciliados->isChecked());
    w.control(QStringLiteral("cbTipoSocio")).elige(QStringLiteral("NUMERARIO"));
    EXPECT_EQ(marcados(900), (QList<int>{9004, 9006}));
    // Unmarking resets the type combo to its first entry.
    w.pulsa("bDesmarcar");
    EXPECT_EQ(w->cbTipoSocio->currentIndex(), 0);
    // The database still marks 9004 and 9006, while the current row of the dataset already shows
    // 'N'.
    EXPECT_EQ(marcados(900), (QList<int>{9004, 9006})) << "the unticks stay in the list until the letter is printed";
    EXPECT_EQ(w->qrySocios.fieldByName(QStringLiteral("MARCA")).asString(), "N");
}

TEST_F(CartasTest, ImprimirLaCartaDaUnaCopiaPorSocioMarcadoPorDireccionYLuegoPorNombre)
{
    auto w = prueba::abre<TfrmMailing>(900);
    // One member unticked by hand before printing.
    ASSERT_TRUE(w->qrySocios.locate(QStringLiteral("CODIGO"), 9005));
    // The member is unmarked by editing the dataset directly, as a click in the list would,
    // without going through a filter.
    w->qrySocios.edit();
    w->qrySocios.fieldByName(QStringLiteral("MARCA")).setValue(QStringLiteral("N"));
    w->qrySocios.post();
    w.pulsa("bImprimir");
    ASSERT_EQ(guion.abiertos().size(), 1);
    // Ordered by street type and then street: AV AMERICA, AV CONSTITUCION, CL ALAMEDA, CL MAYOR,
    // PZ ESPAÑA. 9005, unmarked by hand, is left out.
    EXPECT_EQ(destinatarios(leeDocumento(guion.abiertos().at(0))),
              (QStringList{"FERNANDEZ SOL, JUAN", "BLANCO RUIZ, LUIS", "CASTRO GIL, EVA", "ALONSO PEREZ, ANA", "DIAZ MORA, PACO"}));
    // After printing, the hand-made unmark has reached the database.
    EXPECT_EQ(marcados(900), (QList<int>{9001, 9002, 9003, 9004, 9006}));

    w.control(QStringLiteral("rbSocio")).pulsa();
    w.pulsa("bImprimir");
    ASSERT_EQ(guion.abiertos().size(), 2);
    // With the name option selected, the same five come out in alphabetical order of name.
    EXPECT_EQ(destinatarios(leeDocumento(guion.abiertos().at(1))),
              (QStringList{"ALONSO PEREZ, ANA", "BLANCO RUIZ, LUIS", "CASTRO GIL, EVA", "DIAZ MORA, PACO", "FERNANDEZ SOL, JUAN"}));
}

// --- Circulars -------------------------------------------------------------------------------

TEST_F(CartasTest, LaCircularDePendientesDaACadaSocioSusRecibosYSuTotal)
{
    struct Caso {
        const char *nombre, *desde, *hasta;
        QStringList socios;
    };
    // Each case opens a fresh window. With empty limits, every association with an unpaid,
    // uncancelled receipt is included, so 9004's cancelled one is left out. "ASOCIACIÓN L" as the
    // upper limit takes in the names it begins, such as LOS PINOS, but not PEÑA. "A:CIRCHASTA" is
    // compared as plain text, so all four names fall between it and Z.
    const Caso casos[] = {
        {"sin nombres, todas", "", "", {"ALONSO PEREZ, ANA", "BLANCO RUIZ, LUIS", "GOMEZ VAL, MARIA", "HIDALGO PAZ, ELENA"}},
        {"nombres iguales, esa sola", "ASOCIACIÓN EL ROBLE", "ASOCIACIÓN EL ROBLE", {"GOMEZ VAL, MARIA"}},
        {"un nombre con comilla", "PEÑA O'DONNELL", "PEÑA O'DONNELL", {"HIDALGO PAZ, ELENA"}},
        {"hasta el comienzo de un nombre", "", "ASOCIACIÓN L", {"ALONSO PEREZ, ANA", "BLANCO RUIZ, LUIS", "GOMEZ VAL, MARIA"}},
        {"un NUL tecleado en el nombre", "ASOCIACIÓN EL␀ ROBLE", "ASOCIACIÓN EL ROBLE\x01", {"GOMEZ VAL, MARIA"}},
        {"un nombre escrito como el otro parámetro", "A:CIRCHASTA", "Z",
         {"ALONSO PEREZ, ANA", "BLANCO RUIZ, LUIS", "GOMEZ VAL, MARIA", "HIDALGO PAZ, ELENA"}},
    };
    // Each print adds one document to the script's list, so the count grows by one per case.
    int abiertos = 0;
    for (const Caso &c : casos) {
        auto w = prueba::abre<TfrmCircular>();
        EXPECT_EQ(w->windowTitle(), "Emisión circular recibos pendientes");
        EXPECT_EQ(w->cbPlantilla->currentText(), "CARTA DE RECIBOS PENDIENTES");
        // "␀" stands for a NUL the clerk typed.
        w->edDesde->setText(QString::fromUtf8(c.desde).replace(QChar(0x2400), QChar(0)));
        w->edHasta->setText(QString::fromUtf8(c.hasta));
        w.pulsa("bImprimir");
        // The latest document is read, leaving earlier ones untouched until TearDown.
        ASSERT_EQ(guion.abiertos().size(), ++abiertos) << c.nombre;
        const QStringList lineas = leeDocumento(guion.abiertos().back());
        EXPECT_EQ(destinatarios(lineas), c.socios) << c.nombre;
        // Receipt rows are checked only when association 900 is in the range.
        if (c.socios.contains(QStringLiteral("ALONSO PEREZ, ANA"))) {
            const auto copias = recibosPorCopia(lineas);
            // Ordered by issue date, so R-ANA-1 (February) comes before R-ANA-2 (March) even
            // though its key is higher. The concepts are joined with ", " and the total is 10,00 +
            // 25,50 = 35,50.
            EXPECT_EQ(copias.value(QStringLiteral("ALONSO PEREZ, ANA")),
                      (QStringList{"R-ANA-1|CUOTA ANUAL|10,00", "R-ANA-2|CUOTA ANUAL, LOTERÍA DE NAVIDAD|25,50",
                                   "Total pendiente||35,50"}))
                << "his own receipts by issue date, what each charges, and their total";
            EXPECT_EQ(copias.value(QStringLiteral("BLANCO RUIZ, LUIS")),
                      (QStringList{"R-LUIS|CUOTA ANUAL|30,00", "Total pendiente||30,00"}));
        }
    }
}

TEST_F(CartasTest, LaCircularDeDevueltosPideACadaSocioSoloLoQueSigueDebiendo)
{
    // Luis paid 10,00 of his returned 30,00; Eva paid all of hers, and so did Ana, the first
    // member of the circular, of one of hers.
    m.ejecuta(QStringLiteral("UPDATE VOLUNTA SET AEUROIMPORTE = 10, MOTIVODEVOLUCION = 'SALDO INSUFICIENTE' "
                             "WHERE CODRECAUDACION = 99003"));
    // Ana's 10,00 receipt is made returned and fully collected, so it should ask for nothing.
    m.ejecuta(QStringLiteral("UPDATE VOLUNTA SET DEVUELTO = 'S', AEUROIMPORTE = 10 WHERE CODRECAUDACION = 99002"));
    // Committed so the window's own queries see the updated receipts.
    dm->transacion.commitRetaining();
    auto w = prueba::abre<TfrmCircularDevueltos>();
    EXPECT_EQ(w->windowTitle(), "Circular recibos devueltos");
    w.pulsa("bImprimir");
    ASSERT_EQ(guion.abiertos().size(), 1);
    const QStringList lineas = leeDocumento(guion.abiertos().back());
    // Only Luis owes anything on a returned receipt. Eva and Ana collected in full.
    EXPECT_EQ(destinatarios(lineas), QStringList{"BLANCO RUIZ, LUIS"}) << "a returned receipt since paid asks for nothing";
    EXPECT_TRUE(lineas.contains(QStringLiteral("T:Referencia|Devolución|Motivo|Pendiente")));
    const auto copias = recibosPorCopia(lineas);
    // What is still pending is 30,00 − 10,00 = 20,00, and the reason column shows the stored
    // reason as it is.
    EXPECT_EQ(copias.value(QStringLiteral("BLANCO RUIZ, LUIS")),
              (QStringList{"R-LUIS|SALDO INSUFICIENTE|20,00", "Total pendiente||20,00"}))
        << "the reason as the member reads it, and what is still owed";

    // A range whose associations have no returned receipt merges nothing.
    w->edDesde->setText(QStringLiteral("ASOCIACIÓN EL ROBLE"));
    w->edHasta->setText(QStringLiteral("ASOCIACIÓN EL ROBLE"));
    // Association 901's only receipt is not returned, so the merge finds no rows and shows this
    // message instead of opening a document.
    guion.espera(QStringLiteral("No existen registros"), mtInformation, mbOK, mrOk);
    w.pulsa("bImprimir");
}

TEST_F(CartasTest, UnExSocioConUnReciboDevueltoNoDejaSinCartaALosDemas)
{
    // A member with the lowest key, a returned receipt unpaid, who then leaves.
    m.ejecuta(QStringLiteral("INSERT INTO CLIENTES (CODIGO, CODCOMUNIDAD, CODIGOSOCIO, APEYNOM, DIRSIGLA, DIR, DIRNUM, POB, CP, "
                             "PROVINCIA, PAIS, REGIMENIVA, CODTIPOSOCIO, MARCA) VALUES (8990, 900, '90', 'ABAD LEAL, PEDRO', "
                             "'CL', 'SOL', '1', 'SEVILLA', '41001', 'SEVILLA', 'ESPAÑA', 2, 1, 'N')"));
    // Pedro has the lowest key and an unpaid returned receipt. This puts him first in any ordering
    // by key.
    m.ejecuta(QStringLiteral("INSERT INTO VOLUNTA (CODRECAUDACION, CODCLIENTE, CODCOMUNIDAD, DESCOMUNIDAD, REFRECIBO, "
                             "DEPARTAMENTO, FECHAEMISION, EUROIMPORTE, AEUROIMPORTE, DEVUELTO) VALUES "
                             "(98990, 8990, 900, 'ASOCIACIÓN LOS PINOS', 'R-PEDRO', 'CUOTA', '01.02.2024', 35, 0, 'S')"));
    m.ejecuta(QStringLiteral("UPDATE CLIENTES SET FECHABAJA = '01.03.2024' WHERE CODIGO = 8990"));
    // Deleting the member after setting a leave date moves the row into CLIENTES_H, as the next
    // assertion requires. His receipt stays in VOLUNTA.
    m.ejecuta(QStringLiteral("DELETE FROM CLIENTES WHERE CODIGO = 8990"));
    dm->transacion.commitRetaining();
    ASSERT_EQ(m.valor(QStringLiteral("SELECT COUNT(*) FROM CLIENTES_H WHERE CODIGO = 8990")).toInt(), 1);

    auto w = prueba::abre<TfrmCircularDevueltos>();
    w.pulsa("bImprimir");
    // One document still opens, so Pedro's orphaned receipt does not stop the merge.
    ASSERT_EQ(guion.abiertos().size(), 1) << "the former member's receipt stops nothing";
    const QStringList lineas = leeDocumento(guion.abiertos().back());
    EXPECT_EQ(destinatarios(lineas), QStringList{"BLANCO RUIZ, LUIS"});
    EXPECT_FALSE(lineas.join(QLatin1Char('\n')).contains(QStringLiteral("R-PEDRO")));
}

TEST_F(CartasTest, SinPlantillaNiLaCircularNiLaCartaSeImprimen)
{
    // Both templates that these two windows use are deleted from the reports database.
    m.ejecutaInformes(QStringLiteral("DELETE FROM LIST_INFORME WHERE CODFUENTE IN (48, 53)"));
    auto w = prueba::abre<TfrmCircularDevueltos>();
    guion.espera(QStringLiteral("Debe indicar el nombre de la plantilla"), mtInformation, mbOK, mrOk);
    w.pulsa("bImprimir");
    // The bulk-letter window has no letter model to merge, so it warns instead of printing.
    auto c = prueba::abre<TfrmMailing>(900);
    guion.espera(QStringLiteral("No existen modelos de cartas predefinidos"), mtWarning, mbOK, mrOk);
    c.pulsa("bImprimir");
    // Neither window opened a document.
    EXPECT_TRUE(guion.abiertos().isEmpty());
}

TEST_F(CartasTest, CambiarAsociacionSoloCambiaLaListaLaCartaVaALaAsociacionDeLaVentana)
{
    auto w = prueba::abre<TfrmMailing>(900);
    // The president filter is applied before the association is changed.
    w.control(QStringLiteral("cbPresidente")).pulsa();
    // Chooses association 901 in the search dialog when it opens, then accepts it.
    guion.alAbrir(QStringLiteral("frmBuscaComu"), [](QDialog &d) {
        auto b = prueba::conduce<TfrmBuscaComu>(d);
        ASSERT_TRUE(b->qrybuscar.locate(QStringLiteral("CODIGO"), 901));
        b.pulsa("FlatButton1");
    });
    w.pulsa("bCambiar");
    // The list now shows association 901's member. The type combo keeps the original association's
    // three entries.
    ASSERT_EQ(w->qrySocios.recordCount(), 1);
    EXPECT_EQ(w->qrySocios.fieldByName(QStringLiteral("APEYNOM")).asString(), "GOMEZ VAL, MARIA");
    EXPECT_EQ(w->cbTipoSocio->count(), 3) << "the kept association's types";
    w.pulsa("bImprimir");
    ASSERT_EQ(guion.abiertos().size(), 1);
    // The merge still uses association 900's marks, whose president filter left only Luis.
    EXPECT_EQ(destinatarios(leeDocumento(guion.abiertos().at(0))), QStringList{"BLANCO RUIZ, LUIS"});
}

}  // namespace

namespace {

// The seed letter of pending receipts, filled as a merge fills it and read the way the
// word processor prints it: the ten digits of a reference stay together in their column.
TEST(CartaRecibosPendientes, LaReferenciaDeDiezCifrasCabeEnSuColumna)
{
    // The conversion to PDF needs soffice on the PATH, so the test is skipped without it.
    if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed (scripts/dependencias.sh installs it)";
    prueba::CarpetaTemporal carpeta;
    const QString carta = carpeta.fichero(QStringLiteral("pendientes.docx"));
    // Copies the seed template and replaces its placeholder runs in word/document.xml with sample
    // values: a ten-digit reference and a large amount. All other archive entries are copied
    // unchanged.
    const QString rellena = QStringLiteral(
        "import sys, zipfile\n"
        "src, dst = sys.argv[1], sys.argv[2]\n"
        "zin = zipfile.ZipFile(src)\n"
        "with zipfile.ZipFile(dst, 'w', zipfile.ZIP_DEFLATED) as z:\n"
        "    for i in zin.infolist():\n"
        "        d = zin.read(i.filename)\n"
        "        if i.filename == 'word/document.xml':\n"
        "            s = d.decode()\n"
        "            for a, b in (('#$Repetir##REFRECIBO#', '1000000001'), ('#FECHAEMISION,C#', '01/03/2031'),\n"
        "                         ('#CONCEPTO#', 'CUOTA ORDINARIA MARZO'), ('#PENDIENTE,2##$Fin Repetir#', '1.234,56')):\n"
        "                s = s.replace(a, b)\n"
        "            d = s.encode()\n"
        "        z.writestr(i, d)\n");
    ASSERT_EQ(prueba::ejecuta(QStringLiteral("/usr/bin/python3"),
                              {QStringLiteral("-c"), rellena,
                               QStringLiteral(ASOC_DIR_FUENTES "/database/informes/plantillas/46.docx"), carta}),
              0);
    // An empty path means the conversion failed.
    const QString pdf = prueba::pdfDeLibreOffice(carta, carpeta.fichero(QStringLiteral("lo")));
    ASSERT_FALSE(pdf.isEmpty());
    QString texto;
    // -layout keeps the columns' horizontal positions, so a reference wrapped inside its cell
    // would appear split across lines.
    prueba::ejecuta(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}, &texto);
    // The ten digits must appear unbroken on one line, which shows the column is wide enough.
    EXPECT_TRUE(texto.contains(QStringLiteral("1000000001"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("1.234,56"))) << texto.toStdString();
}

}  // namespace
