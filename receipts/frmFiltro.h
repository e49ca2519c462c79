#pragma once
// The receipt filter of the receipts control window, "Opciones de Filtrado": by
// remittance text, member name, issue dates, paid or pending, domiciled or not.
//
//     QString condicion;
//     PideFiltroRecibos(QString::number(codComunidad), condicion);
//     sql = InsertaAntesOrder(sqlBase, condicion);   // the list aliases VOLUNTA v, REMESAS r
//
// Typed texts reach the SQL only as quoted literals with every quote doubled.
#include <QDate>
#include <QString>

#include "platform/ui/Window.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

struct OpcionesFiltroRecibos {
    QString remesa;
    QString socio;
    QDate desde;  // invalid: none
    QDate hasta;
    bool cobrados = false;
    bool pendientes = false;
    bool domiciliados = false;
    bool noDomiciliados = false;
};

// The text as a quoted SQL literal, every quote inside doubled and every control
// character dropped.
QString LiteralSql(const QString &texto);

class TfrmFiltro : public ui::Window {
    Q_OBJECT
public:
    explicit TfrmFiltro(QWidget *owner = nullptr);

    int cCodComunidad = 0;

    QLineEdit *edRemesa;
    QPushButton *bRemesa;
    QLineEdit *edSocio;
    QPushButton *bSocio;
    QLineEdit *edDesde;
    QLineEdit *edHasta;
    QCheckBox *cbCobrados;
    QCheckBox *cbPendientes;
    QCheckBox *cbDomiciliados;
    QCheckBox *cbNoDomiciliados;
    QPushButton *bAceptar;

    OpcionesFiltroRecibos Opciones() const;
    // The condition, each part beginning with " and "; empty when nothing was chosen.
    static QString construyeVolunta(const OpcionesFiltroRecibos &o);

protected:
    void showEvent(QShowEvent *e) override;
    bool closeQuery() override;  // only "&Aceptar" closes it

private:
    void bAceptarClick();
    void bSocioClick();
    bool aceptado_ = false;
};

void PideFiltroRecibos(const QString &codComunidad, QString &condicion);
