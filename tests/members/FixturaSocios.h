#pragma once
// A small association file for the member windows' tests:
//   associations 1 BARRIO ALTO (president: member 1), 2 CUMBRE NEVADA (no president),
//   3 ZOCO VIEJO, 4 NUEVA SIN TIPOS (no member types);
//   member types of 1: 1 NUMERARIO, 2 O'NEIL JUVENIL, 7 HONORARIO; of 2 and 3: 1 NUMERARIO;
//   categories 1 ORO, 2 PLATA; sections 1 FUTBOL, 2 FUTBOL, 3 AJEDREZ;
//   members (number, joining date, birth, type, category, bank, sections):
//     1 ALONSO PEREZ, ANA     assoc 1  '30' 10.01.2020  1965  1  ORO    2100  section 2
//     2 BRAVO RUIZ, LUIS      assoc 1  '2'  31.12.2021 10:30  1945  2  PLATA  -  section 1
//     3 CASTRO GIL, EVA       assoc 1  '3'  01.06.2022  none  1  -      -
//     4 DIAZ MORA, PEDRO      assoc 2  '10' 01.02.2019  1980  1  ORO    0049  section 2
//     5 ESTEBAN LUNA, ROSA    assoc 2  '11' 01.02.2019  1990  1  -      ''
//     6 FUENTES SOLA, JUAN    assoc 3  '1'  01.01.2023  1970  5 (not defined: never listed)
//     9 HERRERO PAZ, IRENE    assoc 3  '20' 01.03.2023  2000  1
//   former member 7 GOMEZ VIDAL, MARTA of assoc 1, left 30.06.2023, notes in RTF.
#include "support/ModuloDatosPrueba.h"

void CreaSociosPrueba(prueba::ModuloDatosPrueba &m);

// The layouts of data/informes copied into a data folder, which becomes RutaDatos.
void PreparaInformes(const QString &carpeta);

class QTabWidget;
class QWidget;
// Each page of `paginas` shown in turn: the window fits in 1280x800 and shows no text cut;
// its picture is kept as NOMBRE_N.png (prueba::guardaCaptura).
void MiraPaginas(QWidget *ventana, QTabWidget *paginas, const QString &nombre);
