/*
 * Builds the member fixture: a company, four associations, member types, categories, sections,
 * seven current members, one former member and a bank with its branch. Every row goes through
 * ModuloDatosPrueba::ejecuta. Socio assembles each member's INSERT from one template, deriving the
 * fixed fields from the member code so that rows differ. PreparaInformes copies the member report
 * layouts into a data folder that becomes RutaDatos. MiraPaginas walks a tab widget's pages,
 * checking size and cut text and saving a capture of each.
 */
#include "FixturaSocios.h"

#include <QDir>
#include <QFile>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "core/Ajustes.h"
#include "support/TextosCortados.h"

namespace {
// Writes one row into tabla. NIF, street number, phone and fax derive from codigo; for example,
// member 3 gets '12345673Z', '954000003' and '600000003'. A null nacimiento or banco becomes SQL
// NULL, and any other value is quoted. categoria goes in verbatim, so "NULL" leaves it empty. A
// non-empty extra adds FECHABAJA and OBSERVACIONES to the columns and appends its own text, with
// its leading comma, to the values.
void Socio(prueba::ModuloDatosPrueba &m, const char *tabla, int codigo, int comunidad, const char *numero,
           const char *alta, const char *nombre, const char *nacimiento, int tipo, const char *categoria,
           const char *banco, const char *extra = "")
{
    m.ejecuta(QString::fromUtf8(
                  "INSERT INTO %1 (CODIGO, CODCOMUNIDAD, CODIGOSOCIO, FECHAALTA, APEYNOM, NIF, FECHANACIMIENTO, "
                  "DIRSIGLA, DIR, DIRNUM, POB, CP, PROVINCIA, PAIS, TEL, FAX, CODTIPOSOCIO, CODTIPO_CATEGORIA, BANCO, "
                  "SUCURSAL, IBAN, CUENTA1, CUENTA2, CUENTA3, EUROCUOTA, ACCIONES, REGIMENIVA%2) VALUES (%3, %4, '%5', "
                  "'%6', '%7', '1234567%3Z', %8, 'CL', 'MAYOR', '%3', 'SEVILLA', '41001', 'SEVILLA', 'ESPAÑA', "
                  "'95400000%3', '60000000%3', %9, %10, %11, '1500', 'ES91', '1234', '5678', '9012345678', 25.5, 1, 2")
                  .arg(QLatin1String(tabla), QLatin1String(*extra ? ", FECHABAJA, OBSERVACIONES" : ""))
                  .arg(codigo)
                  .arg(comunidad)
                  .arg(QLatin1String(numero), QLatin1String(alta), QString::fromUtf8(nombre),
                       nacimiento ? QStringLiteral("'%1'").arg(QLatin1String(nacimiento)) : QStringLiteral("NULL"))
                  .arg(tipo)
                  .arg(QLatin1String(categoria), banco ? QStringLiteral("'%1'").arg(QLatin1String(banco)) : QStringLiteral("NULL"))
              + QString::fromUtf8(extra) + QStringLiteral(")"));
}
}  // namespace

void CreaSociosPrueba(prueba::ModuloDatosPrueba &m)
{
    // 'O''NEIL JUVENIL' doubles the quote for SQL. Sections 1 and 2 share the name FUTBOL, and
    // association 4 gets no member types.
    const char *const sql[] = {
        "INSERT INTO EMPRESA (CODIGO, NOMBRE, CIF) VALUES (1, 'GESTORIA DEL SUR, S.L.', 'B41000001')",
        "INSERT INTO COMUNIDAD (CODIGO, NOMBRE, DIRSIGLA, DIR, DIRNUM, POB, CP, NIF) VALUES (1, 'BARRIO ALTO', 'CL', 'SOL', '1', 'SEVILLA', '41001', 'G41000001')",
        "INSERT INTO COMUNIDAD (CODIGO, NOMBRE, DIRSIGLA, DIR, DIRNUM, POB, CP, NIF) VALUES (2, 'CUMBRE NEVADA', 'AV', 'SIERRA', '2', 'GRANADA', '18001', 'G18000002')",
        "INSERT INTO COMUNIDAD (CODIGO, NOMBRE, POB) VALUES (3, 'ZOCO VIEJO', 'CORDOBA')",
        "INSERT INTO COMUNIDAD (CODIGO, NOMBRE, POB) VALUES (4, 'NUEVA SIN TIPOS', 'HUELVA')",
        "INSERT INTO TIPO_FINCA (CODCOMUNIDAD, CODIGO, DESCRIPCION) VALUES (1, 1, 'NUMERARIO')",
        "INSERT INTO TIPO_FINCA (CODCOMUNIDAD, CODIGO, DESCRIPCION) VALUES (1, 2, 'O''NEIL JUVENIL')",
        "INSERT INTO TIPO_FINCA (CODCOMUNIDAD, CODIGO, DESCRIPCION) VALUES (1, 7, 'HONORARIO')",
        "INSERT INTO TIPO_FINCA (CODCOMUNIDAD, CODIGO, DESCRIPCION) VALUES (2, 1, 'NUMERARIO')",
        "INSERT INTO TIPO_FINCA (CODCOMUNIDAD, CODIGO, DESCRIPCION) VALUES (3, 1, 'NUMERARIO')",
        "INSERT INTO TIPO_CATEGORIA (CODIGO, DESCRIPCION) VALUES (1, 'ORO')",
        "INSERT INTO TIPO_CATEGORIA (CODIGO, DESCRIPCION) VALUES (2, 'PLATA')",
        "SET GENERATOR GEN_TIPO_CATEGORIA TO 2",
        "INSERT INTO SECCIONES (CODIGO, CUENTA, DESCRIPCION) VALUES (1, '7050001', 'FUTBOL')",
        "INSERT INTO SECCIONES (CODIGO, CUENTA, DESCRIPCION) VALUES (2, '7050002', 'FUTBOL')",
        "INSERT INTO SECCIONES (CODIGO, CUENTA, DESCRIPCION) VALUES (3, '7050003', 'AJEDREZ')",
        "SET GENERATOR GEN_SECCIONES TO 3",
    };
    for (const char *s : sql)
        m.ejecuta(QString::fromUtf8(s));
    Socio(m, "CLIENTES", 1, 1, "30", "10.01.2020", "ALONSO PEREZ, ANA", "15.05.1965", 1, "1", "2100");
    // Member 2's joining date carries a time. Member 3 has no birth date, category or bank. Member
    // 5's bank is an empty string rather than NULL. Member 6's type 5 is not defined for
    // association 3.
    Socio(m, "CLIENTES", 2, 1, "2", "31.12.2021 10:30:00", "BRAVO RUIZ, LUIS", "02.02.1945", 2, "2", nullptr);
    Socio(m, "CLIENTES", 3, 1, "3", "01.06.2022", "CASTRO GIL, EVA", nullptr, 1, "NULL", nullptr);
    Socio(m, "CLIENTES", 4, 2, "10", "01.02.2019", "DIAZ MORA, PEDRO", "20.07.1980", 1, "1", "0049");
    Socio(m, "CLIENTES", 5, 2, "11", "01.02.2019", "ESTEBAN LUNA, ROSA", "11.11.1990", 1, "NULL", "");
    Socio(m, "CLIENTES", 6, 3, "1", "01.01.2023", "FUENTES SOLA, JUAN", "01.01.1970", 5, "NULL", nullptr);
    Socio(m, "CLIENTES", 9, 3, "20", "01.03.2023", "HERRERO PAZ, IRENE", "05.05.2000", 1, "NULL", nullptr);
    // The former member goes to CLIENTES_H with a leaving date and RTF notes; the doubled quote
    // becomes one quote in the stored text.
    Socio(m, "CLIENTES_H", 7, 1, "4", "01.01.2018", "GOMEZ VIDAL, MARTA", "03.03.1970", 1, "2", "2100",
          ", '30.06.2023', '{\\rtf1\\ansi Se mud\\''f3 a {\\b Madrid}.}'");
    m.ejecuta("INSERT INTO CLIENTES_SECCIONES (CODCLIENTE, CODSECCION) VALUES (1, 2)");
    m.ejecuta("INSERT INTO CLIENTES_SECCIONES (CODCLIENTE, CODSECCION) VALUES (2, 1)");
    m.ejecuta("INSERT INTO CLIENTES_SECCIONES (CODCLIENTE, CODSECCION) VALUES (4, 2)");
    // Runs after the members are inserted, so that member 1 exists when it is made president of
    // association 1.
    m.ejecuta("UPDATE COMUNIDAD SET PRESIDENCIA = 1 WHERE CODIGO = 1");
    m.ejecuta("INSERT INTO COMUN_BANCOS (CODBANCO, DESBANCO, SWIFT) VALUES ('2100', 'CAIXABANK', 'CAIXESBBXXX')");
    m.ejecuta("INSERT INTO COMUN_SUCURSALES (CODBANCO, CODSUCUR, DESSUCUR) VALUES ('2100', '1500', 'SEVILLA CENTRO')");
}

// Unlike CopiaInformes, this copies only these five member layouts.
void PreparaInformes(const QString &carpeta)
{
    RutaDatos = carpeta;
    QDir().mkpath(carpeta + QStringLiteral("/informes"));
    for (const char *n : {"aso_clientes.fr3", "aso_clientesH.fr3", "aso_comunidades.fr3", "aso_DetalleComunidad.fr3", "aso_carnet.fr3"})
        QFile::copy(QStringLiteral(ASOC_DIR_FUENTES "/data/informes/") + QLatin1String(n),
                    carpeta + QStringLiteral("/informes/") + QLatin1String(n));
}

// Each page is selected and the event loop runs for 5 ms so the layout settles before measuring.
// SCOPED_TRACE labels any failure with the tab's text, and an empty join means textosCortados
// found no clipped text. The capture name is nombre plus the page index.
void MiraPaginas(QWidget *ventana, QTabWidget *paginas, const QString &nombre)
{
    for (int i = 0; i < paginas->count(); ++i) {
        paginas->setCurrentIndex(i);
        QTest::qWait(5);
        SCOPED_TRACE(paginas->tabText(i).toStdString());
        EXPECT_LE(ventana->width(), 1280);
        EXPECT_LE(ventana->height(), 800);
        EXPECT_EQ(prueba::textosCortados(ventana).join(QLatin1Char('\n')).toStdString(), "");
        prueba::guardaCaptura(ventana, QStringLiteral("%1_%2").arg(nombre).arg(i));
    }
}
