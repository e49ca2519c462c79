#include "correspondence/InformePersonalizadoUi.h"

#include "platform/os/UrlOpener.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// The wait window: two lines of text and a progress bar, on top, without blocking.
class VentanaProgreso : public ProgresoInforme {
public:
    VentanaProgreso()
    {
        w_.setObjectName(QStringLiteral("frmProgreso"));
        w_.setWindowTitle(QStringLiteral("Espere ....."));
        w_.setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        w_.setFixedSize(331, 81);
        auto *l = new QVBoxLayout(&w_);
        texto_ = new QLabel(QStringLiteral("Generando documento, espere un momento ..."), &w_);
        texto_->setObjectName(QStringLiteral("lbTexto"));
        texto2_ = new QLabel(&w_);
        texto2_->setObjectName(QStringLiteral("lbTexto2"));
        barra_ = new QProgressBar(&w_);
        barra_->setObjectName(QStringLiteral("Progreso"));
        barra_->setVisible(false);
        l->addWidget(texto_);
        l->addWidget(texto2_);
        l->addWidget(barra_);
    }
    void muestra() override
    {
        w_.show();
        QApplication::processEvents();
    }
    void ponMaximo(int maximo) override
    {
        barra_->setMaximum(maximo);
        barra_->setVisible(true);
    }
    void ponPosicion(int posicion) override { barra_->setValue(posicion); }
    void ponTexto2(const QString &texto) override { texto2_->setText(texto); }

private:
    QWidget w_;
    QLabel *texto_;
    QLabel *texto2_;
    QProgressBar *barra_;
};

InterfazInforme porDefecto()
{
    InterfazInforme i;
    i.mensaje = [](const QString &texto, int tipo, int) {
        QString t = texto;
        t.remove(QLatin1Char('\r'));
        t.remove(QLatin1Char('\n'));
        QMessageBox::information(nullptr, tipo == 1 ? QStringLiteral("Error") : QStringLiteral("Información"), t);
        return 1;
    };
    i.creaProgreso = [] { return std::unique_ptr<ProgresoInforme>(new VentanaProgreso); };
    i.abreDocumento = [](const QString &documento) { os::openUrl(QUrl::fromLocalFile(documento)); };
    return i;
}

}  // namespace

InterfazInforme &interfazInforme()
{
    static InterfazInforme actual = porDefecto();
    return actual;
}

InterfazInforme ponInterfazInforme(InterfazInforme nueva)
{
    InterfazInforme anterior = interfazInforme();
    interfazInforme() = nueva.mensaje ? std::move(nueva) : porDefecto();
    return anterior;
}
