// Formats, expressions and the Code 128 encoder on their own.
#include "LeeFicheros.h"
#include "support/BasesDePrueba.h"
#include "support/Guion.h"

#include "platform/report/Barcode128.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportExport.h"
#include "platform/report/ReportDataset.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportFormat.h"
#include "platform/report/ReportExpression.h"
#include "platform/report/ReportPreview.h"

#include <QDate>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QScrollArea>
#include <QTest>
#include <QSet>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace report;

namespace {

TEST(ReportFormat, FormatosEspanoles)
{
    // Each case pairs a value with a format and the exact text expected; an empty format means the
    // value is printed with the defaults that `formatValue` chooses for its type.
    struct Caso { QVariant valor; const char *formato; const char *esperado; };
    // Worked cases: -0.001 rounds to zero and prints "0,00" without a sign. 0.1 + 0.2 prints
    // "0,3", not the binary tail of the double. 1000.0 with no format has no thousands dot. A
    // date-time at midnight drops its time. "nn" stands for minutes. Text passes through a numeric
    // format unchanged, and a null value gives an empty string.
    const Caso casos[] = {
        {1234.5, "#.##0,00", "1.234,50"},
        {-1234.567, "#.##0,00", "-1.234,57"},
        {2.675, "#.##0,00", "2,68"},          // half away from zero on the kept value
        {-2.675, "#.##0,00", "-2,68"},
        {-0.001, "#.##0,00", "0,00"},         // no "-0,00"
        {0.0, "#.##0,00", "0,00"},
        {1234567.0, "#.##0", "1.234.567"},
        {5.0, "#.##0,00 €", "5,00 €"},
        {qlonglong(7), "000", "007"},
        {12.5, "", "12,5"},
        {1000.0, "", "1000"},
        {0.1 + 0.2, "", "0,3"},
        {qlonglong(42), "", "42"},
        {QDate(2024, 3, 5), "dd/mm/yyyy", "05/03/2024"},
        {QDate(2024, 3, 5), "", "05/03/2024"},
        {QDateTime(QDate(2024, 3, 5), QTime(0, 0)), "", "05/03/2024"},
        {QDateTime(QDate(2024, 3, 5), QTime(9, 7, 1)), "dd/mm/yyyy hh:nn", "05/03/2024 09:07"},
        {QStringLiteral("texto"), "#.##0,00", "texto"},
        {QVariant(), "#.##0,00", ""},
    };
    // The failure message streams the value and the format so the failing case is named.
    for (const Caso &c : casos)
        EXPECT_EQ(formatValue(c.valor, QString::fromUtf8(c.formato)), QString::fromUtf8(c.esperado))
            << c.valor.toString().toStdString() << " " << c.formato;
}

// Evaluation context over a one-row table: fields are looked up by name in the current row, only
// the page variable has a value (3), and every aggregate is null.
class Contexto : public EvalContext {
public:
    // Column names here are the names that the expressions below write after `fsDatos.`.
    TableDataset datos{{"NOMBRE", "IMPORTE", "MARCA"}};
    Contexto()
    {
        // The spaces around "Ana" are there so that TRIM has something to remove.
        datos.addRow({QStringLiteral("  Ana "), 12.5, QStringLiteral("S")});
        // Moves onto the only row before any field is read through `value`.
        datos.first();
    }
    // Turns the field name into a column index, then reads that column of the current row.
    QVariant field(const FieldRef &r) const override { return datos.value(datos.fieldIndex(r.field)); }
    // Every variable other than Page evaluates to a null QVariant.
    QVariant variable(Variable v) const override { return v == Variable::Page ? QVariant(3) : QVariant(); }
    QVariant aggregate(const Node &) const override { return {}; }
};

TEST(ReportExpression, ExpresionesDeLosTextos)
{
    Contexto ctx;
    struct Caso { const char *texto; const char *esperado; };
    // Worked cases: 12.5 * 2 prints "25" with no decimals, while 12.5 + 0.25 prints "12,75" with a
    // comma. A true comparison prints "Sí". COPY is 1-based, so it takes 4 characters from the
    // first. Two bracketed expressions in one text are evaluated separately, with the "-" between
    // them copied, giving "7--5". A doubled quote stands for one quote, and division by zero
    // yields empty text rather than an exception.
    const Caso casos[] = {
        {"Hola [TRIM(fsDatos.\"NOMBRE\")]", "Hola Ana"},
        {"[fsDatos.\"IMPORTE\" * 2]", "25"},
        {"[fsDatos.IMPORTE + 0.25]", "12,75"},
        {"[IF(fsDatos.\"MARCA\" = 'S', 'Sí', 'No')]", "Sí"},
        {"[UPPER(COPY('asociación', 1, 4))]", "ASOC"},
        {"[2 * 3 + 1]-[(2 + 3) * -1]", "7--5"},
        {"[FORMAT(fsDatos.\"IMPORTE\", '#.##0,00')] €", "12,50 €"},
        {"Página [Page#]", "Página 3"},
        {"['It''s']", "It's"},
        {"[NOT (1 > 2) AND 'x' <> 'y']", "Sí"},
        {"[10 / 0]", ""},
        {"sin nada", "sin nada"},
    };
    // The empty second argument is passed for every case; only the context supplies data.
    for (const Caso &c : casos)
        EXPECT_EQ(TextTemplate::parse(QString::fromUtf8(c.texto)).evaluate(ctx, {}), QString::fromUtf8(c.esperado)) << c.texto;
    // `isTrue` treats "S" as true, while "N" and a null value are false.
    EXPECT_TRUE(isTrue(QStringLiteral("S")));
    EXPECT_FALSE(isTrue(QStringLiteral("N")));
    EXPECT_FALSE(isTrue(QVariant()));
    // Malformed text throws at parse time, before any evaluation: a dangling dot after a dataset
    // name, an unknown function, and an unterminated string.
    EXPECT_THROW(Expression::parse(QStringLiteral("fsDatos.")), ReportError);
    EXPECT_THROW(Expression::parse(QStringLiteral("DESCONOCIDA(1)")), ReportError);
    EXPECT_THROW(Expression::parse(QStringLiteral("'sin cerrar")), ReportError);
}

// Whole literals are read whole: every digit up to the 64-bit limit, and one past it refused
// with the literal named (read through a double, 2^63 - 1 came out as -2^63).
TEST(ReportExpression, LosEnterosGrandesSeLeenEnterosOSeRechazan)
{
    Contexto ctx;
    struct Caso { const char *texto; const char *esperado; };
    // 2^53 + 1 cannot be held exactly by a double, so printing it unchanged, and 9007199254740992
    // after subtracting 1, shows integer arithmetic. Leading zeros are dropped, and 2.5 * 2 still
    // prints "5".
    const Caso validos[] = {
        {"[9223372036854775807]", "9223372036854775807"},
        {"[-9223372036854775807]", "-9223372036854775807"},
        {"[9007199254740993]", "9007199254740993"},       // 2^53 + 1
        {"[9007199254740993 - 1]", "9007199254740992"},
        {"[1234567890123456789 = 1234567890123456788]", "No"},
        {"[0009007199254740993]", "9007199254740993"},
        {"[2.5 * 2]", "5"},
    };
    for (const Caso &c : validos)
        EXPECT_EQ(TextTemplate::parse(QString::fromUtf8(c.texto)).evaluate(ctx, {}), QString::fromUtf8(c.esperado)) << c.texto;
    // 2^63, 2^64 and a 23-digit number, each past the largest signed 64-bit value.
    const char *const fueraDeRango[] = {"9223372036854775808", "18446744073709551616", "99999999999999999999999"};
    for (const char *literal : fueraDeRango) {
        try {
            // The literal is placed after "1 + " so that it is read as an operand inside a larger
            // expression.
            Expression::parse(QStringLiteral("1 + ") + QString::fromLatin1(literal));
            // Reached only when parsing accepted the literal.
            ADD_FAILURE() << literal << " was accepted";
        } catch (const ReportError &e) {
            // The message is the fixed prefix followed by the literal alone, not the whole "1 + …"
            // text.
            EXPECT_EQ(e.message(), QStringLiteral("Expresión no válida en el informe: ") + QString::fromLatin1(literal));
        }
    }
}

// What leaves 64 bits, and a nesting no layout needs, is refused with the expression
// named, as a too-large literal is: never wrapped (2^63 - 1 + 1 came out as -2^63), never
// printed with the wrong sign (-1e20 came out positive), never parsed by recursion as deep
// as the text (10,000 parentheses overflowed the stack).
TEST(ReportExpression, LosDesbordamientosYElAnidamientoExcesivoSeRechazan)
{
    Contexto ctx;
    struct Caso { const char *nombre; QString texto; };
    // 4611686018427387904 is 2^62, so doubling it reaches 2^63. Negating -2^63 has no 64-bit
    // result. The two FORMAT cases bracket a limit on amounts: 92,233,720,368,547 is accepted
    // below, 922,337,203,685,478 is refused here.
    const Caso casos[] = {
        {"suma que pasa de 64 bits", QStringLiteral("9223372036854775807 + 1")},
        {"resta que pasa de 64 bits", QStringLiteral("-9223372036854775807 - 2")},
        {"producto que pasa de 64 bits", QStringLiteral("4611686018427387904 * 2")},
        {"opuesto del menor entero", QStringLiteral("-(-9223372036854775807 - 1)")},
        {"importe de -1e20 con formato", QStringLiteral("FORMAT(-100000000000000000000.0, '#.##0,00')")},
        {"importe de 922.337.203.685.478 euros", QStringLiteral("FORMAT(922337203685478.0, '#.##0,00')")},
        {"diez mil paréntesis", QString(10000, QLatin1Char('(')) + QLatin1Char('1') + QString(10000, QLatin1Char(')'))},
        {"diez mil NOT", QStringLiteral("NOT ").repeated(10000) + QLatin1Char('1')},
        {"diez mil signos menos", QString(10000, QLatin1Char('-')) + QLatin1Char('1')},
        {"cinco mil sumas", QStringLiteral("1") + QStringLiteral(" + 1").repeated(5000)},
    };
    // The first call that throws ends the try, so the bracketed template form is evaluated only
    // when the bare expression was accepted.
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        try {
            const QString r = Expression::parse(c.texto).evaluate(ctx).toString();
            const QString f = TextTemplate::parse(QLatin1Char('[') + c.texto + QLatin1Char(']')).evaluate(ctx, {});
            ADD_FAILURE() << "accepted: " << r.toStdString() << " / " << f.toStdString();
        } catch (const ReportError &e) {
            // Every refusal carries the same prefix as the too-large literal in the previous test.
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Expresión no válida en el informe: "))) << e.what();
            // The nesting cases are over 10,000 characters long, so this limit forces the message
            // to quote only part of the expression.
            EXPECT_LE(e.message().size(), 200) << "names the expression, not all of it";
        }
    }
    // Cases just inside the limits: 60 levels of parentheses are allowed, and -2^63 built by
    // subtraction is representable.
    const Caso validos[] = {
        {"sesenta paréntesis", QString(60, QLatin1Char('(')) + QLatin1Char('7') + QString(60, QLatin1Char(')'))},
        {"el menor entero", QStringLiteral("-9223372036854775807 - 1")},
        {"un importe grande", QStringLiteral("FORMAT(-92233720368547.0, '#.##0,00')")},
    };
    // Parallel to `validos`, indexed by the same `i`.
    const char *const esperados[] = {"7", "-9223372036854775808", "-92.233.720.368.547,00"};
    for (size_t i = 0; i < std::size(validos); ++i)
        EXPECT_EQ(TextTemplate::parse(QLatin1Char('[') + validos[i].texto + QLatin1Char(']')).evaluate(ctx, {}),
                  QString::fromLatin1(esperados[i]))
            << validos[i].nombre;
}

TEST(Barcode128, TablaDeSimbolosBienFormada)
{
    // Every symbol is 11 modules (the stop 13) and no two are alike.
    QSet<QString> vistos;
    // Every printable ASCII character from space to tilde, encoded without the GS1 prefix.
    const Barcode128 todo = encodeCode128(QStringLiteral(" !\"#$%&'()*+,-./:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~"), false);
    // Each entry in `codes` takes 11 modules; the stop pattern is counted apart with its 13.
    EXPECT_EQ(todo.modules(), 11 * (todo.codes.size()) + 13);
    int pos = 0;
    for (int i = 0; i < todo.codes.size(); ++i) {
        int suma = 0;
        QString patron;
        // A symbol is six bar and space widths in `bars`; its widths are also joined into a digit
        // string used as its identity.
        for (int k = 0; k < 6; ++k) {
            suma += todo.bars[pos + k];
            patron += QChar(u'0' + todo.bars[pos + k]);
        }
        EXPECT_EQ(suma, 11) << "symbol " << todo.codes[i];
        // Only the codes between the first and the last must be distinct; the first and last are
        // still recorded in `vistos`.
        if (i > 0 && i + 1 < todo.codes.size()) {
            EXPECT_FALSE(vistos.contains(patron)) << todo.codes[i];
        }
        vistos.insert(patron);
        pos += 6;
    }
    // Start C, FNC1, then pairs: 46 digits are 23 symbols.
    const Barcode128 gs1 = encodeCode128(QStringLiteral("9050712345678001000000123451234560000001000"
                                                        "000"), true);
    EXPECT_EQ(gs1.codes[0], 105);
    EXPECT_EQ(gs1.codes[1], 102);
    // 46 digits make 23 pairs; add the start and FNC1, plus one more code after the pairs.
    EXPECT_EQ(gs1.codes.size(), 2 + 23 + 1);
    // "ñ" is outside the characters Code 128 can encode, so encoding throws.
    EXPECT_THROW(encodeCode128(QStringLiteral("ñ"), false), ReportError);
}

// A barcode decoder reads back what the engine draws, with the digits and the GS1 prefix.
TEST(Barcode128, UnLectorLeeElCodigoDibujado)
{
    // The check needs an external decoder on the PATH; without it the test is skipped rather than
    // failed.
    if (QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty())
        GTEST_SKIP() << "zbarimg no está instalado";
    prueba::CarpetaTemporal carpeta;
    struct Caso { QString texto; bool gs1; };
    // A 46-digit GS1 string, text mixing letters, a dash and a slash, and a short run of five
    // digits.
    const Caso casos[] = {
        {QStringLiteral("9050712345678001000012345678901234560000001234"), true},
        {QStringLiteral("Recibo-2024/17"), false},
        {QStringLiteral("12345"), false},
    };
    for (const Caso &c : casos) {
        // A 120 x 40 mm page with 5 mm margins; the barcode fills 110 x 25 mm of the title band.
        // %1 picks the symbology and %2 is the encoded text.
        const QByteArray xml = QStringLiteral(R"(<report><page width="120" height="40" left="5" top="5" right="5" bottom="5"/>
            <title height="25"><barcode x="0" y="0" w="110" h="25" type="%1">%2</barcode></title></report>)")
                                   .arg(c.gs1 ? QStringLiteral("gs1-128") : QStringLiteral("code128"), c.texto).toUtf8();
        // No data band is used, so no dataset resolver is passed.
        const PreparedReport r = prepareReport(ReportLayout::fromXml(xml, QStringLiteral("codigo")), {});
        // 120 mm / 25.4 * 300 = 1417.3, rounded up to 1418 px; 40 mm gives 472.4, rounded up to
        // 473.
        QImage img(QSize(1418, 473), QImage::Format_RGB32);  // the 120 x 40 mm page at 300 dpi
        // 300 / 0.0254 ≈ 11811 dots per metre, so the painter maps millimetres at 300 dpi.
        img.setDotsPerMeterX(int(300 / 0.0254));
        img.setDotsPerMeterY(int(300 / 0.0254));
        img.fill(Qt::white);
        {
            // The painter lives in its own scope so that painting has ended before the image is
            // saved.
            QPainter p(&img);
            paintPage(p, r, 0);
        }
        const QString png = carpeta.fichero(QStringLiteral("codigo.png"));
        ASSERT_TRUE(img.save(png));
        QString salida;
        // `-q` silences the summary, and `--raw` prints only the decoded data, without the
        // symbology name.
        prueba::ejecuta(QStringLiteral("zbarimg"), {QStringLiteral("-q"), QStringLiteral("--raw"), png}, &salida);
        // zbar shows the FNC1 of a GS1 symbol as the "]C1" symbology prefix or drops it.
        QString leido = salida.trimmed().section(u'\n', -1);  // the last line; dbus chatter may come first
        leido.remove(QStringLiteral("]C1"));
        EXPECT_EQ(leido, c.texto) << salida.toStdString();
    }
}

// The preview keeps its pages packed: unpacked, every item comes back as it was laid out,
// pictures and barcodes included.
TEST(ReportPreview, LasPaginasGuardadasSeRecuperanIguales)
{
    prueba::CarpetaTemporal carpeta;
    const QString logo = carpeta.fichero(QStringLiteral("logo.png"));
    // A 40 x 20 solid picture, written to a temporary file that the layout's picture item loads.
    QImage imagen(QSize(40, 20), QImage::Format_RGB32);
    imagen.fill(Qt::darkGreen);
    ASSERT_TRUE(imagen.save(logo));
    TableDataset filas({"N", "IMPORTE", "MARCA"});
    for (int i = 1; i <= 40; ++i)
        filas.addRow({qlonglong(i), i * 1.5, i % 2 ? QStringLiteral("S") : QStringLiteral("N")});
    // The registration is held in `reg` for the whole test, so the resolver below can find
    // fsFilas.
    auto reg = registerDataset(QStringLiteral("fsFilas"), &filas);
    // Each 14 mm band holds one item of every kind: framed and filled text, formatted text, line,
    // rectangle, checkbox, picture and barcode. The footer uses the page count.
    const ReportLayout l = ReportLayout::fromXml(QStringLiteral(R"(<report><page width="100" height="120"/>
        <page-footer height="6"><text x="0" y="0" w="80" h="5" align="center">Página [PAGE] de [TOTALPAGES]</text></page-footer>
        <data dataset="fsFilas"><band height="14">
          <text x="0" y="0" w="30" h="5" frame="left,bottom" fill="#eeeeee" bold="true">Fila [fsFilas."N"]</text>
          <text x="30" y="0" w="25" h="5" align="right" format="#.##0,00">[fsFilas."IMPORTE"]</text>
          <line x1="0" y1="5" x2="80" y2="5" width="0.4" color="red"/>
          <rect x="56" y="0" w="4" h="4"/>
          <checkbox x="61" y="0" w="4" h="4" value='fsFilas."MARCA"'/>
          <picture x="66" y="0" w="10" h="5" file="%1"/>
          <barcode x="0" y="6" w="50" h="8">R[fsFilas."N"]</barcode>
        </band></data></report>)").arg(logo).toUtf8(),
                                                 QStringLiteral("filas"));
    // The resolver looks each dataset name up in the global registry where fsFilas was added.
    const PreparedReport r = prepareReport(l, [](const QString &n) { return DatasetRegistry::global().find(n); });
    // More than two pages so that packing is exercised across several pages, footers included.
    ASSERT_GT(r.pageCount(), 2);
    const PackedReport guardado(pagesOf(r));
    const PreparedReport vuelta = guardado.unpacked();
    ASSERT_EQ(vuelta.pageCount(), r.pageCount());
    EXPECT_EQ(vuelta.styles.size(), r.styles.size());
    int imagenes = 0, barras = 0;
    for (int p = 0; p < r.pageCount(); ++p) {
        // Items must come back in the same order, so they are compared position by position.
        ASSERT_EQ(vuelta.pages[p].items.size(), r.pages[p].items.size()) << "page " << p;
        for (int i = 0; i < r.pages[p].items.size(); ++i) {
            const PageItem &a = r.pages[p].items[i], &b = vuelta.pages[p].items[i];
            EXPECT_EQ(a.kind, b.kind);
            EXPECT_EQ(a.band, b.band);
            EXPECT_EQ(a.frame, b.frame);
            EXPECT_EQ(a.checked, b.checked);
            EXPECT_EQ(a.overflows, b.overflows);
            EXPECT_EQ(a.style, b.style);
            EXPECT_EQ(a.rect, b.rect);
            EXPECT_EQ(a.textRect, b.textRect);
            EXPECT_EQ(a.text, b.text);
            EXPECT_EQ(a.value, b.value);
            EXPECT_EQ(a.fill, b.fill);
            EXPECT_EQ(a.frameColor, b.frameColor);
            EXPECT_EQ(a.frameWidth, b.frameWidth);
            EXPECT_EQ(a.image, b.image);
            imagenes += !b.image.isNull();
            barras += bool(b.bars);
            // Presence is compared first; the ASSERT stops the test before a missing barcode could
            // be dereferenced.
            ASSERT_EQ(bool(a.bars), bool(b.bars));
            if (a.bars) {
                EXPECT_EQ(*a.bars, *b.bars);
            }
        }
        EXPECT_EQ(vuelta.pageText(p), r.pageText(p));
    }
    // Each row lays out one picture and one barcode, so both counts must equal the 40 rows.
    EXPECT_EQ(imagenes, filas.rowCount());
    EXPECT_EQ(barras, filas.rowCount());
}

TEST(ReportPreview, NavegaBuscaYExporta)
{
    // 120 rows in 8 mm bands on A5 spill over several pages.
    TableDataset filas({"N"});
    for (int i = 1; i <= 120; ++i)
        filas.addRow({qlonglong(i)});
    auto reg = registerDataset(QStringLiteral("fsFilas"), &filas);
    const ReportLayout l = ReportLayout::fromXml(R"(<report><page size="A5"/>
        <data dataset="fsFilas"><band height="8"><text x="0" y="0" w="50" h="8">Fila [fsFilas."N"]</text></band></data></report>)",
                                                 QStringLiteral("filas"));
    ReportPreview v(prepareReport(l, [](const QString &n) { return DatasetRegistry::global().find(n); }));
    EXPECT_EQ(v.windowTitle(), QStringLiteral("Vista previa")) << "no file name of the layout in the caption";
    const int paginas = v.report().pageCount();
    ASSERT_GT(paginas, 3);
    // A page past the end is clamped: `paginas + 5` lands on `paginas - 1`.
    v.setPage(paginas + 5);
    EXPECT_EQ(v.page(), paginas - 1);
    v.setPage(0);
    // The search ignores case, since "fila 100" finds "Fila 100", and moves the preview to the
    // page holding it.
    ASSERT_TRUE(v.findNext(QStringLiteral("fila 100")));
    EXPECT_GT(v.page(), 0);
    EXPECT_TRUE(v.report().pageText(v.page()).contains(QStringLiteral("Fila 100")));
    // A second search for the same text finds nothing further, since only one row holds it.
    EXPECT_FALSE(v.findNext(QStringLiteral("fila 100")));
    v.setZoom(2.0);
    EXPECT_DOUBLE_EQ(v.zoom(), 2.0);

    prueba::CarpetaTemporal carpeta;
    const QString destino = carpeta.fichero(QStringLiteral("previo"));
    // The script supplies the file name that the export asks for; the PDF export adds ".pdf" to
    // it.
    prueba::Guion guion;
    guion.fichero(destino);
    v.exportWith(*findExportFilter(QStringLiteral("pdf")));
    EXPECT_EQ(prueba::paginasPdf(destino + QStringLiteral(".pdf")), paginas);
    // A file that cannot be written is told, not thrown.
    guion.fichero(carpeta.fichero(QStringLiteral("no/existe/x.csv")));
    // Registers the error message the script expects to be shown, in place of an exception
    // reaching the test.
    guion.espera(QStringLiteral("No se puede escribir el fichero \"%1\"").arg(carpeta.fichero(QStringLiteral("no/existe/x.csv"))));
    v.exportWith(*findExportFilter(QStringLiteral("csv")));
}

// "Ancho de página", the zoom the preview opens with, fits the page to the viewport the
// window really has once shown, and follows it when the window changes size.
TEST(ReportPreview, AnchoDePaginaLlenaElAnchoDeLaVista)
{
    TableDataset filas({"N"});
    for (int i = 1; i <= 60; ++i)
        filas.addRow({qlonglong(i)});
    auto reg = registerDataset(QStringLiteral("fsFilas"), &filas);
    // No page size is given; the zoom check below takes the page as 210 mm wide.
    const ReportLayout l = ReportLayout::fromXml(R"(<report>
        <data dataset="fsFilas"><band height="8"><text x="0" y="0" w="50" h="8">Fila [fsFilas."N"]</text></band></data></report>)",
                                                 QStringLiteral("filas"));
    ReportPreview v(prepareReport(l, [](const QString &n) { return DatasetRegistry::global().find(n); }));
    // The white of the page along a row of the viewport, in pixels.
    auto anchoDeLaPagina = [&] {
        QWidget *vista = v.findChild<QScrollArea *>()->viewport();
        const QImage img = vista->grab().toImage();
        // One row across the middle of the grab; the first and last white pixels bound the page.
        const int y = img.height() / 2;
        int izquierda = -1, derecha = -1;
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) == qRgb(255, 255, 255)) {
                if (izquierda < 0)
                    izquierda = x;
                derecha = x;
            }
        // Zero when no white pixel was found on that row.
        return izquierda < 0 ? 0 : derecha - izquierda + 1;
    };
    // The second size is applied while the window is already shown, so the zoom must follow a
    // resize.
    for (const QSize tamano : {QSize(900, 700), QSize(1280, 800)}) {
        v.resize(tamano);
        v.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));
        // Lets pending layout and zoom updates run before the viewport is measured and grabbed.
        QCoreApplication::processEvents();
        const int vista = v.findChild<QScrollArea *>()->viewport()->width();
        // The page is expected to fill the viewport less 24 px, within 2 px.
        EXPECT_NEAR(anchoDeLaPagina(), vista - 24, 2) << tamano.width() << " x " << tamano.height();
        // 210 mm at 96 dpi is 793.7 px, so a viewport of 818 px gives (818 - 24) / 793.7 ≈ 1.0.
        EXPECT_NEAR(v.zoom(), (vista - 24) / (210 / 25.4 * 96), 0.01);
    }
}

}  // namespace
