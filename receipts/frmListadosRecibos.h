#pragma once
// The receipt listings: one dialog shape ("Filtrar por": association range and, for some,
// member range, dates and choices; "&Imprimir" previews the listing's layout over the rows
// the filter takes, "&Cerrar").
//
//     InformeRecibos();   // an opener: the dialog, shown modally, then freed
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include "members/ControlesListado.h"
#include "receipts/ListadosRecibos.h"

class TfrmListadoRecibosBase : public TfrmListado {
    Q_OBJECT
public:
    struct Forma {
        const char *nombre, *titulo;
        const char *desdeComunidad, *hastaComunidad;
        const char *desdeSocio = nullptr, *hastaSocio = nullptr;  // none: no member range
        const char *socio = nullptr;                              // one field: a member prefix
        const char *desdeFecha = nullptr, *hastaFecha = nullptr;  // none: no dates
    };
    TfrmListadoRecibosBase(const Forma &forma, QWidget *owner = nullptr);

    // The filter as typed and ticked.
    virtual FiltroRecibos Filtro() const;

    QLineEdit *edDesdeSocio = nullptr, *edHastaSocio = nullptr, *edSocio = nullptr;

protected:
    void bImprimirClick() override;
    virtual CondicionSql Sentencia(const FiltroRecibos &f) const = 0;
    virtual QString Informe() const = 0;
    // The page's layout, for a member of the family to add its own choices.
    class QVBoxLayout *pagina;
};

class TfrmListadoRecibos : public TfrmListadoRecibosBase {
    Q_OBJECT
public:
    explicit TfrmListadoRecibos(QWidget *owner = nullptr);
    FiltroRecibos Filtro() const override;
    QCheckBox *chkCobrados, *chkPendientes, *chkDomiciliados, *chkSinDomiciliar;

protected:
    CondicionSql Sentencia(const FiltroRecibos &f) const override { return SqlInformeRecibos(f); }
    QString Informe() const override { return QStringLiteral("aso_Recibos"); }
};

class TfrmListadoPendientes : public TfrmListadoRecibosBase {
    Q_OBJECT
public:
    explicit TfrmListadoPendientes(QWidget *owner = nullptr);

protected:
    CondicionSql Sentencia(const FiltroRecibos &f) const override { return SqlRecibosPendientes(f); }
    QString Informe() const override { return QStringLiteral("aso_RecibosPendientes"); }
};

class TfrmListadoBajas : public TfrmListadoRecibosBase {
    Q_OBJECT
public:
    explicit TfrmListadoBajas(QWidget *owner = nullptr);

protected:
    CondicionSql Sentencia(const FiltroRecibos &f) const override { return SqlRecibosBaja(f); }
    QString Informe() const override { return QStringLiteral("aso_Bajas"); }
};

class TfrmListadoRecibosFecha : public TfrmListadoRecibosBase {
    Q_OBJECT
public:
    explicit TfrmListadoRecibosFecha(QWidget *owner = nullptr);
    QCheckBox *chkRemesa;  // "Especificar la remesa a la que pertenece el recibo"

protected:
    CondicionSql Sentencia(const FiltroRecibos &f) const override { return SqlRecibosCobrados(f); }
    QString Informe() const override;
};

void InformeRecibos();
void InformeRecibosPendientes();
void MostrarInformeRecibosBaja();
void InformeRecibosCobrados();
