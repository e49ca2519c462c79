/*
 * Asks for an association, turns it into a COMUNIDAD code and hands that code to a report window
 * that is never shown. The code comes either from the search, kept in cCodComunidad until the user
 * types in the field, or from an exact lookup of the typed name. TfrmInformeDomiciliados::Imprime
 * then opens the association and firm rows, switches its member query to the members with a bank,
 * previews the report and switches the query back to every member.
 */
#include "receipts/frmDomiciliados.h"

#include <QAction>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QStyle>
#include <QVBoxLayout>

#include "core/Tdm.h"
#include "core/frmBuscaComunidad.h"
#include "core/frmImprimir.h"
#include "core/frmMensajes.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Interaction.h"

namespace {

// The caller uppercases the name too, so the match ignores case; more than one row counts as an
// ambiguous name.
const char *const kPorNombre = "SELECT CODIGO FROM COMUNIDAD WHERE UPPER(NOMBRE) = :NOMBRE ORDER BY CODIGO";
const char *const kNombre = "SELECT NOMBRE FROM COMUNIDAD WHERE CODIGO = :CODIGO";
const char *const kSocios = "SELECT * FROM CLIENTES WHERE CODCOMUNIDAD = :CODCOMUNIDAD";
// Takes the same :CODCOMUNIDAD as kSocios, so AbreSocios can switch one query between the two
// statements.
const char *const kDomiciliados =
    "SELECT * FROM CLIENTES WHERE CODCOMUNIDAD = :CODCOMUNIDAD AND BANCO IS NOT NULL AND BANCO <> ''";
const char *const kComunidad = "SELECT * FROM COMUNIDAD WHERE CODIGO = :CODIGO";
const char *const kEmpresa = "SELECT * FROM EMPRESA";
const char *const kInforme = "aso_domiciliados";
// A typed name longer than this is not looked up and ends in the "not correct" message.
constexpr int kLargoNombre = 40;  // COMUNIDAD.NOMBRE

// Closes the query before changing its statement and parameter, so the reopened query reads the
// new ones.
void AbreSocios(db::Query &q, const char *sql, int codComunidad)
{
    q.close();
    q.setSql(QLatin1String(sql));
    q.paramByName(QStringLiteral("CODCOMUNIDAD")).setValue(codComunidad);
    q.open();
}

}  // namespace

// --- TfrmDomiciliados -------------------------------------------------------------------

TfrmDomiciliados::TfrmDomiciliados(QWidget *owner) : ui::Window(owner, Qt::Dialog)
{
    setObjectName(QStringLiteral("frmDomiciliados"));
    setWindowTitle(QStringLiteral("Listado de domiciliados"));
    auto *raiz = new QVBoxLayout(this);
    auto *f = new QFormLayout;
    edAsociacion = new QLineEdit(this);
    edAsociacion->setObjectName(QStringLiteral("edAsociacion"));
    edAsociacion->setMaxLength(kLargoNombre);
    edAsociacion->setMinimumWidth(320);
    QAction *busca = edAsociacion->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                             QLineEdit::TrailingPosition);
    busca->setObjectName(QStringLiteral("bBuscaAsociacion"));
    busca->setToolTip(QStringLiteral("Buscar la asociación"));
    f->addRow(QStringLiteral("Asociación"), edAsociacion);
    raiz->addLayout(f);
    auto *pie = new QHBoxLayout;
    pie->addStretch();
    bImprimir = new QPushButton(QStringLiteral("&Imprimir"), this);
    bImprimir->setObjectName(QStringLiteral("bImprimir"));
    bCerrar = new QPushButton(QStringLiteral("&Cerrar"), this);
    bCerrar->setObjectName(QStringLiteral("bCerrar"));
    pie->addWidget(bImprimir);
    pie->addWidget(bCerrar);
    raiz->addLayout(pie);

    // A name typed by hand is looked up by name again; a chosen one is kept by its key.
    connect(edAsociacion, &QLineEdit::textEdited, this, [this] { cCodComunidad = 0; });
    ui::onClick(busca, [this] { BuscaAsociacion(); });
    ui::onClick(bImprimir, [this] { bImprimirClick(); });
    ui::onClick(bCerrar, [this] { close(); });
}

void TfrmDomiciliados::showEvent(QShowEvent *e)
{
    ui::Window::showEvent(e);
    edAsociacion->setFocus();
}

void TfrmDomiciliados::BuscaAsociacion()
{
    QString campo = QStringLiteral("CODIGO");
    bool acepta = false;
    // campo goes in as the field to return and comes back holding that field's value for the
    // chosen association.
    BuscaComunidad(campo, acepta);
    if (!acepta)
        return;
    db::Query q(&dm->datos, &dm->transacion);
    q.setSql(QLatin1String(kNombre));
    q.paramByName(QStringLiteral("CODIGO")).setValue(campo.toInt());
    q.open();
    // If the code no longer exists, the field and cCodComunidad are left as they were.
    if (q.isEmpty())
        return;
    // Qt emits textEdited only for edits made by the user, so setting the text here does not clear
    // the code stored on the next line.
    ui::setTextWhole(edAsociacion, q.field(0).asString().trimmed());
    cCodComunidad = campo.toInt();
}

void TfrmDomiciliados::bImprimirClick()
{
    const QString nombre = edAsociacion->text().trimmed();
    if (nombre.isEmpty()) {
        MuestraMensaje(QStringLiteral("Debe indicar la asociación a listar"), mtError, mbOK);
        edAsociacion->setFocus();
        return;
    }
    int codigo = cCodComunidad;
    if (codigo == 0 && nombre.size() <= kLargoNombre) {
        db::Query q(&dm->datos, &dm->transacion);
        q.setSql(QLatin1String(kPorNombre));
        q.paramByName(QStringLiteral("NOMBRE")).setValue(nombre.toUpper());
        q.open();
        q.fetchAll();
        // After fetchAll the count covers every row. For example, two associations with the same
        // name give 2 and stop here without a report.
        if (q.recordCount() > 1) {
            MuestraMensaje(QStringLiteral("Hay varias asociaciones con ese nombre: elija la que desea con el botón de "
                                          "búsqueda"),
                           mtError, mbOK);
            edAsociacion->setFocus();
            return;
        }
        // With no row, codigo stays 0 and the check below reports the name as wrong.
        if (!q.isEmpty())
            codigo = q.fieldByName(QStringLiteral("CODIGO")).asInteger();
    }
    if (codigo == 0) {
        MuestraMensaje(QStringLiteral("El nombre de la asociación no es correcto"), mtError, mbOK);
        edAsociacion->setFocus();
        return;
    }
    // A new carrier is made for each print. Its datasets are what the report reads.
    TfrmInformeDomiciliados informe;
    informe.Imprime(codigo);
}

// --- TfrmInformeDomiciliados ------------------------------------------------------------

TfrmInformeDomiciliados::TfrmInformeDomiciliados(QWidget *owner)
    : ui::Window(owner),
      qryDatos(&dm->datos, &dm->transacion),
      tbComunidad(&dm->datos, &dm->transacion),
      tbEmpresa(&dm->datos, &dm->transacion),
      fsDatos_(&qryDatos),
      fsComunidad_(&tbComunidad),
      fsEmpresa_(&tbEmpresa),
      regDatos_(report::registerDataset(QStringLiteral("fsDatos"), &fsDatos_)),
      regComunidad_(report::registerDataset(QStringLiteral("fsComunidad"), &fsComunidad_)),
      regEmpresa_(report::registerDataset(QStringLiteral("fsEmpresa"), &fsEmpresa_))
{
    setObjectName(QStringLiteral("frmInformeDomiciliados"));
    // Only the statements are set here; Imprime opens them. qryDatos starts on the all-members
    // statement that Imprime returns to.
    qryDatos.setSql(QLatin1String(kSocios));
    tbComunidad.setSql(QLatin1String(kComunidad));
    tbEmpresa.setSql(QLatin1String(kEmpresa));
}

void TfrmInformeDomiciliados::Imprime(int codComunidad)
{
    tbComunidad.close();
    tbComunidad.paramByName(QStringLiteral("CODIGO")).setValue(codComunidad);
    tbComunidad.open();
    // If the code is not found, the title ends after the colon.
    setWindowTitle(QStringLiteral("Domiciliaciones de la asociación: ")
                   + (tbComunidad.isEmpty() ? QString() : tbComunidad.fieldByName(QStringLiteral("NOMBRE")).asString()));
    // The firm table is opened once and then stays open for later prints by the same window.
    if (!tbEmpresa.isOpen())
        tbEmpresa.open();
    try {
        AbreSocios(qryDatos, kDomiciliados, codComunidad);
        TfrmImprimir imp;
        // The print window holds a firm dataset of its own (closed): this report reads ours.
        imp.Report->setDataset(QStringLiteral("fsEmpresa"), &fsEmpresa_);
        imp.CargaInforme(QLatin1String(kInforme));
        imp.Report->showPreview();
    } catch (...) {
        AbreSocios(qryDatos, kSocios, codComunidad);
        throw;
    }
    AbreSocios(qryDatos, kSocios, codComunidad);
}

void ListadoDomiciliados()
{
    TfrmDomiciliados w;
    ui::runModal(w);
}
