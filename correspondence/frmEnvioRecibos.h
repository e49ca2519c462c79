#pragma once
// Mailing the receipts of chosen remittances ("Envío de recibos/facturas por mail"): one
// message per receipt and address of its member, with the receipt's PDF
// ("documento_" + CODRECAUDACION + ".pdf" in the data folder, kept there), through this
// program's SMTP sender or the desktop's mail program.
//
//     EnviarRecibosPorMail({"12", "15"}, false);
#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>

#include "platform/ui/Window.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class TMailEditor;
class TfrmEnviarMail;
namespace db {
class Query;
}

class TfrmEnvioRecibos : public ui::Window {
    Q_OBJECT
public:
    explicit TfrmEnvioRecibos(bool liquidacion = false, QWidget *owner = nullptr);
    ~TfrmEnvioRecibos() override;

    QString str_remesas;      // the remittance codes as quoted literals joined by ","
    int ccodrecaudacion = 0;  // a single receipt to count; 0: all
    int total_recibos = 0;    // the count shown

    std::unique_ptr<db::Query> qryCuentas;
    QComboBox *cbCuenta;   // "De"
    QLineEdit *edAsunto;
    QLabel *lbFormato;
    QComboBox *cbFormato;  // "Formato Recibos"
    QCheckBox *chkNoDomiciliados;
    QLabel *lbTotal, *lbEnviados;
    TMailEditor *Editor;
    QPointer<TfrmEnviarMail> Envio;  // the log of the last send

    // The remittances, as their codes.
    void PonRemesas(const QStringList &remesas);
    // Counts the receipts to mail into total_recibos and "Total de correos a enviar: ".
    void CuentaCorreos();
    void AbreCuentas();
    // Writes the receipt's PDF as formato_recibo says ("copiarecibo": the detailed listing;
    // "liquidacion_1": nothing, the caller has written the liquidation; any other: that
    // receipt layout) and returns its path.
    static QString DocumentoRecibo(int codRecaudacion, const QString &formato_recibo);

    void EnviarClick();
    void ConfigurarClick();
    void CrearFirmaClick();
    void GuardarFirmaClick();

protected:
    bool closeQuery() override;

private:
    QList<int> remesas_;
    bool liquidacion_;
    bool enviando_ = false;
};

void EnviarRecibosPorMail(const QStringList &Remesas, bool Liquidacion);
