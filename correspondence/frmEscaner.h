#pragma once
// The scanner window: pages scanned from the chosen source, browsed, mirrored and saved
// as one PDF file.
#include "platform/ui/Window.h"

#include <QImage>
#include <QList>
#include <QString>
#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QListWidget;
class QScrollArea;
class QTimer;
class QToolButton;

namespace scan {
class Acquisition;
class Library;
}
namespace ui {
class BarManager;
}

class TfrmEscaner : public ui::Window {
    Q_OBJECT
public:
    explicit TfrmEscaner(QWidget *owner = nullptr);
    ~TfrmEscaner() override;

    QList<QImage> ImageList;  // the pages, in order
    int CurrentImage = 0;     // the page shown
    QString nombre_Fichero;   // the last PDF saved

    ui::BarManager *menu;
    QAction *bEscanear, *bGuardar, *bRotarVertical, *bRotarHorizontal, *bCerrar;
    QListWidget *lbFuentes;
    QScrollArea *sbPagina;
    QLabel *imgPagina;
    QToolButton *bAnterior, *bSiguiente;
    QLabel *lbPagina;
    QComboBox *cbCalidad;
    QTimer *tmrRepite;

    // A page delivered by the scanner.
    void TwainAcquire(const QImage &pagina);
    bool Escaneando() const;

    void bEscanearClick();
    void bGuardarClick();
    void bRotarHorizontalClick();
    void bRotarVerticalClick();
    void bAnteriorClick();
    void bSiguienteClick();

signals:
    void EscaneoTerminado();

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    void MuestraPagina();
    void Mueve(int direccion);  // 1 back, 2 forward
    void Vacia();
    void EscaneoAcabado(bool fallo, int clase, const QString &texto);

    std::unique_ptr<scan::Library> sane_;
    std::unique_ptr<scan::Acquisition> adquisicion_;
    QStringList dispositivos_;  // the device name of each line of lbFuentes
    int direccion_ = 0;
};

// Opens the scanner window, modally.
void AbrirEscaner();
// The same; `nombreFichero` receives the last PDF saved, empty when none was.
void EscanearDocumento(QString &nombreFichero);
