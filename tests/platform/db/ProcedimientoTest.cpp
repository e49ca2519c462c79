// A procedure run again and again on one StoredProc, as a per-row loop runs it: each
// call passes exactly the values given for it, whatever the call before passed.
#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/db/Currency.h"
#include "platform/db/StoredProc.h"
#include "support/ConexionPrueba.h"

namespace {

using Valores = std::vector<std::pair<const char *, QVariant>>;

// One case: the values set before the first call, the values set before the second call, and the
// echoes expected after the second call.
struct Caso {
    const char *nombre;
    Valores antes;  // the call before, on the same procedure object
    Valores ahora;
    // The procedure's echo of each input after the second call: the value as text, or
    // "NULL".
    std::vector<std::pair<const char *, const char *>> espera;
};

void PrintTo(const Caso &c, std::ostream *os) { *os << c.nombre; }

QVariant euros(double importe) { return QVariant::fromValue(db::toCurrency(importe)); }

// Sets all five inputs, with a time on the date; most cases use it as the call before.
const Valores kCompleto = {{"A", 7},
                           {"FECHA", QDateTime(QDate(2024, 12, 31), QTime(18, 45))},
                           {"IMPORTE", euros(99.99)},
                           {"TEXTO", QStringLiteral("ANTERIOR")},
                           {"NOTA", QStringLiteral("dada antes")}};

// In the last cases, NOTA echoes 'dada antes' when the second call leaves it alone, and 'por
// defecto' when no call set it. TEXTO set only in the first call still reaches the second.
// QVariant() passes null, and an empty QString passes empty text.
const Caso kCasos[] = {
    {"UnaFechaSinHoraLlegaALaMedianoche", kCompleto, {{"FECHA", QDate(2025, 3, 5)}}, {{"FECHA2", "05/03/2025"}}},
    {"UnaFechaConHoraConservaSuHora",
     {{"FECHA", QDate(2025, 3, 5)}},
     {{"FECHA", QDateTime(QDate(2025, 3, 5), QTime(10, 30))}},
     {{"FECHA2", "05/03/2025 10:30:00"}}},
    {"UnaFechaTecleadaComoTextoLaLeeElServidor", kCompleto, {{"FECHA", QStringLiteral("05.03.2025")}},
     {{"FECHA2", "05/03/2025"}}},
    {"UnImporteDeMedioCentimoRedondeaHaciaArriba", kCompleto, {{"IMPORTE", euros(2.675)}}, {{"IMPORTE2", "2.68"}}},
    {"UnImporteConUnDecimalQuedaExacto", kCompleto, {{"IMPORTE", euros(12.5)}}, {{"IMPORTE2", "12.5"}}},
    {"UnTextoConAcentosLlegaIntacto", kCompleto, {{"TEXTO", QStringLiteral("PEÑA MUÑOZ, ÁNGEL")}},
     {{"TEXTO2", "PEÑA MUÑOZ, ÁNGEL"}}},
    {"UnTextoVacioNoEsNulo", kCompleto, {{"TEXTO", QString(QLatin1String(""))}}, {{"TEXTO2", ""}}},
    {"ValoresQuitadosLleganNulos",
     kCompleto,
     {{"A", QVariant()}, {"FECHA", QVariant()}, {"IMPORTE", QVariant()}, {"TEXTO", QVariant()}},
     {{"A2", "NULL"}, {"FECHA2", "NULL"}, {"IMPORTE2", "NULL"}, {"TEXTO2", "NULL"}, {"NOTA2", "dada antes"}}},
    {"LaNotaNuncaDadaTomaSuValorPorDefecto",
     {{"A", 1}},
     {{"A", 2}, {"TEXTO", QStringLiteral("SEGUNDA")}},
     {{"A2", "2"}, {"TEXTO2", "SEGUNDA"}, {"NOTA2", "por defecto"}}},
    {"LaNotaDadaDespuesDelDefectoLlegaConLasDemas",
     {{"A", 1}, {"TEXTO", QStringLiteral("PRIMERA")}},
     {{"A", 2}, {"NOTA", QStringLiteral("dada ahora")}},
     {{"A2", "2"}, {"TEXTO2", "PRIMERA"}, {"NOTA2", "dada ahora"}}},
};

// Creates ECO for each test. It returns each input under the same name with 2 appended, and NOTA
// takes 'por defecto' when no value is passed.
class ProcedimientoRepetido : public ::testing::TestWithParam<Caso> {
protected:
    void SetUp() override
    {
        con = std::make_unique<prueba::ConexionPrueba>();
        con->ejecuta(QStringLiteral(
            "CREATE PROCEDURE ECO (A INTEGER, FECHA DATE, IMPORTE NUMERIC(9,2), TEXTO VARCHAR(20), "
            "NOTA VARCHAR(20) = 'por defecto') "
            "RETURNS (A2 INTEGER, FECHA2 DATE, IMPORTE2 NUMERIC(9,2), TEXTO2 VARCHAR(20), NOTA2 VARCHAR(20)) AS "
            "BEGIN A2 = A; FECHA2 = FECHA; IMPORTE2 = IMPORTE; TEXTO2 = TEXTO; NOTA2 = NOTA; END"));
        con->transaccion().commitRetaining();
    }

    std::unique_ptr<prueba::ConexionPrueba> con;
};

TEST_P(ProcedimientoRepetido, CadaLlamadaPasaLoQueSeLeDio)
{
    const Caso &c = GetParam();
    db::StoredProc sp(&con->datos(), QStringLiteral("ECO"));
    for (const Valores *llamada : {&c.antes, &c.ahora}) {
        // Only the parameters named for this call are set; the others keep whatever they held
        // after the previous call.
        for (const auto &[nombre, v] : *llamada)
            sp.paramByName(QString::fromLatin1(nombre)).setValue(v);
        sp.execProc();
    }
    for (const auto &[salida, texto] : c.espera) {
        const db::Param &p = sp.paramByName(QString::fromLatin1(salida));
        // A null output is compared as the word NULL. Expected texts are read as UTF-8 so the
        // accented names match.
        EXPECT_EQ(p.isNull() ? QStringLiteral("NULL") : p.asString(), QString::fromUtf8(texto)) << salida;
    }
}

// Each case runs as its own test, named after the case.
INSTANTIATE_TEST_SUITE_P(Casos, ProcedimientoRepetido, ::testing::ValuesIn(kCasos),
                         [](const ::testing::TestParamInfo<Caso> &i) { return std::string(i.param.nombre); });

}  // namespace
