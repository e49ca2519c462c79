/*
 * Edits one assembly of an association in a modal window: its general data in qryDatos, and inner
 * pages for the agenda points (qryVotaciones), the attendance (qryAsistencias), the votes of one
 * point (qryVotos) and the text of the minutes. PreparaConsultasAsamblea sets the statements and
 * is given functions that read the current association and assembly codes. Abre has to run before
 * anything else; NuevaAsamblea and MostrarAsamblea call it. The votes are only open while the
 * results page (index 2) is current, and their totals are recounted after each open and each saved
 * vote. A 100 ms timer keeps the buttons in step with the assembly's edit state.
 */
#include "members/frmAsambleas.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QFontDatabase>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include "core/Tdm.h"
#include "core/frmBuscaComunidad.h"
#include "core/frmMensajes.h"
#include "members/AbreVentana.h"
#include "members/ControlesAsamblea.h"
#include "members/DocumentosAsamblea.h"
#include "members/PaginasBloqueadas.h"
#include "members/ReglasAsamblea.h"
#include "platform/db/DbError.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/DbNavigator.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/RichTextEditor.h"

namespace {

// True while the query is being edited or a new row is being inserted.
bool Editando(const db::Query &q)
{
    return q.state() == db::DatasetState::Edit || q.state() == db::DatasetState::Insert;
}

}  // namespace

// Every query uses the shared connection and transaction of dm.
TfrmAsambleas::TfrmAsambleas(QWidget *owner)
    : TfrmHijoM(owner),
      qryVotaciones(&dm->datos, &dm->transacion),
      qryAsistencias(&dm->datos, &dm->transacion),
      qryVotos(&dm->datos, &dm->transacion),
      tbComunidad(&dm->datos, &dm->transacion),
      tbEmpresa(&dm->datos, &dm->transacion),
      qryFirmas(&dm->datos, &dm->transacion)
{
    setObjectName(QStringLiteral("frmAsambleas"));
    setWindowTitle(QStringLiteral("Fichero de Asambleas"));
    // Only one assembly is shown, the one chosen in Abre, so the inherited insert, delete, move
    // and search buttons are hidden.
    for (QAction *a : {btnInsert, btnDelete, banterior, bsiguiente, bBuscar})
        a->setVisible(false);
    bimprimir->setText(QStringLiteral("Imprimir listado de firmas"));
    bimprimir->setToolTip(QStringLiteral("Imprime el listado de firmas de la asamblea"));
    // The inherited print button prints the signature list instead.
    ui::onClick(bimprimir, [this] { ImprimirFirmas(*this); });

    // The codes are passed as functions, read from the current assembly whenever they are called.
    PreparaConsultasAsamblea({qryDatos, updAsamblea, qryVotaciones, updVotaciones, qryAsistencias, updAsistencias,
                              qryVotos, updVotos, tbComunidad, tbEmpresa, qryFirmas},
                             [this] { return CodComunidad(); }, [this] { return CodAsamblea(); });
    // A new assembly takes its defaults from the association given to Abre and from today's date.
    qryDatos.onNewRecord.add([this](db::Query &q) { ValoresAsambleaNueva(q, codComunidad_, QDate::currentDate()); });
    // While the results page is current, moving to another point reopens that point's votes; on
    // other pages the votes are left as they are.
    qryVotaciones.afterScroll.add([this](db::Query &) {
        if (PageControl2 && PageControl2->currentIndex() == 2)
            AbreVotos();
    });
    qryVotos.afterOpen.add([this](db::Query &) { CalculaTotales(); });
    // Each vote is written and committed at once; the recount is skipped while PonerTodos changes
    // every row and is done once at its end.
    qryVotos.afterPost.add([this](db::Query &q) {
        AplicaYConfirma(q);
        if (!sinTotales_)
            CalculaTotales();
    });
    RegistraConsulta(qryVotaciones);
    RegistraConsulta(qryAsistencias);
    RegistraConsulta(qryVotos);

    // Page "Datos generales".
    PageControl1 = new QTabWidget(Panel3);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto *tsGeneral = new QWidget;
    tsGeneral->setObjectName(QStringLiteral("tsGeneral"));
    edCodigo = new ui::DbEdit(&dsDatos, QStringLiteral("CODIGO"), tsGeneral);
    edCodigo->setObjectName(QStringLiteral("edCodigo"));
    edCodigo->setReadOnly(true);
    edCodigo->setMaximumWidth(90);
    edFecha = new ui::DbDateEdit(&dsDatos, QStringLiteral("FECHA"), tsGeneral);
    edFecha->setObjectName(QStringLiteral("edFecha"));
    edFecha->setMaximumWidth(120);
    edLugar = new ui::DbEdit(&dsDatos, QStringLiteral("LUGAR"), tsGeneral);
    edLugar->setObjectName(QStringLiteral("edLugar"));
    edLugar->setUpperCase(true);
    edLugar->setMaxLength(60);
    edLugar->setMinimumWidth(380);
    edHora1 = new ui::DbEdit(&dsDatos, QStringLiteral("HORA1"), tsGeneral);
    edHora1->setObjectName(QStringLiteral("edHora1"));
    edHora1->setMaxLength(5);
    edHora1->setMaximumWidth(70);
    edHora2 = new ui::DbEdit(&dsDatos, QStringLiteral("HORA2"), tsGeneral);
    edHora2->setObjectName(QStringLiteral("edHora2"));
    edHora2->setMaxLength(5);
    edHora2->setMaximumWidth(70);
    cbTipo = new ui::DbComboBox(&dsDatos, QStringLiteral("TIPO"), tsGeneral);
    cbTipo->setObjectName(QStringLiteral("cbTipo"));
    cbTipo->setEntries({QStringLiteral("ORDINARIA"), QStringLiteral("EXTRAORDINARIA"), QStringLiteral("CONSTITUTIVA")});
    auto *datos = new QGridLayout;
    datos->addWidget(new QLabel(QStringLiteral("Código")), 0, 0);
    datos->addWidget(edCodigo, 0, 1);
    datos->addWidget(new QLabel(QStringLiteral("Fecha")), 0, 2);
    datos->addWidget(edFecha, 0, 3);
    datos->addWidget(new QLabel(QStringLiteral("Tipo")), 0, 4);
    datos->addWidget(cbTipo, 0, 5);
    datos->addWidget(new QLabel(QStringLiteral("Lugar")), 1, 0);
    datos->addWidget(edLugar, 1, 1, 1, 5);
    datos->addWidget(new QLabel(QStringLiteral("Hora 1ª convocatoria")), 2, 0);
    datos->addWidget(edHora1, 2, 1);
    datos->addWidget(new QLabel(QStringLiteral("Hora 2ª convocatoria")), 2, 2);
    datos->addWidget(edHora2, 2, 3);

    // Builds a titled group with two stacked buttons and hands them back through the two
    // references.
    auto panel = [&](const QString &titulo, const char *n1, const QString &t1, const char *n2, const QString &t2,
                     QPushButton *&b1, QPushButton *&b2) {
        auto *g = new QGroupBox(titulo, tsGeneral);
        g->setObjectName(QStringLiteral("gb") + titulo);
        b1 = new QPushButton(t1, g);
        b1->setObjectName(QLatin1String(n1));
        b2 = new QPushButton(t2, g);
        b2->setObjectName(QLatin1String(n2));
        auto *v = new QVBoxLayout(g);
        v->addWidget(b1);
        v->addWidget(b2);
        return g;
    };
    auto *paneles = new QHBoxLayout;
    paneles->addWidget(panel(QStringLiteral("Convocatorias"), "bDisenaConvocatoria", QStringLiteral("Diseñar Plantillas"),
                             "bImprimeConvocatoria", QStringLiteral("Imprimir Convocatoria"), bDisenaConvocatoria,
                             bImprimeConvocatoria));
    // Unlike the other two groups, the print button comes first here.
    paneles->addWidget(panel(QStringLiteral("Votaciones"), "bImprimeVotaciones", QStringLiteral("Imprimir Votaciones"),
                             "bDisenaVotaciones", QStringLiteral("Diseñar votaciones"), bImprimeVotaciones,
                             bDisenaVotaciones));
    paneles->addWidget(panel(QStringLiteral("Actas"), "bDisenaActa", QStringLiteral("Diseñar Plantillas"), "bImprimeActa",
                             QStringLiteral("Imprimir Acta"), bDisenaActa, bImprimeActa));
    // The template editor is not in the program yet.
    auto *arriba = new QHBoxLayout;
    arriba->addLayout(datos);
    arriba->addStretch();
    arriba->addLayout(paneles);

    // The inner pages.
    PageControl2 = new QTabWidget(tsGeneral);
    PageControl2->setObjectName(QStringLiteral("PageControl2"));

    auto *tsOrden = new QWidget;
    tsOrden->setObjectName(QStringLiteral("tsOrden"));
    // Insert goes through NuevoPunto, so the assembly is checked, and saved when new or changed,
    // before a point is added.
    navVotaciones = new ui::DbNavigator(&dsVotaciones, ui::DbNavigator::All, tsOrden);
    navVotaciones->setObjectName(QStringLiteral("navVotaciones"));
    navVotaciones->setHandler(ui::DbNavigator::Insert, [this] { NuevoPunto(); });
    auto *edNumero = new ui::DbEdit(&dsVotaciones, QStringLiteral("CODVOTACION"), tsOrden);
    edNumero->setObjectName(QStringLiteral("edNumeroVotacion"));
    edNumero->setReadOnly(true);
    edNumero->setMaximumWidth(60);
    edNombreVotacion = new ui::DbEdit(&dsVotaciones, QStringLiteral("NOMBRE"), tsOrden);
    edNombreVotacion->setObjectName(QStringLiteral("edNombreVotacion"));
    edNombreVotacion->setUpperCase(true);
    edNombreVotacion->setMaxLength(1000);
    auto *mVot = new ui::DatasetModel(&dsVotaciones, this);
    mVot->addColumn(QStringLiteral("CODVOTACION"), QStringLiteral("Codigo"));
    mVot->addColumn(QStringLiteral("NOMBRE"), QStringLiteral("Descripcion"));
    grVotaciones = new ui::DbGrid(mVot, tsOrden);
    grVotaciones->setObjectName(QStringLiteral("grVotaciones"));
    grVotaciones->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grVotaciones->setColumnWidth(0, 60);
    grVotaciones->horizontalHeader()->setStretchLastSection(true);
    // Segoe UI becomes the default font only when it is installed; otherwise the editor keeps its
    // own.
    reConvocatoria = EditorRtf(&dsDatos, QStringLiteral("CONV"), "reConvocatoria", tsOrden);
    if (QFontDatabase::families().contains(QStringLiteral("Segoe UI"))) {
        QFont segoe = reConvocatoria->editor()->document()->defaultFont();
        segoe.setFamily(QStringLiteral("Segoe UI"));
        reConvocatoria->editor()->document()->setDefaultFont(segoe);
        reConvocatoria->editor()->setFontFamily(segoe.family());
    }
    auto *lo = new QGridLayout(tsOrden);
    auto *filaPunto = new QHBoxLayout;
    filaPunto->addWidget(navVotaciones);
    filaPunto->addWidget(new QLabel(QStringLiteral("Punto")));
    filaPunto->addWidget(edNumero);
    filaPunto->addWidget(edNombreVotacion, 1);
    lo->addLayout(filaPunto, 0, 0, 1, 2);
    lo->addWidget(grVotaciones, 1, 0);
    auto *gConv = new QGroupBox(QStringLiteral("Texto de la convocatoria"), tsOrden);
    (new QVBoxLayout(gConv))->addWidget(reConvocatoria);
    lo->addWidget(gConv, 1, 1);
    lo->setColumnStretch(0, 1);
    lo->setColumnStretch(1, 1);
    PageControl2->addTab(tsOrden, QStringLiteral("Orden del día"));

    auto *tsAsistentes = new QWidget;
    tsAsistentes->setObjectName(QStringLiteral("tsAsistentes"));
    // Without insert or delete buttons, attendance rows are only edited here; qryDatosAfterPost
    // reloads the rows a new assembly gets.
    navAsistencias = new ui::DbNavigator(&dsAsistencias, ui::DbNavigator::Moves | ui::DbNavigator::Post | ui::DbNavigator::Cancel,
                                         tsAsistentes);
    navAsistencias->setObjectName(QStringLiteral("navAsistencias"));
    auto *mAsi = new ui::DatasetModel(&dsAsistencias, this);
    mAsi->addColumn(QStringLiteral("ASISTE"), QStringLiteral("Asistente"), ui::DatasetModel::Check);
    // The owner and the shares are read-only; only ASISTE and REPRESENTANTE can be changed.
    mAsi->setColumnReadOnly(mAsi->addColumn(QStringLiteral("APEYNOM"), QStringLiteral("Propietario")), true);
    mAsi->addColumn(QStringLiteral("REPRESENTANTE"), QStringLiteral("Representante"));
    mAsi->setColumnReadOnly(mAsi->addColumn(QStringLiteral("COEFICIENTE"), QStringLiteral("Acciones"), ui::DatasetModel::Number),
                            true);
    mAsi->setEditable(true);
    grAsistencias = new ui::DbGrid(mAsi, tsAsistentes);
    grAsistencias->setObjectName(QStringLiteral("grAsistencias"));
    grAsistencias->setColumnWidth(0, 80);
    grAsistencias->setColumnWidth(1, 380);
    grAsistencias->setColumnWidth(2, 340);
    grAsistencias->horizontalHeader()->setStretchLastSection(true);
    cbAsisteSi = Casilla("cbAsisteSi", QStringLiteral("Si"), tsAsistentes);
    cbAsisteNo = Casilla("cbAsisteNo", QStringLiteral("No"), tsAsistentes);
    auto *la = new QVBoxLayout(tsAsistentes);
    auto *filaAsi = new QHBoxLayout;
    filaAsi->addWidget(navAsistencias);
    filaAsi->addStretch();
    filaAsi->addWidget(new QLabel(QStringLiteral("Poner todos a:")));
    filaAsi->addWidget(cbAsisteSi);
    filaAsi->addWidget(cbAsisteNo);
    la->addLayout(filaAsi);
    la->addWidget(grAsistencias);
    PageControl2->addTab(tsAsistentes, QStringLiteral("Asistentes"));

    auto *tsResultado = new QWidget;
    tsResultado->setObjectName(QStringLiteral("tsResultado"));
    // This navigator shares dsVotaciones with the first page, so both move through the same
    // points, and each move reopens the votes.
    navPuntos = new ui::DbNavigator(&dsVotaciones, ui::DbNavigator::Moves | ui::DbNavigator::Post | ui::DbNavigator::Cancel,
                                    tsResultado);
    navPuntos->setObjectName(QStringLiteral("navPuntos"));
    auto *edNumero2 = new ui::DbEdit(&dsVotaciones, QStringLiteral("CODVOTACION"), tsResultado);
    edNumero2->setObjectName(QStringLiteral("edNumeroResultado"));
    edNumero2->setReadOnly(true);
    edNumero2->setMaximumWidth(60);
    auto *edNombre2 = new ui::DbEdit(&dsVotaciones, QStringLiteral("NOMBRE"), tsResultado);
    edNombre2->setObjectName(QStringLiteral("edNombreResultado"));
    // The point's name is only changed on the "Orden del día" page.
    edNombre2->setReadOnly(true);
    mmTexto = new ui::DbMemo(&dsVotaciones, QStringLiteral("TEXTO"), tsResultado);
    mmTexto->setObjectName(QStringLiteral("mmTexto"));
    mmTexto->setMaximumHeight(80);
    navVotos = new ui::DbNavigator(&dsVotos, ui::DbNavigator::Moves | ui::DbNavigator::Post | ui::DbNavigator::Cancel,
                                   tsResultado);
    navVotos->setObjectName(QStringLiteral("navVotos"));
    auto *mVotos = new ui::DatasetModel(&dsVotos, this);
    mVotos->setColumnReadOnly(mVotos->addColumn(QStringLiteral("DEPARTAMENTO"), QStringLiteral("Propiedad")), true);
    mVotos->setColumnReadOnly(mVotos->addColumn(QStringLiteral("COEFICIENTE"), QStringLiteral("Coeficiente"), ui::DatasetModel::Number, 4),
                              true);
    mVotos->setColumnReadOnly(mVotos->addColumn(QStringLiteral("PROPIETARIO"), QStringLiteral("Asistente")), true);
    mVotos->addColumn(QStringLiteral("VOTO"), QStringLiteral("Voto"));
    mVotos->setEditable(true);
    grVotos = new ui::DbGrid(mVotos, tsResultado);
    grVotos->setObjectName(QStringLiteral("grVotos"));
    // Column 3 is VOTO, the only editable column of the votes grid.
    grVotos->setItemDelegateForColumn(3, DelegadoVoto(grVotos));
    grVotos->setColumnWidth(0, 200);
    grVotos->setColumnWidth(1, 100);
    grVotos->setColumnWidth(2, 340);
    grVotos->horizontalHeader()->setStretchLastSection(true);
    cbVotoSi = Casilla("cbVotoSi", QStringLiteral("Si"), tsResultado);
    cbVotoNo = Casilla("cbVotoNo", QStringLiteral("No"), tsResultado);
    cbVotoAbs = Casilla("cbVotoAbs", QStringLiteral("Abstención"), tsResultado);
    cbVotoNoVota = Casilla("cbVotoNoVota", QStringLiteral("No Vota"), tsResultado);
    lbVotosFavor = Caja("lbVotosFavor", tsResultado);
    lbVotosContra = Caja("lbVotosContra", tsResultado);
    lbVotosAbs = Caja("lbVotosAbs", tsResultado);
    lbResulVotos = Caja("lbResulVotos", tsResultado);
    lbCoefFavor = Caja("lbCoefFavor", tsResultado);
    lbCoefContra = Caja("lbCoefContra", tsResultado);
    lbCoefAbs = Caja("lbCoefAbs", tsResultado);
    lbResulCoef = Caja("lbResulCoef", tsResultado);
    auto *totales = new QGridLayout;
    const char *cabeceras[] = {"A Favor", "En Contra", "Abstenciones", "% A Favor"};
    // Headings go in columns 1 to 4; column 0 holds the row titles.
    for (int c = 0; c < 4; ++c)
        totales->addWidget(new QLabel(QString::fromUtf8(cabeceras[c])), 0, c + 1, Qt::AlignCenter);
    totales->addWidget(new QLabel(QStringLiteral("Votos")), 1, 0);
    totales->addWidget(new QLabel(QStringLiteral("Acciones")), 2, 0);
    int c = 1;
    // Vote counts fill row 1 and shares row 2, both in the order of the headings.
    for (QLabel *l : {lbVotosFavor, lbVotosContra, lbVotosAbs, lbResulVotos})
        totales->addWidget(l, 1, c++);
    c = 1;
    for (QLabel *l : {lbCoefFavor, lbCoefContra, lbCoefAbs, lbResulCoef})
        totales->addWidget(l, 2, c++);
    auto *lr = new QVBoxLayout(tsResultado);
    auto *filaPunto2 = new QHBoxLayout;
    filaPunto2->addWidget(navPuntos);
    filaPunto2->addWidget(new QLabel(QStringLiteral("Punto")));
    filaPunto2->addWidget(edNumero2);
    filaPunto2->addWidget(edNombre2, 1);
    lr->addLayout(filaPunto2);
    lr->addWidget(mmTexto);
    auto *filaVotos = new QHBoxLayout;
    filaVotos->addWidget(navVotos);
    filaVotos->addStretch();
    filaVotos->addWidget(new QLabel(QStringLiteral("Poner todos a:")));
    for (QCheckBox *b : {cbVotoSi, cbVotoNo, cbVotoAbs, cbVotoNoVota})
        filaVotos->addWidget(b);
    lr->addLayout(filaVotos);
    auto *filaGrid = new QHBoxLayout;
    filaGrid->addWidget(grVotos, 1);
    auto *gTot = new QGroupBox(QStringLiteral("Resultado"), tsResultado);
    auto *vt = new QVBoxLayout(gTot);
    vt->addLayout(totales);
    vt->addStretch();
    filaGrid->addWidget(gTot);
    lr->addLayout(filaGrid);
    PageControl2->addTab(tsResultado, QStringLiteral("Resultado del orden del día"));

    auto *tsActa = new QWidget;
    tsActa->setObjectName(QStringLiteral("tsActa"));
    reActa = EditorRtf(&dsDatos, QStringLiteral("ACTA"), "reActa", tsActa);
    (new QVBoxLayout(tsActa))->addWidget(reActa);
    PageControl2->addTab(tsActa, QStringLiteral("Texto del Acta"));

    auto *vg = new QVBoxLayout(tsGeneral);
    vg->addLayout(arriba);
    vg->addWidget(PageControl2, 1);
    PageControl1->addTab(tsGeneral, QStringLiteral("Datos generales"));
    auto *v = new QVBoxLayout(Panel3);
    v->addWidget(PageControl1);
    // The panel has a fixed size, so the window does not grow with its content.
    Panel3->setFixedSize(1240, 700);

    paginas_ = new PaginasBloqueadas(PageControl1, &qryDatos);
    // Errors raised while changing page are caught by ui::guarded and do not escape the signal.
    connect(PageControl2, &QTabWidget::currentChanged, this, [this](int i) { ui::guarded([&] { PaginaCambiada(i); }); });

    // A box acts only when checked; PonerTodos unchecks it again without signals, so it works like
    // a button.
    connect(cbAsisteSi, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            ui::guarded([&] { PonerTodos(qryAsistencias, "ASISTE", "S", cbAsisteSi); });
    });
    connect(cbAsisteNo, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            ui::guarded([&] { PonerTodos(qryAsistencias, "ASISTE", "N", cbAsisteNo); });
    });
    // Each box sets every vote to its value: "S" for Si, "N" for No, "A" for Abstención, "-" for
    // No Vota.
    const std::pair<QCheckBox *, const char *> votos[] = {{cbVotoSi, "S"}, {cbVotoNo, "N"}, {cbVotoAbs, "A"}, {cbVotoNoVota, "-"}};
    for (const auto &[casilla, valor] : votos)
        connect(casilla, &QCheckBox::toggled, this, [this, casilla = casilla, valor = valor](bool on) {
            if (on)
                ui::guarded([&] { PonerTodos(qryVotos, "VOTO", valor, casilla); });
        });

    ui::onClick(bImprimeConvocatoria, [this] { ImprimirConvocatoria(*this); });
    ui::onClick(bImprimeActa, [this] { ImprimirActa(*this); });
    ui::onClick(bImprimeVotaciones, [this] { ImprimirVotaciones(*this); });
    ui::onClick(bDisenaConvocatoria, [this] { DisenarPlantillasConvocatoria(*this); });
    ui::onClick(bDisenaActa, [this] { DisenarPlantillasActa(*this); });
    ui::onClick(bDisenaVotaciones, [this] { DisenarVotaciones(*this); });

    // Keeps the save, cancel, exit and print buttons in step with the edit state every 100 ms.
    auto *idle = new QTimer(this);
    idle->setInterval(100);
    connect(idle, &QTimer::timeout, this, [this] { EstadoIdle(); });
    idle->start();
    // Shows the empty totals before any votes are read.
    MuestraTotales();
}

// The code of the association of the loaded assembly, or the one given to Abre when no assembly is
// loaded; the const_cast lets this const method read the query.
int TfrmAsambleas::CodComunidad() const
{
    auto &q = const_cast<db::Query &>(qryDatos);
    return q.isOpen() && !q.isEmpty() ? q.fieldByName(QStringLiteral("CODCOMUNIDAD")).asInteger() : codComunidad_;
}

// 0 when no assembly is loaded.
int TfrmAsambleas::CodAsamblea() const
{
    auto &q = const_cast<db::Query &>(qryDatos);
    return q.isOpen() && !q.isEmpty() ? q.fieldByName(QStringLiteral("CODIGO")).asInteger() : 0;
}

// An assembly code of 0 opens none; NuevaAsamblea passes it and then inserts. The points and
// attendance open after the assembly, the company only once, and the title carries the
// association's trimmed name, or nothing when there is none.
void TfrmAsambleas::Abre(int codComunidad, int codAsamblea)
{
    codComunidad_ = codComunidad;
    qryDatos.close();
    qryDatos.paramByName(QStringLiteral("CODCOMUNIDAD")).setValue(codComunidad);
    qryDatos.paramByName(QStringLiteral("CODIGO")).setValue(codAsamblea);
    qryDatos.open();
    qryVotaciones.open();
    qryAsistencias.open();
    tbComunidad.close();
    tbComunidad.paramByName(QStringLiteral("CODIGO")).setValue(codComunidad);
    tbComunidad.open();
    if (!tbEmpresa.isOpen())
        tbEmpresa.open();
    setWindowTitle(QStringLiteral("Asambleas de la asociacion: ")
                   + (tbComunidad.isEmpty() ? QString() : tbComunidad.fieldByName(QStringLiteral("NOMBRE")).asString().trimmed()));
}

// The first check that fails shows its message, puts focus on its field and returns false; with no
// assembly loaded the date check is the one that fails.
bool TfrmAsambleas::validar()
{
    auto falla = [](const char *texto, QWidget *control) {
        MuestraMensaje(QString::fromUtf8(texto), mtError, mbOK);
        control->setFocus();
        return false;
    };
    if (!qryDatos.isOpen() || qryDatos.isEmpty() || !edFecha->date().isValid())
        return falla("Debe indicar la fecha de la asamblea", edFecha);
    if (edLugar->text().trimmed().isEmpty())
        return falla("Debe indicar el lugar de la asamblea", edLugar);
    if (edHora1->text().trimmed().isEmpty())
        return falla("Debe indicar la hora de la asamblea", edHora1);
    return true;
}

// Nothing is saved unless the assembly passes validar.
void TfrmAsambleas::bPostClick()
{
    if (!validar())
        return;
    TfrmHijoM::bPostClick();
}

void TfrmAsambleas::qryDatosAfterPost(db::Query &q)
{
    TfrmHijoM::qryDatosAfterPost(q);
    // The attendance rows the database gave a new assembly.
    if (!qryAsistencias.isOpen() || qryAsistencias.isEmpty())
        qryAsistencias.refresh();
}

// Posts an edit in progress, writes the cached changes, commits while keeping the transaction
// open, and refreshes the navigation state.
void TfrmAsambleas::GrabaAsamblea()
{
    if (Editando(qryDatos))
        qryDatos.post();
    if (qryDatos.updatesPending())
        qryDatos.applyUpdates();
    dm->transacion.commitRetaining();
    EstadoNavegacion();
}

// Returns false without saving when the assembly fails validar; otherwise it saves it and returns
// true.
bool TfrmAsambleas::InicioDocumento()
{
    if (!validar())
        return false;
    GrabaAsamblea();
    return true;
}

// A new assembly, or one with unsaved changes, is saved first and the points query is opened if
// closed; then an empty point is appended.
void TfrmAsambleas::NuevoPunto()
{
    if (!validar())
        return;
    if (qryDatos.state() == db::DatasetState::Insert || qryDatos.updatesPending()) {
        GrabaAsamblea();
        if (!qryVotaciones.isOpen())
            qryVotaciones.open();
    }
    qryVotaciones.append();
    edNombreVotacion->setFocus();
}

// Sets one field in every row of `q`. Restaura's destructor runs on every way out, a closed query
// or an exception included: it clears sinTotales_, re-enables controls if the query is open, and
// unchecks the box with signals blocked, so no new toggled signal fires.
void TfrmAsambleas::PonerTodos(db::Query &q, const char *campo, const char *valor, QCheckBox *casilla)
{
    struct Restaura {
        TfrmAsambleas *w;
        db::Query &q;
        QCheckBox *casilla;
        ~Restaura()
        {
            w->sinTotales_ = false;
            if (q.isOpen())
                q.enableControls();
            casilla->blockSignals(true);
            casilla->setChecked(false);
            casilla->blockSignals(false);
        }
    } restaura{this, q, casilla};
    if (!q.isOpen())
        return;
    // Only for the votes: each vote saved during PonTodos would otherwise recount the totals; a
    // single count follows.
    sinTotales_ = &q == &qryVotos;
    q.disableControls();
    PonTodos(q, QLatin1String(campo), QLatin1String(valor));
    if (&q == &qryVotos)
        CalculaTotales();
}

// Page 0 closes the votes, page 2 reopens them for the current point, and the other pages leave
// them as they are.
void TfrmAsambleas::PaginaCambiada(int pagina)
{
    if (pagina == 0)
        qryVotos.close();
    else if (pagina == 2)
        AbreVotos();
    MuestraTotales();
}

// With no point, or a point still being edited, the votes stay closed and the totals show zero.
// Otherwise the votes are those of the point's association, assembly and number.
void TfrmAsambleas::AbreVotos()
{
    qryVotos.close();
    totales_ = {};
    if (!qryVotaciones.isOpen() || qryVotaciones.isEmpty() || Editando(qryVotaciones)) {
        MuestraTotales();
        return;
    }
    qryVotos.paramByName(QStringLiteral("CODCOMUNIDAD")).setValue(qryVotaciones.fieldByName(QStringLiteral("CODCOMUNIDAD")).value());
    qryVotos.paramByName(QStringLiteral("CODASAMBLEA")).setValue(qryVotaciones.fieldByName(QStringLiteral("CODASAMBLEA")).value());
    qryVotos.paramByName(QStringLiteral("CODVOTACION")).setValue(qryVotaciones.fieldByName(QStringLiteral("CODVOTACION")).value());
    qryVotos.open();
}

void TfrmAsambleas::CalculaTotales()
{
    // Over the whole list, read once; a failure leaves the totals empty and says nothing:
    // the list itself is still usable.
    totales_ = {};
    try {
        if (qryVotos.isOpen()) {
            // Every row is fetched first, so the totals cover the whole list and not only the rows
            // read so far.
            qryVotos.fetchAll();
            totales_ = TotalesDeLista(qryVotos);
        }
    } catch (...) {
        totales_ = {};
    }
    MuestraTotales();
}

// The vote counts are shown as whole numbers; the shares and percentages go through TextoTotal.
void TfrmAsambleas::MuestraTotales()
{
    lbVotosFavor->setText(QString::number(totales_.votosFavor));
    lbVotosContra->setText(QString::number(totales_.votosContra));
    lbVotosAbs->setText(QString::number(totales_.votosAbs));
    lbResulVotos->setText(TextoTotal(totales_.resulVotos));
    lbCoefFavor->setText(TextoTotal(totales_.coefFavor));
    lbCoefContra->setText(TextoTotal(totales_.coefContra));
    lbCoefAbs->setText(TextoTotal(totales_.coefAbs));
    lbResulCoef->setText(TextoTotal(totales_.resulCoef));
}

// Save and cancel are enabled only while the assembly is being edited; exit and print only while
// it is not.
void TfrmAsambleas::EstadoIdle()
{
    const bool editando = Editando(qryDatos);
    btnpost->setEnabled(editando);
    btncancel->setEnabled(editando);
    bsalir->setEnabled(!editando);
    bimprimir->setEnabled(!editando);
}

// The buttons are updated before the base class handles the key.
void TfrmAsambleas::FormKeyDown(QKeyEvent *e)
{
    EstadoIdle();
    TfrmHijoM::FormKeyDown(e);
}

// Once the base class allows the close, alCerrar gets the code of the loaded assembly, or an empty
// text when there is none or it is still being edited.
bool TfrmAsambleas::FormClose()
{
    if (!TfrmHijoM::FormClose())
        return false;
    if (alCerrar)
        alCerrar(qryDatos.isOpen() && !qryDatos.isEmpty() && !Editando(qryDatos)
                     ? qryDatos.fieldByName(QStringLiteral("CODIGO")).asString()
                     : QString());
    return true;
}

// A new assembly starts with focus on the place.
void TfrmAsambleas::showEvent(QShowEvent *e)
{
    TfrmHijoM::showEvent(e);
    if (qryDatos.state() == db::DatasetState::Insert)
        edLugar->setFocus();
}

// Asks for the association and returns an empty text if the search is cancelled. Otherwise the
// window opens on a new assembly of it, and the code handed to alCerrar on close is returned,
// empty when no saved assembly is left.
QString NuevaAsamblea()
{
    QString campo = QStringLiteral("CODIGO");
    bool acepta = false;
    BuscaComunidad(campo, acepta);
    if (!acepta)
        return {};
    QString codigo;
    AbreVentanaModal<TfrmAsambleas>([&](TfrmAsambleas &w) {
        w.Abre(campo.toInt(), 0);
        w.qryDatos.insert();
        w.alCerrar = [&codigo](const QString &c) { codigo = c; };
    });
    return codigo;
}

// Opens the assembly in a modal window; the association code sets the title and the defaults of a
// new record.
void MostrarAsamblea(int codAsamblea, int codComunidad)
{
    AbreVentanaModal<TfrmAsambleas>([&](TfrmAsambleas &w) { w.Abre(codComunidad, codAsamblea); });
}
