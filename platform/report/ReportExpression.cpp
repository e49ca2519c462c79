/*
 * Turns report expressions into trees of Node and evaluates them against an EvalContext, and
 * splits report texts into literal pieces and bracketed expressions. Parser reads one token ahead
 * into tok_; its functions, from parseOr down to parsePrimary, build nodes in rising precedence:
 * OR, AND, NOT, comparison, + and -, * and /, unary minus, then literals, fields, variables and
 * calls. eval walks the finished tree and keeps whole numbers as 64-bit values, throwing Overflow
 * instead of wrapping; Expression::evaluate turns that into a ReportError naming the expression.
 * TextTemplate::parse cuts a text at brackets found outside quotes, and TextTemplate::evaluate
 * joins the formatted pieces back in order.
 */
#include "platform/report/ReportExpression.h"

#include "platform/report/ReportError.h"
#include "platform/report/ReportFormat.h"

#include <QDate>
#include <QDateTime>

namespace report {
namespace {

// A String token is a single-quoted literal; a Quoted one is double-quoted and is accepted only as
// the field name after a dot. An End token with empty text marks the end of the input.
struct Token {
    enum Type { End, Number, String, Quoted, Ident, Op } type = End;
    QString text;
    QVariant number;  // qlonglong for a whole literal, double for one with decimals
};

// Whole-number arithmetic that leaves 64 bits: refused, never wrapped.
struct Overflow {};

// Bounds that no written layout comes near: a nesting (parentheses, NOT, unary minus)
// deeper than this, or an expression of more tokens, is refused rather than parsed and
// evaluated by recursion as deep as its text.
constexpr int kMaxDepth = 64;
constexpr int kMaxTokens = 2000;

// Depth_ and tokens_ are the only guards against very deep or very long input; every syntax error
// leaves through fail or failTooDeep as a ReportError.
class Parser {
public:
    // Reading the first token here means every parse function can inspect tok_ at once; an empty
    // text yields End, which parsePrimary rejects.
    explicit Parser(const QString &text) : s_(text) { advance(); }

    NodePtr parseAll()
    {
        NodePtr n = parseOr();
        // The whole text must be used up: for "1 2", parseOr returns 1 and the leftover Number
        // token makes the parse fail.
        if (tok_.type != Token::End)
            fail();
        return n;
    }

private:
    [[noreturn]] void fail() const
    {
        throw ReportError(QStringLiteral("Expresión no válida en el informe: [%1]").arg(s_));
    }
    [[noreturn]] void failTooDeep() const
    {
        // A text long enough to hit the bounds would make a huge message, so only its first 60
        // characters are shown, followed by an ellipsis.
        const QString shown = s_.size() > 60 ? s_.left(60) + QChar(0x2026) : s_;
        throw ReportError(QStringLiteral("Expresión no válida en el informe: [%1]").arg(shown));
    }

    // Counts one level of nesting while it lives.
    struct Level {
        // Level appears in parseOr, which every parenthesised group and every function argument
        // goes through, and in parseNot and parseUnary for each NOT and each minus. So "((x))"
        // counts three levels.
        Level(Parser &p) : p_(p)
        {
            if (++p_.depth_ > kMaxDepth)
                p_.failTooDeep();
        }
        ~Level() { --p_.depth_; }
        Parser &p_;
    };

    void advance()
    {
        // Every token read counts, the closing End included, so the bound also caps the text's
        // length in tokens.
        if (++tokens_ > kMaxTokens)
            failTooDeep();
        while (pos_ < s_.size() && s_[pos_].isSpace())
            ++pos_;
        tok_ = Token();
        if (pos_ >= s_.size())
            return;
        const QChar c = s_[pos_];
        if (c.isDigit()) {
            int b = pos_;
            while (pos_ < s_.size() && (s_[pos_].isDigit() || s_[pos_] == u'.'))
                ++pos_;
            tok_.type = Token::Number;
            tok_.text = s_.mid(b, pos_ - b);
            bool ok = false;
            // A whole literal is read as a whole number: through a double it would lose
            // digits above 2^53, and one that does not fit in 64 bits is refused.
            if (tok_.text.contains(u'.')) {
                tok_.number = tok_.text.toDouble(&ok);
                if (!ok)
                    fail();
            } else {
                // Example: "12" gives qlonglong 12 and "12.50" gives double 12.5. A run of twenty
                // nines does not fit in 64 bits, so toLongLong fails and the error shows only that
                // token.
                tok_.number = tok_.text.toLongLong(&ok);
                if (!ok)
                    throw ReportError(QStringLiteral("Expresión no válida en el informe: ") + tok_.text);
            }
        } else if (c == u'\'' || c == u'"') {
            tok_.type = c == u'\'' ? Token::String : Token::Quoted;
            ++pos_;
            for (;;) {
                if (pos_ >= s_.size())
                    fail();
                if (s_[pos_] == c) {
                    // Inside a literal, a doubled quote stands for one quote: 'it''s' reads as
                    // it's. A quote still open at the end of the text fails.
                    if (pos_ + 1 < s_.size() && s_[pos_ + 1] == c) {
                        tok_.text += c;
                        pos_ += 2;
                        continue;
                    }
                    ++pos_;
                    break;
                }
                tok_.text += s_[pos_++];
            }
        } else if (c.isLetter() || c == u'_') {
            int b = pos_;
            // A '#' may appear after the first character. parsePrimary drops a trailing one before
            // matching names, so PAGE# and PAGE are the same variable.
            while (pos_ < s_.size() && (s_[pos_].isLetterOrNumber() || s_[pos_] == u'_' || s_[pos_] == u'#'))
                ++pos_;
            tok_.type = Token::Ident;
            tok_.text = s_.mid(b, pos_ - b);
        } else {
            tok_.type = Token::Op;
            const QString two = s_.mid(pos_, 2);
            // The two-character operators are tried first, so "<=" is never read as "<" followed
            // by "=". Any character outside the listed operators, '&' for example, fails.
            if (two == QLatin1String("<>") || two == QLatin1String("<=") || two == QLatin1String(">=")) {
                tok_.text = two;
                pos_ += 2;
            } else if (QStringLiteral("+-*/=<>(),.").contains(c)) {
                tok_.text = c;
                ++pos_;
            } else {
                fail();
            }
        }
    }

    bool isOp(const char *op) const { return tok_.type == Token::Op && tok_.text == QLatin1String(op); }
    bool isWord(const char *w) const
    {
        // Keywords match without regard to case. Identifiers are read whole, so ORDER is never
        // taken for OR.
        return tok_.type == Token::Ident && tok_.text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
    }
    void expectOp(const char *op)
    {
        if (!isOp(op))
            fail();
        advance();
    }

    static NodePtr binary(const QString &op, NodePtr a, NodePtr b)
    {
        auto n = std::make_shared<Node>();
        n->kind = Node::Binary;
        n->op = op;
        n->args = {std::move(a), std::move(b)};
        return n;
    }

    NodePtr parseOr()
    {
        const Level level(*this);
        NodePtr n = parseAnd();
        // Each binary level loops rather than recursing, which makes the operators
        // left-associative: "a - b - c" parses as (a - b) - c without raising the depth.
        while (isWord("OR")) {
            advance();
            n = binary(QStringLiteral("OR"), n, parseAnd());
        }
        return n;
    }
    NodePtr parseAnd()
    {
        NodePtr n = parseNot();
        while (isWord("AND")) {
            advance();
            n = binary(QStringLiteral("AND"), n, parseNot());
        }
        return n;
    }
    NodePtr parseNot()
    {
        // NOT sits above comparison, so "NOT a = b" means NOT (a = b). "NOT NOT x" nests two Not
        // nodes, each counted as a level.
        if (isWord("NOT")) {
            advance();
            auto n = std::make_shared<Node>();
            n->kind = Node::Not;
            const Level level(*this);
            n->args = {parseNot()};
            return n;
        }
        return parseCompare();
    }
    NodePtr parseCompare()
    {
        NodePtr n = parseAdd();
        // Comparisons chain left to right: "1 < 2 < 3" becomes (1 < 2) < 3, which compares a Bool
        // with 3 as doubles and gives true.
        while (tok_.type == Token::Op
               && (tok_.text == QLatin1String("=") || tok_.text == QLatin1String("<>") || tok_.text == QLatin1String("<")
                   || tok_.text == QLatin1String(">") || tok_.text == QLatin1String("<=") || tok_.text == QLatin1String(">="))) {
            const QString op = tok_.text;
            advance();
            n = binary(op, n, parseAdd());
        }
        return n;
    }
    NodePtr parseAdd()
    {
        NodePtr n = parseMul();
        while (isOp("+") || isOp("-")) {
            const QString op = tok_.text;
            advance();
            n = binary(op, n, parseMul());
        }
        return n;
    }
    NodePtr parseMul()
    {
        NodePtr n = parseUnary();
        while (isOp("*") || isOp("/")) {
            const QString op = tok_.text;
            advance();
            n = binary(op, n, parseUnary());
        }
        return n;
    }
    NodePtr parseUnary()
    {
        // Unary minus binds tighter than * and /, so "-2 * 3" is (-2) * 3, and "--5" nests two Neg
        // nodes.
        if (isOp("-")) {
            advance();
            auto n = std::make_shared<Node>();
            n->kind = Node::Neg;
            const Level level(*this);
            n->args = {parseUnary()};
            return n;
        }
        return parsePrimary();
    }

    NodePtr parsePrimary()
    {
        auto n = std::make_shared<Node>();
        if (tok_.type == Token::Number) {
            n->literal = tok_.number;
            advance();
            return n;
        }
        if (tok_.type == Token::String) {
            n->literal = tok_.text;
            advance();
            return n;
        }
        if (isOp("(")) {
            advance();
            NodePtr inner = parseOr();
            expectOp(")");
            return inner;
        }
        if (tok_.type != Token::Ident)
            fail();
        const QString name = tok_.text;
        advance();
        // Only this form accepts a double-quoted name, so a field name that is not a plain
        // identifier can still be written as dataset."name".
        if (isOp(".")) {  // dataset.field
            advance();
            if (tok_.type != Token::Quoted && tok_.type != Token::Ident)
                fail();
            n->kind = Node::Field;
            n->field = std::make_shared<FieldRef>();
            n->field->dataset = name;
            n->field->field = tok_.text;
            advance();
            return n;
        }
        QString upper = name.toUpper();
        if (upper.endsWith(u'#'))
            upper.chop(1);
        // A name followed by '(' is a call; any other bare name must be one of the five variables,
        // or the parse fails.
        if (isOp("("))
            return parseCall(upper);
        static const struct { const char *name; Variable v; } vars[] = {
            {"PAGE", Variable::Page}, {"TOTALPAGES", Variable::TotalPages}, {"DATE", Variable::Date},
            {"TIME", Variable::Time}, {"LINE", Variable::Line}};
        for (const auto &v : vars)
            if (upper == QLatin1String(v.name)) {
                n->kind = Node::Var;
                n->variable = v.v;
                return n;
            }
        fail();
    }

    NodePtr parseCall(const QString &name)
    {
        advance();  // "("
        auto n = std::make_shared<Node>();
        static const struct { const char *name; AggregateKind k; } aggs[] = {
            {"SUM", AggregateKind::Sum}, {"AVG", AggregateKind::Avg}, {"MIN", AggregateKind::Min},
            {"MAX", AggregateKind::Max}, {"COUNT", AggregateKind::Count}};
        for (const auto &a : aggs)
            if (name == QLatin1String(a.name)) {
                n->kind = Node::Aggregate;
                n->aggregate = a.k;
                // COUNT takes a dataset name rather than an expression, as in COUNT(lines). The
                // other aggregates take one full expression.
                if (a.k == AggregateKind::Count) {
                    if (tok_.type != Token::Ident)
                        fail();
                    n->countDataset = tok_.text;
                    advance();
                } else {
                    n->args = {parseOr()};
                }
                expectOp(")");
                return n;
            }
        static const struct { const char *name; int argc; } funcs[] = {
            {"IF", 3}, {"FORMAT", 2}, {"TRIM", 1}, {"UPPER", 1}, {"COPY", 3}};
        int argc = -1;
        for (const auto &f : funcs)
            if (name == QLatin1String(f.name))
                argc = f.argc;
        if (argc < 0)
            fail();
        n->kind = Node::Call;
        n->op = name;
        // Each function takes exactly the count in the table, so COPY(x, 2) fails at the missing
        // comma. Unknown names have already failed above.
        for (int i = 0; i < argc; ++i) {
            if (i)
                expectOp(",");
            n->args.append(parseOr());
        }
        expectOp(")");
        return n;
    }

    QString s_;
    int pos_ = 0;
    Token tok_;
    int depth_ = 0;
    int tokens_ = 0;
};

// Bool counts as a number here, so true and false take part in arithmetic and comparisons as 1 and
// 0, but isWhole leaves it out.
bool isNumber(const QVariant &v)
{
    const int t = v.typeId();
    return t == QMetaType::Double || t == QMetaType::Float || t == QMetaType::Int || t == QMetaType::LongLong
        || t == QMetaType::UInt || t == QMetaType::ULongLong || t == QMetaType::Bool;
}
bool isWhole(const QVariant &v)
{
    const int t = v.typeId();
    return t == QMetaType::Int || t == QMetaType::LongLong || t == QMetaType::UInt || t == QMetaType::ULongLong;
}
bool isDate(const QVariant &v)
{
    return v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime;
}
QDateTime asDateTime(const QVariant &v)
{
    return v.typeId() == QMetaType::QDate ? v.toDate().startOfDay() : v.toDateTime();
}

int compare(const QVariant &a, const QVariant &b)
{
    // Example: 2^53 + 1 and 2^53 both convert to the same double, yet compared as qlonglong the
    // first is greater.
    if (isWhole(a) && isWhole(b)) {  // whole numbers past 2^53 differ where their doubles do not
        const qlonglong x = a.toLongLong(), y = b.toLongLong();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (isNumber(a) && isNumber(b)) {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (isDate(a) && isDate(b)) {
        const QDateTime x = asDateTime(a), y = asDateTime(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    // The fallback compares formatted texts with QString::compare, treating null as an empty
    // string. Mixed kinds, such as a date and a number, end up here.
    const QString x = a.isNull() ? QString() : formatValue(a), y = b.isNull() ? QString() : formatValue(b);
    return x.compare(y);
}

QVariant eval(const Node &n, const EvalContext &ctx)
{
    switch (n.kind) {
    case Node::Literal: return n.literal;
    case Node::Field: return ctx.field(*n.field);
    case Node::Var: return ctx.variable(n.variable);
    case Node::Aggregate: return ctx.aggregate(n);
    case Node::Neg: {
        const QVariant v = eval(*n.args[0], ctx);
        if (!isWhole(v))
            return QVariant(-v.toDouble());
        qlonglong r = 0;
        if (__builtin_sub_overflow(qlonglong(0), v.toLongLong(), &r))
            throw Overflow();
        return r;
    }
    case Node::Not: return !isTrue(eval(*n.args[0], ctx));
    case Node::Binary: {
        if (n.op == QLatin1String("AND"))
            return isTrue(eval(*n.args[0], ctx)) && isTrue(eval(*n.args[1], ctx));
        if (n.op == QLatin1String("OR"))
            return isTrue(eval(*n.args[0], ctx)) || isTrue(eval(*n.args[1], ctx));
        const QVariant a = eval(*n.args[0], ctx), b = eval(*n.args[1], ctx);
        const QChar op = n.op[0];
        if (n.op.size() == 1 && QStringLiteral("+-*/").contains(op)) {
            // Null counts as a number, but + with any other non-number joins the formatted texts:
            // 'No. ' + 5 gives "No. 5". For -, * or /, a non-number makes the result null.
            const bool numbers = (isNumber(a) || a.isNull()) && (isNumber(b) || b.isNull());
            if (op == u'+' && !numbers)
                return formatValue(a) + formatValue(b);
            if (!numbers)
                return {};
            if (op == u'/') {
                const double d = b.toDouble();
                // Division always works in doubles, so 7 / 2 is 3.5; dividing by zero gives null
                // rather than infinity.
                return d == 0 ? QVariant() : QVariant(a.toDouble() / d);
            }
            // Only two whole values keep whole arithmetic. A whole value mixed with a double or
            // with null goes through doubles, so null + 5 gives 5.0.
            if (isWhole(a) && isWhole(b)) {
                const qlonglong x = a.toLongLong(), y = b.toLongLong();
                qlonglong r = 0;
                const bool over = op == u'+'   ? __builtin_add_overflow(x, y, &r)
                                  : op == u'-' ? __builtin_sub_overflow(x, y, &r)
                                               : __builtin_mul_overflow(x, y, &r);
                if (over)
                    throw Overflow();
                return r;
            }
            const double x = a.toDouble(), y = b.toDouble();
            return op == u'+' ? x + y : (op == u'-' ? x - y : x * y);
        }
        // Only the six comparison operators reach this point, so the final return handles ">=".
        const int c = compare(a, b);
        if (n.op == QLatin1String("=")) return c == 0;
        if (n.op == QLatin1String("<>")) return c != 0;
        if (n.op == QLatin1String("<")) return c < 0;
        if (n.op == QLatin1String(">")) return c > 0;
        if (n.op == QLatin1String("<=")) return c <= 0;
        return c >= 0;
    }
    case Node::Call: {
        if (n.op == QLatin1String("IF"))
            return isTrue(eval(*n.args[0], ctx)) ? eval(*n.args[1], ctx) : eval(*n.args[2], ctx);
        const QVariant a = eval(*n.args[0], ctx);
        if (n.op == QLatin1String("FORMAT"))
            return formatValue(a, formatValue(eval(*n.args[1], ctx)));
        if (n.op == QLatin1String("TRIM"))
            return formatValue(a).trimmed();
        if (n.op == QLatin1String("UPPER"))
            return formatValue(a).toUpper();
        // COPY(s, from, count), counted from 1
        const qlonglong from = eval(*n.args[1], ctx).toLongLong(), count = eval(*n.args[2], ctx).toLongLong();
        // Example: COPY('abcdef', 2, 3) gives mid(1, 3), which is "bcd". A start of 0 or less
        // reads from the beginning, and a count of 0 or less gives an empty text.
        return formatValue(a).mid(qMax<qlonglong>(0, from - 1), qMax<qlonglong>(0, count));
    }
    }
    return {};
}

// Either list may be null. An aggregate is recorded but its argument is not searched, so fields
// used only inside SUM(...) are not added to fields.
void collectNode(const NodePtr &n, QVector<std::shared_ptr<FieldRef>> *fields, QVector<Node *> *aggregates)
{
    if (!n)
        return;
    if (n->kind == Node::Field && fields)
        fields->append(n->field);
    if (n->kind == Node::Aggregate) {
        if (aggregates)
            aggregates->append(n.get());
        return;
    }
    for (const NodePtr &a : n->args)
        collectNode(a, fields, aggregates);
}

// Unlike collectNode, this search goes through aggregate arguments too.
bool usesNode(const NodePtr &n, Variable v)
{
    if (!n)
        return false;
    if (n->kind == Node::Var && n->variable == v)
        return true;
    for (const NodePtr &a : n->args)
        if (usesNode(a, v))
            return true;
    return false;
}

}  // namespace

QVariant evaluateNode(const Node &node, const EvalContext &ctx) { return eval(node, ctx); }

bool isTrue(const QVariant &v)
{
    // Example: ' no ' and 'F' are false, while 'x' and 2.5 are true. A text value is judged by its
    // formatted, trimmed, upper-cased form.
    if (!v.isValid() || v.isNull())
        return false;
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    if (isNumber(v))
        return v.toDouble() != 0;
    const QString s = formatValue(v).trimmed().toUpper();
    return !(s.isEmpty() || s == QLatin1String("N") || s == QLatin1String("F") || s == QLatin1String("0")
             || s == QLatin1String("FALSE") || s == QLatin1String("NO"));
}

Expression Expression::parse(const QString &text)
{
    Expression e;
    e.text_ = text;
    // A blank text leaves root_ empty, so evaluate gives an invalid QVariant. Syntax errors come
    // out of Parser as a ReportError.
    if (!text.trimmed().isEmpty())
        e.root_ = Parser(text).parseAll();
    return e;
}

QVariant Expression::evaluate(const EvalContext &ctx) const
{
    if (!root_)
        return {};
    try {
        return eval(*root_, ctx);
    } catch (const Overflow &) {
        throw ReportError(QStringLiteral("Expresión no válida en el informe: ") + text_);
    }
}

void Expression::collect(QVector<std::shared_ptr<FieldRef>> *fields, QVector<Node *> *aggregates) const
{
    collectNode(root_, fields, aggregates);
}

bool Expression::uses(Variable v) const { return usesNode(root_, v); }

TextTemplate TextTemplate::parse(const QString &text)
{
    TextTemplate t;
    QString literal;
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] != u'[') {
            literal += text[i];
            continue;
        }
        // Find the closing bracket outside quotes.
        int j = i + 1;
        QChar quote;
        for (; j < text.size(); ++j) {
            const QChar c = text[j];
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
            } else if (c == u'\'' || c == u'"') {
                quote = c;
            } else if (c == u']') {
                break;
            }
        }
        // A '[' without its ']' throws; a lone ']' outside brackets stays part of the literal
        // text. Example: "Total: [SUM(x)] EUR" gives literal "Total: ", expression SUM(x), literal
        // " EUR".
        if (j >= text.size())
            throw ReportError(QStringLiteral("Falta el corchete de cierre en el texto del informe: %1").arg(text));
        // The literal gathered so far is stored before each expression, so the parts keep their
        // text order, and two adjacent expressions leave no empty literal between them.
        if (!literal.isEmpty())
            t.parts_.append({false, literal, {}});
        literal.clear();
        t.parts_.append({true, {}, Expression::parse(text.mid(i + 1, j - i - 1))});
        i = j;
    }
    if (!literal.isEmpty())
        t.parts_.append({false, literal, {}});
    return t;
}

QString TextTemplate::evaluate(const EvalContext &ctx, const QString &format) const
{
    QString out;
    for (const Part &p : parts_)
        out += p.isExpression ? formatValue(p.expression.evaluate(ctx), format) : p.literal;
    return out;
}

QVariant TextTemplate::singleValue(const EvalContext &ctx) const
{
    // The value keeps its own type, number or date, instead of becoming text; a template that is
    // not a single expression gives an invalid QVariant.
    return isSingleExpression() ? parts_[0].expression.evaluate(ctx) : QVariant();
}

void TextTemplate::collect(QVector<std::shared_ptr<FieldRef>> *fields, QVector<Node *> *aggregates) const
{
    for (const Part &p : parts_)
        if (p.isExpression)
            p.expression.collect(fields, aggregates);
}

bool TextTemplate::uses(Variable v) const
{
    for (const Part &p : parts_)
        if (p.isExpression && p.expression.uses(v))
            return true;
    return false;
}

}  // namespace report
