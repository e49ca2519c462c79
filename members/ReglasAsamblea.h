#pragma once
// The data side of the assemblies window, apart from its controls: the statements its
// queries read and write through, the values a new assembly starts with, the setting of
// one value on every row of a list, and the figures of the totals as shown.
#include <QDate>
#include <QString>
#include <functional>

#include "platform/db/Currency.h"

namespace db {
class Query;
class UpdateSql;
}  // namespace db

// The window's queries and the update objects they write through.
struct ConsultasAsamblea {
    db::Query &asamblea;     // one assembly of an association (qryDatos)
    db::UpdateSql &updAsamblea;
    db::Query &votaciones;   // its agenda items
    db::UpdateSql &updVotaciones;
    db::Query &asistencias;  // its attendance, by name
    db::UpdateSql &updAsistencias;
    db::Query &votos;        // the current item's votes of attending members
    db::UpdateSql &updVotos;
    db::Query &comunidad, &empresa, &firmas;
};

// Sets the statements and update objects: the assembly's code from GEN_ASAMBLEA; the
// agenda, attendance and vote lists cached, the first two under the assembly, a new agenda
// item numbered by COD_VOTACION for the association and assembly the two functions give,
// and every saved (or deleted) row of the agenda and the attendance committed at once.
// The votes' saved rows are the window's to apply (it counts the totals after them).
void PreparaConsultasAsamblea(const ConsultasAsamblea &c, std::function<int()> codComunidad,
                              std::function<int()> codAsamblea);

// A new assembly of the association: ORDINARIA, on `hoy`, with no notice or minutes text.
void ValoresAsambleaNueva(db::Query &asamblea, int codComunidad, const QDate &hoy);

// Applies a cached list's saved row and commits it at once.
void AplicaYConfirma(db::Query &q);
// Gives `campo` the value `valor` on every row of the open cached list, applies the rows
// and goes back to the first.
void PonTodos(db::Query &q, const QString &campo, const QString &valor);

// The text of a weight or percentage total: two decimals, Spanish separators ("1.234,50").
QString TextoTotal(db::Currency valor);
