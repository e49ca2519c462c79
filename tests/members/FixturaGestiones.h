#pragma once
// The suppliers and tasks over the member fixture (FixturaSocios.h):
//   service types 1 IMPRENTA, 2 FONTANERIA (supplier 1's);
//   suppliers 1 REPARACIONES SUR (service 2, association 1), 2 REPARACIONES SUR (a second
//   one of the same name), 3 IMPRENTA NORTE; contacts 1 LUISA MARTIN, 2 PEDRO ROMERO;
//   task types 1 AVERIA, 2 QUEJA, 3 AVERIA (a second of that description);
//   notification types 1 TELEFONO, 2 CARTA;
//   tasks (association, number: date of this year Y, last year Y-1..., entry, type, done,
//   file number), so that the browser's "since the first of January of last year" holds
//   the same ones whatever the date:
//     1,1 10.01.Y   Ha llamado          1 N          actions 1, 2 of supplier 1; follow-ups 1, 2
//     1,2 15.02.Y   Ha venido           2 S          action 3 of supplier 2
//     1,3 20.03.Y-1 Ha enviado Fax      3 N EXP-9
//     2,1 05.05.Y   Ha enviado EMail    1 S          action 4 of supplier 1
//     2,2 06.06.Y   Por correspondencia (no type) N
//     2,3 07.07.Y   Por acuerdo en Junta 2 N         action 5 of supplier 3
//     2,4 08.08.Y-2 Ha llamado          1 N          (two years ago)
//   actions dated 11.01.Y, follow-ups 12.01.Y and 13.01.Y.
#include "support/ModuloDatosPrueba.h"

void CreaGestionesPrueba(prueba::ModuloDatosPrueba &m);

// Every layout of data/informes copied into the folder, which becomes RutaDatos.
void CopiaInformes(const QString &carpeta);
