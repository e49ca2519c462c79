#pragma once
// Two small tables of the tests' own, made in a fresh copy of the databases, for the
// tests of the data-aware controls, grids and base windows:
//   PRUEBA_FICHAS (CODIGO key from GEN_PRUEBA_FICHAS (starts after 100), NOMBRE not null, IMPORTE, FECHA,
//                  ACTIVO 'S'/'N', NOTAS text, TIPO, FOTO)
//   PRUEBA_USOS   (CODIGO, FICHA references PRUEBA_FICHAS: a used ficha cannot go)
// and the statements a window edits PRUEBA_FICHAS with.
//
//     prueba::ModuloDatosPrueba md;
//     prueba::FichasPrueba fichas(dm->datos, dm->transacion);
#include <QString>

namespace db {
class Database;
class Transaction;
}  // namespace db

namespace prueba {

extern const char *const kFichasSelect;  // every ficha, by CODIGO
extern const char *const kFichasInsert;
extern const char *const kFichasModify;
extern const char *const kFichasDelete;
extern const char *const kFichasRefresh;

class FichasPrueba {
public:
    // Creates the tables through that attachment and commits.
    FichasPrueba(db::Database &datos, db::Transaction &transaccion);

    // A ficha, committed.
    void ficha(int codigo, const QString &nombre, double importe = 0, const QString &activo = QStringLiteral("N"));
    // A use of the ficha, committed, so the ficha cannot be deleted.
    void uso(int ficha);
    void ejecuta(const QString &sql);  // in the shared transaction, not committed

    // What the shared transaction sees.
    QString nombre(int codigo);
    int cuenta(const QString &where = {});
    // What another workstation sees: read in a transaction of its own, without
    // committing the shared one.
    QString nombreConfirmado(int codigo);
    int cuentaConfirmada(const QString &where = {});

private:
    QString unValor(const QString &sql, bool confirmado);
    db::Database &datos_;
    db::Transaction &tr_;
};

}  // namespace prueba
