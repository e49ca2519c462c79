#pragma once
// The document commands of the assemblies window. Each starts by checking and saving the
// assembly (TfrmAsambleas::InicioDocumento); the notice and the minutes then prepare the
// assembly values of the template engine for the life of the command, ask for the
// template and the members, and merge one copy per chosen member.
#include "correspondence/Marcadores.h"

class TfrmAsambleas;

void ImprimirConvocatoria(TfrmAsambleas &w);
void ImprimirActa(TfrmAsambleas &w);
void ImprimirVotaciones(TfrmAsambleas &w);
void DisenarPlantillasConvocatoria(TfrmAsambleas &w);
void DisenarPlantillasActa(TfrmAsambleas &w);
// The layout of the votes document (after the check and the save).
void DisenarVotaciones(TfrmAsambleas &w);
// The signature sheet of the open assembly: every attendance row, by name, previewed in
// its layout with the assembly, the association and the firm.
void ImprimirFirmas(TfrmAsambleas &w);

// What the commands prepare, read from the database (RELLENA_ASAMPEND has run): the
// debtors with names padded to `anchoDeudor`; with `acta`, also the attendees, their
// weights and sum, and the agenda.
ValoresAsamblea PreparaValoresAsamblea(TfrmAsambleas &w, int anchoDeudor, bool acta);
