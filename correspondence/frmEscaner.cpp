/*
 * Runs the scanner window. On construction it asks scan::Library for the devices and lists them in
 * lbFuentes, keeping each device name at the same index in dispositivos_. A scan is started on
 * scan::Acquisition, which sends each page through its page signal to TwainAcquire and ends with
 * its finished signal in EscaneoAcabado. The pages collect in ImageList, in order. MuestraPagina,
 * Mueve and the mirror buttons all work on CurrentImage. Saving writes every page to one PDF at
 * the chosen quality and then empties the list for a new document.
 */
#include "correspondence/frmEscaner.h"

#include "core/frmMensajes.h"
#include "core/frmProgreso.h"
#include "platform/scan/PagesPdf.h"
#include "platform/scan/Scanner.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/Toolbar.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QScrollArea>
#include <QFileInfo>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const char *const kBuscando = "Buscando los escáneres ....";
const char *const kSinDriver = "el driver del escaner no está instalado o no es compatible";
const char *const kSinPaginas = "Debe escanear el documento antes de poder guardarlo";
const char *const kSinEscaner = "No hay ningún escáner conectado";

// The message texts hold accented characters written as UTF-8, so they are read with fromUtf8.
QString u8(const char *s) { return QString::fromUtf8(s); }

// The Spanish text of a scanner failure.
QString TextoFallo(int clase)
{
    // Any class not listed here, including unknown values, gets the general failure text.
    switch (clase) {
    case scan::Error::Busy: return u8("El escáner está ocupado");
    case scan::Error::Jammed: return u8("El papel se ha atascado en el escáner");
    case scan::Error::CoverOpen: return u8("La tapa del escáner está abierta");
    case scan::Error::NoDocuments: return u8("No hay documentos en el alimentador del escáner");
    case scan::Error::AccessDenied: return u8("No tiene permiso para usar el escáner");
    default: return u8("No se ha podido escanear el documento");
    }
}

}  // namespace

TfrmEscaner::TfrmEscaner(QWidget *owner) : ui::Window(owner)
{
    setObjectName(QStringLiteral("frmEscaner"));
    setWindowTitle(QStringLiteral("Control de Escaner"));
    setWindowState(Qt::WindowMaximized);

    menu = new ui::BarManager(this);
    bEscanear = menu->addItem(QStringLiteral("bEscanear"), QStringLiteral("Escanear"), {}, true,
                              QIcon::fromTheme(QStringLiteral("scanner")));
    bGuardar = menu->addItem(QStringLiteral("bGuardar"), QStringLiteral("Guardar"), {}, true,
                             QIcon::fromTheme(QStringLiteral("document-save")));
    bRotarVertical = menu->addItem(QStringLiteral("bRotarVertical"), QStringLiteral("Rotar Vertical"), {}, true,
                                   QIcon::fromTheme(QStringLiteral("object-flip-vertical")));
    bRotarHorizontal = menu->addItem(QStringLiteral("bRotarHorizontal"), QStringLiteral("Rotar Horizontal"), {},
                                     true, QIcon::fromTheme(QStringLiteral("object-flip-horizontal")));
    bCerrar = menu->addItem(QStringLiteral("bCerrar"), QStringLiteral("Cerrar"), {}, true,
                            QIcon::fromTheme(QStringLiteral("window-close")));
    // This toolbar is later set as the layout's menu bar, so it sits above the splitter.
    QToolBar *barra = menu->addToolBar(QStringLiteral("dxBarManager1Bar1"));
    menu->place(barra, {bEscanear, bGuardar, bRotarVertical, bRotarHorizontal, bCerrar});

    lbFuentes = new QListWidget;
    lbFuentes->setObjectName(QStringLiteral("lbFuentes"));
    imgPagina = new QLabel;
    imgPagina->setObjectName(QStringLiteral("imgPagina"));
    imgPagina->setAlignment(Qt::AlignCenter);
    sbPagina = new QScrollArea;
    sbPagina->setObjectName(QStringLiteral("sbPagina"));
    sbPagina->setWidget(imgPagina);
    sbPagina->setWidgetResizable(true);

    auto *etiqueta = new QLabel(u8("Página Actual"));
    bAnterior = new QToolButton;
    bAnterior->setObjectName(QStringLiteral("bAnterior"));
    bAnterior->setArrowType(Qt::LeftArrow);
    bAnterior->setEnabled(false);
    bSiguiente = new QToolButton;
    bSiguiente->setObjectName(QStringLiteral("bSiguiente"));
    bSiguiente->setArrowType(Qt::RightArrow);
    bSiguiente->setEnabled(false);
    // The page label counts from 1, while CurrentImage counts from 0.
    lbPagina = new QLabel(QStringLiteral("1"));
    lbPagina->setObjectName(QStringLiteral("lbPagina"));
    lbPagina->setMinimumWidth(40);
    lbPagina->setAlignment(Qt::AlignCenter);
    cbCalidad = new QComboBox;
    cbCalidad->setObjectName(QStringLiteral("cbCalidad"));
    // Eleven quality steps, 50, 55, and so on up to 100, with 85 chosen at start; the number is
    // passed to writePagesPdf when saving.
    for (int q = 50; q <= 100; q += 5) cbCalidad->addItem(QString::number(q));
    cbCalidad->setCurrentText(QStringLiteral("85"));

    auto *pie = new QHBoxLayout;
    pie->addWidget(etiqueta);
    pie->addWidget(bAnterior);
    pie->addWidget(lbPagina);
    pie->addWidget(bSiguiente);
    pie->addSpacing(24);
    pie->addWidget(new QLabel(QStringLiteral("Calidad")));
    pie->addWidget(cbCalidad);
    pie->addStretch();

    auto *derecha = new QWidget;
    auto *vd = new QVBoxLayout(derecha);
    vd->setContentsMargins(0, 0, 0, 0);
    vd->addWidget(sbPagina, 1);
    vd->addLayout(pie);
    auto *partes = new QSplitter;
    partes->addWidget(lbFuentes);
    partes->addWidget(derecha);
    partes->setStretchFactor(1, 1);
    partes->setSizes({260, 1000});
    auto *todo = new QVBoxLayout(this);
    todo->setMenuBar(barra);
    todo->addWidget(partes, 1);

    // Holding an arrow repeats the move. The press starts the timer at 450 ms, and each tick moves
    // one page and sets the next interval to 200 ms. Release stops the timer. A short press never
    // reaches a tick and moves once, through the click.
    tmrRepite = new QTimer(this);
    tmrRepite->setObjectName(QStringLiteral("tmrRepite"));
    tmrRepite->setInterval(100);
    connect(tmrRepite, &QTimer::timeout, this, [this] {
        // Direction 1 is back and 2 is forward. The tick checks the arrow for that direction, so
        // holding it stops at the first or last page, where Mueve has disabled the arrow.
        QToolButton *b = direccion_ == 1 ? bAnterior : bSiguiente;
        if (b->isEnabled()) ui::guarded([this] { Mueve(direccion_); });
        tmrRepite->setInterval(200);
    });
    for (QToolButton *b : {bAnterior, bSiguiente}) {
        const int direccion = b == bAnterior ? 1 : 2;
        connect(b, &QToolButton::pressed, this, [this, direccion] {
            direccion_ = direccion;
            tmrRepite->setInterval(450);
            tmrRepite->start();
        });
        connect(b, &QToolButton::released, tmrRepite, &QTimer::stop);
    }
    ui::onClick(bAnterior, [this] { bAnteriorClick(); });
    ui::onClick(bSiguiente, [this] { bSiguienteClick(); });
    ui::onClick(bEscanear, [this] { bEscanearClick(); });
    ui::onClick(bGuardar, [this] { bGuardarClick(); });
    ui::onClick(bRotarVertical, [this] { bRotarVerticalClick(); });
    ui::onClick(bRotarHorizontal, [this] { bRotarHorizontalClick(); });
    ui::onClick(bCerrar, [this] { close(); });

    // The acquisition is created before the device search, so its signals are connected even when
    // no library could be opened.
    adquisicion_ = std::make_unique<scan::Acquisition>();
    connect(adquisicion_.get(), &scan::Acquisition::page, this, [this](const QImage &p) { TwainAcquire(p); });
    connect(adquisicion_.get(), &scan::Acquisition::finished, this,
            [this](bool fallo, int clase, const QString &texto) { EscaneoAcabado(fallo, clase, texto); });
    // Looking for the scanners asks every driver, network ones too: seconds on some desks.
    TfrmProgreso espera;
    espera.PonTexto(u8(kBuscando));
    espera.Muestra();
    try {
        // If the library cannot be created it throws scan::Error; sane_ then stays empty, the list
        // stays empty, and the window still opens.
        sane_ = std::make_unique<scan::Library>();
        for (const scan::Device &d : sane_->devices()) {
            // The line shows vendor and model, trimmed in case one of them is empty, followed by
            // the device name in brackets. The name itself is what starts the scan.
            QString linea = (d.vendor + QLatin1Char(' ') + d.model).trimmed();
            lbFuentes->addItem(linea + QStringLiteral(" (") + d.name + QLatin1Char(')'));
            dispositivos_ << d.name;
        }
        // The first device is chosen, so a scan can start without a click in the list.
        if (lbFuentes->count() > 0) lbFuentes->setCurrentRow(0);
    } catch (const scan::Error &) {
        sane_.reset();
        MuestraMensaje(u8(kSinDriver), mtWarning, mbOK);
    }
}

TfrmEscaner::~TfrmEscaner()
{
    adquisicion_.reset();  // a running scan ends before the library closes
    sane_.reset();
}

bool TfrmEscaner::Escaneando() const { return adquisicion_->running(); }

// While a scan runs, the click is ignored. Without a library, the person is told the driver is
// missing. With a library but no row chosen, the person is told no scanner is connected.
void TfrmEscaner::bEscanearClick()
{
    const int fila = lbFuentes->currentRow();
    if (Escaneando()) return;
    if (!sane_ || fila < 0) {
        MuestraMensaje(u8(sane_ ? kSinEscaner : kSinDriver), mtInformation, mbOK);
        return;
    }
    // The button stays disabled until EscaneoAcabado, so one scan runs at a time.
    bEscanear->setEnabled(false);
    adquisicion_->start(dispositivos_.at(fila));
}

// The device's own text is not shown; only the failure class chooses the Spanish message.
void TfrmEscaner::EscaneoAcabado(bool fallo, int clase, const QString &)
{
    bEscanear->setEnabled(true);
    if (fallo) MuestraMensaje(TextoFallo(clase), mtWarning, mbOK);
    emit EscaneoTerminado();
}

// Only the first page of a document is displayed on arrival; later pages leave the current page on
// screen and only enable Siguiente. For example, while page 1 of 1 is shown, a second page enables
// Siguiente.
void TfrmEscaner::TwainAcquire(const QImage &pagina)
{
    ImageList.append(pagina);
    if (ImageList.size() == 1) {
        CurrentImage = 0;
        MuestraPagina();
        lbPagina->setText(QStringLiteral("1"));
        bAnterior->setEnabled(false);
    }
    bSiguiente->setEnabled(CurrentImage < ImageList.size() - 1);
}

void TfrmEscaner::MuestraPagina()
{
    // An index outside the list, as after Vacia, blanks the picture.
    if (CurrentImage < 0 || CurrentImage >= ImageList.size()) {
        imgPagina->clear();
        return;
    }
    // The page is scaled to the viewport less an 8 px margin, never below 16 by 16, keeping its
    // proportions.
    const QSize sitio = sbPagina->viewport()->size() - QSize(8, 8);
    imgPagina->setPixmap(QPixmap::fromImage(
        ImageList.at(CurrentImage).scaled(sitio.expandedTo(QSize(16, 16)), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

// Rescales from the stored page on every resize, so shrinking and growing never degrades the
// picture.
void TfrmEscaner::resizeEvent(QResizeEvent *e)
{
    ui::Window::resizeEvent(e);
    MuestraPagina();
}

void TfrmEscaner::Mueve(int direccion)
{
    if (ImageList.isEmpty()) return;
    // Moves one page and clamps to the ends; for example, on the third of 3 pages (index 2),
    // forward stays at index 2.
    CurrentImage = std::clamp(CurrentImage + (direccion == 1 ? -1 : 1), 0, int(ImageList.size()) - 1);
    MuestraPagina();
    lbPagina->setText(QString::number(CurrentImage + 1));
    bAnterior->setEnabled(CurrentImage > 0);
    bSiguiente->setEnabled(CurrentImage < ImageList.size() - 1);
}

void TfrmEscaner::bAnteriorClick() { Mueve(1); }
void TfrmEscaner::bSiguienteClick() { Mueve(2); }

void TfrmEscaner::bRotarHorizontalClick()
{
    if (ImageList.isEmpty()) return;
    // Mirrors the stored page left to right, so the change is also saved to the PDF; the other
    // button mirrors it top to bottom.
    ImageList[CurrentImage] = ImageList.at(CurrentImage).mirrored(true, false);
    MuestraPagina();
}

void TfrmEscaner::bRotarVerticalClick()
{
    if (ImageList.isEmpty()) return;
    ImageList[CurrentImage] = ImageList.at(CurrentImage).mirrored(false, true);
    MuestraPagina();
}

// Back to the empty state; CurrentImage is 0 so the next scan's first page is shown by
// TwainAcquire.
void TfrmEscaner::Vacia()
{
    ImageList.clear();
    CurrentImage = 0;
    imgPagina->clear();
    bAnterior->setEnabled(false);
    bSiguiente->setEnabled(false);
    lbPagina->setText(QStringLiteral("1"));
}

void TfrmEscaner::bGuardarClick()
{
    if (ImageList.isEmpty()) {
        MuestraMensaje(u8(kSinPaginas), mtInformation, mbOK);
        return;
    }
    QString nombre = ui::saveFileName(this, QStringLiteral("Selecciona el nombre del fichero"), {},
                                      QStringLiteral("Ficheros PDF (*.pdf)"));
    if (nombre.isEmpty()) return;
    // As a save dialog's default extension: only a name without one gets ".pdf".
    if (QFileInfo(nombre).suffix().isEmpty()) nombre += QStringLiteral(".pdf");
    nombre_Fichero = nombre;
    // A page that fails leaves the file with the pages before it; the failure then
    // reaches the error box.
    scan::writePagesPdf(nombre, ImageList, cbCalidad->currentText().toInt());
    // The saved pages are cleared, so the next scan starts a new document.
    Vacia();
}

// The window runs modally; nombre_Fichero stays empty unless a PDF was saved, and otherwise holds
// the last one.
void EscanearDocumento(QString &nombreFichero)
{
    TfrmEscaner ventana;
    ui::runModal(ventana);
    nombreFichero = ventana.nombre_Fichero;
}

// The same window, with the saved file name discarded.
void AbrirEscaner()
{
    QString nombre;
    EscanearDocumento(nombre);
}
