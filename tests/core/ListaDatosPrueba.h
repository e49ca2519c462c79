#pragma once
// Shared by the tests of the list, add/edit and search windows: the data module on a
// fresh copy with a few associations, members, former members and member categories.
//
//   COMUNIDAD       1 GARAJES DEL NORTE, 2 ASOCIACION LA GARZA, 3 CLUB NAUTICO,
//                   12 VECINOS DEL CENTRO, 21 PEÑA EL OLIVO
//   CLIENTES        association 1: 101 O'NEIL, ANA (no. 1, category 2, no trade name),
//                   102 GARCIA PEREZ, JUAN (no. 2, TALLERES GARCIA), 103 DELGADO RUIZ, EVA
//                   (no. 10, no trade name); association 2: 201 GARCIA LOPEZ, LUIS (no. 1,
//                   BAR LUIS), 202 ONEIL, PEDRO (no. 2, ONEIL HNOS)
//   CLIENTES_H      association 1: 151 ANTIGUO SOCIO, ROSA (no. 7);
//                   association 2: 251 OTRO ANTIGUO, JOSE (no. 3)
//   TIPO_CATEGORIA  1 ORDINARIO, 2 DE HONOR (used by member 101), 3 JUVENIL, 4 SOCIO O'NEIL,
//                   10 FUNDADOR
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "platform/db/Query.h"
#include "support/Guion.h"
#include "support/ModuloDatosPrueba.h"

namespace prueba {

class ListaPrueba : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The values of one field over every row, in order (the current row is kept).
    static QStringList columna(db::Query &q, const char *campo);
    // A count read in a transaction of its own, without committing the shared one: what
    // other workstations see.
    int cuentaAparte(const QString &sql);

    std::unique_ptr<ModuloDatosPrueba> m;
};

// A list fixture whose tests run twice (instantiated with kLotes and nombreLote): with the
// queries reading their rows in the usual batches, and one row per batch, so that every
// result is larger than a batch.
class ListaPorLotes : public ListaPrueba, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        db::Query::setDefaultBatchSize(GetParam());
        ListaPrueba::SetUp();
    }
    void TearDown() override
    {
        ListaPrueba::TearDown();
        db::Query::setDefaultBatchSize(0);
    }
};
inline const auto kLotes = ::testing::Values(0, 1);
inline std::string nombreLote(const ::testing::TestParamInfo<int> &i)
{
    return i.param == 1 ? "FilaAFila" : "LoteHabitual";
}

}  // namespace prueba
