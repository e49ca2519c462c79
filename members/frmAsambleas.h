#pragma once
// The assemblies window: one assembly of an association with its agenda items, the
// attendance of its members, their votes on each item with the totals, the notice text
// and the minutes; the signature sheet; the document commands (DocumentosAsamblea.h).
//
//     QString codigo = NuevaAsamblea();        // empty: cancelled
//     MostrarAsamblea(codAsamblea, codComunidad);
//
// The attendance and vote rows come from the database; the window changes only the
// attendance, the representative and the vote, each row committed when it is saved.
#include <QString>
#include <functional>

#include "core/frmHijoM.h"
#include "members/CalculosAsamblea.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/DataSource.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTabWidget;
class PaginasBloqueadas;
namespace ui {
class DbComboBox;
class DbDateEdit;
class DbEdit;
class DbGrid;
class DbMemo;
class DbNavigator;
class RichTextEditor;
}  // namespace ui

class TfrmAsambleas : public TfrmHijoM {
    Q_OBJECT
public:
    explicit TfrmAsambleas(QWidget *owner = nullptr);

    // Opens the assembly (code 0: none, for a new one), its details, the association and
    // the firm, and sets the title.
    void Abre(int codComunidad, int codAsamblea);
    // The check before saving and before every document command.
    bool validar();
    // The start of every document command: the check, then the assembly saved.
    bool InicioDocumento();
    int CodComunidad() const;
    int CodAsamblea() const;

    db::UpdateSql updAsamblea, updVotaciones, updAsistencias, updVotos;
    db::Query qryVotaciones;   // the agenda items
    db::Query qryAsistencias;  // the attendance list, by name
    db::Query qryVotos;        // the current item's votes of attending members
    db::Query tbComunidad;
    db::Query tbEmpresa;
    db::Query qryFirmas;       // the signature sheet's rows
    ui::DataSource dsVotaciones{&qryVotaciones};
    ui::DataSource dsAsistencias{&qryAsistencias};
    ui::DataSource dsVotos{&qryVotos};

    QTabWidget *PageControl1;  // "Datos generales"
    QTabWidget *PageControl2;  // the four inner pages
    ui::DbEdit *edCodigo;
    ui::DbDateEdit *edFecha;
    ui::DbEdit *edLugar;
    ui::DbEdit *edHora1;
    ui::DbEdit *edHora2;
    ui::DbComboBox *cbTipo;
    QPushButton *bDisenaConvocatoria, *bImprimeConvocatoria;
    QPushButton *bImprimeVotaciones, *bDisenaVotaciones;
    QPushButton *bDisenaActa, *bImprimeActa;
    ui::DbNavigator *navVotaciones, *navAsistencias, *navPuntos, *navVotos;
    ui::DbGrid *grVotaciones, *grAsistencias, *grVotos;
    ui::DbEdit *edNombreVotacion;
    ui::RichTextEditor *reConvocatoria, *reActa;
    ui::DbMemo *mmTexto;
    QCheckBox *cbAsisteSi, *cbAsisteNo;
    QCheckBox *cbVotoSi, *cbVotoNo, *cbVotoAbs, *cbVotoNoVota;
    QLabel *lbVotosFavor, *lbVotosContra, *lbVotosAbs, *lbResulVotos;
    QLabel *lbCoefFavor, *lbCoefContra, *lbCoefAbs, *lbResulCoef;

    // The totals shown, read when the vote list opens and after each saved vote.
    const TotalesVotacion &Totales() const { return totales_; }
    // Told the code of the assembly current when the window closes (empty: none).
    std::function<void(const QString &)> alCerrar;

protected:
    void bPostClick() override;
    void qryDatosAfterPost(db::Query &q) override;
    void FormKeyDown(QKeyEvent *e) override;
    bool FormClose() override;
    void showEvent(QShowEvent *e) override;

private:
    void NuevoPunto();
    void GrabaAsamblea();
    void PonerTodos(db::Query &q, const char *campo, const char *valor, QCheckBox *casilla);
    void PaginaCambiada(int pagina);
    void AbreVotos();
    void CalculaTotales();
    void MuestraTotales();
    void EstadoIdle();

    TotalesVotacion totales_;
    bool sinTotales_ = false;
    int codComunidad_ = 0;
    PaginasBloqueadas *paginas_;
};

// The openers (the assemblies browser calls them).
QString NuevaAsamblea();
void MostrarAsamblea(int codAsamblea, int codComunidad);
