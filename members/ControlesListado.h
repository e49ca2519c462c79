#pragma once
// What the listing dialogs share: edits with a search button, date edits that may be
// empty, the association and date rows, the button row, the run of a report over a query,
// and the dialog they are built on.
#include <QDate>
#include <QString>
#include <functional>
#include <utility>

#include "core/FiltrosListado.h"
#include "platform/db/Query.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/Window.h"

class QBoxLayout;
class QFormLayout;
class QLineEdit;
class QPushButton;
class QWidget;

// An edit of `ancho` characters with a search button (object name `boton`) that runs `busca`.
QLineEdit *EditConBusqueda(QWidget *padre, const char *nombre, int ancho, const char *boton,
                           std::function<void()> busca);
// A date edit "dd/mm/yyyy" that may be empty (the platform's date edit).
QLineEdit *EditFecha(QWidget *padre, const char *nombre);
// Its date, invalid when empty. A text that is no date ("31/02/2024") is refused before
// anything runs: the date message naming the field, the focus on it, and db::Abort, which
// ends the command silently; it never stands for "no limit".
QDate FechaDe(const QLineEdit *ed);
// The association search for its name, into the edit.
void BuscaNombreComunidad(QLineEdit *ed);
// The member search (of one association, or of all with 0) for the member's name, into the edit.
void BuscaNombreSocio(QLineEdit *ed, int codComunidad = 0);

// Opens the query on the statement; without rows, "No existen registros para esta
// consulta."; otherwise the layout `informe` previewed, reading the query as `datos` and
// the firm as `empresa`.
void ImprimeListado(db::Query &q, const CondicionSql &sentencia, const QString &informe, const QString &datos,
                    const QString &empresa);

// The "from" and "to" association rows of a listing dialog, labelled `desde` and `hasta`:
// edits of an association's name (edDesdeComunidad, edHastaComunidad) whose buttons open
// the association search; at least `ancho` pixels wide.
void FilasComunidadListado(QFormLayout *f, QWidget *padre, const char *desde, const char *hasta, QLineEdit *&edDesde,
                           QLineEdit *&edHasta, int ancho = 0);
// The "from" and "to" date rows of a listing dialog (edDesdeFecha, edHastaFecha).
void FilasFechasListado(QFormLayout *f, QWidget *padre, const char *desde, const char *hasta, QLineEdit *&edDesde,
                        QLineEdit *&edHasta);

// The row that ends a listing dialog: "&Imprimir" (bImprimir) runs `imprime`, "&Cerrar"
// (bCerrar) closes the dialog; the two buttons in that order.
std::pair<QPushButton *, QPushButton *> FilaBotonesListado(QBoxLayout *raiz, QWidget *dialogo, std::function<void()> imprime);

// The print of a listing dialog: with `compruebaFechas`, a "to" date before the "from" one
// stops it (CompruebaFechasListado says why); otherwise ImprimeListado.
void ImprimeListadoFiltrado(db::Query &q, bool compruebaFechas, const QDate &desde, const QDate &hasta,
                            const CondicionSql &sentencia, const QString &informe, const QString &datos,
                            const QString &empresa);

// The dialog a listing is built on: its name and caption, its query, the edits of the
// association range and, where it has them, of the dates, and the button row that ends it;
// the "from" association has the focus when it shows.
class TfrmListado : public ui::Window {
    Q_OBJECT
public:
    QLineEdit *edDesdeComunidad = nullptr, *edHastaComunidad = nullptr;
    QLineEdit *edDesdeFecha = nullptr, *edHastaFecha = nullptr;
    QPushButton *bImprimir = nullptr, *bCerrar = nullptr;
    db::Query qryDatos;

protected:
    TfrmListado(const char *nombre, const char *titulo, QWidget *owner);
    void showEvent(QShowEvent *e) override;
    virtual void bImprimirClick() = 0;
    // Ends `raiz` with the button row; "&Imprimir" runs bImprimirClick.
    void FilaBotones(QBoxLayout *raiz);
    // The association range and the dates as typed (a date invalid when empty or when the
    // dialog has none).
    void LeeFiltro(QString &desdeComunidad, QString &hastaComunidad, QDate &desde, QDate &hasta) const;
};

// Shows a listing dialog modally, then frees it.
template <class T>
void AbreListado()
{
    T w;
    ui::runModal(w);
}
