/*
 * Tests the SEPA direct-debit file writer EscribeFicheroSepa and its text, amount and file name
 * helpers, fed from in-memory sources built with CasosSepa. Each written file is checked for a
 * UTF-8 byte order mark, CRLF line ends, the schema and totals read back. The reference cases are
 * also compared byte for byte with stored files. The writer walks its source twice, and the
 * failure tests change or break the data before the second walk. Each failure must raise and leave
 * an earlier file of the same name intact, with no other file left in the folder.
 */
#include "CasosSepa.h"
#include "LeeFicheroSepa.h"
#include "support/BasesDePrueba.h"
#include "support/LimiteFichero.h"

#include <QDir>
#include <QFile>
#include <QXmlStreamReader>
#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>

using namespace casos_sepa;

namespace {

// Folder of the stored reference files, inside the source tree.
const QString kDatos = QStringLiteral(ASOC_DIR_FUENTES "/tests/receipts/datos/");

// EXPECT rather than ASSERT: a file that cannot be opened records a failure and yields empty
// bytes, which then fail any comparison.
QByteArray lee(const QString &fichero)
{
    QFile f(fichero);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << fichero.toStdString();
    return f.readAll();
}

// Byte for byte against the stored file (scripts/regenera_sepa.sh writes the stored files
// anew when the format changes on purpose).
void comparaConReferencia(const QString &fichero, const char *referencia)
{
    EXPECT_EQ(lee(fichero), lee(kDatos + QLatin1String(referencia))) << referencia;
}

}  // namespace

TEST(SepaDomiciliaciones, FicherosDeReferenciaValidos)
{
    prueba::CarpetaTemporal c;
    for (const Caso &caso : casosDeReferencia()) {
        SCOPED_TRACE(caso.referencia);
        OrigenEnMemoria origen(caso.bloques);
        const ResultadoSepa r = EscribeFicheroSepa(c.fichero(QStringLiteral("remesa")), cabecera(), origen);
        // The writer appends .xml to the name it was given.
        EXPECT_EQ(r.fichero, c.fichero(QStringLiteral("remesa.xml")));
        EXPECT_EQ(r.transacciones, caso.transacciones);
        // Raw currency counts hundredths of a cent, so 12.50 euros is 1250 cents and raw 125000.
        EXPECT_EQ(r.total, db::Currency::fromRaw(caso.centimos * 100));
        // The source must be walked exactly twice.
        EXPECT_EQ(origen.vueltas, 2);
        const QByteArray bytes = lee(r.fichero);
        EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF<?xml"));
        // Equal counts mean every line feed is part of a CRLF pair.
        EXPECT_EQ(bytes.count("\r\n"), bytes.count('\n'));
        validaEsquema(r.fichero);
        // compruebaTotales reads the count and sum back from the file, so they are checked against
        // the case apart from what the writer reports.
        const Recuento leido = compruebaTotales(r.fichero);
        EXPECT_EQ(leido.transacciones, caso.transacciones);
        EXPECT_EQ(leido.centimos, caso.centimos);
        comparaConReferencia(r.fichero, caso.referencia);
    }
}

TEST(SepaDomiciliaciones, TextosYImportes)
{
    // TextoSepa strips accents, so Peña becomes Pena. It turns characters such as &, º, €, a tab
    // and the pair °_ into one space each. It escapes < and > as entities and writes ? for some
    // letters.
    struct {
        const char *antes, *despues;
    } textos[] = {
        {"Peña Íñiguez, José", "Pena Iniguez, Jose"},
        {"CUOTA Nº 5 & CÍA", "CUOTA N  5   CIA"},
        {"2°_B 3° 4º", "2 B 3  4 "},
        {"°°_", "  "},
        {"<ADMIN> Ärger ä", "&lt;ADMIN&gt; Arger ä"},
        {"łódź €5", "?od?  5"},
        {"a\tb", "a b"},
        {"¡Olé!", "IOle "},
    };
    for (const auto &t : textos)
        EXPECT_EQ(TextoSepa(QString::fromUtf8(t.antes)), QString::fromUtf8(t.despues)) << t.antes;

    // ImporteSepa writes two decimals with a point and rounds half up: 2.675 gives 2.68. Raw 49,
    // under half a cent, gives 0.00.
    struct {
        db::Currency importe;
        const char *texto;
    } importes[] = {{euros(12), "12.00"},         {euros(12.5), "12.50"},           {euros(0.05), "0.05"},
                    {euros(2.675), "2.68"},       {euros(30000000.1), "30000000.10"}, {db::Currency::fromRaw(49), "0.00"}};
    for (const auto &i : importes)
        EXPECT_EQ(ImporteSepa(i.importe), QLatin1String(i.texto)) << i.texto;

    // NombreFicheroSepa adds .xml only when the name lacks it.
    EXPECT_EQ(NombreFicheroSepa(QStringLiteral("/x/remesa")), QStringLiteral("/x/remesa.xml"));
    EXPECT_EQ(NombreFicheroSepa(QStringLiteral("/x/remesa.xml")), QStringLiteral("/x/remesa.xml"));  // the save dialog has added it already
}

// Texts longer than the schema takes, as a caller that does not bound them may give: the
// concept and the names are cut to 140 characters as written (a character outside the
// basic plane or "°_" counts once) and the file still passes the schema.
TEST(SepaDomiciliaciones, ConceptoYNombresLargosSeCortanALoQueAdmiteElEsquema)
{
    // Each repeat is Ñ, °_, an emoji and a space. That is four characters as written, but more
    // UTF-16 units than that, since the emoji takes two.
    const QString largo = QStringLiteral("ASOCIACION ") + QStringLiteral("Ñ°_😀 ").repeated(60);
    prueba::CarpetaTemporal c;
    CabeceraSepa cab = cabecera();
    cab.presentadorNombre = largo;
    BloqueSepa b = bloque("CLUB", "21000418450200051332", "CAIXESBBXXX", "G12345678");
    b.acreedorNombre = largo;
    TransaccionSepa t = recibo("0000000001", euros(20), "ANA", "00491500051234567892");
    t.concepto = largo;
    OrigenEnMemoria origen({{b, {t}}});
    const ResultadoSepa r = EscribeFicheroSepa(c.fichero(QStringLiteral("remesa")), cab, origen);
    ASSERT_FALSE(r.fichero.isEmpty());
    validaEsquema(r.fichero);
    QXmlStreamReader xml(lee(r.fichero));
    QStringList textos;
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement
            && (xml.name() == QLatin1String("Nm") || xml.name() == QLatin1String("Ustrd")))
            textos << xml.readElementText();
    ASSERT_EQ(textos.size(), 4) << textos.join(QLatin1Char('|')).toStdString();
    // Of the four Nm and Ustrd texts, all but the debtor's short name must be cut into the 130 to
    // 140 range and keep their start, with Ñ written as N.
    for (const QString &texto : textos)
        if (texto != QStringLiteral("ANA")) {
            EXPECT_LE(texto.size(), 140) << texto.toStdString();
            EXPECT_GE(texto.size(), 130) << texto.toStdString();
            EXPECT_TRUE(texto.startsWith(QStringLiteral("ASOCIACION N"))) << texto.toStdString();
        }
}

TEST(SepaDomiciliaciones, SinTransaccionesNoSeEscribe)
{
    prueba::CarpetaTemporal c;
    // The only receipt is of raw 20, a fraction of a cent. The writer must still report no
    // transactions and create no file at all, not even a temporary one.
    OrigenEnMemoria vacio({{bloque("CLUB", "21000418450200051332", "CAIXESBBXXX", "G12345678"),
                            {recibo("0000000001", db::Currency::fromRaw(20), "A", "00491500051234567892")}}});
    const ResultadoSepa r = EscribeFicheroSepa(c.fichero(QStringLiteral("remesa")), cabecera(), vacio);
    EXPECT_TRUE(r.fichero.isEmpty());
    EXPECT_EQ(r.transacciones, 0);
    EXPECT_TRUE(QDir(c.ruta()).isEmpty());
}

TEST(SepaDomiciliaciones, UnFalloNoDejaFicheroAMedias)
{
    prueba::CarpetaTemporal c;
    const QString destino = c.fichero(QStringLiteral("remesa.xml"));
    {
        QFile viejo(destino);
        ASSERT_TRUE(viejo.open(QIODevice::WriteOnly));
        viejo.write("anterior");
    }
    // The 5000 receipts let the failure below strike at receipt 4000, well into the second walk.
    std::vector<Bloque> bloques{{bloque("CLUB", "21000418450200051332", "CAIXESBBXXX", "G12345678"), {}}};
    for (int i = 0; i < 5000; ++i)
        bloques[0].transacciones.push_back(recibo("0000000001", euros(10), "SOCIO", "00491500051234567892"));

    // The database fails part-way through the writing.
    OrigenEnMemoria falla(bloques);
    // On the second walk receipt 4000 loses its reference. OrigenQueFalla counts its own walks and
    // throws Fallo at that empty reference. The writer cannot name this local type, so it must
    // reach the caller unchanged.
    falla.antesDeVuelta = [](int vuelta, std::vector<Bloque> &b) {
        if (vuelta == 2)
            b[0].transacciones[4000].referencia = QString();
    };
    struct Fallo {};
    class OrigenQueFalla : public OrigenSepa {
    public:
        explicit OrigenQueFalla(OrigenSepa &o) : o_(o) {}
        void recorre(const std::function<void(const BloqueSepa &)> &b,
                     const std::function<void(const TransaccionSepa &)> &t) override
        {
            ++vuelta_;
            o_.recorre(b, [&](const TransaccionSepa &x) {
                if (vuelta_ == 2 && x.referencia.isEmpty())
                    throw Fallo();
                t(x);
            });
        }

    private:
        OrigenSepa &o_;
        int vuelta_ = 0;
    } queFalla(falla);
    EXPECT_THROW(EscribeFicheroSepa(c.fichero(QStringLiteral("remesa")), cabecera(), queFalla), Fallo);
    // The earlier remesa.xml keeps its content, and no other file is left beside it.
    EXPECT_EQ(lee(destino), QByteArray("anterior"));
    EXPECT_EQ(QDir(c.ruta()).entryList(QDir::Files), QStringList{QStringLiteral("remesa.xml")});

    // A receipt paid by another workstation between the totals and the writing.
    OrigenEnMemoria cambia(bloques);
    // Dropping the last receipt before the second walk makes the written data differ from the
    // totals of the first walk, which must raise.
    cambia.antesDeVuelta = [](int vuelta, std::vector<Bloque> &b) {
        if (vuelta == 2)
            b[0].transacciones.pop_back();
    };
    EXPECT_THROW(EscribeFicheroSepa(c.fichero(QStringLiteral("remesa")), cabecera(), cambia), std::runtime_error);
    EXPECT_EQ(lee(destino), QByteArray("anterior"));
    EXPECT_EQ(QDir(c.ruta()).entryList(QDir::Files), QStringList{QStringLiteral("remesa.xml")});

    // A folder that cannot be written.
    OrigenEnMemoria bien(bloques);
    // A destination folder that does not exist must raise.
    EXPECT_THROW(EscribeFicheroSepa(QStringLiteral("/no/existe/remesa"), cabecera(), bien), std::runtime_error);

    // A full disk while the last (small) block is written.
    OrigenEnMemoria pequeno({{bloque("CLUB", "21000418450200051332", "CAIXESBBXXX", "G12345678"),
                              {recibo("0000000001", euros(10), "SOCIO", "00491500051234567892")}}});
    {
        // The limit holds only within this scope, so the file can be read back afterwards.
        prueba::LimiteFichero disco(1000);
        EXPECT_THROW(EscribeFicheroSepa(c.fichero(QStringLiteral("remesa")), cabecera(), pequeno), std::runtime_error);
    }
    EXPECT_EQ(lee(destino), QByteArray("anterior"));
    EXPECT_EQ(QDir(c.ruta()).entryList(QDir::Files), QStringList{QStringLiteral("remesa.xml")});
}
