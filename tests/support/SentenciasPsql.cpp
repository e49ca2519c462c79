/*
 * Turns the PSQL source of a database's procedures, functions and triggers into standalone
 * statements whose optimizer plans can be read. Trocea splits a body into tokens, and Bucles
 * counts how many loops hold each token. ExtraeSentencias finds each DML statement that begins at
 * a boundary, plus each parenthesised subquery outside those statements, and hands each token
 * range to Reescribe, which turns variables into typed casts of "?". SentenciasPsql reads the user
 * objects and their parameter or column types from the catalogue, runs each source through the
 * extractors, and prepares every statement to record its plan or error.
 */
#include "support/SentenciasPsql.h"

#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <map>

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Plan.h"
#include "platform/db/Query.h"

namespace prueba {

namespace {

// One lexical unit of a body. Words and variables are stored upper-cased, so keyword matching
// below ignores case, while quoted literals keep their case and quotes.
struct Token {
    enum Tipo { Palabra, Variable, Texto, Signo } tipo;
    QString texto;  // a word upper-cased; a variable without its colon
    bool aparte = false;  // blanks or a comment before it in the source
};

// Scans once, left to right. Blanks and comments make no token; they only set aparte on the next
// token. Quoted text keeps its quotes and any doubled quote inside it, e.g. 'it''s' is one Texto
// token. An unterminated quote or block comment runs to the end of the text. Double-quoted
// identifiers become Palabra tokens but are not upper-cased.
std::vector<Token> Trocea(const QString &s)
{
    std::vector<Token> r;
    const int n = s.size();
    int i = 0;
    // $ counts as a word character, so catalogue names like RDB$FIELDS stay one token.
    auto palabra = [](QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; };
    bool aparte = false;
    // Each pushed token takes the pending gap flag and clears it, so only the first token after a
    // gap is marked.
    auto pon = [&](Token::Tipo tipo, const QString &texto) {
        r.push_back({tipo, texto, aparte});
        aparte = false;
    };
    while (i < n) {
        const QChar c = s[i];
        if (c.isSpace()) {
            aparte = true;
            ++i;
        } else if (c == u'/' && i + 1 < n && s[i + 1] == u'*') {
            const int fin = s.indexOf(QLatin1String("*/"), i + 2);
            i = fin < 0 ? n : fin + 2;
            aparte = true;
        } else if (c == u'-' && i + 1 < n && s[i + 1] == u'-') {
            const int fin = s.indexOf(u'\n', i);
            i = fin < 0 ? n : fin + 1;
            aparte = true;
        } else if (c == u'\'' || c == u'"') {
            int j = i + 1;
            while (j < n) {
                if (s[j] == c) {
                    // A doubled quote is an escaped quote inside the literal, so both characters
                    // are skipped and the scan goes on.
                    if (j + 1 < n && s[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            pon(c == u'"' ? Token::Palabra : Token::Texto, s.mid(i, j + 1 - i));
            i = j + 1;
        } else if (c == u':' && i + 1 < n && (s[i + 1].isLetter() || s[i + 1] == u'_')) {
            int j = i + 1;
            while (j < n && palabra(s[j]))
                ++j;
            pon(Token::Variable, s.mid(i + 1, j - i - 1).toUpper());
            i = j;
        } else if (palabra(c)) {
            int j = i;
            while (j < n && palabra(s[j]))
                ++j;
            QString w = s.mid(i, j - i);
            // x'0A' is one literal.
            if ((w == QLatin1String("x") || w == QLatin1String("X")) && j < n && s[j] == u'\'') {
                // The literal runs to the next quote and keeps its X prefix in the token text.
                const int fin = s.indexOf(u'\'', j + 1);
                j = fin < 0 ? n : fin + 1;
                pon(Token::Texto, s.mid(i, j - i));
            } else {
                pon(Token::Palabra, w.toUpper());
            }
            i = j;
        } else {
            // Each remaining character is its own Signo, so <= is two tokens with no gap flag
            // between them, and Reescribe joins them again without a space.
            pon(Token::Signo, QString(c));
            ++i;
        }
    }
    return r;
}

// Only Palabra tokens match, so a literal or a variable spelled like a keyword never counts. w
// must be upper-case, because words are stored that way.
bool Es(const Token &t, const char *w) { return t.tipo == Token::Palabra && t.texto == QLatin1String(w); }
bool EsSigno(const Token &t, char c) { return t.tipo == Token::Signo && t.texto == QChar::fromLatin1(c); }

// The statement tokens [a, b) as text: variables typed, INTO lists, RETURNING and cursor
// names dropped. Empty for a statement on a cursor's current row.
QString Reescribe(const std::vector<Token> &t, size_t a, size_t b, const std::map<QString, QString> &tipos,
                  bool esSelect)
{
    QString texto;
    // A space is added only where the source had a gap and some text already exists, so the text
    // keeps the source's spacing around ( and ,.
    auto pon = [&](const Token &k, const QString &t) {
        if (!texto.isEmpty() && k.aparte)
            texto += u' ';
        texto += t;
    };
    // Parenthesis depth. RETURNING, AS CURSOR and INTO act as clauses only at depth 0, so an INTO
    // inside a subquery is kept.
    int nivel = 0;
    for (size_t i = a; i < b; ++i) {
        const Token &k = t[i];
        // A statement on a cursor's current row cannot be prepared alone, so the whole range
        // yields empty text and the caller drops it.
        if (Es(k, "CURRENT") && i + 1 < b && Es(t[i + 1], "OF"))
            return {};
        // Both clauses run to the end of the statement, so stopping here drops the rest, e.g.
        // INSERT ... RETURNING ID INTO :X ends before RETURNING.
        if (nivel == 0 && (Es(k, "RETURNING") || (Es(k, "AS") && i + 1 < b && Es(t[i + 1], "CURSOR"))))
            break;
        if (nivel == 0 && esSelect && Es(k, "INTO")) {
            // The variable list: [:]NAME {, [:]NAME}.
            ++i;
            // Consumes names separated by commas. After the last name it stops on the first token
            // that is not a comma, e.g. INTO :A, :B FROM stops on FROM.
            while (i < b && (t[i].tipo == Token::Variable || t[i].tipo == Token::Palabra)) {
                ++i;
                if (i < b && EsSigno(t[i], ','))
                    ++i;
                else
                    break;
            }
            // Steps back one token so the loop's ++i lands on the token after the list instead of
            // skipping it.
            --i;
            continue;
        }
        if (EsSigno(k, '('))
            ++nivel;
        else if (EsSigno(k, ')'))
            --nivel;
        if (k.tipo == Token::Variable) {
            const auto it = tipos.find(k.texto);
            // A typed variable becomes a cast so the server can infer the parameter's type, e.g.
            // :N with N mapped to INTEGER gives CAST(? AS INTEGER). An unmapped variable stays a
            // bare ?.
            pon(k, it == tipos.end() ? QStringLiteral("?") : QStringLiteral("CAST(? AS %1)").arg(it->second));
        } else if ((Es(k, "NEW") || Es(k, "OLD")) && i + 2 < b && EsSigno(t[i + 1], '.')) {
            const auto it = tipos.find(k.texto + u'.' + t[i + 2].texto);
            pon(k, it == tipos.end() ? QStringLiteral("?") : QStringLiteral("CAST(? AS %1)").arg(it->second));
            i += 2;
        } else {
            pon(k, k.texto);
        }
    }
    return texto;
}

bool IniciaSentencia(const Token &t)
{
    return Es(t, "SELECT") || Es(t, "INSERT") || Es(t, "UPDATE") || Es(t, "DELETE") || Es(t, "MERGE") || Es(t, "WITH");
}

// Tokens after which a statement may start. A SELECT right after ( is not counted here; the
// subquery pass of ExtraeSentencias picks it up.
bool Frontera(const Token &t)
{
    return EsSigno(t, ';') || Es(t, "BEGIN") || Es(t, "DO") || Es(t, "THEN") || Es(t, "ELSE") || Es(t, "FOR") ||
           Es(t, "END");
}

// SQL type text of a catalogue field (RDB$FIELDS), as a cast takes it.
QString TipoCampo(int tipo, int escala, int longitud, int precision)
{
    // A negative scale means a scaled numeric, whatever the storage code. Precision 0 falls back
    // to 18, e.g. escala -2 and precision 0 give NUMERIC(18, 2).
    if (escala < 0)
        return QStringLiteral("NUMERIC(%1, %2)").arg(precision > 0 ? precision : 18).arg(-escala);
    switch (tipo) {
    case 7: return QStringLiteral("SMALLINT");
    case 8: return QStringLiteral("INTEGER");
    case 10: return QStringLiteral("FLOAT");
    case 12: return QStringLiteral("DATE");
    case 13: return QStringLiteral("TIME");
    // A cast's text is at most 32,767 bytes, 8,191 characters of UTF8.
    case 14: return QStringLiteral("CHAR(%1)").arg(std::clamp(longitud, 1, 8191));
    case 16: return QStringLiteral("NUMERIC(18, 0)");
    case 27: return QStringLiteral("DOUBLE PRECISION");
    case 35: return QStringLiteral("DATE");  // a timestamp in dialect 1
    case 37: return QStringLiteral("VARCHAR(%1)").arg(std::clamp(longitud, 1, 8191));
    case 261: return QStringLiteral("BLOB");
    // Codes without a mapping give empty text.
    default: return {};
    }
}

// For each token, how many FOR or WHILE loops hold it (a loop's body is the statement or
// block after its DO).
std::vector<int> Bucles(const std::vector<Token> &t)
{
    // One pass that tracks BEGIN/END depth. A FOR SELECT, FOR WITH, FOR EXECUTE or WHILE head sets
    // pendiente until its DO, where the loop opens. A BEGIN body closes at the END that returns to
    // the depth recorded at the DO. A single-statement body is scanned ahead to its first
    // top-level ';'.
    std::vector<int> bucle(t.size(), 0);
    {
        int profundidad = 0;        // BEGIN ... END blocks
        std::vector<int> abiertos;  // block depth at which each open loop's body started
        bool pendiente = false;     // a loop head was read, its body not yet begun
        int nivel = 0;
        for (size_t i = 0; i < t.size(); ++i) {
            if (EsSigno(t[i], '('))
                ++nivel;
            else if (EsSigno(t[i], ')'))
                --nivel;
            // Only these FOR forms open a loop, so the FOR of SELECT ... FOR UPDATE does not.
            if (nivel == 0 && (Es(t[i], "FOR") && i + 1 < t.size() && (Es(t[i + 1], "SELECT") || Es(t[i + 1], "WITH") ||
                                                                           Es(t[i + 1], "EXECUTE"))))
                pendiente = true;
            if (nivel == 0 && Es(t[i], "WHILE"))
                pendiente = true;
            if (nivel == 0 && Es(t[i], "DO") && pendiente) {
                pendiente = false;
                abiertos.push_back(profundidad);
                // The DO itself counts as inside the new loop, e.g. with no enclosing loop it gets
                // 1.
                bucle[i] = static_cast<int>(abiertos.size());
                // A body without BEGIN ends at its first ';'.
                if (!(i + 1 < t.size() && Es(t[i + 1], "BEGIN"))) {
                    size_t k = i + 1;
                    int n2 = 0;
                    for (; k < t.size(); ++k) {
                        if (EsSigno(t[k], '('))
                            ++n2;
                        else if (EsSigno(t[k], ')'))
                            --n2;
                        bucle[k] = static_cast<int>(abiertos.size());
                        if (n2 == 0 && EsSigno(t[k], ';'))
                            break;
                    }
                    // The single-statement loop closes at its ';'. i jumps there so the outer scan
                    // does not revisit those tokens.
                    abiertos.pop_back();
                    i = k;
                    continue;
                }
                // A BEGIN body keeps the loop open. The next token, BEGIN, raises profundidad
                // above the recorded depth, so the matching END brings it back and pops the loop.
                continue;
            }
            if (nivel == 0 && Es(t[i], "BEGIN"))
                ++profundidad;
            bucle[i] = static_cast<int>(abiertos.size());
            if (nivel == 0 && Es(t[i], "END")) {
                --profundidad;
                // END is counted before this pop, so it still belongs to the loop. ENDs of inner
                // blocks stop above the recorded depth and leave the loop open.
                if (!abiertos.empty() && abiertos.back() == profundidad)
                    abiertos.pop_back();
            }
        }
    }

    return bucle;
}

}  // namespace

// Each EXECUTE PROCEDURE followed by a name is one call, named by the token after PROCEDURE. Its
// loop flag comes from the count at EXECUTE, and desde is left for the caller to fill.
std::vector<LlamadaPsql> ExtraeLlamadas(const QString &cuerpo)
{
    const std::vector<Token> t = Trocea(cuerpo);
    const std::vector<int> bucle = Bucles(t);
    std::vector<LlamadaPsql> r;
    for (size_t i = 0; i + 2 < t.size(); ++i)
        if (Es(t[i], "EXECUTE") && Es(t[i + 1], "PROCEDURE"))
            r.push_back({t[i + 2].texto, bucle[i] > 0});
    return r;
}

std::vector<SentenciaExtraida> ExtraeSentencias(const QString &cuerpo,
                                                const std::vector<std::pair<QString, QString>> &tiposDados)
{
    const std::vector<Token> t = Trocea(cuerpo);
    // Declared local variables are added to the given parameter types. A declaration with the same
    // name replaces the given type.
    std::map<QString, QString> tipos(tiposDados.begin(), tiposDados.end());
    // DECLARE [VARIABLE] NAME TYPE [= | DEFAULT ...];
    for (size_t i = 0; i + 2 < t.size(); ++i) {
        if (!Es(t[i], "DECLARE"))
            continue;
        size_t j = i + 1;
        if (Es(t[j], "VARIABLE"))
            ++j;
        // Cursor declarations have no type and are skipped, as is a DECLARE with nothing after its
        // name.
        if (j + 1 >= t.size() || Es(t[j + 1], "CURSOR"))
            continue;
        const QString nombre = t[j].texto;
        QStringList tipo;
        int nivel = 0;
        // The type is every token up to the first top-level ';', '=', DEFAULT, NOT, CHARACTER or
        // COLLATE. Parentheses are kept, so NUMERIC(15, 2) stays whole.
        for (size_t k = j + 1; k < t.size(); ++k) {
            if (nivel == 0 && (EsSigno(t[k], ';') || EsSigno(t[k], '=') || Es(t[k], "DEFAULT") || Es(t[k], "NOT") ||
                               Es(t[k], "CHARACTER") || Es(t[k], "COLLATE")))
                break;
            if (EsSigno(t[k], '('))
                ++nivel;
            else if (EsSigno(t[k], ')'))
                --nivel;
            tipo << t[k].texto;
        }
        // Tokens are joined with spaces, then the spaces around parentheses and commas are
        // removed, e.g. NUMERIC ( 15 , 2 ) becomes NUMERIC(15, 2).
        tipos[nombre] = tipo.join(u' ').replace(QLatin1String(" ( "), QLatin1String("(")).replace(QLatin1String(" , "),
                                                                                                  QLatin1String(", ")).replace(QLatin1String(" )"), QLatin1String(")"));
    }

    std::vector<SentenciaExtraida> r;
    // Which tokens belong to a DML statement.
    std::vector<bool> dentro(t.size(), false);
    // dentro marks tokens already inside a statement, so the subquery pass does not emit the same
    // SELECT twice.
    const std::vector<int> bucle = Bucles(t);

    for (size_t i = 0; i < t.size(); ++i) {
        // A statement keyword counts only at the body's start or right after a boundary token,
        // e.g. the SELECT of FOR SELECT or an UPDATE after THEN.
        if (!IniciaSentencia(t[i]) || (i > 0 && !Frontera(t[i - 1])))
            continue;
        const bool esSelect = Es(t[i], "SELECT") || Es(t[i], "WITH");
        size_t fin = i;
        int nivel = 0;
        for (; fin < t.size(); ++fin) {
            if (EsSigno(t[fin], '('))
                ++nivel;
            else if (EsSigno(t[fin], ')'))
                --nivel;
            // A statement ends at its first top-level ';', or at the DO of a FOR SELECT head. The
            // DO test skips position i itself. With no terminator, fin reaches the end of the
            // tokens.
            if (nivel == 0 && (EsSigno(t[fin], ';') || (fin > i && Es(t[fin], "DO"))))
                break;
        }
        for (size_t k = i; k < fin; ++k)
            dentro[k] = true;
        const QString texto = Reescribe(t, i, fin, tipos, esSelect);
        // Empty text, from a current-row statement, is dropped. The loop flag is the count at the
        // statement's first token.
        if (!texto.isEmpty())
            r.push_back({texto, bucle[i] > 0});
        // i moves to the terminator, and the loop's ++i resumes after it.
        i = fin;
    }
    // Subqueries outside the statements: conditions, assignments, procedure arguments.
    for (size_t i = 0; i + 1 < t.size(); ++i) {
        // A ( directly followed by SELECT or WITH outside any statement is a subquery, as in IF
        // (EXISTS(SELECT ...)) or :X = (SELECT ...).
        if (dentro[i] || !EsSigno(t[i], '(') || !(Es(t[i + 1], "SELECT") || Es(t[i + 1], "WITH")))
            continue;
        size_t fin = i + 1;
        // Depth starts at 1 for the opening parenthesis. fin stops on its matching ), so the range
        // excludes both parentheses.
        int nivel = 1;
        for (; fin < t.size(); ++fin) {
            if (EsSigno(t[fin], '('))
                ++nivel;
            else if (EsSigno(t[fin], ')') && --nivel == 0)
                break;
        }
        // Treated as a SELECT, so any INTO list inside the subquery is dropped.
        const QString texto = Reescribe(t, i + 1, fin, tipos, true);
        if (!texto.isEmpty())
            r.push_back({texto, bucle[i] > 0});
        // Jumping to the closing parenthesis skips subqueries nested inside this one, which are
        // already part of its text.
        i = fin;
    }
    return r;
}

// Each NAME NATURAL in the plan gives one entry, in plan order, with duplicates kept. NAME is
// taken as an alias and looked up after FROM, JOIN or UPDATE in the text. When found, the table
// before it is reported, otherwise NAME itself, e.g. (C NATURAL) with FROM CUOTAS C gives CUOTAS.
QStringList TablasSinIndice(const QString &plan, const QString &texto)
{
    QStringList r;
    static const QRegularExpression natural(QStringLiteral("([A-Za-z0-9_$\"]+) NATURAL"));
    for (auto it = natural.globalMatch(plan); it.hasNext();) {
        const QString alias = it.next().captured(1);
        // The alias stands for the table named before it (FROM T A, JOIN T AS A).
        const QRegularExpression tabla(QStringLiteral("\\b(?:FROM|JOIN|UPDATE)\\s+([A-Z0-9_$]+)\\s+(?:AS\\s+)?%1\\b")
                                           .arg(QRegularExpression::escape(alias)));
        const QRegularExpressionMatch m = tabla.match(texto);
        // A capture of AS is not a table name, so the alias is reported instead.
        r << (m.hasMatch() && m.captured(1) != QLatin1String("AS") ? m.captured(1) : alias);
    }
    return r;
}

std::vector<SentenciaPsql> SentenciasPsql(db::Database &bd, std::vector<LlamadaPsql> *llamadas)
{
    std::vector<SentenciaPsql> r;
    // Runs one catalogue query with :N bound to nombre and returns (name, SQL type) pairs built by
    // TipoCampo from columns T, E, L and P. With a non-empty prefijo, each column is entered
    // twice, as NEW.name and OLD.name.
    auto tipos = [&](const QString &sql, const QString &nombre, const QString &prefijo) {
        std::vector<std::pair<QString, QString>> v;
        db::Query q(&bd);
        q.setSql(sql);
        q.paramByName(QStringLiteral("N")).setValue(nombre);
        for (q.open(); !q.eof(); q.next()) {
            const QString tipo = TipoCampo(q.fieldByName(QStringLiteral("T")).asInteger(),
                                           q.fieldByName(QStringLiteral("E")).asInteger(),
                                           q.fieldByName(QStringLiteral("L")).asInteger(),
                                           q.fieldByName(QStringLiteral("P")).asInteger());
            // Catalogue names come padded with spaces, and trimming lets them match the tokens'
            // names.
            const QString campo = q.fieldByName(QStringLiteral("C")).asString().trimmed();
            if (prefijo.isEmpty()) {
                v.emplace_back(campo, tipo);
            } else {
                v.emplace_back(QStringLiteral("NEW.") + campo, tipo);
                v.emplace_back(QStringLiteral("OLD.") + campo, tipo);
            }
        }
        return v;
    };
    // COALESCE turns null scale, length and precision into 0, which TipoCampo reads as no scale, a
    // length clamped to 1, and a precision of 18.
    const QString campos = QStringLiteral("F.RDB$FIELD_TYPE T, COALESCE(F.RDB$FIELD_SCALE, 0) E, "
                                          "COALESCE(F.RDB$CHARACTER_LENGTH, 0) L, COALESCE(F.RDB$FIELD_PRECISION, 0) P");
    struct Objeto {
        QString clase, nombre, fuente, relacion;
    };
    std::vector<Objeto> objetos;
    auto lee = [&](const QString &clase, const QString &sql) {
        db::Query q(&bd);
        q.setSql(sql);
        for (q.open(); !q.eof(); q.next())
            objetos.push_back({clase, q.fieldByName(QStringLiteral("NOMBRE")).asString().trimmed(),
                               q.fieldByName(QStringLiteral("FUENTE")).asString(),
                               q.fieldByName(QStringLiteral("RELACION")).asString().trimmed()});
    };
    // A null system flag counts as 0, i.e. user-written. Members of packages are left out.
    lee(QStringLiteral("PROCEDURE"), QStringLiteral(
        "SELECT RDB$PROCEDURE_NAME NOMBRE, RDB$PROCEDURE_SOURCE FUENTE, CAST(NULL AS VARCHAR(31)) RELACION "
        "FROM RDB$PROCEDURES WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$PACKAGE_NAME IS NULL"));
    // Functions without PSQL source are skipped, since they have no body to parse.
    lee(QStringLiteral("FUNCTION"), QStringLiteral(
        "SELECT RDB$FUNCTION_NAME NOMBRE, RDB$FUNCTION_SOURCE FUENTE, CAST(NULL AS VARCHAR(31)) RELACION "
        "FROM RDB$FUNCTIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$FUNCTION_SOURCE IS NOT NULL "
        "AND RDB$PACKAGE_NAME IS NULL"));
    // RELACION is the trigger's table, whose columns type NEW. and OLD. references. A trigger
    // without a table gets no types.
    lee(QStringLiteral("TRIGGER"), QStringLiteral(
        "SELECT RDB$TRIGGER_NAME NOMBRE, RDB$TRIGGER_SOURCE FUENTE, RDB$RELATION_NAME RELACION "
        "FROM RDB$TRIGGERS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$TRIGGER_SOURCE IS NOT NULL"));

    for (const Objeto &o : objetos) {
        std::vector<std::pair<QString, QString>> t;
        // The type source depends on the kind: procedure parameters, named function arguments, or
        // the trigger table's columns other than computed ones.
        if (o.clase == QLatin1String("PROCEDURE"))
            t = tipos(QStringLiteral("SELECT P.RDB$PARAMETER_NAME C, %1 FROM RDB$PROCEDURE_PARAMETERS P "
                                     "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = P.RDB$FIELD_SOURCE "
                                     "WHERE P.RDB$PROCEDURE_NAME = :N AND P.RDB$PACKAGE_NAME IS NULL").arg(campos),
                      o.nombre, {});
        else if (o.clase == QLatin1String("FUNCTION"))
            t = tipos(QStringLiteral("SELECT A.RDB$ARGUMENT_NAME C, %1 FROM RDB$FUNCTION_ARGUMENTS A "
                                     "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = A.RDB$FIELD_SOURCE "
                                     "WHERE A.RDB$FUNCTION_NAME = :N AND A.RDB$ARGUMENT_NAME IS NOT NULL "
                                     "AND A.RDB$PACKAGE_NAME IS NULL").arg(campos),
                      o.nombre, {});
        else if (!o.relacion.isEmpty())
            t = tipos(QStringLiteral("SELECT R.RDB$FIELD_NAME C, %1 FROM RDB$RELATION_FIELDS R "
                                     "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE "
                                     "WHERE R.RDB$RELATION_NAME = :N AND F.RDB$COMPUTED_BLR IS NULL").arg(campos),
                      o.relacion, QStringLiteral("NEW"));
        // Calls are collected only when asked for, each tagged with the caller in the same form as
        // SentenciaPsql::objeto.
        if (llamadas)
            for (LlamadaPsql l : ExtraeLlamadas(o.fuente)) {
                l.desde = o.clase + u' ' + o.nombre;
                llamadas->push_back(l);
            }
        for (const SentenciaExtraida &e : ExtraeSentencias(o.fuente, t)) {
            SentenciaPsql s;
            s.objeto = o.clase + u' ' + o.nombre;
            s.texto = e.texto;
            s.enBucle = e.enBucle;
            // A statement that fails to prepare keeps the DbError text and an empty plan, and the
            // scan goes on. Other exceptions propagate.
            try {
                s.plan = db::planOf(bd, *bd.defaultTransaction(), e.texto);
            } catch (const db::DbError &err) {
                s.error = err.text();
            }
            r.push_back(std::move(s));
        }
    }
    return r;
}

}  // namespace prueba
