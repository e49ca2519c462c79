#pragma once
// What the grids of receipts share: the "Cuenta bancaria" column made from a receipt's
// account groups, and the row colours of the receipt's state kept on the selected rows.
#include "platform/ui/DatasetModel.h"

namespace db {
class Query;
}

// A receipts model whose column `columnaCuenta` shows TextoCuentaBancaria of the row's
// IBAN, BANCO, SUCURSAL, CUENTA1, CUENTA2 and CUENTA3.
class ModeloRecibos : public ui::DatasetModel {
public:
    using ui::DatasetModel::DatasetModel;
    int columnaCuenta = -1;
    QString text(int row, int column) const override;
    QVariant data(const QModelIndex &index, int role) const override;
};

// Colours the rows of `grid` by ColoresRecibo from the shown "Importe" and "Pagado"
// columns and the rows' FECHABAJA and DEVUELTO; a coloured cell keeps its colours while
// its row is selected.
void ColoreaRecibos(ui::DbGrid &grid, db::Query &recibos, int columnaImporte, int columnaPagado);
