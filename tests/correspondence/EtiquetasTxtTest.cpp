#include "correspondence/EtiquetasTxt.h"

#include <QBuffer>
#include <QList>

#include <gtest/gtest.h>

namespace {

// The file of the members, each row filled into the writer's own.
QByteArray Rellenando(const QList<DatosEtiqueta> &socios)
{
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    qsizetype i = 0;
    EscribeEtiquetas(b, [&](DatosEtiqueta &d) {
        if (i == socios.size()) return false;
        d = socios[i++];
        return true;
    });
    return bytes;
}

}  // namespace

TEST(EtiquetasTxt, ElFicheroSaleByteAByteComoLoLeenLosDocumentosDeEtiquetas)
{
    const QList<DatosEtiqueta> socios = {
        {QStringLiteral("Muñoz Peña, José"), QStringLiteral("C/ Mayor-Alta."), QStringLiteral("B"), QStringLiteral("12"),
         QStringLiteral("3º"), QStringLiteral("C/"), QStringLiteral("España"), QStringLiteral(" 28001 "),
         QStringLiteral("Madrid"), QStringLiteral("Madrid")},
        // A quote becomes a blank; an empty province ends the line after the town.
        {QStringLiteral("Bar \"El Rincón\""), QStringLiteral("Plaza"), {}, QStringLiteral("1"), {}, {},
         QStringLiteral("España"), QStringLiteral("41001"), QStringLiteral("Sevilla"), {}},
        // An empty name keeps its columns: the line still starts with its two tabs.
        {{}, QStringLiteral("Real"), {}, QStringLiteral("5"), {}, {}, {}, QStringLiteral("18001"),
         QStringLiteral("Granada"), QStringLiteral("Granada")},
    };
    const QByteArray bytes = Rellenando(socios);
    const QByteArray esperado =
        "APEYNOM\tCP\tDIR\tDIRLETRA\tDIRNUM\tDIRPISO\tDIRSIGLA\tPAIS\tPOB\tPROVINCIA\r\n"
        "Mu\xF1oz Pe\xF1" "a, Jos\xE9\t\tC/ Mayor\xB7" "Alta \tB\t12\t3\xBA\tC/\tEspa\xF1" "a\t28001 Madrid\tMadrid\r\n"
        "Bar  El Rinc\xF3n \t\tPlaza\t\t1\t\t\tEspa\xF1" "a\t41001 Sevilla\r\n"
        "\t\tReal\t\t5\t\t\t\t18001 Granada\tGranada\r\n";
    EXPECT_EQ(bytes, esperado);
}

// A text of Latin-1 letters only and one with a character the code page converter decides
// (the euro sign) are cleaned alike (quotes, dots, dashes), whether the rows are filled
// one by one or handed over where they are held.
TEST(EtiquetasTxt, LosTextosLargosSeLimpianIgualSeaCualSeaLaFormaDeDarLasFilas)
{
    const QList<DatosEtiqueta> socios = {
        {QStringLiteral("Asociación Vecinal \"Las Tres Cruces\"-Norte."),
         QStringLiteral("Avenida de la Constitución 125 €"), {}, QStringLiteral("125"), {}, QStringLiteral("AV"),
         QStringLiteral("España"), QStringLiteral("41001"), QStringLiteral("Sevilla.Este-Sur"),
         QStringLiteral("Comunidad de Madrid \"Sur\"")},
    };
    const QByteArray esperado =
        "APEYNOM\tCP\tDIR\tDIRLETRA\tDIRNUM\tDIRPISO\tDIRSIGLA\tPAIS\tPOB\tPROVINCIA\r\n"
        "Asociaci\xF3n Vecinal  Las Tres Cruces \xB7Norte \t\tAvenida de la Constituci\xF3n 125 \x80\t\t125\t\tAV\t"
        "Espa\xF1" "a\t41001 Sevilla Este\xB7Sur\tComunidad de Madrid  Sur \r\n";
    QByteArray porDireccion;
    QBuffer b(&porDireccion);
    b.open(QIODevice::WriteOnly);
    qsizetype i = 0;
    EscribeEtiquetas(b, [&]() -> const DatosEtiqueta * { return i == socios.size() ? nullptr : &socios[i++]; });
    EXPECT_EQ(Rellenando(socios), esperado);
    EXPECT_EQ(porDireccion, esperado);
}
