#pragma once
// The field picker of the template editor: the fields of a data source (LIST_CAMPOS) and
// the options that make a field placeholder's text.
#include <QChar>
#include <QDialog>
#include <QString>

class QCheckBox;
class QListWidget;
class QRadioButton;
class QSpinBox;

// The text of a field placeholder, without its "#" signs: "$TOTAL(" when a total, the field
// trimmed, "," and the decimals unless 0, "," and the date format's letter ('C', 'L' or 'H';
// none: a null QChar), ")" when a total.
QString TextoCampoPlantilla(const QString &campo, bool total, int decimales, QChar formatoFecha);

class TdlgSeleccionarCampo : public QDialog {
    Q_OBJECT
public:
    explicit TdlgSeleccionarCampo(int codFuente, QWidget *owner = nullptr);

    QListWidget *lbCampos;
    QCheckBox *cbTotal;            // "Total del campo"
    QRadioButton *rbCorto, *rbLargo, *rbHora;   // "Formato Fecha"
    QSpinBox *seDecimales;         // "Decimales", 0 to 4

    // The placeholder's text for the choices made (empty without a field).
    QString Texto() const;

private:
    void bAceptarClick();
};

// Shows the picker for a data source; Texto is empty when the user cancels.
void SeleccionaCampoPlantilla(int CodFuente, QString &Texto);
