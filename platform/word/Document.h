#pragma once
// A .docx document: the main text (word/document.xml) as an XML tree over its package, with the
// edits the template engine and the exports need. Only the main text is read and changed;
// headers, footers and text boxes stay as they are.
#include "platform/word/Package.h"
#include "platform/word/ParagraphText.h"
#include "platform/word/RichText.h"

#include <QRegularExpression>
#include <functional>
#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <vector>

namespace word {

class Document {
public:
    static Document open(const QString &path);
    static Document fromPackage(Package package);
    static Document blank();   // an empty A4 document

    Document(Document &&) noexcept;
    Document &operator=(Document &&) noexcept;
    ~Document();

    void save(const QString &path);
    QByteArray toBytes();
    const Package &package();   // with the XML parts written back

    pugi::xml_node body() const;
    pugi::xml_node finalSection() const;          // the body's own w:sectPr, may be null
    std::vector<pugi::xml_node> content() const;  // the body's children but the final w:sectPr

    // Paragraphs of the main text under root in document order: the body, table cells and
    // content controls, not text boxes.
    static std::vector<pugi::xml_node> paragraphs(pugi::xml_node root);
    static std::vector<pugi::xml_node> paragraphs(const std::vector<pugi::xml_node> &roots);
    // The same, leaving out the nodes `skip` names and everything inside them.
    static std::vector<pugi::xml_node> paragraphs(const std::vector<pugi::xml_node> &roots,
                                                  const std::function<bool(pugi::xml_node)> &skip);

    // Appends copies of nodes (usually another document's body content) before the final
    // section, giving bookmarks and drawings fresh ids. Returns the copies.
    std::vector<pugi::xml_node> appendCopy(const std::vector<pugi::xml_node> &nodes);
    void clearContent();   // removes everything but the final section
    // Puts a page break before a body paragraph or table.
    void insertPageBreakBefore(pugi::xml_node node);

    // Table rows (w:tr).
    static pugi::xml_node enclosing(pugi::xml_node node, const char *name);   // nearest ancestor
    static std::vector<pugi::xml_node> rows(pugi::xml_node table);
    static int rowNumber(pugi::xml_node row);    // 1-based within its table
    pugi::xml_node copyRowAfter(pugi::xml_node row, pugi::xml_node after);
    pugi::xml_node insertEmptyRowAfter(pugi::xml_node row);   // same cells, empty paragraphs
    static void deleteRow(pugi::xml_node row);

    // A picture (PNG, JPEG, GIF or BMP bytes) as an inline drawing at pos. Its size in EMU is
    // its pixels at its own resolution (96 dpi when it has none), reduced to the text width.
    Position insertPicture(ParagraphText &text, int pos, const QByteArray &image);
    // Formatted paragraphs at pos: the first joins the text before pos, each paragraph mark
    // splits, unterminated trailing text joins the text after pos.
    Position insertRichText(ParagraphText &text, int pos, const RichText &rich);

    // Text typed at a place of a paragraph: it takes the formatting of the run it lands in.
    // Returns where the text after it begins.
    static Position insertText(pugi::xml_node paragraph, int offset, const QString &text);
    // Removes `length` characters of the paragraph's text from offset on.
    static Position removeText(pugi::xml_node paragraph, int offset, int length);
    // The paragraph right after this one (its next sibling, when that is a paragraph) joins
    // its end: its runs move over and its mark goes. Returns where the joined text begins;
    // a null paragraph when nothing follows to join, or when this paragraph ends a section.
    static Position joinNext(pugi::xml_node paragraph);
    // Every section's page (the body's own and those ending in a paragraph) turned to
    // landscape or portrait: the orientation set, width and height swapped when they do not
    // fit it. A section without a page size gets A4 first.
    void setLandscape(bool landscape);
    // True when the final section's page is landscape.
    bool isLandscape() const;

    // The width between the final section's margins, in EMU (635 a twip).
    qint64 textWidthEmu() const;

    // Building a document from scratch (exports).
    pugi::xml_node appendParagraph(const RichParagraph &para);
    pugi::xml_node appendTable(const std::vector<std::vector<QString>> &cells, const std::vector<int> &widthsTwips);
    // A table laid out as a printed page is: fixed column widths, each row of one exact
    // height, each cell one paragraph spanning `span` columns with one exact line height
    // (a text never pushes its row taller, so the rows of a page stay on their page).
    struct LaidCell {
        RichParagraph paragraph;
        int span = 1;
    };
    struct LaidRow {
        std::vector<LaidCell> cells;
        int heightTwips = 0;   // 0: as tall as its text
        int lineTwips = 0;     // each cell's line height; 0: the word processor's own
    };
    pugi::xml_node appendLaidTable(const std::vector<LaidRow> &rows, const std::vector<int> &widthsTwips, int cellMarginTwips);
    // A paragraph of almost no height holding a page break: what follows starts a new page.
    pugi::xml_node appendPageBreak();
    // Every margin of the final section's page, its header and footer distances included.
    void setPageMargins(int twips);
    // The height between the final section's margins, in twips.
    int textHeightTwips() const;

    // Relationships and parts.
    QString addImagePart(const QByteArray &data, QString *extension = nullptr);   // returns the r:id
    QStringList relationshipTargets() const;

private:
    Document();
    void parse();
    void renumber(pugi::xml_node copy);
    std::vector<pugi::xml_node> buildRuns(const RichRun *runs, size_t count);

    struct Impl;
    std::unique_ptr<Impl> d;
};

// Every match of re in the paragraphs, in document order. The handler edits the document at the
// match and returns where the search goes on, so inserted text is never searched again.
using MatchHandler = std::function<Position(ParagraphText &, const QRegularExpressionMatch &)>;
void forEachMatch(const std::vector<pugi::xml_node> &paragraphs, const QRegularExpression &re, const MatchHandler &handler);
// The common case: the text the function returns replaces the match.
void replaceAll(const std::vector<pugi::xml_node> &paragraphs, const QRegularExpression &re,
                const std::function<QString(const QRegularExpressionMatch &)> &value);

// A match found once in a template's paragraphs, to be handled again in every copy of them.
struct Placeholder {
    size_t paragraph = 0;            // index into the paragraphs searched
    int start = 0;                   // in that paragraph's text
    int length = 0;
    QRegularExpressionMatch match;   // the captures, as found
};
// Every match of re (which matches no empty text) in the paragraphs, in the order forEachMatch
// meets them.
std::vector<Placeholder> findPlaceholders(const std::vector<pugi::xml_node> &paragraphs, const QRegularExpression &re);
// What forEachMatch with the same search does on `paragraphs`, copies of the paragraphs the
// placeholders were found in (same texts, same order), without searching again: the handler
// gets each placeholder with the place it now starts at, edits there through the ParagraphText
// it is given and returns where the text after it begins.
using PlaceholderHandler = std::function<Position(ParagraphText &, const Placeholder &, int start)>;
void handlePlaceholders(const std::vector<pugi::xml_node> &paragraphs, const std::vector<Placeholder> &placeholders,
                        const PlaceholderHandler &handler);

struct Found {
    pugi::xml_node paragraph;
    int start = 0;
    int length = 0;
};
// The first match at or after `from` (wrapping round to the start), or nothing.
std::optional<Found> findFirst(const std::vector<pugi::xml_node> &paragraphs, const QRegularExpression &re,
                               pugi::xml_node from = pugi::xml_node());

}  // namespace word
