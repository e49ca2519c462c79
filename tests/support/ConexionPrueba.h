#pragma once
// A fresh copy of both test databases, opened through the embedded engine in one
// started transaction, as the program's data module opens them.
#include <QString>
#include <QVariant>

#include "platform/db/Database.h"
#include "platform/db/Transaction.h"
#include "support/BasesDePrueba.h"

namespace prueba {

// A statement run on a database in a transaction (its default one when none is given).
qint64 ejecutaSql(db::Database &bd, const QString &sql, db::Transaction *tr = nullptr);
// The first column of the first row of a select (NULL when none).
QVariant primerValor(db::Database &bd, const QString &sql, db::Transaction *tr = nullptr);

// Another workstation: a second attachment to the same database file with its own
// transaction, started at once unless told otherwise; what it leaves open is rolled back.
// What it reads is what the first attachment has committed, nothing else.
struct OtroPuesto {
    explicit OtroPuesto(const QString &fichero, bool inicia = true);
    ~OtroPuesto();
    OtroPuesto(const OtroPuesto &) = delete;
    OtroPuesto &operator=(const OtroPuesto &) = delete;
    // The first column of the first row of a select, in this workstation's transaction.
    QVariant valor(const QString &sql) { return primerValor(bd, sql, &tr); }

    db::Database bd;
    db::Transaction tr;
};

class ConexionPrueba {
public:
    // conMuestra: the copies carry the sample data too.
    explicit ConexionPrueba(bool conMuestra = false);
    ~ConexionPrueba();
    ConexionPrueba(const ConexionPrueba &) = delete;
    ConexionPrueba &operator=(const ConexionPrueba &) = delete;

    db::Database &datos() { return datos_; }        // DataSP78.IB
    db::Database &informes() { return informes_; }  // LISTADOSA.IB
    db::Transaction &transaccion() { return tr_; }
    BasesDePrueba &bases() { return bases_; }

    // Runs a statement on datos in the shared transaction.
    qint64 ejecuta(const QString &sql);
    // The first column of the first row of a select on datos (NULL when none).
    QVariant valor(const QString &sql);

private:
    BasesDePrueba bases_;
    db::Database datos_;
    db::Database informes_;
    db::Transaction tr_;
};

}  // namespace prueba
