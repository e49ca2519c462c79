#pragma once
// Where the mobile numbers of a bulk SMS go. The program sends no message itself: the one
// service shows the numbers gathered, to copy them or save them in a text file for the
// firm's own SMS provider.
#include <QStringList>

#include "platform/ui/Window.h"

class QListWidget;
class QPushButton;

class EnvioSms {
public:
    virtual ~EnvioSms() = default;
    // Receives the numbers, one text each.
    virtual void Envia(const QStringList &numeros) = 0;
};

// The numbers shown in a list: "Copiar" puts them on the clipboard, "Guardar" writes a text
// file of one number per line (CR LF), "Cerrar" closes.
class TfrmNumerosSms : public ui::Window {
    Q_OBJECT
public:
    explicit TfrmNumerosSms(const QStringList &numeros, QWidget *owner = nullptr);

    QListWidget *lbNumeros;
    QPushButton *bCopiar, *bGuardar, *bCerrar;

    QString Texto() const;  // one number per line
    void GuardarClick();

private:
    QStringList numeros_;
};

// The service that shows the numbers in TfrmNumerosSms, in front of the window that asks.
class EnvioSmsEnPantalla : public EnvioSms {
public:
    explicit EnvioSmsEnPantalla(QWidget *opener = nullptr) : opener_(opener) {}
    void Envia(const QStringList &numeros) override;

private:
    QWidget *opener_;
};
