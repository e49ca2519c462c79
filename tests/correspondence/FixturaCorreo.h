#pragma once
// Two associations and their members for the labels, SMS and receipt-mailing tests:
//   501 ALAMEDA NORTE: types 1 NUMERARIO, 2 JUVENIL;  502 BAHIA SUR: type 1 JUVENIL.
//   member  association  type  CP     joined      born        bank  mail               mobile
//   5001    501          1     28000  15.01.2020  1970        2100  ana@alameda.es     600000001
//   5002    501          2     28999  01.06.2021  1985        -     -                  ' '
//   5003    501          1     29000  -           -           -     luis@alameda.es    600000003
//   5004    502          1     28500  10.10.2022  2001        0049  eva@bahia.es       600000004
//   5005    502          3     28100  10.10.2022  2001        -     sara@bahia.es      600000005  (type not defined)
// Names (APEYNOM): ABAD RUIZ, ANA / BENITO SOL, PEDRO / CANO PAZ, LUIS / DURAN MAS, EVA /
// ESPINO RIO, SARA; NOMBRE_COMERCIAL the same in capitalised form.
#include "support/ModuloDatosPrueba.h"

void CreaSociosCorreo(prueba::ModuloDatosPrueba &m);

// A receipt of member `cliente` in remittance `remesa`: due and paid amounts, returned.
void CreaReciboCorreo(prueba::ModuloDatosPrueba &m, int codigo, int cliente, double importe, double pagado,
                      bool devuelto = false, int remesa = 0);
