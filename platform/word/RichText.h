#pragma once
// Formatted text as paragraphs of runs: what the RTF reader gives, what the document inserts,
// and what the rich-text editors exchange with QTextDocument.
#include <QColor>
#include <QString>
#include <vector>

class QTextDocument;

namespace word {

struct RichRun {
    QString text;             // '\t' a tab, '\v' a line break inside the paragraph
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    double sizePt = 0;        // 0: the surrounding size
    QString font;             // empty: the surrounding font
    QColor color;             // invalid: automatic
    QColor background;        // invalid: none (the page shows through)

    bool sameFormat(const RichRun &o) const
    {
        return bold == o.bold && italic == o.italic && underline == o.underline && strike == o.strike
            && sizePt == o.sizePt && font == o.font && color == o.color && background == o.background;
    }
};

enum class Alignment { Left, Center, Right, Justify };

struct RichParagraph {
    std::vector<RichRun> runs;
    Alignment alignment = Alignment::Left;
    double leftIndentPt = 0;
    double rightIndentPt = 0;
    double firstLineIndentPt = 0;
    bool terminated = true;   // ends with a paragraph mark; false only for trailing text without one

    QString plainText() const;
};

struct RichText {
    std::vector<RichParagraph> paragraphs;

    QString plainText() const;   // paragraphs joined with '\n'
    bool empty() const;
};

// Bridges for the QTextEdit-based editors.
void toTextDocument(const RichText &text, QTextDocument &doc);
RichText fromTextDocument(const QTextDocument &doc);

}  // namespace word
