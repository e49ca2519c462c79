#pragma once
// Two small tables of the tests' own, made in a fresh copy of the databases, for the
// tests of the data-aware controls, grids and base windows:
//   PRUEBA_FICHAS (CODIGO key from GEN_PRUEBA_FICHAS, NOMBRE not null, IMPORTE, FECHA,
//                  ACTIVO 'S'/'N', NOTAS text, TIPO, FOTO)
//   PRUEBA_USOS   (CODIGO, FICHA references PRUEBA_FICHAS: a used ficha cannot go)
// plus the statements a window needs to edit PRUEBA_FICHAS.
#include <QString>

#include "support/ConexionPrueba.h"

namespace prueba {

extern const char *const kFichasSelect;  // every ficha, by CODIGO
extern const char *const kFichasInsert;
extern const char *const kFichasModify;
extern const char *const kFichasDelete;
extern const char *const kFichasRefresh;

class FichasPrueba : public ConexionPrueba {
public:
    FichasPrueba();
    // A ficha with that code and name (and the other columns as given), committed.
    void ficha(int codigo, const QString &nombre, double importe = 0, const QString &activo = QStringLiteral("N"));
    // A use of the ficha, so it cannot be deleted.
    void uso(int ficha);
    int cuenta(const QString &sqlWhere = {});  // fichas in the table (committed or in our transaction)
    QString nombre(int codigo);
};

}  // namespace prueba
