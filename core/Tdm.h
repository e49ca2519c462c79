#pragma once
// The data module: the connections to both databases, the one shared transaction and a
// few shared queries. One instance, `dm`, lives from before the main window to exit;
// every window reaches the database through it.
#include <QString>

#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

// The region of the installation; the base windows take number formats and the
// currency text from it.
struct TRegion {
    QString Pais;
    QString Moneda;  // never set by the program
};
extern TRegion Region;
// Whether a "." typed in the amounts that take the rule (the base amount of an expense, a
// payment on account) is the decimal comma: in Spain.
bool PuntoEsComaDecimal();

class Tdm {
public:
    Tdm();
    ~Tdm();  // closes the connections (committing what is pending)
    Tdm(const Tdm &) = delete;
    Tdm &operator=(const Tdm &) = delete;

    db::Database datos;       // the association data, UbicacionBD + "/DATOS/DataSP78.IB"
    db::Database dbInformes;  // the Word templates, UbicacionBD + "/DATOS/LISTADOSA.IB"
    db::Database Imagenes;    // pictures merged by the template engine (the templates file)
    db::Transaction transacion;  // read committed, record versions, no wait
    db::Query qryTrabajo;     // scratch query: callers load their own text
    db::Query qryDatos_Swift; // the BIC of a bank code (:BANCO)

    // Opens datos, then dbInformes, then starts transacion.
    void Conecta();
    // Closes datos (committing the shared transaction), dbInformes and Imagenes.
    void Desconecta();
    bool Conectado() const { return datos.isOpen(); }

    void datosBeforeConnect(db::Database &d);
    void dbInformesBeforeConnect(db::Database &d);
};

extern Tdm *dm;
