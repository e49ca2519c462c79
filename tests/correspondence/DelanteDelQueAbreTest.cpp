// The windows a clerk met behind the main window: the mail log after a failed send, the SMS
// numbers and the agenda's print dialog each stand over the window that opened them (a
// dialog whose native window is transient for the opener's), with the focus, however
// activation went meanwhile.
#include "correspondence/CuentasMail.h"
#include "correspondence/frmEnviarMail.h"
#include "correspondence/frmEnvios.h"
#include "correspondence/frmMail.h"

#include "FixturaCorreo.h"
#include "core/Ajustes.h"
#include "core/frmMensajes.h"
#include "members/frmAgenda.h"
#include "support/BasesDePrueba.h"
#include "support/Guion.h"
#include "support/ModuloDatosPrueba.h"
#include "support/Ventana.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QMainWindow>
#include <QTest>
#include <QWindow>

#include <functional>
#include <gtest/gtest.h>

namespace {

// What a case saw: the window the opener showed, and the opener.
struct Vistas {
    QWindow *abierta = nullptr;
    QWindow *delanteDe = nullptr;   // the window it is transient for
    QWindow *opener = nullptr;
    Qt::WindowType tipo = Qt::Widget;   // a dialog stays above its opener under any window manager
    bool activa = false;                // it has the focus once shown
};

class DelanteDelQueAbre : public ::testing::Test {
protected:
    DelanteDelQueAbre() : datos_(RutaDatos)
    {
        RutaDatos = dir.fichero(QStringLiteral("datos"));
        QDir().mkpath(RutaDatos);
        // The clerk was last in the main window: activation is not what puts a window in front.
        principal.setObjectName(QStringLiteral("frmPrincipal"));
        principal.resize(1280, 800);
    }
    ~DelanteDelQueAbre() override
    {
        qunsetenv("ZORBELINK_SMTP_PUERTO");
        RutaDatos = datos_;
    }
    // The main window takes the focus, as when the clerk clicks it while a window works.
    void principalActiva() { prueba::muestraActiva(&principal); }
    static Vistas vistas(QWidget &abierta, QWidget &opener)
    {
        Vistas v;
        v.abierta = abierta.windowHandle();
        v.delanteDe = v.abierta ? v.abierta->transientParent() : nullptr;
        v.opener = opener.window()->windowHandle();
        v.tipo = abierta.windowType();
        v.activa = QTest::qWaitForWindowActive(&abierta, 1000);
        return v;
    }
    // The modal window of that name, seen from `opener` as it comes.
    void alAbrir(const char *nombre, QWidget &opener, Vistas &v)
    {
        guion.alAbrir(QLatin1String(nombre), [this, &opener, &v](QDialog &d) {
            v = vistas(d, opener);
            d.reject();
        });
    }

    prueba::CarpetaTemporal dir;
    prueba::ModuloDatosPrueba m;
    prueba::Guion guion;
    QMainWindow principal;

private:
    QString datos_;
};

struct CasoDelante {
    const char *nombre;
    Vistas (*abre)(DelanteDelQueAbre &t);
};

void PrintTo(const CasoDelante &c, std::ostream *os) { *os << c.nombre; }

class VentanaDelante : public DelanteDelQueAbre, public ::testing::WithParamInterface<CasoDelante> {
public:
    using DelanteDelQueAbre::alAbrir;
    using DelanteDelQueAbre::guion;
    using DelanteDelQueAbre::m;
    using DelanteDelQueAbre::principalActiva;
    using DelanteDelQueAbre::vistas;
};

// A send to a server that refuses the connection: the error, then the log with its lines.
Vistas RegistroDelCorreoTrasUnError(DelanteDelQueAbre &t)
{
    auto &f = static_cast<VentanaDelante &>(t);
    bool guardada = false;
    const QString sellada = SellaContrasenaMail(QStringLiteral("clave"), guardada);
    f.m.ejecuta(QStringLiteral("INSERT INTO CUENTASMAIL (CODIGO, NOMBREUSUARIO, MAIL, USUARIO, CONTRASENA, SERVIDOR_SAL, "
                               "AUTENTIFICACION) VALUES (1, 'Administración', 'envios@fincas.es', 'envios', '%1', "
                               "'localhost', 'N')")
                    .arg(sellada));
    qputenv("ZORBELINK_SMTP_PUERTO", "1");
    auto w = prueba::abre<TfrmMail>();
    w->AbreCuentas();
    w->edPara->setText(QStringLiteral("a@x.es"));
    w->edAsunto->setText(QStringLiteral("Cuotas"));
    f.guion.alAbrir(QStringLiteral("frmSeleccionaMail"), [](QDialog &d) {
        auto s = prueba::conduce<QDialog>(d);
        s.control(QStringLiteral("rbZorbelink")).pulsa();
        s.pulsa(QStringLiteral("btnAceptar"));
    });
    f.guion.esperaQueContenga(QStringLiteral("Error al conectar con servidor SMTP"), mrOk);
    f.principalActiva();
    w.pulsa(QStringLiteral("btnEnviar"));
    EXPECT_FALSE(w->Envio.isNull());
    if (w->Envio.isNull())
        return {};
    EXPECT_TRUE(w->Envio->isVisible());
    return f.vistas(*w->Envio, *w);
}

// "Enviar SMS" in the SMS window: the numbers gathered.
Vistas NumerosDelSms(DelanteDelQueAbre &t)
{
    auto &f = static_cast<VentanaDelante &>(t);
    CreaSociosCorreo(f.m);
    auto w = prueba::abre<TfrmEnvios>();
    w->PonComunidad(501);
    w->Selecciona(TfrmEnvios::Todos);
    Vistas v;
    f.alAbrir("frmNumerosSms", *w, v);
    f.principalActiva();
    w.pulsa(QStringLiteral("bEnviar"));
    return v;
}

// "Imprimir Agenda" in the agenda.
Vistas ImprimirLaAgenda(DelanteDelQueAbre &t)
{
    auto &f = static_cast<VentanaDelante &>(t);
    auto w = prueba::abre<TfrmAgenda>();
    Vistas v;
    f.alAbrir("frmListAgenda", *w, v);
    f.principalActiva();
    w.pulsa(QStringLiteral("bImprimir"));
    return v;
}

TEST_P(VentanaDelante, SeAbreDelanteDeLaVentanaQueLaAbrio)
{
    const Vistas v = GetParam().abre(*this);
    ASSERT_NE(v.abierta, nullptr) << "the window was shown";
    ASSERT_NE(v.opener, nullptr);
    EXPECT_EQ(v.delanteDe, v.opener);
    EXPECT_EQ(v.tipo, Qt::Dialog);
    EXPECT_TRUE(v.activa);
    EXPECT_EQ(guion.pendientes(), 0);
}

INSTANTIATE_TEST_SUITE_P(Ventanas, VentanaDelante,
                         ::testing::Values(CasoDelante{"ElRegistroDelCorreoTrasUnError", RegistroDelCorreoTrasUnError},
                                           CasoDelante{"LosNumerosDelSms", NumerosDelSms},
                                           CasoDelante{"ElDialogoDeImprimirLaAgenda", ImprimirLaAgenda}),
                         [](const ::testing::TestParamInfo<CasoDelante> &i) { return std::string(i.param.nombre); });

}  // namespace
