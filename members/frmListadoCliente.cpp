#include "members/frmListadoCliente.h"

#include <QDate>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/Tdm.h"
#include "core/frmBuscaContri.h"
#include "members/ControlesListado.h"
#include "platform/ui/Formats.h"
#include "platform/ui/Interaction.h"

namespace {
const char *const kTipos =
    "SELECT DISTINCT DESCRIPCION FROM TIPO_FINCA WHERE DESCRIPCION IS NOT NULL ORDER BY DESCRIPCION";
const char *const kSecciones =
    "SELECT DISTINCT DESCRIPCION FROM SECCIONES WHERE DESCRIPCION IS NOT NULL ORDER BY DESCRIPCION";
const char *const kCategorias =
    "SELECT DISTINCT DESCRIPCION FROM TIPO_CATEGORIA WHERE DESCRIPCION IS NOT NULL ORDER BY DESCRIPCION";
const char *const kTodos = "Todos";

// Builds a non-editable combo box with its fixed items. Callers cast the chosen index to an enum,
// so the order of the entries carries meaning.
QComboBox *Lista(QWidget *padre, const char *nombre, const QStringList &entradas)
{
    auto *c = new QComboBox(padre);
    c->setObjectName(QLatin1String(nombre));
    c->setEditable(false);  // only its items
    c->addItems(entradas);
    c->setMinimumWidth(360);
    return c;
}

void Llena(QComboBox *c, const char *sql)
{
    c->clear();
    c->addItem(QLatin1String(kTodos));
    db::Query q(&dm->datos, &dm->transacion);
    q.setSql(QLatin1String(sql));
    q.open();
    for (; !q.eof(); q.next()) {
        const QString d = q.field(0).asString().trimmed();
        if (c->findText(d, Qt::MatchFixedString | Qt::MatchCaseSensitive) < 0)
            c->addItem(d);
    }
    c->setCurrentIndex(0);
}

QString Eleccion(const QComboBox *c)
{
    return c->currentIndex() <= 0 ? QString() : c->currentText();
}
}  // namespace

TfrmListadoCliente::TfrmListadoCliente(bool historico, QWidget *owner)
    : ui::Window(owner, Qt::Dialog), qryDatos(&dm->datos, &dm->transacion), historico_(historico)
{
    setObjectName(QStringLiteral("frmListadoCliente"));
    setWindowTitle(historico ? QStringLiteral("Listado de socios dados de baja") : QStringLiteral("Informe de Socios"));

    auto *raiz = new QVBoxLayout(this);
    auto *paginas = new QTabWidget(this);
    paginas->setObjectName(QStringLiteral("PageControl1"));
    raiz->addWidget(paginas);

    auto *filtro = new QWidget;
    filtro->setObjectName(QStringLiteral("tsFiltro"));
    auto *f = new QFormLayout(filtro);
    edDesdeComunidad = EditConBusqueda(filtro, "edDesdeComunidad", kAnchoNombreComunidad, "bDesdeComunidad",
                                       [this] { BuscaNombreComunidad(edDesdeComunidad); });
    edHastaComunidad = EditConBusqueda(filtro, "edHastaComunidad", kAnchoNombreComunidad, "bHastaComunidad",
                                       [this] { BuscaNombreComunidad(edHastaComunidad); });
    edDesdeSocio = EditConBusqueda(filtro, "edDesdeSocio", kAnchoNombreSocio, "bDesdeSocio",
                                   [this] { BuscaSocioEn(edDesdeSocio); });
    edHastaSocio = EditConBusqueda(filtro, "edHastaSocio", kAnchoNombreSocio, "bHastaSocio",
                                   [this] { BuscaSocioEn(edHastaSocio); });
    f->addRow(QStringLiteral("Desde la asociación"), edDesdeComunidad);
    f->addRow(QStringLiteral("Hasta la asociación"), edHastaComunidad);
    f->addRow(QStringLiteral("Desde el Socio"), edDesdeSocio);
    f->addRow(QStringLiteral("Hasta el Socio"), edHastaSocio);

    edDesdeFecha = EditFecha(filtro, "edDesdeFecha");
    edHastaFecha = EditFecha(filtro, "edHastaFecha");
    // In history mode the same two date fields are labelled as leaving dates. The filter receives
    // them in the same slots either way, and f.historico tells the two meanings apart.
    lbDesdeFecha = new QLabel(historico ? QStringLiteral("Desde Fecha Baja") : QStringLiteral("Desde Fecha Alta"), filtro);
    lbDesdeFecha->setObjectName(QStringLiteral("lbDesdeFecha"));
    lbHastaFecha = new QLabel(historico ? QStringLiteral("Hasta Fecha Baja") : QStringLiteral("Hasta Fecha Alta"), filtro);
    lbHastaFecha->setObjectName(QStringLiteral("lbHastaFecha"));
    edDesdeNacimiento = EditFecha(filtro, "edDesdeNacimiento");
    edHastaNacimiento = EditFecha(filtro, "edHastaNacimiento");
    auto *fechas = new QGridLayout;
    fechas->addWidget(lbDesdeFecha, 0, 0);
    fechas->addWidget(edDesdeFecha, 0, 1);
    fechas->addWidget(lbHastaFecha, 0, 2);
    fechas->addWidget(edHastaFecha, 0, 3);
    fechas->addWidget(new QLabel(QStringLiteral("Desde nacimiento"), filtro), 1, 0);
    fechas->addWidget(edDesdeNacimiento, 1, 1);
    fechas->addWidget(new QLabel(QStringLiteral("Hasta nacimiento"), filtro), 1, 2);
    fechas->addWidget(edHastaNacimiento, 1, 3);
    // The empty fifth column takes the spare width, which keeps the date pairs packed at the left.
    fechas->setColumnStretch(4, 1);
    f->addRow(fechas);

    cbDomiciliacion = Lista(filtro, "cbDomiciliacion",
                            {QLatin1String(kTodos), QStringLiteral("Solo Domiciliados"), QStringLiteral("Solo no Domiciliados")});
    cbTipoSocio = Lista(filtro, "cbTipoSocio", {QLatin1String(kTodos)});
    cbSeccion = Lista(filtro, "cbSeccion", {QLatin1String(kTodos)});
    cbCategoria = Lista(filtro, "cbCategoria", {QLatin1String(kTodos)});
    f->addRow(QStringLiteral("Domiciliación"), cbDomiciliacion);
    f->addRow(QStringLiteral("Tipo de Socio"), cbTipoSocio);
    f->addRow(QStringLiteral("Seccion"), cbSeccion);
    f->addRow(QStringLiteral("Categoria del socio"), cbCategoria);
    paginas->addTab(filtro, QStringLiteral("Filtrar por"));

    auto *orden = new QGroupBox(QStringLiteral("Ordenar por"), this);
    orden->setObjectName(QStringLiteral("gbOrden"));
    // The order entries match FiltroSocios::Orden by position.
    cbOrden = Lista(orden, "cbOrden",
                    {QStringLiteral("Apellidos y nombre"), QStringLiteral("Código"), QStringLiteral("Fecha de alta"),
                     QStringLiteral("Fecha de nacimiento")});
    auto *ho = new QHBoxLayout(orden);
    ho->addWidget(cbOrden);
    ho->addStretch();
    raiz->addWidget(orden);

    const auto botones = ui::addButtonRow(raiz, this, {{"bImprimir", QStringLiteral("&Imprimir")},
                                                       {"bCerrar", QStringLiteral("&Cerrar")}});
    bImprimir = botones[0];
    bCerrar = botones[1];
    ui::onClick(bImprimir, [this] { bImprimirClick(); });
    ui::onClick(bCerrar, [this] { close(); });
}

void TfrmListadoCliente::LlenaListas()
{
    Llena(cbTipoSocio, kTipos);
    Llena(cbSeccion, kSecciones);
    Llena(cbCategoria, kCategorias);
}

void TfrmListadoCliente::showEvent(QShowEvent *e)
{
    ui::Window::showEvent(e);
    // The birth dates default to 1 January 1900 through today only when both are empty, so a range
    // the user typed survives the window being shown again.
    if (edDesdeNacimiento->text().isEmpty() && edHastaNacimiento->text().isEmpty()) {
        edDesdeNacimiento->setText(ui::formatDate(QDate(1900, 1, 1)));
        edHastaNacimiento->setText(ui::formatDate(QDate::currentDate()));
    }
    edDesdeComunidad->setFocus();
}

void TfrmListadoCliente::BuscaSocioEn(QLineEdit *ed)
{
    BuscaNombreSocio(ed);
}

FiltroSocios TfrmListadoCliente::Filtro() const
{
    FiltroSocios f;
    f.historico = historico_;
    f.desdeComunidad = edDesdeComunidad->text();
    f.hastaComunidad = edHastaComunidad->text();
    f.desdeSocio = edDesdeSocio->text();
    f.hastaSocio = edHastaSocio->text();
    f.desdeFecha = FechaDe(edDesdeFecha);
    f.hastaFecha = FechaDe(edHastaFecha);
    f.desdeNacimiento = FechaDe(edDesdeNacimiento);
    f.hastaNacimiento = FechaDe(edHastaNacimiento);
    f.domiciliacion = static_cast<FiltroSocios::Domiciliacion>(cbDomiciliacion->currentIndex());
    f.tipoSocio = Eleccion(cbTipoSocio);
    f.seccion = Eleccion(cbSeccion);
    f.categoria = Eleccion(cbCategoria);
    f.orden = static_cast<FiltroSocios::Orden>(cbOrden->currentIndex());
    return f;
}

void TfrmListadoCliente::bImprimirClick()
{
    // ImprimeListado is given qryDatos, the SQL, the report name for the mode, and the two dataset
    // names fsDatosSOCI and fsEmpresaSOCI.
    ImprimeListado(qryDatos, SqlListadoSocios(Filtro()),
                   historico_ ? QStringLiteral("aso_clientesH") : QStringLiteral("aso_clientes"),
                   QStringLiteral("fsDatosSOCI"), QStringLiteral("fsEmpresaSOCI"));
}

namespace {
// The lists are filled after construction and before the modal run. The dialog lives on the stack,
// so each call starts with fresh filters.
void Muestra(bool historico)
{
    TfrmListadoCliente w(historico);
    w.LlenaListas();
    ui::runModal(w);
}
}  // namespace

void MostrarInformeSocios()
{
    Muestra(false);
}

void MostrarInformeSociosBaja()
{
    Muestra(true);
}
