/*
 * Loads the shared correspondence data into the test database: two associations, their member
 * types and five members, plus single receipts on request. Every row goes through m.ejecuta; the
 * header's table lists the resulting values.
 */
#include "FixturaCorreo.h"

#include <QString>

void CreaSociosCorreo(prueba::ModuloDatosPrueba &m)
{
    // Types are keyed by association and code, so type 1 is NUMERARIO in 501 but JUVENIL in 502,
    // and no association defines type 3.
    for (const char *sql : {
             "INSERT INTO COMUNIDAD (CODIGO, NOMBRE, POB) VALUES (501, 'ALAMEDA NORTE', 'MADRID')",
             "INSERT INTO COMUNIDAD (CODIGO, NOMBRE, POB) VALUES (502, 'BAHIA SUR', 'CADIZ')",
             "INSERT INTO TIPO_FINCA (CODCOMUNIDAD, CODIGO, DESCRIPCION) VALUES (501, 1, 'NUMERARIO')",
             "INSERT INTO TIPO_FINCA (CODCOMUNIDAD, CODIGO, DESCRIPCION) VALUES (501, 2, 'JUVENIL')",
             "INSERT INTO TIPO_FINCA (CODCOMUNIDAD, CODIGO, DESCRIPCION) VALUES (502, 1, 'JUVENIL')",
         })
        m.ejecuta(QString::fromUtf8(sql));
    // Placeholders %7 to %11 take SQL literals that are either already quoted or NULL, which is
    // why the table's strings carry their own quotes; CODIGOSOCIO repeats the code as text.
    const char *const socio =
        "INSERT INTO CLIENTES (CODIGO, CODCOMUNIDAD, CODIGOSOCIO, APEYNOM, NOMBRE_COMERCIAL, DIRSIGLA, DIR, DIRNUM, "
        "POB, CP, PROVINCIA, PAIS, CODTIPOSOCIO, FECHAALTA, FECHANACIMIENTO, BANCO, MAIL, FAX, REGIMENIVA) VALUES "
        "(%1, %2, '%1', '%3', '%4', 'CL', 'MAYOR', '1', 'MADRID', '%5', 'MADRID', 'ESPAÑA', %6, %7, %8, %9, %10, %11, 0)";
    const struct {
        int codigo, comunidad;
        const char *apeynom, *nombre, *cp;
        int tipo;
        const char *alta, *nacimiento, *banco, *mail, *movil;
    } socios[] = {
        {5001, 501, "ABAD RUIZ, ANA", "Abad Ruiz, Ana", "28000", 1, "'15.01.2020'", "'01.02.1970'", "'2100'",
         "'ana@alameda.es'", "'600000001'"},
        {5002, 501, "BENITO SOL, PEDRO", "Benito Sol, Pedro", "28999", 2, "'01.06.2021'", "'01.02.1985'", "NULL", "NULL",
         "' '"},
        {5003, 501, "CANO PAZ, LUIS", "Cano Paz, Luis", "29000", 1, "NULL", "NULL", "NULL", "'luis@alameda.es'",
         "'600000003'"},
        {5004, 502, "DURAN MAS, EVA", "Duran Mas, Eva", "28500", 1, "'10.10.2022'", "'01.02.2001'", "'0049'",
         "'eva@bahia.es'", "'600000004'"},
        {5005, 502, "ESPINO RIO, SARA", "Espino Rio, Sara", "28100", 3, "'10.10.2022'", "'01.02.2001'", "NULL",
         "'sara@bahia.es'", "'600000005'"},
    };
    // Each arg() fills the lowest remaining placeholders, every occurrence included: the code
    // fills both %1, the three strings fill %3 to %5, and the last five fill %7 to %11.
    for (const auto &s : socios)
        m.ejecuta(QString::fromUtf8(socio)
                      .arg(s.codigo)
                      .arg(s.comunidad)
                      .arg(QString::fromUtf8(s.apeynom), QString::fromUtf8(s.nombre), QString::fromUtf8(s.cp))
                      .arg(s.tipo)
                      .arg(QString::fromUtf8(s.alta), QString::fromUtf8(s.nacimiento), QString::fromUtf8(s.banco),
                           QString::fromUtf8(s.mail), QString::fromUtf8(s.movil)));
}

void CreaReciboCorreo(prueba::ModuloDatosPrueba &m, int codigo, int cliente, double importe, double pagado,
                      bool devuelto, int remesa)
{
    // INSERT … SELECT takes CODCOMUNIDAD from the member row, so a cliente that does not exist
    // inserts nothing. Remittance 0 becomes NULL, and four decimals let 10.004 reach the database
    // as 10.0040.
    m.ejecuta(QStringLiteral("INSERT INTO VOLUNTA (CODRECAUDACION, CODCOMUNIDAD, CODCLIENTE, CODREMESAS, EUROIMPORTE, "
                             "AEUROIMPORTE, DEVUELTO) SELECT %1, CODCOMUNIDAD, CODIGO, %2, %3, %4, '%5' FROM CLIENTES "
                             "WHERE CODIGO = %6")
                  .arg(codigo)
                  .arg(remesa == 0 ? QStringLiteral("NULL") : QString::number(remesa))
                  .arg(importe, 0, 'f', 4)
                  .arg(pagado, 0, 'f', 4)
                  .arg(devuelto ? QLatin1Char('S') : QLatin1Char('N'))
                  .arg(cliente));
}
