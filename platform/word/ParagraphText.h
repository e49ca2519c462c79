#pragma once
// The text of one paragraph of WordprocessingML across its runs, and edits on it by character
// position. A placeholder typed in Word is usually split over several runs; edits keep the
// formatting of the run where the edited text starts.
#include <QString>
#include <pugixml.hpp>
#include <vector>

namespace word {

struct Position {
    pugi::xml_node paragraph;
    int offset = 0;
};

class ParagraphText {
public:
    explicit ParagraphText(pugi::xml_node paragraph);

    pugi::xml_node paragraph() const { return p_; }
    // w:t text as it stands; a tab reads '\t', a line break '\n', any other inline object U+FFFC.
    const QString &text() const { return text_; }

    // Replaces [start, start + length) by value. '\t' in value becomes a tab, '\v' a line break,
    // and "\r\n", '\r' or '\n' a new paragraph with the same paragraph and run formatting.
    // Returns where the text that followed the replaced part now begins; after a paragraph
    // split this object reads the paragraph named there.
    Position replace(int start, int length, const QString &value);

    // Inserts copies of runs (w:r nodes, from any document) at pos; returns the end of them.
    Position insertRuns(int pos, const std::vector<pugi::xml_node> &runs);

    // Splits the paragraph at pos; the text from pos on moves to a new paragraph right after
    // this one, with a copy of the paragraph properties. Returns the new paragraph.
    pugi::xml_node splitAt(int pos);

    // The run properties (w:rPr) in force at pos; null when the run has none.
    pugi::xml_node runPropertiesAt(int pos) const;

private:
    enum class Kind { Text, Tab, Break, Other };
    struct Segment {
        pugi::xml_node node;   // w:t, w:tab, w:br...
        int start;
        int length;
        Kind kind;
    };
    struct InsertPoint {
        pugi::xml_node parent;
        pugi::xml_node before;  // null: append to parent
    };

    void collect(pugi::xml_node container);
    void collectRun(pugi::xml_node run);
    void rebuild();
    InsertPoint splitPoint(int pos);
    pugi::xml_node runAtOrNear(int pos) const;

    pugi::xml_node p_;
    QString text_;
    std::vector<Segment> segments_;
};

// Writes text into a run as w:t, w:tab and w:br children (after its w:rPr).
void setRunText(pugi::xml_node run, const QString &text);
// A fresh w:r before `before` in `parent` (or appended) with a copy of rPr.
pugi::xml_node newRun(pugi::xml_node parent, pugi::xml_node before, pugi::xml_node rPr);

}  // namespace word
