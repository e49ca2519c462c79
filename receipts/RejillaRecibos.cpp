/*
 * Adapts the receipts grid in two ways. ModeloRecibos builds the bank-account column from several
 * query fields and shows that text as its tooltip too. ColoreaRecibos installs a row-colour rule
 * based on ColoresRecibo, together with a delegate that keeps those colours on the selected row.
 */
#include "receipts/RejillaRecibos.h"

#include <QPainter>
#include <QStyledItemDelegate>

#include "platform/db/Query.h"
#include "platform/ui/Formats.h"
#include "receipts/EstadoRecibo.h"
#include "receipts/ReglasRemesas.h"

namespace {

// A coloured cell keeps its colours on the selected row too: the rule gives that row its
// own background, which the selection highlight would otherwise paint over.
class ColoresDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem o(option);
        // Cells the rule leaves uncoloured keep the normal selection look.
        if (index.data(Qt::ForegroundRole).isValid())
            o.state &= ~QStyle::State_Selected;
        QStyledItemDelegate::paint(p, o, index);
    }
};

}  // namespace

QString ModeloRecibos::text(int row, int column) const
{
    if (column != columnaCuenta)
        return ui::DatasetModel::text(row, column);
    db::Query *q = query();
    if (!q || !q->isOpen())
        return {};
    // Values are read by row index from the query, so each row's account is built without moving
    // the current record.
    auto v = [&](const char *c) { return q->value(row, q->fieldByName(QLatin1String(c)).index()).toString(); };
    return TextoCuentaBancaria(v("IBAN"), v("BANCO"), v("SUCURSAL"), v("CUENTA1"), v("CUENTA2"), v("CUENTA3"));
}

QVariant ModeloRecibos::data(const QModelIndex &index, int role) const
{
    if (index.column() != columnaCuenta || role != Qt::ToolTipRole)
        return ui::DatasetModel::data(index, role);
    // The tooltip repeats the full account text; an invalid index or a row beyond the count gives
    // no tooltip.
    return index.isValid() && index.row() < rowCount() ? QVariant(text(index.row(), index.column())) : QVariant();
}

void ColoreaRecibos(ui::DbGrid &grid, db::Query &q, int importe, int pagado)
{
    ui::DatasetModel *m = grid.datasetModel();
    // The rule keeps references to q and the model, so both must outlive the grid's use of it.
    m->setRowColors([&q, m, importe, pagado](int fila) {
        const int baja = q.fieldByName(QStringLiteral("FECHABAJA")).index();
        const int devuelto = q.fieldByName(QStringLiteral("DEVUELTO")).index();
        const QVariant fecha = q.value(fila, baja);
        // The cancellation date is formatted as the grid shows it, and DEVUELTO is trimmed, so
        // ColoresRecibo compares display texts. A row counts as selected when fila equals
        // q.recNo().
        return ColoresRecibo(fecha.isValid() && !fecha.isNull() ? ui::formatDate(fecha.toDateTime().date()) : QString(),
                             q.value(fila, devuelto).toString().trimmed(), m->text(fila, importe),
                             m->text(fila, pagado), fila == q.recNo());
    });
    grid.setItemDelegate(new ColoresDelegate(&grid));
}
