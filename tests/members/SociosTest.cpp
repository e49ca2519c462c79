// The members window driven as a person would, with scripted answers, and the rules it
// applies.
#include "members/ReglasSocio.h"
#include "members/frmFechaBaja.h"
#include "members/frmSocios.h"

#include "FixturaSocios.h"
#include "core/frmMensajes.h"
#include "database/CicloTest.h"
#include "core/Ajustes.h"
#include "core/CarpetasAdjuntos.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/RichTextEditor.h"
#include "core/Iban.h"
#include "support/Guion.h"
#include "support/TextosCortados.h"
#include "support/ServidorFirebird.h"
#include "support/Ventana.h"

#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>

using prueba::Guion;
using prueba::ModuloDatosPrueba;

namespace {

// Texts the scripted dialogs are matched against. The trailing space of kBaja is part of the
// expected question.
const char *const kIbanIncorrecto = "El número de cuenta IBAN no es correcto";
const char *const kNoEliminar = "Imposible eliminar el registro porque está incluido en otras tablas";
const char *const kBaja = "¿Está seguro de eliminar el registro actual y enviarlo al histórico de socios? ";

// Fixture for every test below. It loads the sample members, then moves the client key generator,
// and hands out window, query and save helpers over the same test database m and answer script
// guion.
class SociosTest : public ::testing::Test {
protected:
    SociosTest()
    {
        CreaSociosPrueba(m);
        // Firebird's generator: after this the next key drawn is 21, which is the CODIGO a new
        // member shows as soon as it is inserted.
        m.ejecuta("SET GENERATOR GEN_CLIENTES TO 20");
    }

    // Opens the members window on community comunidad. When socio is nonzero, it moves the
    // window's dataset to the row whose CODIGO equals it. A failed locate is recorded as a test
    // failure, but the window is still returned.
    prueba::Ventana<TfrmSocios> Abre(int comunidad = 1, int socio = 0)
    {
        auto w = prueba::abre<TfrmSocios>();
        w->Abre(comunidad);
        if (socio) {
            EXPECT_TRUE(w->qryDatos.locate("CODIGO", socio));
        }
        return w;
    }
    QVariant valor(const QString &sql) { return m.valor(sql); }
    // QVariant::toInt turns a NULL result into 0, so a missing row counts as zero.
    int cuenta(const QString &sql) { return m.valor(sql).toInt(); }
    // The save question opens inside the click on btnpost, so its Yes must be queued before the
    // press and not after it.
    void graba(prueba::Conductor &w)
    {
        guion.espera(QString::fromUtf8(kGrabarCambios), mrYes);
        w.pulsa("btnpost");
    }
    // "Nuevo" with every required field typed.
    void NuevoSocio(prueba::Conductor &w, const char *nombre)
    {
        // Inserting alone fills the defaults (number, key, account, VAT regime, type, joining
        // date) that the new-member test checks before anything is saved.
        w.pulsa("btnInsert");
        w.campo("APEYNOM").teclea(QString::fromUtf8(nombre));
        w.campo("DIRSIGLA").teclea("CL");
        w.campo("DIR").teclea("LUNA");
        w.campo("DIRNUM").teclea("4");
        w.campo("POB").teclea("SEVILLA");
        w.campo("PROVINCIA").teclea("SEVILLA");
    }

    // m is the test database read by valor, cuenta and the window. guion holds the queued dialogs
    // with their answers; pendientes() counts those that never appeared.
    ModuloDatosPrueba m;
    Guion guion;
};

// ---------------------------------------------------------------- next member number

struct CasoNumero {
    // Used as the generated test name through the lambda passed to INSTANTIATE_TEST_SUITE_P.
    const char *nombre;
    std::vector<const char *> sql;  // run on the fixture before asking
    int comunidad;
    // -1 is the answer whenever any current or former member's number is blank, NULL or not a
    // number.
    int esperado;
};

class NumeroSocioTest : public SociosTest, public ::testing::WithParamInterface<CasoNumero> {};

// Runs each case's statements on the fixture, then asks SiguienteNumeroSocio. Example: current
// numbers 1 and 7 and a former ' 12 ' (read with its spaces trimmed) give the largest 12, so the
// next is 13.
TEST_P(NumeroSocioTest, TheNextNumberFollowsTheLargestOfMembersAndFormerMembers)
{
    for (const char *s : GetParam().sql)
        m.ejecuta(QString::fromUtf8(s));
    EXPECT_EQ(SiguienteNumeroSocio(GetParam().comunidad), GetParam().esperado);
}

// Community 4 has no members at all, so its first number is 1, not -1.
INSTANTIATE_TEST_SUITE_P(
    Casos, NumeroSocioTest,
    ::testing::Values(
        CasoNumero{"UnoDosSieteYAntiguoDoce",
                   {"UPDATE CLIENTES SET CODIGOSOCIO = '1' WHERE CODIGO = 1", "UPDATE CLIENTES SET CODIGOSOCIO = '7' WHERE CODIGO = 3",
                    "UPDATE CLIENTES_H SET CODIGOSOCIO = ' 12 ' WHERE CODIGO = 7"},
                   1, 13},
        CasoNumero{"UnNumeroEnBlanco", {"UPDATE CLIENTES SET CODIGOSOCIO = '  ' WHERE CODIGO = 3"}, 1, -1},
        CasoNumero{"UnNumeroNulo", {"UPDATE CLIENTES SET CODIGOSOCIO = NULL WHERE CODIGO = 2"}, 1, -1},
        CasoNumero{"UnAntiguoNoNumerico", {"UPDATE CLIENTES_H SET CODIGOSOCIO = 'A-4' WHERE CODIGO = 7"}, 1, -1},
        CasoNumero{"SinSocios", {}, 4, 1}),
    [](const auto &info) { return std::string(info.param.nombre); });

// The former member's 40 is larger than any current number, so the new member proposes 41.
TEST_F(SociosTest, ANewMemberTakesItsDefaultsAndTheAccountOfItsFinalKey)
{
    m.ejecuta("UPDATE CLIENTES_H SET CODIGOSOCIO = '40' WHERE CODIGO = 7");
    auto w = Abre();
    NuevoSocio(w, "nuevo socio, ana");
    auto &q = w->qryDatos;
    EXPECT_EQ(q.fieldByName("CODIGOSOCIO").asString(), "41");
    EXPECT_EQ(q.fieldByName("CODIGO").asInteger(), 21);
    // The account is "430" followed by the key padded to four digits: key 21 gives 4300021.
    EXPECT_EQ(q.fieldByName("CUENTACONTA").asString(), "4300021");
    EXPECT_EQ(q.fieldByName("REGIMENIVA").asInteger(), 2);
    EXPECT_EQ(q.fieldByName("CODTIPOSOCIO").asInteger(), 1);
    EXPECT_EQ(q.fieldByName("FECHAALTA").asDateTime().date(), QDate::currentDate());
    // Page 1 (the list) and the photo and association buttons stay disabled while the unsaved
    // member has no real key.
    EXPECT_FALSE(w->PageControl1->isTabEnabled(1)) << "the list waits for the new member";
    EXPECT_FALSE(w.habilitado("bAnadirFoto"));
    EXPECT_FALSE(w.habilitado("bCambiarAsociacion"));

    // Stands for members inserted elsewhere meanwhile. The save then draws key 25 rather than
    // keeping 21, and the account is rebuilt from that key as 4300025.
    m.ejecuta("SET GENERATOR GEN_CLIENTES TO 24");  // another workstation's members meanwhile
    graba(w);
    EXPECT_TRUE(w->PageControl1->isTabEnabled(1));
    // The name typed in lower case is found upper-cased, so the window stores APEYNOM in capitals.
    const int clave = cuenta("SELECT CODIGO FROM CLIENTES WHERE APEYNOM = 'NUEVO SOCIO, ANA'");
    EXPECT_EQ(clave, 25);
    EXPECT_EQ(valor("SELECT CUENTACONTA FROM CLIENTES WHERE CODIGO = 25").toString(), "4300025");
    // On saving, the contact is copied from the name, the country set to ESPAÑA and the fee stored
    // as 0.
    EXPECT_EQ(valor("SELECT CONTACTO FROM CLIENTES WHERE CODIGO = 25").toString(), "NUEVO SOCIO, ANA");
    EXPECT_EQ(valor("SELECT PAIS FROM CLIENTES WHERE CODIGO = 25").toString(), "ESPAÑA");
    EXPECT_DOUBLE_EQ(valor("SELECT EUROCUOTA FROM CLIENTES WHERE CODIGO = 25").toDouble(), 0);
}

// A non-numeric 'X' makes the next number -1, and the insert then leaves CODIGOSOCIO NULL instead
// of writing -1.
TEST_F(SociosTest, ABlankNumberAnywhereLeavesTheNewNumberEmpty)
{
    m.ejecuta("UPDATE CLIENTES SET CODIGOSOCIO = 'X' WHERE CODIGO = 2");
    auto w = Abre();
    w.pulsa("btnInsert");
    EXPECT_TRUE(w->qryDatos.fieldByName("CODIGOSOCIO").isNull());
}

// ---------------------------------------------------------------- the checks

// A fee that is none or negative is told before the save question and nothing is saved; a
// fee as the edit shows it is saved as shown.
TEST_F(SociosTest, AFeeIsCheckedBeforeTheSaveQuestionAndStoredAsShown)
{
    // One fee typed and its outcome. Fees are compared as rounded cents so that doubles like
    // 1250.5 compare exactly.
    struct Caso {
        const char *tecleado;
        const char *mensaje;  // empty: saved
        qint64 centimos;      // what another workstation reads; -1: what it read before
    };
    // Read through another connection, so only what was committed counts as saved.
    const auto guardada = [&] {
        return qRound64(m.valorDeOtroPuesto("SELECT EUROCUOTA FROM CLIENTES WHERE CODIGO = 3").toDouble() * 100);
    };
    const qint64 antes = guardada();
    // Comma is the decimal separator and dot groups thousands: "1.250,00" is 1250.00, stored as
    // 125000 cents, and "1250,5" as 125050.
    const Caso casos[] = {
        {"-5", "«-5» no puede ser negativo en «Cuota»", -1},
        {"12,5,0", "«12,5,0» no es un número válido en «Cuota»", -1},
        {"1.250,00", "", 125000},
        {"1250,5", "", 125050},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.tecleado);
        auto w = Abre(1, 3);
        w.campo("EUROCUOTA").reemplaza(QLatin1String(c.tecleado));
        // A refused fee shows only its error; the save question is not queued because it must
        // never appear.
        if (*c.mensaje)
            guion.espera(QString::fromUtf8(c.mensaje), mtError, mbOK, mrOk);
        else
            guion.espera(QString::fromUtf8(kGrabarCambios), mrYes);
        w.pulsa("btnpost");
        // Every queued dialog, and only those, appeared during the press.
        EXPECT_EQ(guion.pendientes(), 0);
        if (*c.mensaje)
            w->qryDatos.cancel();
        // A refused case must leave the fee read before the loop unchanged.
        EXPECT_EQ(guardada(), c.centimos < 0 ? antes : c.centimos);
    }
}

// The telephone is changed only to have an edit to save. The date cleared must be stored as NULL,
// and the count confirms no row got a day-zero date (before 1900) instead.
TEST_F(SociosTest, AnEmptyDateIsSavedAsNoDateAndTheCountryAsSpain)
{
    m.ejecuta("UPDATE CLIENTES SET PAIS = 'PORTUGAL' WHERE CODIGO = 3");
    auto w = Abre(1, 3);
    w.campo("TEL").reemplaza("955000000");
    w.campo("FECHANACIMIENTO").reemplaza("");
    graba(w);
    EXPECT_TRUE(m.valorDeOtroPuesto("SELECT FECHANACIMIENTO FROM CLIENTES WHERE CODIGO = 3").isNull());
    EXPECT_EQ(m.valorDeOtroPuesto("SELECT COUNT(*) FROM CLIENTES WHERE FECHANACIMIENTO < '01.01.1900' OR "
                                  "FECHAALTA < '01.01.1900'")
                  .toInt(),
              0);
    // The country is replaced by ESPAÑA on save even when it held another value, and the untouched
    // joining date keeps the fixture's 1 June 2022.
    EXPECT_EQ(valor("SELECT PAIS FROM CLIENTES WHERE CODIGO = 3").toString(), "ESPAÑA");
    EXPECT_EQ(valor("SELECT FECHAALTA FROM CLIENTES WHERE CODIGO = 3").toDateTime(),
              QDateTime(QDate(2022, 6, 1), QTime(0, 0)));
}

// The empty street number is refused first with focus on edNumero. Once it is typed, the mail
// without an at sign is refused next, and the record never leaves Edit.
TEST_F(SociosTest, TheChecksRefuseInTheirOrderWithTheFocusOnTheField)
{
    auto w = Abre(1, 3);
    w.campo("DIRNUM").reemplaza("");
    guion.espera(QStringLiteral("Debe indicar el número de la via"), mtError, mbOK, mrOk);
    w.pulsa("btnpost");
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget *>(w->edNumero));
    w.campo("DIRNUM").teclea("9");
    w.campo("MAIL").reemplaza("sin arroba");
    guion.espera(QStringLiteral("El correo electrónico no es correcto"), mtError, mbOK, mrOk);
    w.pulsa("btnpost");
    EXPECT_EQ(w->qryDatos.state(), db::DatasetState::Edit);
}

TEST_F(SociosTest, ARepeatedNumberAnsweredNoSavesNothing)
{
    auto w = Abre(1, 2);
    // 30 is the number member 1 holds in the fixture.
    w.campo("CODIGOSOCIO").reemplaza("30");  // member 1's
    // Answering No to the duplicate number is followed by the cancellation notice, and the stored
    // number stays "2".
    guion.espera(QStringLiteral("Ya existe un socio con este código, ¿desea grabarlo?"), mtWarning, mbYesNo, mrNo);
    guion.espera(QStringLiteral("El proceso ha sido cancelado por el usuario"), mtWarning, mbOK, mrOk);
    w.pulsa("btnpost");
    EXPECT_EQ(valor("SELECT CODIGOSOCIO FROM CLIENTES WHERE CODIGO = 2").toString(), "2");
    // Answered Si, it is saved, with bank data too.
    guion.espera(QStringLiteral("Ya existe un socio con este código, ¿desea grabarlo?"), mrYes);
    graba(w);
    EXPECT_EQ(valor("SELECT CODIGOSOCIO FROM CLIENTES WHERE CODIGO = 2").toString(), "30");
}

// The account groups as typed, and what is saved or said.
struct CasoCuenta {
    // Each text field is typed into the same-named group. "OK" in iban or guardado stands for
    // IbanCorrecto().
    const char *nombre;
    const char *iban, *banco, *sucursal, *c1, *c2, *c3;
    // Queued with its default answer; nullptr means no notice is expected.
    const char *aviso;     // a message before saving, or nullptr
    // False means btnpost is pressed with no save answer queued, and the row must keep what it
    // held.
    bool graba;
    // The groups are also stored joined: CUENTA1+CUENTA2+CUENTA3 concatenated gives DC as its
    // first two digits and CUENTA as the next ten. Example: "0112"+"3456"+"7890189" gives DC 01
    // and CUENTA 1234567890.
    const char *guardado;  // IBAN|BANCO|SUCURSAL|DC|CUENTA|CUENTA1|CUENTA2|CUENTA3 as saved
};

// A correct Spanish IBAN's check digits for bank 0012, branch 0034 and 12 3456789012.
QString IbanCorrecto()
{
    return QStringLiteral("ES") + DigitosControlIBAN(QStringLiteral("00120034123456789012"), QStringLiteral("ES"));
}

class CuentaSocioTest : public SociosTest, public ::testing::WithParamInterface<CasoCuenta> {};

TEST_P(CuentaSocioTest, TheAccountGroupsAreCheckedAndSavedByTheirRules)
{
    const CasoCuenta &c = GetParam();
    auto w = Abre(1, 1);
    // "OK" is replaced here by a real, correct Spanish IBAN; other texts are typed literally.
    const QString iban = QLatin1String(c.iban) == QLatin1String("OK") ? IbanCorrecto() : QString::fromLatin1(c.iban);
    w.campo("IBAN").reemplaza(iban);
    w.campo("BANCO").reemplaza(QLatin1String(c.banco));
    w.campo("SUCURSAL").reemplaza(QLatin1String(c.sucursal));
    w.campo("CUENTA1").reemplaza(QLatin1String(c.c1));
    w.campo("CUENTA2").reemplaza(QLatin1String(c.c2));
    w.campo("CUENTA3").reemplaza(QLatin1String(c.c3));
    if (c.aviso)
        guion.espera(QString::fromUtf8(c.aviso));
    if (c.graba)
        graba(w);
    else
        w.pulsa("btnpost");
    // COALESCE turns each NULL into an empty text, so cleared columns show as empty slots between
    // the pipes.
    const QString guardado =
        valor("SELECT COALESCE(IBAN, '') || '|' || COALESCE(BANCO, '') || '|' || COALESCE(SUCURSAL, '') || '|' || "
              "COALESCE(DC, '') || '|' || COALESCE(CUENTA, '') || '|' || COALESCE(CUENTA1, '') || '|' || "
              "COALESCE(CUENTA2, '') || '|' || COALESCE(CUENTA3, '') FROM CLIENTES WHERE CODIGO = 1")
            .toString();
    QString esperado = QString::fromLatin1(c.guardado);
    esperado.replace(QLatin1String("OK"), IbanCorrecto());
    EXPECT_EQ(guardado.toStdString(), esperado.toStdString());
    if (!c.graba) {
        EXPECT_EQ(w->qryDatos.state(), db::DatasetState::Edit);
        // A refused account leaves the record in Edit with the focus back on the IBAN.
        EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget *>(w->edIban));
    }
}

// CAJA is no IBAN and is saved unchecked, with "2"+"3"+"4" giving DC 23 and CUENTA 4. A French
// IBAN is saved after its notice. ES00 fails the check and member 1's stored account stays. An
// empty bank clears all eight columns. A Spanish bank "12" and branch "34" are padded to 0012 and
// 0034.
INSTANTIATE_TEST_SUITE_P(
    Casos, CuentaSocioTest,
    ::testing::Values(
        CasoCuenta{"CajaSinVerificar", "CAJA", "2100", "1", "2", "3", "4", nullptr, true, "CAJA|2100|1|23|4|2|3|4"},
        CasoCuenta{"FrancesaConAviso", "FR76", "3000", "6000", "0112", "3456", "7890189", "IBAN no español, no se verificará dicha cuenta",
                   true, "FR76|3000|6000|01|1234567890|0112|3456|7890189"},
        CasoCuenta{"EspanolaMalControl", "ES00", "0012", "0034", "1234", "5678", "9012", kIbanIncorrecto, false,
                   "ES91|2100|1500|||1234|5678|9012345678"},
        CasoCuenta{"SinBancoSeBorraTodo", "ES91", "", "1500", "1234", "5678", "9012", nullptr, true, "|||||||"},
        CasoCuenta{"EspanolaRellenaACuatro", "OK", "12", "34", "1234", "5678", "9012", nullptr, true,
                   "OK|0012|0034|12|3456789012|1234|5678|9012"}),
    [](const auto &info) { return std::string(info.param.nombre); });

// With a Spanish IBAN, letters typed into the bank are dropped ("2a1b" keeps "21"), but extra
// digits are kept, not cut, in the last group.
TEST_F(SociosTest, ASpanishAccountTakesDigitsOnlyAndNoDigitTypedIsDropped)
{
    auto w = Abre(1, 2);
    w.campo("IBAN").reemplaza("ES12");
    w->edBanco->setFocus();  // leaves the IBAN
    w.campo("BANCO").reemplaza("2a1b");
    EXPECT_EQ(w->edBanco->text(), "21");
    w.campo("CUENTA3").reemplaza("123456789");  // too long: the save's IBAN check says so
    EXPECT_EQ(w->edCuenta3->text(), "123456789");
    // After a foreign IBAN, letters are accepted in the groups.
    w.campo("IBAN").reemplaza("FR76");
    w->edBanco->setFocus();
    w.campo("CUENTA3").reemplaza("AB345678");
    EXPECT_EQ(w->edCuenta3->text(), "AB345678");
}

// A foreign account shown after a Spanish one keeps its whole last group, and saving
// another change writes the groups as they were.
TEST_F(SociosTest, AForeignAccountAfterASpanishOneIsSavedWhole)
{
    // Member 3 holds a French account whose last group has ten digits; member 1 holds a Spanish
    // one whose last group has four.
    m.ejecuta("UPDATE CLIENTES SET IBAN = 'FR76', BANCO = '3000', SUCURSAL = '6000', CUENTA1 = '0112', "
              "CUENTA2 = '3456', CUENTA3 = '7890189012' WHERE CODIGO = 3");
    m.ejecuta("UPDATE CLIENTES SET CUENTA3 = '5678' WHERE CODIGO = 1");
    auto w = Abre(1, 1);
    w->edIban->setFocus();
    w->edBanco->setFocus();  // leaves the Spanish IBAN: the last group takes four digits
    w.campo("CUENTA3").tecla(Qt::Key_End);
    // Moving from the Spanish member to the foreign one must show the whole ten-digit group, not
    // one cut to the Spanish four.
    ASSERT_TRUE(w->qryDatos.locate("CODIGO", 3));
    EXPECT_EQ(w->edCuenta3->text(), "7890189012");
    w.campo("TEL").reemplaza("955000003");
    // The foreign-IBAN notice comes before the save question on the same press.
    guion.espera(QStringLiteral("IBAN no español, no se verificará dicha cuenta"), mrOk);
    guion.espera(QString::fromUtf8(kGrabarCambios), mrYes);
    w.pulsa("btnpost");
    EXPECT_EQ(valor("SELECT CUENTA3 FROM CLIENTES WHERE CODIGO = 3").toString(), "7890189012");
    EXPECT_EQ(valor("SELECT TEL FROM CLIENTES WHERE CODIGO = 3").toString(), "955000003");
}

struct CasoFechaSocio {
    const char *nombre;
    const char *campo;
    const char *tecleado;
    const char *mensaje;  // empty: saved
    // For a refused date this is the fixture's stored date, proving nothing was written.
    QDate guardada;       // what is stored (the date before, when refused)
};

class FechaSocioTest : public SociosTest, public ::testing::WithParamInterface<CasoFechaSocio> {};

// What the clerk types in a member's dates: a date that is no date is refused with the
// date message and nothing saved; a two-digit year of a birth or joining date is never in
// the future.
TEST_P(FechaSocioTest, ADateIsSavedAsTypedOrRefused)
{
    const CasoFechaSocio &c = GetParam();
    // A correct account, so that what is taken reaches the database.
    m.ejecuta(QStringLiteral("UPDATE CLIENTES SET IBAN = '%1', BANCO = '0012', SUCURSAL = '0034', CUENTA1 = '1234', "
                             "CUENTA2 = '5678', CUENTA3 = '9012' WHERE CODIGO = 1")
                  .arg(IbanCorrecto()));
    auto w = Abre(1, 1);
    w.campo(QLatin1String(c.campo)).reemplaza(QLatin1String(c.tecleado));
    w.campo("TEL").reemplaza("955000001");
    if (*c.mensaje) {
        guion.espera(QString::fromUtf8(c.mensaje), mtError, mbOK, mrOk);
        w.pulsa("btnpost");
    } else {
        graba(w);
    }
    const QString sql = QStringLiteral("SELECT %1 FROM CLIENTES WHERE CODIGO = 1").arg(QLatin1String(c.campo));
    EXPECT_EQ(valor(sql).toDateTime().date(), c.guardada);
    if (*c.mensaje) {
        // "954000001" is member 1's telephone as stored in the fixture, so a refused date saved
        // nothing, the telephone included.
        EXPECT_EQ(valor("SELECT TEL FROM CLIENTES WHERE CODIGO = 1").toString(), "954000001");
        // The focus returns to the refused date's own editor, found by its dataField property.
        EXPECT_EQ(QApplication::focusWidget()->property("dataField").toString(), QLatin1String(c.campo));
    } else {
        EXPECT_EQ(valor("SELECT TEL FROM CLIENTES WHERE CODIGO = 1").toString(), "955000001");
    }
}

// Invalid days like 31/02 and a three-digit year are refused. Two-digit years give 1965, 1999 and
// 2026 for 65, 99 and 26. Dots and dashes are accepted as separators.
INSTANTIATE_TEST_SUITE_P(
    Casos, FechaSocioTest,
    ::testing::Values(
        CasoFechaSocio{"UnNacimientoDelTreintaYUnoDeFebrero", "FECHANACIMIENTO", "31/02/1980",
                       "«31/02/1980» no es una fecha válida en «Fecha nacimiento»", QDate(1965, 5, 15)},
        CasoFechaSocio{"UnAltaDelTreintaYUnoDeFebrero", "FECHAALTA", "31/02/2026",
                       "«31/02/2026» no es una fecha válida en «Fecha Alta»", QDate(2020, 1, 10)},
        CasoFechaSocio{"UnNacimientoConElAnioEnDosCifras", "FECHANACIMIENTO", "15/05/65", "", QDate(1965, 5, 15)},
        CasoFechaSocio{"UnAltaConElAnioEnDosCifras", "FECHAALTA", "01/03/99", "", QDate(1999, 3, 1)},
        // One rule for every date: "26" is 2026 also in a joining date, never 1926.
        CasoFechaSocio{"UnAltaDeDosCifrasDeEsteSiglo", "FECHAALTA", "18/12/26", "", QDate(2026, 12, 18)},
        CasoFechaSocio{"UnAltaConPuntos", "FECHAALTA", "17.12.2026", "", QDate(2026, 12, 17)},
        CasoFechaSocio{"UnNacimientoConGuiones", "FECHANACIMIENTO", "17-12-1966", "", QDate(1966, 12, 17)},
        CasoFechaSocio{"UnAltaConElAnioDeTresCifras", "FECHAALTA", "01/01/202",
                       "«01/01/202» no es una fecha válida en «Fecha Alta»", QDate(2020, 1, 10)}),
    [](const auto &info) { return std::string(info.param.nombre); });

// The button copies the association's address (SOL, 41001, SEVILLA) into the home fields, puts the
// record in Edit, and moves the focus to the floor field.
TEST_F(SociosTest, TheHomeAddressTakesTheAssociationsAndLetraCompletesTheNif)
{
    auto w = Abre(1, 3);
    w.pulsa("bDireccionAsociacionDomicilio");
    EXPECT_EQ(w->qryDatos.state(), db::DatasetState::Edit);
    EXPECT_EQ(w.campo("DOMI_DIR").texto(), "SOL");
    EXPECT_EQ(w.campo("DOMI_CP").texto(), "41001");
    EXPECT_EQ(w.campo("DOMI_POB").texto(), "SEVILLA");
    EXPECT_EQ(QApplication::focusWidget()->objectName(), "edDOMI_DIRPISO");
    w.campo("NIF").reemplaza("12345678");
    // bLetra appends the check letter computed for the digits (Z for 12345678) and moves on to the
    // birth date.
    w.pulsa("bLetra");
    EXPECT_EQ(w.campo("NIF").texto(), "12345678Z");
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget *>(w->edFechaNacimiento));
}

// A NIF the clerk types with a wrong or missing check letter is asked about on saving,
// naming the letter it should carry; a stored one is not asked about again.
struct CasoNif {
    const char *nombre;
    // nullptr changes the telephone instead, so a save happens without the NIF being touched.
    const char *nif;       // typed; nullptr: the telephone is changed instead
    const char *pregunta;  // nullptr: saved without a question
    // The answer given to the NIF question; unused when pregunta is nullptr.
    int respuesta;
    // "12345673Z" is the NIF member 3 holds in the fixture, so the stored value is unchanged.
    const char *guardado;  // NIF in the database afterwards
};

// gtest prints a failing parameter with this overload, showing its name instead of raw struct
// bytes.
void PrintTo(const CasoNif &c, std::ostream *os)
{
    *os << c.nombre;
}

class NifSocioTest : public SociosTest, public ::testing::WithParamInterface<CasoNif> {};

// The save question is queued only when there is no NIF question or it is answered Yes. After a
// No, nothing is saved, and the record stays in Edit with focus on edNif.
TEST_P(NifSocioTest, AWrongNifIsAskedAboutBeforeSaving)
{
    const CasoNif &c = GetParam();
    auto w = Abre(1, 3);
    if (c.nif)
        w.campo("NIF").reemplaza(QString::fromUtf8(c.nif));
    else
        w.campo("TEL").reemplaza("954111222");
    if (c.pregunta)
        guion.espera(QString::fromUtf8(c.pregunta), mtWarning, mbYesNo, c.respuesta);
    if (!c.pregunta || c.respuesta == mrYes)
        guion.espera(QString::fromUtf8(kGrabarCambios), mrYes);
    w.pulsa("btnpost");
    EXPECT_EQ(guion.pendientes(), 0);
    EXPECT_EQ(valor("SELECT NIF FROM CLIENTES WHERE CODIGO = 3").toString().trimmed(), QString::fromUtf8(c.guardado));
    if (c.pregunta && c.respuesta == mrNo) {
        EXPECT_EQ(w->qryDatos.state(), db::DatasetState::Edit);
        EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget *>(w->edNif));
    }
}

// A NIE starting with X is checked with its own letter (L here). A passport-like text and an empty
// NIF are not asked about, and the stored wrong NIF is kept silently when only the telephone
// changes.
INSTANTIATE_TEST_SUITE_P(
    Casos, NifSocioTest,
    ::testing::Values(
        CasoNif{"AWrongLetterAnsweredNoSavesNothing", "12345678A",
                "El NIF 12345678A no es correcto: su letra de control es Z. ¿Desea grabarlo así?", mrNo, "12345673Z"},
        CasoNif{"AWrongLetterAnsweredYesIsSavedAsTyped", "12345678A",
                "El NIF 12345678A no es correcto: su letra de control es Z. ¿Desea grabarlo así?", mrYes, "12345678A"},
        CasoNif{"ANumberWithoutItsLetterIsAsked", "12345678",
                "El NIF 12345678 no es correcto: su letra de control es Z. ¿Desea grabarlo así?", mrNo, "12345673Z"},
        CasoNif{"AForeignResidentsNumberWithAWrongLetterIsAsked", "X1234567A",
                "El NIF X1234567A no es correcto: su letra de control es L. ¿Desea grabarlo así?", mrNo, "12345673Z"},
        CasoNif{"ARightNifIsSavedWithoutAQuestion", "12345678Z", nullptr, 0, "12345678Z"},
        CasoNif{"AForeignPassportIsSavedWithoutAQuestion", "AB1234567", nullptr, 0, "AB1234567"},
        CasoNif{"AnEmptyNifIsSavedWithoutAQuestion", "", nullptr, 0, ""},
        CasoNif{"AStoredWrongNifIsNotAskedAboutAgain", nullptr, nullptr, 0, "12345673Z"}),
    [](const ::testing::TestParamInfo<CasoNif> &i) { return std::string(i.param.nombre); });

// ---------------------------------------------------------------- leaving

TEST_F(SociosTest, ALeavingMemberMovesToTheFormerMembersWithItsDateAndKeepsItsReceipts)
{
    // A receipt of member 2 with code 900, checked at the end to survive the leave.
    m.ejecuta("INSERT INTO VOLUNTA (CODRECAUDACION, CODCLIENTE, CODCOMUNIDAD, APEYNOM, EUROIMPORTE) "
              "VALUES (900, 2, 1, 'BRAVO RUIZ, LUIS', 30)");
    auto w = Abre(1, 2);
    // Answering No shows the cancellation notice and leaves the member in CLIENTES.
    guion.espera(QString::fromUtf8(kBaja), mtConfirmation, mbYesNo, mrNo);
    guion.espera(QStringLiteral("Proceso cancelado por el usuario"), mtInformation, mbOK, mrOk);
    w.pulsa("btnDelete");
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM CLIENTES WHERE CODIGO = 2"), 1);

    guion.espera(QString::fromUtf8(kBaja), mrYes);
    // The leaving-date dialog proposes today; a fixed date is set so the stored value is known.
    guion.alAbrir("frmFechaBaja", [](QDialog &d) {
        auto f = prueba::conduce<TfrmFechaBaja>(d);
        EXPECT_EQ(f->edFechaBaja->date(), QDate::currentDate());
        f->edFechaBaja->setDate(QDate(2024, 3, 15));
        f.pulsa("bAceptar");
    });
    w.pulsa("btnDelete");
    // Member 2 leaves CLIENTES and appears in CLIENTES_H with the chosen date at midnight, while
    // its receipt is kept.
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM CLIENTES WHERE CODIGO = 2"), 0);
    EXPECT_EQ(valor("SELECT FECHABAJA FROM CLIENTES_H WHERE CODIGO = 2").toDateTime(),
              QDateTime(QDate(2024, 3, 15), QTime(0, 0)));
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM VOLUNTA WHERE CODCLIENTE = 2 AND CODRECAUDACION = 900"), 1);
}

// The leaving date takes exactly the date typed; a text that is no date is refused and the
// dialog stays open.
TEST_F(SociosTest, ALeavingDateIsTakenExactlyAsTypedOrRefused)
{
    auto w = Abre(1, 2);
    guion.espera(QString::fromUtf8(kBaja), mrYes);
    guion.alAbrir("frmFechaBaja", [&](QDialog &d) {
        auto f = prueba::conduce<TfrmFechaBaja>(d);
        prueba::Control(f->edFechaBaja).reemplaza("31/02/2026");
        // Queued inside the handler, just before the press that shows it; the dialog must stay
        // open after the refusal.
        guion.espera(QStringLiteral("«31/02/2026» no es una fecha válida en «Fecha Baja»"), mtError, mbOK, mrOk);
        f.pulsa("bAceptar");
        EXPECT_TRUE(d.isVisible());
        prueba::Control(f->edFechaBaja).reemplaza("05/02/2027");
        f.pulsa("bAceptar");
    });
    w.pulsa("btnDelete");
    // The date typed after the refusal is stored as typed, 5 February 2027 at midnight.
    EXPECT_EQ(valor("SELECT FECHABAJA FROM CLIENTES_H WHERE CODIGO = 2").toDateTime(),
              QDateTime(QDate(2027, 2, 5), QTime(0, 0)));
}

TEST_F(SociosTest, ALeavingDateBeforeTheJoiningDateIsRefusedAndTheSameDayIsTaken)
{
    auto w = Abre(1, 2);  // joined on 31/12/2021 at 10:30
    guion.espera(QString::fromUtf8(kBaja), mrYes);
    guion.alAbrir("frmFechaBaja", [&](QDialog &d) {
        auto f = prueba::conduce<TfrmFechaBaja>(d);
        // Dates are compared by day. Both an old date and the day before joining are refused,
        // while 31/12/2021 itself is taken even though midnight falls before the 10:30 joining
        // time.
        for (const char *antes : {"01/01/1990", "30/12/2021"}) {
            prueba::Control(f->edFechaBaja).reemplaza(QLatin1String(antes));
            guion.espera(QStringLiteral("La fecha de baja no puede ser anterior a la fecha de alta (31/12/2021)"), mtError,
                         mbOK, mrOk);
            f.pulsa("bAceptar");
            EXPECT_TRUE(d.isVisible()) << antes;
        }
        prueba::Control(f->edFechaBaja).reemplaza("31/12/2021");
        f.pulsa("bAceptar");
    });
    w.pulsa("btnDelete");
    EXPECT_EQ(guion.pendientes(), 0);
    // Read through another connection, so the leave is committed.
    EXPECT_EQ(m.valorDeOtroPuesto("SELECT FECHABAJA FROM CLIENTES_H WHERE CODIGO = 2").toDateTime(),
              QDateTime(QDate(2021, 12, 31), QTime(0, 0)));
}

TEST_F(SociosTest, ALeaveTheDatabaseRefusesLeavesTheMemberWithoutALeavingDate)
{
    // Commits the fixture so the second connection sees member 2.
    m.modulo().transacion.commitRetaining();
    prueba::OtroPuesto otro(m.bases().ficheroDatos());
    // The other workstation holds, in its open transaction, a CLIENTES_H row with key 2. The
    // window's move of member 2 to the history then fails, and the window shows kNoEliminar.
    prueba::ejecutaSql(otro.bd, QStringLiteral("INSERT INTO CLIENTES_H (CODIGO, CODCOMUNIDAD, APEYNOM) VALUES (2, 1, 'OTRO')"),
                       &otro.tr);
    auto w = Abre(1, 2);
    guion.espera(QString::fromUtf8(kBaja), mrYes);
    guion.alAbrir("frmFechaBaja", [](QDialog &d) { prueba::conduce<TfrmFechaBaja>(d).pulsa("bAceptar"); });
    guion.espera(QString::fromUtf8(kNoEliminar), mtInformation, mbOK, mrOk);
    w.pulsa("btnDelete");
    // Dropping the other row and committing lets the checks read the final state.
    otro.tr.rollback();
    m.modulo().transacion.commitRetaining();
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM CLIENTES WHERE CODIGO = 2 AND FECHABAJA IS NULL"), 1);
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM CLIENTES_H WHERE CODIGO = 2"), 0);
    // After the failure, the window still shows member 2 without a leaving date and can insert
    // again.
    EXPECT_EQ(w->qryDatos.fieldByName("CODIGO").asInteger(), 2);
    EXPECT_TRUE(w->qryDatos.fieldByName("FECHABAJA").isNull());
    EXPECT_TRUE(w.habilitado("btnInsert"));
}

// ---------------------------------------------------------------- sections

TEST_F(SociosTest, SectionsAreAddedOnceAndRemoved)
{
    // Member 1 belongs to section 2 and has category ORO; page 1 of the inner pages holds the
    // section grid.
    auto w = Abre(1, 1);  // in section 2
    w->PageControl2->setCurrentIndex(1);
    EXPECT_EQ(w.rejilla("grSecciones").filas(), 1);
    EXPECT_EQ(w->lbCategoria->text(), "Categoria: ORO");

    // Queues a handler for the section picker that selects grid row fila and closes it.
    auto elige = [&](int fila) {
        guion.alAbrir("frmSecciones", [fila](QDialog &d) {
            auto s = prueba::conduce<QDialog>(d);
            s.rejilla("cxGrid1").selecciona(fila);
            s.cierra();
        });
    };
    // Row 1 of the picker is section 2, which member 1 already has, so the add is refused with a
    // notice.
    elige(1);  // section 2 again
    guion.espera(QStringLiteral("Este socio ya está incluido en esta sección"), mtInformation, mbOK, mrOk);
    w.pulsa("bAnadirSeccion");
    // Row 2 is AJEDREZ, which shows first in the member's grid once added.
    elige(2);  // AJEDREZ
    w.pulsa("bAnadirSeccion");
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM CLIENTES_SECCIONES WHERE CODCLIENTE = 1"), 2);
    ASSERT_EQ(w.rejilla("grSecciones").filas(), 2);
    EXPECT_EQ(w.rejilla("grSecciones").celda(0, 1), "AJEDREZ");

    w.rejilla("grSecciones").selecciona(0);
    guion.espera(QStringLiteral("¿Está seguro de quitar la sección actual? "), mtConfirmation, mbYesNo, mrYes);
    w.pulsa("bQuitarSeccion");
    // AJEDREZ is section 3, so removing grid row 0 deletes that link and leaves one section.
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM CLIENTES_SECCIONES WHERE CODCLIENTE = 1 AND CODSECCION = 3"), 0);
    EXPECT_EQ(w.rejilla("grSecciones").filas(), 1);

    // Another member: the inner pages go back to the notes.
    w->qryDatos.next();
    EXPECT_EQ(w->PageControl2->currentIndex(), 0);
}

TEST_F(SociosTest, ClosingTheSectionPickerWithoutChoosingAddsNoSection)
{
    auto w = Abre(1, 1);  // in section 2 only
    w->PageControl2->setCurrentIndex(1);
    // The picker closed with no choice made must add no section, in particular not section 1.
    guion.alAbrir("frmSecciones", [](QDialog &d) { prueba::conduce<QDialog>(d).cierra(); });
    w.pulsa("bAnadirSeccion");
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM CLIENTES_SECCIONES WHERE CODCLIENTE = 1"), 1);
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM CLIENTES_SECCIONES WHERE CODCLIENTE = 1 AND CODSECCION = 1"), 0);
}

// ---------------------------------------------------------------- photo, notes, export

class FicherosSocioTest : public SociosTest {
protected:
    // Points the shared folder at the temporary one, so the photos and folders the tests create
    // land there.
    FicherosSocioTest() { RutaCompartida = carpeta.ruta(); }
    static void Escribe(const QString &f, const QByteArray &datos)
    {
        // Creates the parent folders first, so a file can be written into a path that does not
        // exist yet.
        QDir().mkpath(QFileInfo(f).absolutePath());
        QFile a(f);
        ASSERT_TRUE(a.open(QIODevice::WriteOnly));
        a.write(datos);
    }
    static QByteArray Lee(const QString &f)
    {
        QFile a(f);
        // An empty array when the file cannot be opened.
        return a.open(QIODevice::ReadOnly) ? a.readAll() : QByteArray();
    }
    prueba::CarpetaTemporal carpeta;
};

TEST_F(FicherosSocioTest, ANewPhotoReplacesTheOldOnlyWhenItsCopyIsWhole)
{
    auto w = Abre(1, 1);
    const QString foto = FotoSocio(1);
    // Photos live under the shared folder, in FOTOS, in a folder named by the key padded to four
    // digits.
    EXPECT_EQ(foto, carpeta.ruta() + QStringLiteral("/AARCHIVOS/FOTOS/0001/fotosocio.jpg"));
    QImage rojo(20, 30, QImage::Format_RGB32);
    rojo.fill(Qt::red);
    const QString primera = carpeta.fichero("primera.jpg");
    ASSERT_TRUE(rojo.save(primera));
    // Scripts the file the open dialog returns on the next press.
    guion.fichero(primera);
    w.pulsa("bAnadirFoto");
    EXPECT_EQ(Lee(foto), Lee(primera));
    EXPECT_TRUE(w->imFoto->isVisibleTo(w.get()));

    // The chosen file is gone when the copy starts: the old photo stays.
    guion.fichero(carpeta.fichero("borrada.jpg"));
    w.pulsa("bAnadirFoto");
    EXPECT_EQ(Lee(foto), Lee(primera));
    EXPECT_FALSE(QFile::exists(foto + QStringLiteral(".nueva")));

    // After confirming, the photo file is deleted and the image is hidden.
    guion.espera(QStringLiteral("¿Está seguro de eliminar la fotografía?"), mtWarning, mbYesNo, mrYes);
    w.pulsa("bQuitarFoto");
    EXPECT_FALSE(QFile::exists(foto));
    EXPECT_FALSE(w->imFoto->isVisibleTo(w.get()));
}

TEST_F(FicherosSocioTest, ANewMembersFoldersTakeTheKeyItIsSavedWith)
{
    auto w = Abre();
    NuevoSocio(w, "carpetas, juan");
    EXPECT_FALSE(w.habilitado("bAnadirFoto"));
    // The save draws key 1234, so the folders must follow that key, not the 21 shown before
    // saving.
    m.ejecuta("SET GENERATOR GEN_CLIENTES TO 1233");
    graba(w);
    EXPECT_TRUE(QDir(CarpetaSocio(1234)).exists());
    EXPECT_TRUE(QDir(CarpetaFotoSocio(1234)).exists());
    EXPECT_FALSE(QDir(CarpetaSocio(21)).exists()) << "nothing hangs from the key shown at first";
    // The photo button is enabled once the member has a saved key.
    EXPECT_TRUE(w.habilitado("bAnadirFoto"));
}

TEST_F(FicherosSocioTest, NotesAreSavedAsRtf)
{
    auto w = Abre(1, 3);
    // Keys typed into the rich editor put the record in Edit without touching a field editor.
    w->edObservaciones->editor()->setFocus();
    QTest::keyClicks(w->edObservaciones->editor(), "Paga en mano");
    EXPECT_EQ(w->qryDatos.state(), db::DatasetState::Edit);
    graba(w);
    const QString notas = valor("SELECT OBSERVACIONES FROM CLIENTES WHERE CODIGO = 3").toString();
    // The notes are stored as RTF text holding the typed words.
    EXPECT_TRUE(notas.startsWith("{\\rtf")) << notas.toStdString();
    EXPECT_TRUE(notas.contains("Paga en mano"));
}

TEST_F(FicherosSocioTest, TheExportHoldsEveryMemberWithTheHiddenColumns)
{
    auto w = Abre(1, 2);
    w.pulsa("bimprimir");
    w.pulsa("mnExportarExcel");
    // guion.abiertos() lists the files the window asked to open; the export opens exactly one.
    ASSERT_EQ(guion.abiertos().size(), 1);
    const QString xlsx = guion.abiertos().first();
    EXPECT_TRUE(xlsx.endsWith(".xlsx"));
    QProcess py;
    // Reads the workbook with openpyxl, printing each row with its cells joined by pipes and empty
    // cells as empty text.
    py.start(QStringLiteral("/usr/bin/python3"),
             {QStringLiteral("-c"),
              QStringLiteral("import sys, openpyxl\n"
                             "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
                             "for r in ws.iter_rows(values_only=True):\n"
                             "    print('|'.join('' if v is None else str(v) for v in r))\n"),
              xlsx});
    ASSERT_TRUE(py.waitForFinished(30000));
    const QStringList filas = QString::fromUtf8(py.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    // A header and three data rows; on mismatch, Python's error output is shown.
    ASSERT_EQ(filas.size(), 4) << py.readAllStandardError().toStdString();
    EXPECT_TRUE(filas[0].startsWith("Codigo|Apellidos y Nombre|Nombre Comercial|Categoria|Nif|Telefono|Movil|Poblacion|Contacto|Banco"));
    EXPECT_TRUE(filas[0].endsWith("Email|Fecha_Alta"));
    // The first data row is the member numbered 30, ALONSO PEREZ, ANA.
    EXPECT_TRUE(filas[1].startsWith("30|ALONSO PEREZ, ANA")) << filas[1].toStdString();
    // The bank columns are exported though they stay hidden in the grid, and the window stays on
    // page 0.
    EXPECT_TRUE(filas[1].contains("|2100|1500|")) << "the hidden bank columns";
    EXPECT_TRUE(w->cxGrid1->isColumnHidden(w->cxGrid1->datasetModel()->columnOf("BANCO")));
    EXPECT_EQ(w->PageControl1->currentIndex(), 0);
}

// ---------------------------------------------------------------- print

TEST_F(SociosTest, TheCardPrintsEachMemberWithoutADateForDayZero)
{
    prueba::CarpetaTemporal carpeta;
    PreparaInformes(carpeta.ruta());
    // 30.12.1899 is day zero, so it must print as no date at all.
    m.ejecuta("UPDATE CLIENTES SET FECHANACIMIENTO = '30.12.1899' WHERE CODIGO = 3");
    auto w = Abre();
    w.pulsa("bimprimir");
    // Captures the text of the print preview opened by the card menu.
    const QString texto = guion.textoDelPrevio([&] { w.pulsa("mnCarnet"); });
    EXPECT_TRUE(texto.contains("BARRIO ALTO"));
    EXPECT_TRUE(texto.contains("CASTRO GIL, EVA"));
    EXPECT_TRUE(texto.contains("15/05/1965"));
    EXPECT_FALSE(texto.contains("1899"));
    EXPECT_TRUE(texto.contains("GESTORIA DEL SUR"));
    // Its captions whole, not cut at the box's edge.
    EXPECT_TRUE(texto.contains("Fecha de nacimiento:")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("Fecha de alta:"));
}

TEST(SociosVistaTest, ShownWholeAt1280x800WithTheSampleData)
{
    ModuloDatosPrueba muestra(true);
    Guion guion;
    auto w = prueba::abre<TfrmSocios>();
    w->Abre(1);
    // MiraPaginas is given each page control of the window with a name for its pages, using the
    // sample data module.
    MiraPaginas(w.get(), w->PageControl2, QStringLiteral("socios"));
    MiraPaginas(w.get(), w->PageControl1, QStringLiteral("socios_fuera"));
}

// ---------------------------------------------------------------- two workstations on the server

// The same members file on the firm's server, opened by two workstations.
class SociosEnServidorTest : private prueba::EnElServidor, public SociosTest {
protected:
    // Commits the sample members so that a second connection can read them.
    SociosEnServidorTest() { m.modulo().transacion.commitRetaining(); }  // the members, for the other workstation

    // Reads member 3's column through another connection, with surrounding spaces trimmed.
    QString deOtroPuesto(const char *columna)
    {
        return m.valorDeOtroPuesto(QStringLiteral("SELECT %1 FROM CLIENTES WHERE CODIGO = 3").arg(QLatin1String(columna)))
            .toString()
            .trimmed();
    }
};

TEST_F(SociosEnServidorTest, TwoWorkstationsChangingDifferentFieldsOfAMemberBothKeepTheirChange)
{
    // segundo.en runs code against the second workstation's data module. b is optional so that its
    // window is built and destroyed inside that context.
    prueba::OtroModuloDatos segundo(m);
    auto a = Abre(1, 3);
    std::optional<prueba::Ventana<TfrmSocios>> b;
    segundo.en([&] { b.emplace(Abre(1, 3)); });
    a.campo("TEL").reemplaza("955000000");
    segundo.en([&] { b->campo("MAIL").reemplaza("eva@olivar.es"); });
    graba(a);
    segundo.en([&] {
        graba(*b);
        // b's save read the row again, so it shows a's telephone as well as its own mail.
        EXPECT_EQ(b->campo("TEL").texto(), "955000000");  // read again with its save
        b.reset();
    });
    EXPECT_EQ(deOtroPuesto("TEL"), "955000000");
    EXPECT_EQ(deOtroPuesto("MAIL"), "eva@olivar.es");
    EXPECT_EQ(guion.pendientes(), 0);
}

TEST_F(SociosEnServidorTest, TheSecondToChangeTheSameFieldIsToldKeepsWhatItTypedAndCanSaveItOver)
{
    prueba::OtroModuloDatos segundo(m);
    auto a = Abre(1, 3);
    std::optional<prueba::Ventana<TfrmSocios>> b;
    segundo.en([&] { b.emplace(Abre(1, 3)); });
    a.campo("MAIL").reemplaza("eva@olivar.es");
    a.campo("TEL").reemplaza("955000000");
    // Both workstations change MAIL, and a saves first.
    segundo.en([&] { b->campo("MAIL").reemplaza("eva.castro@olivar.es"); });
    graba(a);
    segundo.en([&] {
        guion.espera(QString::fromUtf8(kGrabarCambios), mrYes);
        // b's save hits a's change: the conflict error appears after b answers Yes to the save
        // question.
        guion.esperaErrorQueContenga(QStringLiteral("El registro ha sido modificado en otro puesto"));
        b->pulsa("btnpost");
        EXPECT_EQ(b->campo("MAIL").texto(), "eva.castro@olivar.es");  // what this one typed stays
        EXPECT_EQ(b->campo("TEL").texto(), "955000000");              // the other's change is shown
        EXPECT_EQ(deOtroPuesto("MAIL"), "eva@olivar.es");              // nothing was written over it
        // The second save writes b's mail over a's, keeping a's telephone.
        graba(*b);
        b.reset();
    });
    EXPECT_EQ(deOtroPuesto("MAIL"), "eva.castro@olivar.es");
    EXPECT_EQ(deOtroPuesto("TEL"), "955000000");
    EXPECT_EQ(guion.pendientes(), 0);
}

TEST_F(SociosEnServidorTest, AnEditSurvivesTheServerGoingAwayAndIsSavedOnceItIsBack)
{
    auto w = Abre(1, 3);
    w.campo("TEL").reemplaza("955000000");
    // Stops the server while the edit is pending.
    prueba::EnElServidor::servidor()->detiene();
    // The window's checks read the database before it asks to save: they are the first to find it gone.
    guion.esperaErrorQueContenga(QStringLiteral("Se ha perdido la conexión con el servidor de datos"));
    w.pulsa("btnpost");
    // The typed telephone survives the failed save.
    EXPECT_EQ(w.campo("TEL").texto(), "955000000");
    prueba::EnElServidor::servidor()->sigue();
    // Once the server resumes, the same edit saves normally.
    graba(w);
    EXPECT_EQ(deOtroPuesto("TEL"), "955000000");
    // The window goes on working: the member before, and back.
    w.pulsa("banterior");
    EXPECT_EQ(w->qryDatos.fieldByName("CODIGO").asInteger(), 2);
    w.pulsa("bsiguiente");
    EXPECT_EQ(w->qryDatos.fieldByName("CODIGO").asInteger(), 3);
    EXPECT_EQ(guion.pendientes(), 0);
}

}  // namespace
