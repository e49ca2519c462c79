#pragma once
// The bulk SMS window ("Envío masivo de SMS"): the members of one association, chosen by
// one of three selections (all, with pending receipts, with returned receipts) that mark
// exactly the members it lists in CLIENTES.MARCA; the marks the person changes are kept
// in the window until "Enviar SMS" writes them and hands the marked members' mobile
// numbers (FAX) to the SMS service.
#include <QStringList>
#include <memory>

#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Window.h"

class QAction;
class QCheckBox;
class QPushButton;
class EnvioSms;
namespace ui {
class DbGrid;
}

class TfrmEnvios : public ui::Window {
    Q_OBJECT
public:
    enum Seleccion { Todos, ConDeudas, ConDevueltos };

    explicit TfrmEnvios(QWidget *owner = nullptr);
    ~TfrmEnvios() override;

    db::Query qryDatos;
    db::UpdateSql updMarca;
    ui::DataSource dsDatos{&qryDatos};
    ui::DbGrid *cxGrid1;
    QCheckBox *chkTodos, *chkDeudas, *chkDevueltos;
    QPushButton *bDesmarcar, *bEnviar;
    QAction *bAnterior, *bSiguiente, *bLocalizar, *bCambiar, *bCerrar;
    int CodComunidad = 0;
    // Where "Enviar SMS" hands the numbers (by default: shown on screen).
    std::unique_ptr<EnvioSms> Servicio;

    // The association: its title and its members by name, with the last selection.
    void PonComunidad(int codigo);
    // Unmarks the association, lists the selection's members and marks them.
    void Selecciona(Seleccion s);
    void DesmarcarTodos();
    // The numbers of the marked members, after writing the pending marks.
    QStringList Numeros();
    void EnviarClick();

protected:
    bool closeQuery() override;  // marks not sent are dropped

private:
    void AbreLista();
    void CambiarClick();
    void LocalizarClick();
    Seleccion seleccion_ = Todos;
};

void EnvioMasivoSMS();
