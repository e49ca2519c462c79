#pragma once
// Expressions inside the "[...]" blocks of a layout's texts:
//   fsDatos."NOMBRE"  fsDatos.NOMBRE      a field of a report dataset
//   'text'  12  3.5                       literals ('' inside a text is one quote)
//   + - * /  = <> < > <= >=  AND OR NOT   ("+" joins when either side is text)
//   PAGE  TOTALPAGES  DATE  TIME  LINE    page number, page count, today, now, row number
//   SUM(e) AVG(e) MIN(e) MAX(e) COUNT(ds) totals over the enclosing group, block or report
//   IF(c, a, b)  FORMAT(v, 'fmt')  TRIM(s)  UPPER(s)  COPY(s, from, count)
// Names of variables and functions are compared without regard to case and may end in "#".
#include <QString>
#include <QVariant>
#include <QVector>
#include <memory>

namespace report {

class ReportDataset;

struct FieldRef {
    QString dataset;
    QString field;
    // Filled when a report is prepared.
    ReportDataset *bound = nullptr;
    int index = -1;
};

enum class Variable { Page, TotalPages, Date, Time, Line };
enum class AggregateKind { Sum, Avg, Min, Max, Count };

struct Node;
using NodePtr = std::shared_ptr<Node>;

struct Node {
    enum Kind { Literal, Field, Var, Neg, Not, Binary, Call, Aggregate } kind = Literal;
    QVariant literal;
    std::shared_ptr<FieldRef> field;
    Variable variable = Variable::Page;
    QString op;        // binary operator or function name, upper case
    QVector<NodePtr> args;
    AggregateKind aggregate = AggregateKind::Sum;
    QString countDataset;  // COUNT(ds)
    int aggregateId = -1;  // set by the engine
};

class EvalContext {
public:
    virtual ~EvalContext() = default;
    virtual QVariant field(const FieldRef &ref) const = 0;
    virtual QVariant variable(Variable v) const = 0;
    virtual QVariant aggregate(const Node &node) const = 0;
};

class Expression {
public:
    Expression() = default;
    // Throws ReportError naming the expression when it cannot be read.
    static Expression parse(const QString &text);
    QVariant evaluate(const EvalContext &ctx) const;
    bool isEmpty() const { return !root_; }
    const QString &text() const { return text_; }

    // Every field and aggregate in the expression (aggregates are not descended into).
    void collect(QVector<std::shared_ptr<FieldRef>> *fields, QVector<Node *> *aggregates) const;
    bool uses(Variable v) const;

private:
    NodePtr root_;
    QString text_;
};

// A text with literals and [expression] blocks.
class TextTemplate {
public:
    TextTemplate() = default;
    static TextTemplate parse(const QString &text);
    // Each expression's value through formatValue(value, format).
    QString evaluate(const EvalContext &ctx, const QString &format) const;
    // The value of a text that is exactly one expression, for exports that keep numbers.
    bool isSingleExpression() const { return parts_.size() == 1 && parts_[0].isExpression; }
    QVariant singleValue(const EvalContext &ctx) const;
    void collect(QVector<std::shared_ptr<FieldRef>> *fields, QVector<Node *> *aggregates) const;
    bool uses(Variable v) const;

private:
    struct Part { bool isExpression; QString literal; Expression expression; };
    QVector<Part> parts_;
};

QVariant evaluateNode(const Node &node, const EvalContext &ctx);

// Truth of a value: true, a non-zero number, or text other than "", "N", "F", "0", "FALSE", "NO".
bool isTrue(const QVariant &v);

}  // namespace report
