/*
 * Filters members for printing labels and envelopes, or in mail mode for choosing mail addresses.
 * Filtro reads the controls into a FiltroEtiquetas, SqlEtiquetas turns it into the query text and
 * its parameters, and RealizarFiltrado opens the query and marks every row it lists. The person
 * then toggles marks row by row or marks and unmarks them all. The marks live in CLIENTES.MARCA:
 * MarcaTodos writes them with direct updates and CambiaMarca posts them through updMarca. In print
 * mode, ImprimirClick writes the marked rows to ETIQUETAS.txt and fills a Word template from it.
 * In mail mode, CargarMailsClick collects the marked addresses. CargaTiposSocio must run before
 * the window is shown to fill the member-type list.
 */
#include "correspondence/frmEtiquetas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QTemporaryFile>
#include <QVBoxLayout>

#include "core/Ajustes.h"
#include "core/ListasClaves.h"
#include "core/RutinasFicheros.h"
#include "core/Tdm.h"
#include "core/frmMensajes.h"
#include "correspondence/EtiquetasTxt.h"
#include "correspondence/RellenaEtiquetas.h"
#include "members/ControlesListado.h"
#include "members/ListadoSocios.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Formats.h"
#include "platform/ui/Interaction.h"
#include "platform/word/Package.h"

namespace {

// DISTINCT drops duplicate rows. The commercial name is returned as APEYNOM, which is the column
// the labels and the grid read, and the member's own name as NOMBRESOCIO. The name range and the
// ordering still use C.APEYNOM.
const char *const kSocios =
    "SELECT DISTINCT C.MARCA, CO.NOMBRE AS NOMBREASOCIACION, C.NOMBRE_COMERCIAL AS APEYNOM, C.CP, C.DIR, "
    "C.DIRLETRA, C.DIRNUM, C.DIRPISO, C.DIRSIGLA, C.NIF, C.PAIS, C.POB, C.PROVINCIA, C.TEL, C.BANCO, C.CODIGO, "
    "C.CODCOMUNIDAD, C.MAIL, C.APEYNOM AS NOMBRESOCIO FROM CLIENTES C "
    "JOIN COMUNIDAD CO ON CO.CODIGO = C.CODCOMUNIDAD "
    // A type is numbered within its association.
    "JOIN TIPO_FINCA F ON F.CODIGO = C.CODTIPOSOCIO AND F.CODCOMUNIDAD = C.CODCOMUNIDAD";
// Appended after the WHERE clause; rows with the same name are ordered by town.
const char *const kOrden = " ORDER BY C.APEYNOM, C.POB";
// A DATE carries a time of day: "up to" a date takes the whole of that day.
const char *const kAlta =
    "((C.FECHAALTA >= CAST(%1 AS DATE) AND C.FECHAALTA < CAST(%2 AS DATE) + 1) OR C.FECHAALTA IS NULL)";
// Besides the range, members with no birth date or one before 1900 are always included.
const char *const kNacimiento =
    "((C.FECHANACIMIENTO >= CAST(%1 AS DATE) AND C.FECHANACIMIENTO < CAST(%2 AS DATE) + 1) "
    "OR C.FECHANACIMIENTO IS NULL OR C.FECHANACIMIENTO < '01.01.1900')";
const char *const kDomiciliados = "(C.BANCO IS NOT NULL AND C.BANCO <> '')";
const char *const kNoDomiciliados = "(C.BANCO IS NULL OR C.BANCO = '')";
const char *const kSinMail = "(C.MAIL IS NULL OR C.MAIL = '')";
// A member counts as owing when one of their VOLUNTA rows has more due than paid, compared in
// whole cents.
const char *const kDeudas =
    "EXISTS (SELECT 1 FROM VOLUNTA V WHERE V.CODCLIENTE = C.CODIGO AND CENTIMOS(V.EUROIMPORTE) > CENTIMOS(V.AEUROIMPORTE))";
// DISTINCT compares the stored text; CargaTiposSocio drops the values that are the same once
// trimmed.
const char *const kTipos = "SELECT DISTINCT DESCRIPCION FROM TIPO_FINCA WHERE DESCRIPCION IS NOT NULL ORDER BY DESCRIPCION";
const char *const kModMarca = "UPDATE CLIENTES SET MARCA = :MARCA WHERE CODIGO = :OLD_CODIGO";
// The chunk from CondicionesClaves is appended right after "1 = 1", so each chunk brings its own
// connector.
const char *const kMarcaVarios = "UPDATE CLIENTES SET MARCA = :MARCA WHERE 1 = 1";
// The first entry of both the domiciliation and the type lists; index 0 in either means no
// condition.
const char *const kTodos = "Todos";

QString Texto(db::Query &q, const char *campo)
{
    return q.fieldByName(QLatin1String(campo)).asString();
}

}  // namespace

// Each filter part adds its text to w and its parameters to r, in order, and the parts are joined
// with AND. The two date conditions are always added, with their dates written into the text
// through arg, not as parameters. An empty text from RangoNombres, or an empty value, adds
// nothing. For example, a desdeCp of " 28001 " is trimmed and adds "C.CP >= :DESDECP" with
// "28001". hoy is handed to LiteralFechaHasta for both "up to" dates.
CondicionSql SqlEtiquetas(const FiltroEtiquetas &f, const QDate &hoy)
{
    CondicionSql r;
    QStringList w;
    auto anade = [&](const CondicionSql &c) {
        if (c.texto.isEmpty())
            return;
        w << c.texto;
        r.parametros += c.parametros;
    };
    auto valor = [&](const char *sql, const char *parametro, const QString &v) {
        if (v.isEmpty())
            return;
        w << QLatin1String(sql);
        r.parametros.append({QLatin1String(parametro), v});
    };
    anade(RangoNombres(QStringLiteral("C.APEYNOM"), f.desdeSocio, f.hastaSocio, QStringLiteral("DESDESOCIO"),
                       QStringLiteral("HASTASOCIO"), kAnchoNombreSocio));
    w << QString::fromLatin1(kAlta).arg(LiteralFechaDesde(f.desdeAlta), LiteralFechaHasta(f.hastaAlta, hoy));
    anade(RangoNombres(QStringLiteral("CO.NOMBRE"), f.desdeComunidad, f.hastaComunidad, QStringLiteral("DESDECOMUNIDAD"),
                       QStringLiteral("HASTACOMUNIDAD"), kAnchoNombreComunidad));
    valor("C.CP >= :DESDECP", "DESDECP", f.desdeCp.trimmed());
    valor("C.CP <= :HASTACP", "HASTACP", f.hastaCp.trimmed());
    w << QString::fromLatin1(kNacimiento)
             .arg(LiteralFechaDesde(f.desdeNacimiento), LiteralFechaHasta(f.hastaNacimiento, hoy));
    if (f.domiciliacion == FiltroEtiquetas::SoloDomiciliados)
        w << QLatin1String(kDomiciliados);
    else if (f.domiciliacion == FiltroEtiquetas::SoloNoDomiciliados)
        w << QLatin1String(kNoDomiciliados);
    if (f.sinMail)
        w << QLatin1String(kSinMail);
    if (f.conDeudas)
        w << QLatin1String(kDeudas);
    valor("F.DESCRIPCION = :TIPOSOCIO", "TIPOSOCIO", f.tipoSocio);
    r.texto = QLatin1String(kSocios) + QStringLiteral(" WHERE ") + w.join(QStringLiteral(" AND ")) + QLatin1String(kOrden);
    return r;
}

// modoMail chooses the title, the grid columns, and which buttons show.
TfrmEtiquetas::TfrmEtiquetas(bool modoMail, QWidget *owner)
    : ui::Window(owner, Qt::Dialog), qryDatos(&dm->datos, &dm->transacion),
      updMarca(QString(), QLatin1String(kModMarca), QString()), modoMail_(modoMail)
{
    setObjectName(QStringLiteral("frmEtiquetas"));
    setWindowTitle(modoMail ? QStringLiteral("Selecciona los propietarios con correo electrónico")
                            : QStringLiteral("Impresión de Etiquetas y Sobres"));
    auto *raiz = new QVBoxLayout(this);

    auto *filtro = new QGroupBox(QStringLiteral("Opciones de filtrado"), this);
    filtro->setObjectName(QStringLiteral("gbFiltro"));
    auto *g = new QGridLayout(filtro);
    edDesdeComunidad = EditConBusqueda(filtro, "edDesdeComunidad", kAnchoNombreComunidad, "bDesdeComunidad",
                                       [this] { BuscaNombreComunidad(edDesdeComunidad); });
    edHastaComunidad = EditConBusqueda(filtro, "edHastaComunidad", kAnchoNombreComunidad, "bHastaComunidad",
                                       [this] { BuscaNombreComunidad(edHastaComunidad); });
    edDesdeSocio = EditConBusqueda(filtro, "edDesdeSocio", kAnchoNombreSocio, "bDesdeSocio",
                                   [this] { BuscaNombreSocio(edDesdeSocio); });
    edHastaSocio = EditConBusqueda(filtro, "edHastaSocio", kAnchoNombreSocio, "bHastaSocio",
                                   [this] { BuscaNombreSocio(edHastaSocio); });
    edDesdeAlta = EditFecha(filtro, "edDesdeAlta");
    edHastaAlta = EditFecha(filtro, "edHastaAlta");
    edDesdeNacimiento = EditFecha(filtro, "edDesdeNacimiento");
    edHastaNacimiento = EditFecha(filtro, "edHastaNacimiento");
    // Postal-code edits take at most 5 characters and pass their keys through eventFilter.
    auto cp = [&](const char *nombre) {
        auto *ed = new QLineEdit(filtro);
        ed->setObjectName(QLatin1String(nombre));
        ed->setMaxLength(5);
        ed->setMaximumWidth(120);
        ed->installEventFilter(this);
        return ed;
    };
    edDesdeCP = cp("edDesdeCP");
    edHastaCP = cp("edHastaCP");
    cbDomiciliacion = new QComboBox(filtro);
    cbDomiciliacion->setObjectName(QStringLiteral("cbDomiciliacion"));
    cbDomiciliacion->addItems({QLatin1String(kTodos), QStringLiteral("Solo Domiciliados"), QStringLiteral("Solo no Domiciliados")});
    cbTipoSocio = new QComboBox(filtro);
    cbTipoSocio->setObjectName(QStringLiteral("cbTipoSocio"));
    cbTipoSocio->setMinimumWidth(300);
    cbDomiciliacion->setMinimumWidth(300);
    chkSinMail = new QCheckBox(QStringLiteral("Solo a los socios que no tiene mail"), filtro);
    chkSinMail->setObjectName(QStringLiteral("chkSinMail"));
    chkDeudas = new QCheckBox(QStringLiteral("Solo a los que tienen deudas"), filtro);
    chkDeudas->setObjectName(QStringLiteral("chkDeudas"));

    auto etiqueta = [&](const QString &t) { return new QLabel(t, filtro); };
    g->addWidget(etiqueta(QStringLiteral("Desde la asociación")), 0, 0);
    g->addWidget(edDesdeComunidad, 0, 1);
    g->addWidget(etiqueta(QStringLiteral("Hasta la asociación")), 0, 2);
    g->addWidget(edHastaComunidad, 0, 3);
    g->addWidget(etiqueta(QStringLiteral("Desde el Socio")), 1, 0);
    g->addWidget(edDesdeSocio, 1, 1);
    g->addWidget(etiqueta(QStringLiteral("Hasta el Socio")), 1, 2);
    g->addWidget(edHastaSocio, 1, 3);
    // Dates and postal codes: label, from, label, to; the lists and checks on the right.
    auto *d = new QGridLayout;
    const struct {
        const char *desde, *hasta;
        QLineEdit *edDesde, *edHasta;
    } pares[] = {
        {"Desde Fecha Alta", "Hasta Fecha Alta", edDesdeAlta, edHastaAlta},
        {"Desde nacimiento", "Hasta nacimiento", edDesdeNacimiento, edHastaNacimiento},
        {"Desde código postal", "Hasta código postal", edDesdeCP, edHastaCP},
    };
    // One row per pair: dates of joining, of birth and postal codes, each with its own labels.
    for (int i = 0; i < 3; ++i) {
        d->addWidget(etiqueta(QString::fromUtf8(pares[i].desde)), i, 0);
        d->addWidget(pares[i].edDesde, i, 1);
        d->addWidget(etiqueta(QString::fromUtf8(pares[i].hasta)), i, 2);
        d->addWidget(pares[i].edHasta, i, 3);
    }
    d->setColumnMinimumWidth(4, 40);
    d->setColumnStretch(4, 1);
    d->addWidget(etiqueta(QStringLiteral("Domiciliación")), 0, 5);
    d->addWidget(cbDomiciliacion, 0, 6);
    d->addWidget(etiqueta(QStringLiteral("Tipo de Socio")), 1, 5);
    d->addWidget(cbTipoSocio, 1, 6);
    d->addWidget(chkSinMail, 2, 5, 1, 2);
    d->addWidget(chkDeudas, 3, 5, 1, 2);
    g->addLayout(d, 2, 0, 1, 4);
    raiz->addWidget(filtro);

    auto *salida = new QHBoxLayout;
    lbFormato = new QLabel(QStringLiteral("Formato de Salida"), this);
    cbFormato = new QComboBox(this);
    cbFormato->setObjectName(QStringLiteral("cbFormato"));
    // The entries follow FormatosEtiquetas in order, so ImprimirClick can take the format by the
    // combo's index.
    for (const FormatoEtiquetas &f : FormatosEtiquetas())
        cbFormato->addItem(f.titulo);
    cbFormato->setCurrentIndex(0);
    salida->addWidget(lbFormato);
    salida->addWidget(cbFormato);
    salida->addStretch();
    bFiltrar = new QPushButton(QStringLiteral("&Realizar filtrado"), this);
    bFiltrar->setObjectName(QStringLiteral("bFiltrar"));
    salida->addWidget(bFiltrar);
    raiz->addLayout(salida);
    ui::onClick(bFiltrar, [this] { RealizarFiltrado(); });

    // Single-row mark changes are posted through updMarca, which writes only MARCA for the row's
    // CODIGO.
    qryDatos.setUpdateObject(&updMarca);
    auto *m = new ui::DatasetModel(&dsDatos, this);
    m->addColumn(QStringLiteral("MARCA"), QStringLiteral("Seleccionado"), ui::DatasetModel::Check);
    m->addColumn(QStringLiteral("NOMBREASOCIACION"), QStringLiteral("Asociacion"));
    m->addColumn(QStringLiteral("APEYNOM"), QStringLiteral("Socio"));
    if (modoMail) {
        m->addColumn(QStringLiteral("MAIL"), QStringLiteral("Mail"));
    } else {
        m->addColumn(QStringLiteral("BANCO"), QStringLiteral("Banco"));
        m->addColumn(QStringLiteral("CP"), QStringLiteral("C.P."));
    }
    cxGrid1 = new ui::DbGrid(m, this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxGrid1->horizontalHeader()->setStretchLastSection(true);
    // Only a click on the first column toggles a mark.
    connect(cxGrid1, &QAbstractItemView::clicked, this, [this](const QModelIndex &i) {
        if (i.column() == 0)
            ui::guarded([this] { CambiaMarca(); });
    });
    raiz->addWidget(cxGrid1, 1);

    auto *abajo = new QHBoxLayout;
    rbMarcarTodos = new QRadioButton(QStringLiteral("Marcar Todos"), this);
    rbMarcarTodos->setObjectName(QStringLiteral("rbMarcarTodos"));
    rbDesmarcarTodos = new QRadioButton(QStringLiteral("Desmarcar Todos"), this);
    rbDesmarcarTodos->setObjectName(QStringLiteral("rbDesmarcarTodos"));
    abajo->addWidget(rbMarcarTodos);
    abajo->addWidget(rbDesmarcarTodos);
    abajo->addStretch();
    // The radio buttons write the mark of every listed row at once, through MarcaTodos.
    ui::onClick(rbMarcarTodos, [this] { MarcaTodos(true); });
    ui::onClick(rbDesmarcarTodos, [this] { MarcaTodos(false); });
    const auto botones = ui::addButtonRow(abajo, this, {{"bImprimir", QStringLiteral("&Imprimir Etiquetas")},
                                                        {"bCargarMails", QStringLiteral("&Cargar las cuentas de mail")},
                                                        {"bCerrar", QStringLiteral("&Cerrar")}});
    bImprimir = botones[0];
    bCargarMails = botones[1];
    bCerrar = botones[2];
    raiz->addLayout(abajo);
    ui::onClick(bImprimir, [this] { ImprimirClick(); });
    ui::onClick(bCargarMails, [this] { CargarMailsClick(); });
    ui::onClick(bCerrar, [this] { close(); });

    // Print mode shows printing and the format; mail mode shows only the load button.
    bImprimir->setVisible(!modoMail);
    lbFormato->setVisible(!modoMail);
    cbFormato->setVisible(!modoMail);
    bCargarMails->setVisible(modoMail);
    resize(1200, 720);
}

void TfrmEtiquetas::CargaTiposSocio()
{
    cbTipoSocio->clear();
    cbTipoSocio->addItem(QLatin1String(kTodos));
    db::Query q(&dm->datos, &dm->transacion);
    q.setSql(QLatin1String(kTipos));
    for (q.open(); !q.eof(); q.next()) {
        const QString d = q.field(0).asString().trimmed();
        if (cbTipoSocio->findText(d, Qt::MatchFixedString | Qt::MatchCaseSensitive) < 0)
            cbTipoSocio->addItem(d);
    }
    cbTipoSocio->setCurrentIndex(0);
}

// The birth range defaults to 1 January 1900 through today only when both edits are empty, checked
// on every show, so dates the person typed are kept.
void TfrmEtiquetas::showEvent(QShowEvent *e)
{
    ui::Window::showEvent(e);
    if (edDesdeNacimiento->text().isEmpty() && edHastaNacimiento->text().isEmpty()) {
        edDesdeNacimiento->setText(ui::formatDate(QDate(1900, 1, 1)));
        edHastaNacimiento->setText(ui::formatDate(QDate::currentDate()));
    }
    edDesdeComunidad->setFocus();
}

bool TfrmEtiquetas::eventFilter(QObject *o, QEvent *e)
{
    // The postal codes take digits, Backspace and Enter; any other character types "#".
    if ((o == edDesdeCP || o == edHastaCP) && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        const QString t = k->text();
        // Backspace and Enter carry no printable text and pass through. A letter such as "a"
        // inserts "#" and the key is consumed.
        if (!t.isEmpty() && t.at(0).isPrint() && !t.at(0).isDigit()) {
            static_cast<QLineEdit *>(o)->insert(QStringLiteral("#"));
            return true;
        }
    }
    return ui::Window::eventFilter(o, e);
}

FiltroEtiquetas TfrmEtiquetas::Filtro() const
{
    FiltroEtiquetas f;
    f.desdeComunidad = edDesdeComunidad->text();
    f.hastaComunidad = edHastaComunidad->text();
    f.desdeSocio = edDesdeSocio->text();
    f.hastaSocio = edHastaSocio->text();
    f.desdeAlta = FechaDe(edDesdeAlta);
    f.hastaAlta = FechaDe(edHastaAlta);
    f.desdeNacimiento = FechaDe(edDesdeNacimiento);
    f.hastaNacimiento = FechaDe(edHastaNacimiento);
    // The cast relies on the combo's three items being in the same order as
    // FiltroEtiquetas::Domiciliacion.
    f.domiciliacion = static_cast<FiltroEtiquetas::Domiciliacion>(cbDomiciliacion->currentIndex());
    f.tipoSocio = cbTipoSocio->currentIndex() <= 0 ? QString() : cbTipoSocio->currentText();
    f.desdeCp = edDesdeCP->text();
    f.hastaCp = edHastaCP->text();
    f.sinMail = chkSinMail->isChecked();
    f.conDeudas = chkDeudas->isChecked();
    return f;
}

// Each new filter reopens the list and marks every row it shows. An empty result only shows the
// message, since MarcaTodos returns early on an empty list.
void TfrmEtiquetas::RealizarFiltrado()
{
    const CondicionSql c = SqlEtiquetas(Filtro());
    qryDatos.close();
    qryDatos.setSql(c.texto);
    c.PonParametros(qryDatos);
    qryDatos.open();
    cxGrid1->setColumnWidth(0, 100);
    cxGrid1->setColumnWidth(1, 360);
    cxGrid1->setColumnWidth(2, 420);
    rbMarcarTodos->setChecked(true);
    MarcaTodos(true);
    if (qryDatos.isEmpty())
        MuestraMensaje(QStringLiteral("No existen registros para esta consulta."), mtConfirmation, mbOK);
}

// fetchAll loads every row, so the walk collects every code of the list, not just those read so
// far. CondicionesClaves splits the codes into chunks, one UPDATE each, written straight to
// CLIENTES. refresh then rereads the marks. The position is restored, limited by the new record
// count.
void TfrmEtiquetas::MarcaTodos(bool marca)
{
    if (!qryDatos.isOpen() || qryDatos.isEmpty())
        return;
    QList<int> codigos;
    qryDatos.fetchAll();
    const int actual = qryDatos.recNo();
    for (qryDatos.first(); !qryDatos.eof(); qryDatos.next())
        codigos << qryDatos.fieldByName(QStringLiteral("CODIGO")).asInteger();
    db::Query q(&dm->datos, &dm->transacion);
    for (const QString &trozo : CondicionesClaves(QStringLiteral("CODIGO"), codigos)) {
        q.setSql(QLatin1String(kMarcaVarios) + trozo);
        q.paramByName(QStringLiteral("MARCA")).setValue(marca ? "S" : "N");
        q.execSql();
    }
    qryDatos.refresh();
    qryDatos.setRecNo(std::min(actual, qryDatos.recordCount() - 1));
}

// Toggles the current row's mark; any value other than "S" becomes "S".
void TfrmEtiquetas::CambiaMarca()
{
    if (!qryDatos.isOpen() || qryDatos.isEmpty())
        return;
    const bool marcado = Texto(qryDatos, "MARCA") == QLatin1String("S");
    qryDatos.edit();
    qryDatos.fieldByName(QStringLiteral("MARCA")).setValue(marcado ? "N" : "S");
    qryDatos.post();
}

namespace {
// The file's own error text is the system's, in English: the person reads which file.
[[noreturn]] void NoSePuedeEscribir(const QString &fichero)
{
    throw std::runtime_error(QStringLiteral("No se puede escribir el fichero %1").arg(QDir::toNativeSeparators(fichero)).toStdString());
}
}  // namespace

// Writes one label per marked row to informes/ETIQUETAS.txt in the data folder, creating the
// folder first. QSaveFile replaces the old file only on commit, so a failed write leaves the
// previous file in place. Each call of the callback skips unmarked rows, fills d from the next
// marked row, steps past it and returns true; it returns false at the end. For example, rows S, N,
// S give two labels and marcados 2, with the cursor left at the end.
int TfrmEtiquetas::MontarTXT()
{
    const QString carpeta = RutaEnDatos({QStringLiteral("informes")});
    QDir().mkpath(carpeta);
    QSaveFile f(RutaEnDatos({QStringLiteral("informes"), QStringLiteral("ETIQUETAS.txt")}));
    if (!f.open(QIODevice::WriteOnly))
        NoSePuedeEscribir(f.fileName());
    int marcados = 0;
    qryDatos.first();
    EscribeEtiquetas(f, [&](DatosEtiqueta &d) {
        for (; !qryDatos.eof(); qryDatos.next()) {
            if (Texto(qryDatos, "MARCA") != QLatin1String("S"))
                continue;
            d = {Texto(qryDatos, "APEYNOM"), Texto(qryDatos, "DIR"), Texto(qryDatos, "DIRLETRA"),
                 Texto(qryDatos, "DIRNUM"), Texto(qryDatos, "DIRPISO"), Texto(qryDatos, "DIRSIGLA"),
                 Texto(qryDatos, "PAIS"), Texto(qryDatos, "CP"), Texto(qryDatos, "POB"), Texto(qryDatos, "PROVINCIA")};
            ++marcados;
            qryDatos.next();
            return true;
        }
        return false;
    });
    if (!f.commit())
        NoSePuedeEscribir(f.fileName());
    return marcados;
}

void TfrmEtiquetas::ImprimirClick()
{
    if (!qryDatos.isOpen() || qryDatos.isEmpty()) {
        MuestraMensaje(QStringLiteral("Debe realizar previamente el filtrado de datos"), mtInformation, mbOK);
        return;
    }
    // A filter with no marks still rewrites ETIQUETAS.txt, empty, before the message.
    if (MontarTXT() == 0) {
        MuestraMensaje(QStringLiteral("No ha marcado registros para incluir en las etiquetas"), mtInformation, mbOK);
        return;
    }
    // max(0, ...) keeps a combo with no current item (-1) on the first format.
    const FormatoEtiquetas &formato = FormatosEtiquetas().at(std::max(0, cbFormato->currentIndex()));
    const QString informes = RutaEnDatos({QStringLiteral("informes")});
    // The template is looked up in informes without regard to case; if none matches, the
    // configured name is used as it stands.
    QString plantilla = BuscaFicheroSinMayusculas(informes, formato.documento);
    if (plantilla.isEmpty())
        plantilla = QDir(informes).filePath(formato.documento);
    // The filled labels are a document of their own: the desktop's program reads it after
    // the hand-off, so it stays.
    const QString temporal = DameCarpetaTemporal();
    if (temporal.isEmpty())
        throw std::runtime_error(TextoSinFicheroTemporal().toStdString());
    // The XXXXXX becomes a unique part of the name. The file is only created and closed here, so
    // RellenaEtiquetas can write it at that path.
    QTemporaryFile salida(QDir(temporal).filePath(QStringLiteral("EtiquetasXXXXXX.docx")));
    salida.setAutoRemove(false);
    if (!salida.open())
        NoSePuedeEscribir(salida.fileName());
    salida.close();
    try {
        RellenaEtiquetas(plantilla, RutaEnDatos({QStringLiteral("informes"), QStringLiteral("ETIQUETAS.txt")}),
                         salida.fileName());
    } catch (const word::WordError &) {
        // The label document could not be filled: to the person, as Word not starting.
        QFile::remove(salida.fileName());
        MuestraMensaje(QStringLiteral("No se ha podido iniciar Microsoft Word(c)."), mtInformation, mbOK);
        return;
    }
    AbreFicheroGenerado(salida.fileName(), QStringLiteral("No se ha podido iniciar Microsoft Word(c)."));
}

// Appends, without clearing, each non-empty trimmed address of a marked row, in list order and
// with duplicates kept; accept then closes the dialog.
void TfrmEtiquetas::CargarMailsClick()
{
    if (!qryDatos.isOpen() || qryDatos.isEmpty()) {
        MuestraMensaje(QStringLiteral("Debe realizar previamente el filtrado de datos"), mtInformation, mbOK);
        return;
    }
    for (qryDatos.first(); !qryDatos.eof(); qryDatos.next()) {
        const QString mail = Texto(qryDatos, "MAIL").trimmed();
        if (!mail.isEmpty() && Texto(qryDatos, "MARCA") == QLatin1String("S"))
            Direcciones << mail;
    }
    accept();
}

// The type list is filled before the modal window opens, since Filtro reads it.
void ImprimirEtiquetas()
{
    TfrmEtiquetas w(false);
    w.CargaTiposSocio();
    ui::runModal(w);
}

// Appends the addresses the window collected to lista; closing without "Cargar las cuentas de
// mail" leaves Direcciones empty, so lista is unchanged.
void SeleccionaMailsSocios(QStringList &lista)
{
    TfrmEtiquetas w(true);
    w.CargaTiposSocio();
    ui::runModal(w);
    lista << w.Direcciones;
}
