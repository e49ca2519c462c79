#pragma once
// The wait window: two lines of text and an optional progress bar, shown without blocking
// while long work runs on the user-interface thread.
//
//     TfrmProgreso espera;
//     espera.PonTexto("Generando Liquidación ....");
//     espera.Muestra();                         // shows it and lets the message loop run
//     for (...) { ...; espera.PonProgreso(i, total); espera.Refresca(); }
//                                               // freed when it goes out of scope
// Every change it shows is reported to ui::answerer().progress, so tests can read it.
// A message of the same work closes it first: every wait window shown hides itself before
// any message box or error box comes up (Muestra shows it again).
#include <QWidget>

class QLabel;
class QProgressBar;

class TfrmProgreso : public QWidget {
    Q_OBJECT
public:
    explicit TfrmProgreso(QWidget *owner = nullptr);
    ~TfrmProgreso() override;

    void PonTexto(const QString &texto);   // lbTexto
    void PonTexto2(const QString &texto);  // lbTexto2
    // Shows the bar (hidden at first) at that position of that maximum.
    void PonProgreso(int posicion, int maximo);
    // Shows the window without blocking, then lets the message loop run.
    void Muestra();
    // Lets the message loop run (after each step of the work).
    static void Refresca();

    QLabel *lbTexto;
    QLabel *lbTexto2;
    QProgressBar *Progreso;

private:
    void notifica();
};
