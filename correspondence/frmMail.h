#pragma once
// The mail window: account, recipients, subject, attachments and the rich-text body;
// sends one message per address through this program's SMTP sender or hands each to
// the desktop's mail program.
#include "platform/ui/Window.h"

#include <QPointer>
#include <memory>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTextEdit;
class TMailEditor;
class TfrmEnviarMail;
struct CuentaMail;
struct CuerpoCorreo;

namespace db {
class Query;
}

class TfrmMail : public ui::Window {
    Q_OBJECT
public:
    explicit TfrmMail(QWidget *owner = nullptr);
    ~TfrmMail() override;

    std::unique_ptr<db::Query> qryCuentas;  // select * from CUENTASMAIL order by mail
    QComboBox *cbCuenta;                    // "De": the accounts' MAIL
    QLineEdit *edPara;
    QLineEdit *edAsunto;
    QListWidget *lbAdjuntos;
    QPushButton *btnQuitarAdjunto;
    TMailEditor *Editor;

    // Opens the accounts and lists them in the account box, keeping the chosen one.
    void AbreCuentas();
    // Loads "firma_asociaciones.html" into the body when it exists.
    void CargarFirma();
    void AnadeAdjunto(const QString &fichero);

    // Commands.
    void EnviarClick();
    void AdjuntosClick();
    // "Socios": the addresses of the members chosen in the labels window, added to "Para".
    void SociosClick();
    void QuitarAdjuntoClick();
    void CrearFirmaClick();
    void GuardarFirmaClick();
    void ConfigurarClick();

    bool Validar();
    // The log window of the last send (it lives until the user closes it).
    QPointer<TfrmEnviarMail> Envio;

protected:
    void showEvent(QShowEvent *e) override;
    bool closeQuery() override;  // not while a send runs

private:
    void enviaPorProgramaCorreo(const QStringList &direcciones);
    bool enviando_ = false;
};

// The password of an account whose stored one cannot be opened, asked for this send only
// (dialog "dlgContrasenaMail"); false when the person cancels.
bool PideContrasenaMail(QWidget *padre, CuentaMail &cuenta);
// The body of the editor as the SMTP sender sends it: saved as "pivu.html" with its
// pictures in "pivu_files" of the data folder, and read back.
CuerpoCorreo CuerpoSmtp(const QTextEdit &editor);
