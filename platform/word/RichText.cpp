/*
 * Converts between RichText, a list of paragraphs of formatted runs, and a QTextDocument.
 * toTextDocument clears the document and writes one block per paragraph, with alignment, indents
 * turned from points to pixels, and one character format per run. fromTextDocument reads each
 * block and its fragments back, merging neighbouring fragments that have the same format and
 * dropping an empty last block. In run text a vertical tab stands for a line break; it is
 * exchanged with Qt's line separator in both directions, so the two functions are inverse in that
 * respect.
 */
#include "platform/word/RichText.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace word {

QString RichParagraph::plainText() const
{
    QString t;
    for (const RichRun &r : runs)
        t += r.text;
    return t;
}

// Paragraphs are joined by '\n', so an empty paragraph shows as an empty line.
QString RichText::plainText() const
{
    QStringList l;
    for (const RichParagraph &p : paragraphs)
        l << p.plainText();
    return l.join(QLatin1Char('\n'));
}

// True also when there are no paragraphs at all.
bool RichText::empty() const
{
    for (const RichParagraph &p : paragraphs)
        if (!p.runs.empty())
            return false;
    return true;
}

void toTextDocument(const RichText &text, QTextDocument &doc)
{
    doc.clear();
    QTextCursor c(&doc);
    // After clear() the document already holds one empty block. The first paragraph formats that
    // block instead of inserting a new one, which would leave an empty block at the top.
    bool first = true;
    for (const RichParagraph &p : text.paragraphs) {
        QTextBlockFormat bf;
        switch (p.alignment) {
        case Alignment::Left: bf.setAlignment(Qt::AlignLeft); break;
        case Alignment::Center: bf.setAlignment(Qt::AlignHCenter); break;
        case Alignment::Right: bf.setAlignment(Qt::AlignRight); break;
        case Alignment::Justify: bf.setAlignment(Qt::AlignJustify); break;
        }
        // QTextDocument margins are in pixels at 96 dpi.
        bf.setLeftMargin(p.leftIndentPt * 4 / 3);
        bf.setRightMargin(p.rightIndentPt * 4 / 3);
        // For example, a 36 pt first-line indent becomes 36 * 4 / 3 = 48 pixels.
        bf.setTextIndent(p.firstLineIndentPt * 4 / 3);
        if (first)
            c.setBlockFormat(bf);
        else
            c.insertBlock(bf);
        first = false;
        for (const RichRun &r : p.runs) {
            QTextCharFormat cf;
            cf.setFontWeight(r.bold ? QFont::Bold : QFont::Normal);
            cf.setFontItalic(r.italic);
            cf.setFontUnderline(r.underline);
            cf.setFontStrikeOut(r.strike);
            // A size of 0 means unset and leaves the document's default size; fromTextDocument
            // reads it back as 0.
            if (r.sizePt > 0)
                cf.setFontPointSize(r.sizePt);
            if (!r.font.isEmpty())
                cf.setFontFamilies({r.font});
            if (r.color.isValid())
                cf.setForeground(r.color);
            if (r.background.isValid())
                cf.setBackground(r.background);
            QString t = r.text;
            // A vertical tab inside a run becomes a line break within the block, not a new block.
            t.replace(QLatin1Char('\v'), QChar(QChar::LineSeparator));
            c.insertText(t, cf);
        }
    }
}

RichText fromTextDocument(const QTextDocument &doc)
{
    RichText out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        RichParagraph p;
        const QTextBlockFormat bf = b.blockFormat();
        // Only the horizontal bits count. Left alignment, or none, matches no branch and keeps the
        // paragraph's default.
        const Qt::Alignment a = bf.alignment() & Qt::AlignHorizontal_Mask;
        if (a & Qt::AlignHCenter)
            p.alignment = Alignment::Center;
        else if (a & Qt::AlignRight)
            p.alignment = Alignment::Right;
        else if (a & Qt::AlignJustify)
            p.alignment = Alignment::Justify;
        // This is the inverse of the conversion above: 48 pixels * 3 / 4 gives back 36 pt.
        p.leftIndentPt = bf.leftMargin() * 3 / 4;
        p.rightIndentPt = bf.rightMargin() * 3 / 4;
        p.firstLineIndentPt = bf.textIndent() * 3 / 4;
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (!f.isValid())
                continue;
            const QTextCharFormat cf = f.charFormat();
            RichRun r;
            r.text = f.text();
            r.text.replace(QChar(QChar::LineSeparator), QLatin1Char('\v'));
            r.bold = cf.fontWeight() >= QFont::Bold;
            r.italic = cf.fontItalic();
            r.underline = cf.fontUnderline();
            r.strike = cf.fontStrikeOut();
            // 0 when the fragment sets no size of its own, matching the unset value that
            // toTextDocument skips.
            r.sizePt = cf.hasProperty(QTextFormat::FontPointSize) ? cf.fontPointSize() : 0;
            const QStringList fam = cf.fontFamilies().toStringList();
            if (!fam.isEmpty())
                r.font = fam.front();
            // A colour is taken only from a brush that is set and not NoBrush, so an inherited or
            // empty brush leaves the colour invalid, as toTextDocument expects.
            if (cf.hasProperty(QTextFormat::ForegroundBrush) && cf.foreground().style() != Qt::NoBrush)
                r.color = cf.foreground().color();
            if (cf.hasProperty(QTextFormat::BackgroundBrush) && cf.background().style() != Qt::NoBrush)
                r.background = cf.background().color();
            // Qt can split text of the same format into several fragments; merging them gives one
            // run per stretch of equal formatting.
            if (!p.runs.empty() && p.runs.back().sameFormat(r))
                p.runs.back().text += r.text;
            else
                p.runs.push_back(r);
        }
        p.terminated = true;   // each block is a paragraph, as the RTF of an editor writes it
        out.paragraphs.push_back(p);
    }
    // A QTextDocument always ends with a block; an empty last one is no paragraph of the text.
    if (!out.paragraphs.empty() && out.paragraphs.back().runs.empty())
        out.paragraphs.pop_back();
    return out;
}

}  // namespace word
