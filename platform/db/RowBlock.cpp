/*
 * Sends rows to the server in batches. Each batch is one EXECUTE BLOCK that declares the body as a
 * local procedure FILA and calls it once per queued row. add queues a row's inputs and flushes
 * once the batch is full; flush binds every queued value plus the shared ones, runs the block and
 * hands each returned row to onRow. build sizes the batch so that the text and the input message
 * stay under the limits, and one prepared statement is kept for each row count.
 */
#include "platform/db/RowBlock.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>

#include "platform/db/DbError.h"
#include "platform/db/Statement.h"

namespace db {

namespace {

// What Firebird 3 takes in one statement: 64 KB of text and of input message; kept under.
constexpr int kMaxTexto = 62000;
constexpr int kMaxMensaje = 62000;

QString lista(const std::vector<BlockColumn> &columnas)
{
    QStringList r;
    for (const BlockColumn &c : columnas)
        r << c.name + QLatin1Char(' ') + c.type;
    return r.join(QStringLiteral(", "));
}

// The bytes an input of this type takes in the message (UTF8 text: 4 a character).
int bytes(const QString &tipo)
{
    // Matches CHAR(n), VARCHAR(n) and CHARACTER(n) in any case; capture 3 is n.
    static const QRegularExpression texto(QStringLiteral("^\\s*(VAR)?CHAR(ACTER)?\\s*\\(\\s*(\\d+)"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = texto.match(tipo);
    // Text of n characters counts 4n+2, anything else 8, and each input 2 more: VARCHAR(10) takes
    // 44 bytes, an INTEGER 10.
    return (m.hasMatch() ? 4 * m.captured(3).toInt() + 2 : 8) + 2;
}

// Input names are I<row>_<column>: row 12, column 0 gives I12_0, so later rows take longer names.
QString entrada(int fila, size_t columna) { return QStringLiteral("I%1_%2").arg(fila).arg(columna); }

}  // namespace

RowBlock::RowBlock(Database &db, Transaction &tr, std::vector<BlockColumn> inputs, QString body,
                   QString declarations, std::vector<BlockColumn> outputs, int rowsPerBlock)
    : db_(db), tr_(tr), inputs_(std::move(inputs)), outputs_(std::move(outputs)), body_(std::move(body)),
      declarations_(std::move(declarations)), asked_(rowsPerBlock)
{
    // build divides by the bytes one row's inputs take, and that is 0 without inputs.
    if (inputs_.empty())
        throw DbError(QStringLiteral("Un bloque de filas necesita sus entradas"));
    build();
}

void RowBlock::setShared(std::vector<BlockColumn> shared, const QVariantList &values)
{
    // One value per shared input, in the same order.
    if (size_t(values.size()) != shared.size())
        throw DbError(QStringLiteral("Las entradas compartidas del bloque no cuadran con sus valores"));
    // While rows are queued, the number of shared inputs cannot change.
    if (!rows_.isEmpty() && shared.size() != shared_.size())
        throw DbError(QStringLiteral("Las entradas compartidas se declaran antes de la primera fila"));
    // Only a different list of names and types rebuilds: the prepared statements carry the old
    // declarations in their text, and the batch size depends on the shared bytes.
    if (shared.size() != shared_.size() || !std::equal(shared.begin(), shared.end(), shared_.begin(), [](auto &a, auto &b) {
            return a.name == b.name && a.type == b.type;
        })) {
        shared_ = std::move(shared);
        statements_.clear();
        build();
    }
    // Values are bound at flush, so new values also apply to rows already queued.
    sharedValues_ = values;
}

void RowBlock::build()
{
    // The procedure takes a row's own inputs first, then the shared ones, matching the arguments
    // blockSql passes.
    std::vector<BlockColumn> todas = inputs_;
    todas.insert(todas.end(), shared_.begin(), shared_.end());
    procedure_ = QStringLiteral("DECLARE PROCEDURE FILA (") + lista(todas) + QLatin1Char(')');
    if (!outputs_.empty())
        procedure_ += QStringLiteral(" RETURNS (") + lista(outputs_) + QLatin1Char(')');
    procedure_ += QStringLiteral("\nAS\n") + declarations_ + QStringLiteral("\nBEGIN\n") + body_ + QStringLiteral("\nEND\n");
    // The bytes one row adds to the input message; fijo is what the shared inputs take once per
    // block.
    int mensaje = 0;
    for (const BlockColumn &c : inputs_)
        mensaje += bytes(c.type);
    int fijo = 0;
    for (const BlockColumn &c : shared_)
        fijo += bytes(c.type);
    // The text one more row adds, measured between a one-row and a two-row block; blockSql(0) is
    // the text every block carries.
    const int textoFila = int(blockSql(2).size() - blockSql(1).size());
    const int caben =
        std::min((kMaxTexto - int(blockSql(0).size())) / std::max(1, textoFila), (kMaxMensaje - fijo) / mensaje);
    // For one INTEGER input and no shared ones, the message allows 62000 / 10 = 6200 rows, so
    // asking for 500 keeps 500 unless the text allows fewer; there is always at least 1.
    rowsPerBlock_ = std::max(1, std::min(asked_, caben));
    // The later rows' inputs have longer names: the whole text is what must fit.
    while (rowsPerBlock_ > 1 && blockSql(rowsPerBlock_).toUtf8().size() > kMaxTexto)
        rowsPerBlock_ = rowsPerBlock_ * 9 / 10;
}

RowBlock::~RowBlock() = default;

QString RowBlock::blockSql(int rows) const
{
    QStringList cabecera;
    for (int f = 0; f < rows; ++f)
        for (size_t c = 0; c < inputs_.size(); ++c)
            cabecera << entrada(f, c) + QLatin1Char(' ') + inputs_[c].type + QStringLiteral(" = ?");
    for (size_t c = 0; c < shared_.size(); ++c)
        cabecera << QStringLiteral("S_%1 ").arg(c) + shared_[c].type + QStringLiteral(" = ?");
    QString sql = QStringLiteral("EXECUTE BLOCK (") + cabecera.join(QStringLiteral(", ")) + QLatin1Char(')');
    // The block's outputs are the row procedure's, under short names (O0, O1...).
    QStringList salidas, nombres;
    for (size_t c = 0; c < outputs_.size(); ++c) {
        nombres << QStringLiteral("O%1").arg(c);
        salidas << nombres.last() + QLatin1Char(' ') + outputs_[c].type;
    }
    if (!outputs_.empty())
        sql += QStringLiteral(" RETURNS (") + salidas.join(QStringLiteral(", ")) + QLatin1Char(')');
    sql += QStringLiteral("\nAS\n") + procedure_ + QStringLiteral("BEGIN\n");
    for (int f = 0; f < rows; ++f) {
        QStringList argumentos;
        for (size_t c = 0; c < inputs_.size(); ++c)
            argumentos << QLatin1Char(':') + entrada(f, c);
        for (size_t c = 0; c < shared_.size(); ++c)
            argumentos << QStringLiteral(":S_%1").arg(c);
        if (outputs_.empty())
            sql += QStringLiteral("EXECUTE PROCEDURE FILA ") + argumentos.join(QLatin1Char(',')) + QStringLiteral(";\n");
        else
            sql += QStringLiteral("EXECUTE PROCEDURE FILA ") + argumentos.join(QLatin1Char(',')) +
                   QStringLiteral(" RETURNING_VALUES :") + nombres.join(QStringLiteral(",:")) +
                   QStringLiteral(";\nSUSPEND;\n");
    }
    return sql + QStringLiteral("END");
}

detail::StatementHandle &RowBlock::statement(int rows)
{
    // Each row count has its own statement, prepared the first time a block of that size is sent:
    // full blocks reuse one, and a shorter final flush prepares another.
    std::unique_ptr<detail::StatementHandle> &s = statements_[rows];
    if (!s) {
        s = std::make_unique<detail::StatementHandle>(&db_, &tr_);
        s->prepare(blockSql(rows));
    }
    return *s;
}

void RowBlock::add(const QVariantList &row)
{
    if (size_t(row.size()) != inputs_.size())
        throw DbError(QStringLiteral("La fila tiene %1 valores y el bloque espera %2").arg(row.size()).arg(inputs_.size()));
    // Appends the row's values one by one, so the queue holds them flat, row after row, in the
    // order the block declares its inputs.
    rows_ += row;
    // Rows short of a full block stay queued until flush is called; the default destructor does
    // not send them.
    if (queued() >= rowsPerBlock_)
        flush();
}

void RowBlock::flush()
{
    const int filas = queued();
    if (filas == 0)
        return;
    detail::StatementHandle &s = statement(filas);
    // The queue is taken out before the statement runs, so it is empty again whether the execution
    // succeeds or raises.
    const QVariantList valores = std::move(rows_);
    rows_.clear();
    for (int i = 0; i < valores.size(); ++i)
        s.bindInput(i, valores[i]);
    for (int i = 0; i < sharedValues_.size(); ++i)
        s.bindInput(int(valores.size()) + i, sharedValues_[i]);
    s.execute();
    // Only a block with outputs returns rows, one per queued row through each SUSPEND, in row
    // order.
    if (s.isSelect()) {
        while (s.fetch()) {
            QVariantList salida;
            for (int i = 0; i < s.columnCount(); ++i)
                salida << s.value(i);
            if (onRow)
                onRow(salida);
        }
    }
    // sent_ counts every row sent since construction, and onBlock receives that running total.
    sent_ += filas;
    if (onBlock)
        onBlock(sent_);
}

}  // namespace db
