#pragma once
// The deletion of a closing: a form that is never shown, holding the delete statement;
// the database gives back what the closing stamped and its copies go with it.
#include "platform/db/Query.h"
#include "platform/ui/Window.h"

class TfrmEliminaLiquidacion : public ui::Window {
    Q_OBJECT
public:
    explicit TfrmEliminaLiquidacion(QWidget *owner = nullptr);
    db::Query qryBorra;  // DELETE FROM LIQUIDACIONES WHERE CODIGO = :CODIGO
};

// Deletes that closing and commits the shared transaction with commit-retaining.
void EliminarLiquidacion(int codLiquidacion);
