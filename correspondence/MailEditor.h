#pragma once
// The rich-text body editor of the mail windows with its ribbon: "Enviar" (the window
// adds its own commands there), "Mensaje", "Insertar", "Vistas", "Diseño de tablas",
// "Bordes de las tablas" and "Ajustar imagenes".
#include <QWidget>

class QTextEdit;
class QFontComboBox;
class QComboBox;
class QLayout;
class QVBoxLayout;

namespace ui {
class Ribbon;
}

class TMailEditor : public QWidget {
    Q_OBJECT
public:
    explicit TMailEditor(QWidget *owner = nullptr);

    ui::Ribbon *Cinta;
    QTextEdit *reCuerpo;
    int tabEnviar = 0;  // tab of the window's own commands

    // Puts the window's own fields between the ribbon and the body.
    void PonCabecera(QLayout *campos);

    // Commands of the tabs, public for the window and its tests.
    void InsertaImagen(const QString &fichero);
    void InsertaTabla(int filas, int columnas);
    void AjustaImagen(int anchoPorCiento);  // 0: the picture's own size
    void BordeTabla(double grosor);

private:
    QVBoxLayout *todo_;
    void construyeMensaje();
    void construyeInsertar();
    void construyeVistas();
    void construyeTablas();
};
