/*
 * Reads RTF into RichText and writes RichText back as RTF; input that does not start with "{\rtf"
 * is read as plain text instead. The Reader walks the bytes once and keeps one State per brace
 * group on a stack. Each group's destination sends its text and control words to the font table,
 * to the colour table, nowhere, or into runs of the current paragraph, and each paragraph mark
 * pushes that paragraph into the output. The writer first builds the font and colour tables from
 * the runs. It then writes each paragraph with every run in its own group, in the same code page,
 * twips and half-points the reader expects.
 */
#include "platform/word/Rtf.h"

#include <QHash>
#include <algorithm>
#include <cctype>
#include <QStringList>
#include <cstring>
#include <map>
#include <vector>

namespace word {
namespace {

// Windows-1252 bytes 0x80-0x9F; the rest of the code page is Latin-1.
const char16_t kCp1252[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Bytes 0x80-0x9F go through the table; every other byte is taken as the same Unicode code point,
// e.g. 0xE9 becomes U+00E9.
QChar fromCp1252(unsigned char b)
{
    if (b >= 0x80 && b <= 0x9F)
        return QChar(kCp1252[b - 0x80]);
    return QChar(b);
}

int toCp1252(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return u;
    for (int i = 0; i < 32; ++i)
        if (kCp1252[i] == u && u > 0xFF)
            return 0x80 + i;
    return -1;
}

// Where a group's text goes: runs of the document, nowhere, the font-name buffer or the colour
// table.
enum class Dest { Text, Skip, Fonts, Colors };

// Formatting and paragraph settings in force in one brace group; a copy is pushed at '{' and
// restored at '}', so whatever a group changes ends with it.
struct State {
    Dest dest = Dest::Text;
    bool bold = false, italic = false, underline = false, strike = false;
    // Font size in half-points as RTF gives it (\fs24 is 12 pt); 0 means none set.
    int sizeHalf = 0;
    // Font number from \f, looked up in the font table when a run is made; -1 matches no entry,
    // since only numbers 0 and up are stored.
    int font = -1;
    // Colour-table indices; 0 and out-of-range values give no colour.
    int color = 0;
    int background = 0;
    int uc = 1;
    Alignment align = Alignment::Left;
    // Indents in twips, as \li, \ri and \fi give them; paragraph() divides by 20 for points.
    int li = 0, ri = 0, fi = 0;
};

// True for destinations whose whole contents are dropped, so text inside them never reaches a run.
bool skippedDestination(const QByteArray &w)
{
    static const char *const names[] = {"stylesheet", "info", "pict", "header", "headerl", "headerr", "headerf", "footer",
        "footerl", "footerr", "footerf", "footnote", "listtable", "listoverridetable", "rsidtbl", "generator", "xmlnstbl",
        "themedata", "colorschememapping", "latentstyles", "datastore", "object", "nonshppict", "shp", "shpinst", "fldinst",
        "bkmkstart", "bkmkend", "filetbl", "revtbl", "pgdsctbl", "mmathPr", "annotation", "atnid", "atnauthor", "comment",
        "userprops", "docvar", "template", "wgrffmtfilter", "pnseclvl", "ftnsep", "ftnsepc", "aftnsep", "aftnsepc"};
    for (const char *n : names)
        if (w == n)
            return true;
    return false;
}

// run() adds to the member results without clearing them, so each Reader serves one parse.
class Reader {
public:
    explicit Reader(const QByteArray &d) : data_(d) {}

    RichText run()
    {
        // A '}' with no matching '{' keeps the current state instead of popping.
        std::vector<State> stack;
        State st;
        int skipChars = 0;
        const qsizetype n = data_.size();
        qsizetype i = 0;
        while (i < n) {
            const char c = data_[i];
            if (c == '{') {
                stack.push_back(st);
                ++i;
                continue;
            }
            if (c == '}') {
                // A font entry that ends without ';' still gets its name stored when its group
                // closes.
                if (st.dest == Dest::Fonts)
                    finishFontName();
                if (!stack.empty()) {
                    st = stack.back();
                    stack.pop_back();
                }
                ++i;
                continue;
            }
            // Raw line breaks are formatting in RTF, not text; only \par and an escaped line break
            // end a paragraph.
            if (c == '\r' || c == '\n') {
                ++i;
                continue;
            }
            if (c != '\\') {
                if (skipChars > 0) {
                    --skipChars;
                } else {
                    text(st, fromCp1252(static_cast<unsigned char>(c)));
                }
                ++i;
                continue;
            }
            // A control symbol or word.
            ++i;
            if (i >= n)
                break;
            const char s = data_[i];
            // Escaped braces and backslash are literal text.
            if (s == '\\' || s == '{' || s == '}') {
                if (skipChars > 0)
                    --skipChars;
                else
                    text(st, QLatin1Char(s));
                ++i;
                continue;
            }
            // \'hh: the two hex digits are one code-page byte. i moves past the quote and both
            // digits even when they fail to parse, and the character is then dropped.
            if (s == '\'') {
                bool ok = false;
                const int b = data_.mid(i + 1, 2).toInt(&ok, 16);
                i += 3;
                if (skipChars > 0)
                    --skipChars;
                else if (ok)
                    text(st, fromCp1252(static_cast<unsigned char>(b)));
                continue;
            }
            // \* marks an optional destination; the rest of its group is ignored, and the state
            // returns at that group's '}'.
            if (s == '*') {
                st.dest = Dest::Skip;
                ++i;
                continue;
            }
            // \~ and \_ give a no-break space and a non-breaking hyphen; the optional hyphen and
            // the other symbols add nothing.
            if (s == '~') { text(st, QChar(0x00A0)); ++i; continue; }
            if (s == '_') { text(st, QChar(0x2011)); ++i; continue; }
            if (s == '-' || s == ':' || s == '|') { ++i; continue; }
            // A backslash before a raw line break counts as \par.
            if (s == '\r' || s == '\n') { paragraph(st); ++i; continue; }
            if (!std::isalpha(static_cast<unsigned char>(s))) { ++i; continue; }
            // A control word: letters, then an optional signed number as its parameter, then one
            // optional space that belongs to the word. E.g. "\fs24 Hi" gives word "fs", parameter
            // 24, and text starting at 'H'.
            qsizetype j = i;
            while (j < n && std::isalpha(static_cast<unsigned char>(data_[j])))
                ++j;
            const QByteArray word = data_.mid(i, j - i);
            bool hasParam = false;
            int param = 0;
            qsizetype k = j;
            if (k < n && (data_[k] == '-' || std::isdigit(static_cast<unsigned char>(data_[k])))) {
                const qsizetype from = k;
                ++k;
                while (k < n && std::isdigit(static_cast<unsigned char>(data_[k])))
                    ++k;
                param = data_.mid(from, k - from).toInt();
                hasParam = true;
            }
            if (k < n && data_[k] == ' ')
                ++k;
            i = k;
            // \binN is followed by N raw bytes, which are stepped over unread.
            if (word == "bin" && hasParam) {
                if (param > 0)   // a negative count would step back and read the same words forever
                    i += param;
                continue;
            }
            if (word == "u" && hasParam) {
                text(st, QChar(static_cast<char16_t>(param < 0 ? param + 65536 : param)));
                skipChars = st.uc;
                continue;
            }
            control(st, word, hasParam, param);
        }
        // Text after the last paragraph mark becomes a final paragraph marked unterminated, with
        // default alignment and indents.
        if (!cur_.runs.empty()) {
            cur_.terminated = false;
            out_.paragraphs.push_back(cur_);
        }
        return out_;
    }

private:
    // Routes one character by destination. In the document it builds the run's format from the
    // state and appends to the last run when the formats match, so "ab" in one format is one run
    // and a change such as \b starts a new run.
    void text(const State &st, QChar ch)
    {
        switch (st.dest) {
        case Dest::Skip: return;
        case Dest::Fonts:
            if (ch == QLatin1Char(';'))
                finishFontName();
            else
                fontName_ += ch;
            return;
        case Dest::Colors:
            // Each ';' closes a colour entry, and one with no \red, \green or \blue is an invalid
            // colour. So ";\red255\green0\blue0;" makes entry 0 invalid (automatic) and entry 1
            // red, and \cf1 picks the red one.
            if (ch == QLatin1Char(';')) {
                colors_.push_back(colorSet_ ? QColor(r_, g_, b_) : QColor());
                r_ = g_ = b_ = 0;
                colorSet_ = false;
            }
            return;
        case Dest::Text: break;
        }
        RichRun f;
        f.bold = st.bold;
        f.italic = st.italic;
        f.underline = st.underline;
        f.strike = st.strike;
        // No \fs, or \fs0, gives 0, the surrounding size.
        f.sizePt = st.sizeHalf / 2.0;
        auto it = fonts_.find(st.font);
        if (it != fonts_.end())
            f.font = it->second;
        // Only indices from 1 up are used, matching the table's empty first entry.
        if (st.color > 0 && st.color < static_cast<int>(colors_.size()))
            f.color = colors_[static_cast<size_t>(st.color)];
        if (st.background > 0 && st.background < static_cast<int>(colors_.size()))
            f.background = colors_[static_cast<size_t>(st.background)];
        if (!cur_.runs.empty() && cur_.runs.back().sameFormat(f)) {
            cur_.runs.back().text += ch;
        } else {
            f.text = ch;
            cur_.runs.push_back(f);
        }
        lastState_ = st;
    }

    // Stores the buffered name for the font number from the last \f and empties the buffer. The
    // first name given for a number is kept; an empty name, or no \f yet, stores nothing.
    void finishFontName()
    {
        QString name = fontName_.trimmed();
        if (name.endsWith(QLatin1Char(';')))
            name.chop(1);
        if (currentFont_ >= 0 && !name.isEmpty() && !fonts_.count(currentFont_))
            fonts_[currentFont_] = name;
        fontName_.clear();
    }

    // Closes the current paragraph with the alignment and indents in force at the mark, not those
    // at its start; twips become points, e.g. \li720 becomes 36 pt.
    void paragraph(const State &st)
    {
        cur_.alignment = st.align;
        cur_.leftIndentPt = st.li / 20.0;
        cur_.rightIndentPt = st.ri / 20.0;
        cur_.firstLineIndentPt = st.fi / 20.0;
        cur_.terminated = true;
        out_.paragraphs.push_back(cur_);
        cur_ = RichParagraph();
    }

    void control(State &st, const QByteArray &w, bool hasParam, int param)
    {
        // \b and \b1 switch on, \b0 switches off.
        const bool on = !hasParam || param != 0;
        // Inside the colour table only the three components matter; a word with no parameter gives
        // 0.
        if (st.dest == Dest::Colors) {
            if (w == "red") { r_ = param; colorSet_ = true; }
            else if (w == "green") { g_ = param; colorSet_ = true; }
            else if (w == "blue") { b_ = param; colorSet_ = true; }
            return;
        }
        // These words change only the current group's destination, which ends at its '}'.
        if (w == "fonttbl") { st.dest = Dest::Fonts; return; }
        if (w == "colortbl") { st.dest = Dest::Colors; return; }
        if (skippedDestination(w)) { st.dest = Dest::Skip; return; }
        // In the font table \fN starts a new entry; other words such as \fnil or \fcharset are
        // ignored.
        if (st.dest == Dest::Fonts) {
            if (w == "f") {
                finishFontName();
                currentFont_ = param;
            }
            return;
        }
        if (st.dest == Dest::Skip)
            return;
        // \sect, \page and \row end a paragraph like \par; \cell becomes a tab like \tab.
        if (w == "par" || w == "sect" || w == "page" || w == "row") paragraph(st);
        else if (w == "line") text(st, QLatin1Char('\v'));
        else if (w == "tab" || w == "cell") text(st, QLatin1Char('\t'));
        else if (w == "pard") { st.align = Alignment::Left; st.li = st.ri = st.fi = 0; }
        else if (w == "plain") { st.bold = st.italic = st.underline = st.strike = false; st.sizeHalf = 0; st.font = -1; st.color = 0; st.background = 0; }
        else if (w == "b") st.bold = on;
        else if (w == "i") st.italic = on;
        else if (w == "ul") st.underline = on;
        else if (w == "ulnone") st.underline = false;
        else if (w == "strike") st.strike = on;
        else if (w == "fs") st.sizeHalf = param;
        else if (w == "f") st.font = param;
        else if (w == "cf") st.color = param;
        // Word writes a highlight as \highlight and a shading as \chcbpat; older writers use \cb.
        else if (w == "highlight" || w == "chcbpat" || w == "cb") st.background = param;
        else if (w == "uc") st.uc = param;
        else if (w == "ql") st.align = Alignment::Left;
        else if (w == "qc") st.align = Alignment::Center;
        else if (w == "qr") st.align = Alignment::Right;
        else if (w == "qj") st.align = Alignment::Justify;
        else if (w == "li") st.li = param;
        else if (w == "ri") st.ri = param;
        else if (w == "fi") st.fi = param;
        else if (w == "emdash") text(st, QChar(0x2014));
        else if (w == "endash") text(st, QChar(0x2013));
        else if (w == "lquote") text(st, QChar(0x2018));
        else if (w == "rquote") text(st, QChar(0x2019));
        else if (w == "ldblquote") text(st, QChar(0x201C));
        else if (w == "rdblquote") text(st, QChar(0x201D));
        else if (w == "bullet") text(st, QChar(0x2022));
    }

    // A reference: the QByteArray passed to the constructor must outlive the Reader.
    const QByteArray &data_;
    RichText out_;
    // The paragraph being filled; moved into out_ at each mark.
    RichParagraph cur_;
    State lastState_;
    // Font number to name, filled from the font table.
    std::map<int, QString> fonts_;
    int currentFont_ = -1;
    QString fontName_;
    // Colour table in order; entry 0 is the automatic one.
    std::vector<QColor> colors_;
    // Components of the colour entry being read, and whether any was given.
    int r_ = 0, g_ = 0, b_ = 0;
    bool colorSet_ = false;
};

// Plain-text fallback: UTF-8, one paragraph per line, one unformatted run per non-empty line.
RichText readPlain(const QByteArray &data)
{
    QString t = QString::fromUtf8(data);
    // CRLF is replaced first, so it becomes one break and not two.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    RichText out;
    if (t.isEmpty())
        return out;
    const QStringList lines = t.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        RichParagraph p;
        if (!lines[i].isEmpty()) {
            RichRun r;
            r.text = lines[i];
            p.runs.push_back(r);
        }
        // Every line but the last was followed by a break. A trailing break leaves an empty last
        // line, which is dropped: "a\nb" gives two paragraphs with the second unterminated, and
        // "a\n" gives one terminated paragraph.
        p.terminated = i + 1 < lines.size();
        if (p.terminated || !p.runs.empty())
            out.paragraphs.push_back(p);
    }
    return out;
}

void escape(QByteArray &out, const QString &text)
{
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (c == QLatin1Char('\\') || c == QLatin1Char('{') || c == QLatin1Char('}')) {
            out += '\\';
            out += static_cast<char>(u);
        } else if (c == QLatin1Char('\t')) {
            out += "\\tab ";
        } else if (c == QLatin1Char('\v')) {
            out += "\\line ";
        } else if (u >= 0x20 && u < 0x80) {
            out += static_cast<char>(u);
        } else {
            const int b = toCp1252(c);
            if (b >= 0x80)
                out += "\\'" + QByteArray::number(b, 16).rightJustified(2, '0');
            else if (u >= 0x20)
                out += "\\u" + QByteArray::number(static_cast<short>(u)) + '?';
        }
    }
}

}  // namespace

RichText readRtf(const QByteArray &data)
{
    if (!data.startsWith("{\\rtf"))
        return readPlain(data);
    Reader r(data);
    return r.run();
}

QByteArray writeRtf(const RichText &text)
{
    // Font 0 is Arial, the default font (\deff0) used by runs with no font name.
    QStringList fonts{QStringLiteral("Arial")};
    // Distinct colours in first-use order; a colour's table index is its position + 1, because the
    // table opens with the empty automatic entry.
    std::vector<QColor> colors;
    for (const RichParagraph &p : text.paragraphs)
        for (const RichRun &r : p.runs) {
            if (!r.font.isEmpty() && !fonts.contains(r.font))
                fonts << r.font;
            for (const QColor &c : {r.color, r.background})
                if (c.isValid() && std::find(colors.begin(), colors.end(), c) == colors.end())
                    colors.push_back(c);
        }
    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl";
    for (qsizetype i = 0; i < fonts.size(); ++i) {
        out += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset0 ";
        escape(out, fonts[i]);
        out += ";}";
    }
    // The lone ';' is entry 0, automatic, so the first colour found is written as \cf1 or
    // \highlight1.
    out += "}{\\colortbl ;";
    for (const QColor &c : colors)
        out += "\\red" + QByteArray::number(c.red()) + "\\green" + QByteArray::number(c.green()) + "\\blue"
            + QByteArray::number(c.blue()) + ';';
    out += "}\\uc1\n";
    for (const RichParagraph &p : text.paragraphs) {
        // \pard clears the previous paragraph's settings, so only non-default values need writing.
        out += "\\pard";
        switch (p.alignment) {
        case Alignment::Left: break;
        case Alignment::Center: out += "\\qc"; break;
        case Alignment::Right: out += "\\qr"; break;
        case Alignment::Justify: out += "\\qj"; break;
        }
        // Points to twips, rounded: 36 pt becomes \li720.
        if (p.leftIndentPt != 0)
            out += "\\li" + QByteArray::number(qRound(p.leftIndentPt * 20));
        if (p.rightIndentPt != 0)
            out += "\\ri" + QByteArray::number(qRound(p.rightIndentPt * 20));
        if (p.firstLineIndentPt != 0)
            out += "\\fi" + QByteArray::number(qRound(p.firstLineIndentPt * 20));
        out += ' ';
        // Each run is its own group carrying its full format, so nothing carries over to the next
        // run.
        for (const RichRun &r : p.runs) {
            out += "{\\f" + QByteArray::number(r.font.isEmpty() ? 0 : fonts.indexOf(r.font));
            // Half-points: 10.5 pt becomes \fs21. A size of 0 is left out, so reading it back
            // gives 0 again.
            if (r.sizePt > 0)
                out += "\\fs" + QByteArray::number(qRound(r.sizePt * 2));
            if (r.bold) out += "\\b";
            if (r.italic) out += "\\i";
            if (r.underline) out += "\\ul";
            if (r.strike) out += "\\strike";
            const auto colorIndex = [&colors](const QColor &c) {
                return QByteArray::number(static_cast<int>(std::find(colors.begin(), colors.end(), c) - colors.begin()) + 1);
            };
            if (r.color.isValid())
                out += "\\cf" + colorIndex(r.color);
            // The background is written as \highlight, which the reader takes back as the
            // background.
            if (r.background.isValid())
                out += "\\highlight" + colorIndex(r.background);
            out += ' ';
            escape(out, r.text);
            out += '}';
        }
        // An unterminated last paragraph gets no \par, so reading it back gives it unterminated
        // again.
        if (p.terminated)
            out += "\\par";
        out += '\n';
    }
    out += "}";
    return out;
}

}  // namespace word
