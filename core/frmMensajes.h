#pragma once
// The program's message box. Every message to the user goes through MuestraMensaje:
//
//     if (MuestraMensaje("¿Está seguro de grabar los cambios?", mtConfirmation, mbYesNo) == mrYes) ...
//     MuestraMensaje("Debe indicar el nombre", mtInformation, mbOK);
//
// Carriage returns and line feeds are removed from the text (deleted, not turned into
// blanks). The box is answered through ui::showMessage, so tests script the answer.
#include <QDialog>
#include <QString>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// Message kinds.
constexpr int mtWarning = 0;       // "Atención"
constexpr int mtError = 1;         // "Error"
constexpr int mtInformation = 2;   // "Información"
constexpr int mtConfirmation = 3;  // "Se necesita confirmación"

// Button flags (combine with |).
constexpr int mbYes = 1;
constexpr int mbNo = 2;
constexpr int mbOK = 4;
constexpr int mbCancel = 8;  // shows the same "&No" button as mbNo
constexpr int mbYesNo = mbYes | mbNo;

// Results.
constexpr int mrOk = 1;
constexpr int mrCancel = 2;  // the box was closed by the system; never a yes
constexpr int mrYes = 6;
constexpr int mrNo = 7;

// Shows `texto` in the message box and returns the result of the button pressed.
int MuestraMensaje(const QString &texto, int tipo, int botones);

// The text as the box shows it: every CR and LF removed.
QString TextoMensaje(const QString &texto);

class TfrmMensajes : public QDialog {
    Q_OBJECT
public:
    explicit TfrmMensajes(QWidget *owner = nullptr);

    // Sets caption, picture, buttons and text as MuestraMensaje does before showing.
    void Prepara(const QString &texto, int tipo, int botones);

    QPushButton *bYes;
    QPushButton *bNo;
    QPushButton *bOk;
    QLabel *imgWarning;
    QLabel *imgError;
    QLabel *imgInformation;
    QLabel *imgPregunta;
    QLabel *lbProducto;
    QPlainTextEdit *edLibro;

public slots:
    void reject() override;  // closed by the system: result 2

protected:
    void AjustaAlTexto();  // the text area as large as its text
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;
};
