#pragma once
// The login: the dialog and IdentificaUsuario.
#include <QDialog>

class QLineEdit;
class QPushButton;

class TfrmEntrada : public QDialog {
    Q_OBJECT
public:
    explicit TfrmEntrada(QWidget *owner = nullptr);

    QLineEdit *edUsuario;
    QLineEdit *edContrasena;
    QPushButton *bAceptar;
    QPushButton *bCancelar;
    bool Resultado = false;

    void bAceptarClick();
    void bCancelarClick();
};

// True when access is granted; sets UsuarioActual. With no users, "TODOS" without asking.
// Database errors are raised to the caller.
bool IdentificaUsuario();
