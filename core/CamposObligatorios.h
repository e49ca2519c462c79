#pragma once
// Fields a window will not save blank: the first one left blank is reported with its
// own message and gets the focus, in the order the window lists them.
//
//     static const std::vector<CampoObligatorio> kObligatorios = {
//         {"NOMBRE", "Debe indicar el nombre de la empresa"}, ...};
//     if (!ExigeCampos(qryDatos, kObligatorios, this)) return;
#include <vector>

class QWidget;
namespace db {
class Query;
}

struct CampoObligatorio {
    const char *campo;    // a field of the query
    const char *mensaje;  // shown when it is blank
};

// The first rule whose field is blank (after trimming) on the query's current record;
// nullptr when every one is filled.
const CampoObligatorio *PrimerCampoVacio(db::Query &q, const std::vector<CampoObligatorio> &reglas);

// Shows the message of the first blank field (error box, OK) and focuses the data-aware
// control of `ventana` bound to that field. True when every field is filled.
bool ExigeCampos(db::Query &q, const std::vector<CampoObligatorio> &reglas, QWidget *ventana);
