#pragma once
// The suppliers and tasks over the member fixture (FixturaSocios.h):
//   service types 1 IMPRENTA, 2 FONTANERIA (supplier 1's);
//   suppliers 1 REPARACIONES SUR (service 2, association 1), 2 REPARACIONES SUR (a second
//   one of the same name), 3 IMPRENTA NORTE; contacts 1 LUISA MARTIN, 2 PEDRO ROMERO;
//   task types 1 AVERIA, 2 QUEJA, 3 AVERIA (a second of that description);
//   notification types 1 TELEFONO, 2 CARTA;
//   tasks (association, number: date, entry, type, done, file number):
//     1,1 10.01.2026 Ha llamado         1 N          actions 1, 2 of supplier 1; follow-ups 1, 2
//     1,2 15.02.2026 Ha venido          2 S          action 3 of supplier 2
//     1,3 20.03.2025 Ha enviado Fax     3 N EXP-9
//     2,1 05.05.2026 Ha enviado EMail   1 S          action 4 of supplier 1
//     2,2 06.06.2026 Por correspondencia (no type) N
//     2,3 07.07.2026 Por acuerdo en Junta 2 N        action 5 of supplier 3
//     2,4 08.08.2024 Ha llamado         1 N          (two years ago)
#include "support/ModuloDatosPrueba.h"

void CreaGestionesPrueba(prueba::ModuloDatosPrueba &m);

// Every layout of data/informes copied into the folder, which becomes RutaDatos.
void CopiaInformes(const QString &carpeta);
