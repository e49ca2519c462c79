#include "receipts/Devoluciones.h"
#include "support/BasesDePrueba.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

QByteArray lee(const char *nombre)
{
    QFile f(QStringLiteral(ASOC_DIR_FUENTES "/tests/receipts/datos/") + QLatin1String(nombre));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << nombre;
    return f.readAll();
}

// The same report with every line break and indentation between tags removed.
QByteArray enUnaLinea(const QByteArray &xml)
{
    QString t = QString::fromUtf8(xml);
    t.replace(QRegularExpression(QStringLiteral(">\\s+<")), QStringLiteral("><"));
    return t.trimmed().toUtf8();
}

QString guarda(const prueba::CarpetaTemporal &c, const QString &nombre, const QByteArray &contenido)
{
    QFile f(c.fichero(nombre));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(contenido);
    return f.fileName();
}

}  // namespace

TEST(Devoluciones, ReferenciasDeCualquierInforme)
{
    prueba::CarpetaTemporal c;
    struct {
        const char *fichero;
        QStringList referencias;
    } casos[] = {
        // The reference that matches no receipt is still read; the comment and the other
        // identifiers are not.
        {"devolucion_pain002.xml", {"0000012345", "0000012346", "9999999999"}},
        {"devolucion_pacs004.xml", {"0000012345", "P&A0000001"}},
    };
    for (const auto &caso : casos) {
        const QByteArray bonito = lee(caso.fichero);
        ASSERT_TRUE(bonito.contains('\n'));
        const QString a = guarda(c, QStringLiteral("bonito.xml"), bonito);
        EXPECT_EQ(ReferenciasDevueltas(a), caso.referencias) << caso.fichero;
        const QString b = guarda(c, QStringLiteral("linea.xml"), enUnaLinea(bonito));
        EXPECT_EQ(ReferenciasDevueltas(b), caso.referencias) << caso.fichero << " en una línea";
    }
}

TEST(Devoluciones, InformeEnLaPaginaDeCodigosAnsi)
{
    prueba::CarpetaTemporal c;
    // A debtor's name written in the ANSI code page ("PEÑA IBAÑEZ") before the references.
    QByteArray ansi = lee("devolucion_pain002.xml");
    ansi.replace("<GrpHdr>", "<GrpHdr><Nm>PE\xD1" "A IBA\xD1" "EZ</Nm>");
    const QByteArray declaracion = ansi.left(ansi.indexOf('\n') + 1);
    struct {
        const char *caso;
        QByteArray contenido;
    } casos[] = {
        {"declara UTF-8", ansi},
        {"sin declaración", ansi.mid(declaracion.size())},
        {"declara ISO-8859-1", QByteArray(ansi).replace("UTF-8", "ISO-8859-1")},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.caso);
        const QString f = guarda(c, QStringLiteral("ansi.xml"), caso.contenido);
        EXPECT_EQ(ReferenciasDevueltas(f), (QStringList{"0000012345", "0000012346", "9999999999"}));
    }
}

TEST(Devoluciones, FicherosSinReferenciasYDanados)
{
    prueba::CarpetaTemporal c;
    // A flat CSB 19 returns file is no XML: no references, no error.
    EXPECT_TRUE(ReferenciasDevueltas(guarda(c, QStringLiteral("d.txt"), "2119B1234567800025031012345\r\n")).isEmpty());
    EXPECT_TRUE(ReferenciasDevueltas(guarda(c, QStringLiteral("v.xml"), "")).isEmpty());
    // A report that breaks off part-way is not taken as complete.
    QByteArray cortado = lee("devolucion_pain002.xml");
    cortado.truncate(cortado.indexOf("9999999999"));
    QStringList vistas;
    EXPECT_THROW(LeeReferenciasDevueltas(guarda(c, QStringLiteral("c.xml"), cortado),
                                         [&](const QString &r) { vistas << r; }),
                 std::runtime_error);
    EXPECT_EQ(vistas, (QStringList{"0000012345", "0000012346"}));
    EXPECT_THROW(ReferenciasDevueltas(c.fichero(QStringLiteral("no-existe.xml"))), std::runtime_error);
}
