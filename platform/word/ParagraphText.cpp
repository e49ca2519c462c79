#include "platform/word/ParagraphText.h"

#include <QStringList>
#include <algorithm>
#include <cstring>

namespace word {
namespace {

bool is(pugi::xml_node n, const char *name) { return std::strcmp(n.name(), name) == 0; }

// Elements inside a paragraph whose runs are part of its text.
bool isRunContainer(pugi::xml_node n)
{
    return is(n, "w:hyperlink") || is(n, "w:ins") || is(n, "w:smartTag") || is(n, "w:sdt")
        || is(n, "w:sdtContent") || is(n, "w:fldSimple") || is(n, "w:customXml") || is(n, "w:moveTo")
        || is(n, "w:dir") || is(n, "w:bdo");
}

void setPreservedText(pugi::xml_node t, const QString &text)
{
    // Control characters have no place in XML 1.0, not even as references: Word and every
    // other reader would refuse the whole document. A value that brings one (pasted into a
    // name) loses it; tab and vertical tab are turned into their elements by the callers.
    auto control = [](QChar c) {
        return c.unicode() < 0x20 && c != QLatin1Char('\t') && c != QLatin1Char('\v') && c != QLatin1Char('\n')
            && c != QLatin1Char('\r');
    };
    if (std::any_of(text.cbegin(), text.cend(), control)) {
        QString clean = text;
        clean.removeIf(control);
        t.text().set(clean.toUtf8().constData());
    } else {
        t.text().set(text.toUtf8().constData());
    }
    if (!t.attribute("xml:space"))
        t.append_attribute("xml:space") = "preserve";
}

bool runHasContent(pugi::xml_node run)
{
    for (pugi::xml_node c : run.children())
        if (!is(c, "w:rPr"))
            return true;
    return false;
}

// Moves `first` and every later sibling to the end of `to`.
void moveFrom(pugi::xml_node first, pugi::xml_node to)
{
    pugi::xml_node n = first;
    while (n) {
        pugi::xml_node next = n.next_sibling();
        to.append_move(n);
        n = next;
    }
}

}  // namespace

pugi::xml_node newRun(pugi::xml_node parent, pugi::xml_node before, pugi::xml_node rPr)
{
    pugi::xml_node r = before ? parent.insert_child_before("w:r", before) : parent.append_child("w:r");
    if (rPr)
        r.append_copy(rPr);
    return r;
}

void setRunText(pugi::xml_node run, const QString &text)
{
    QString chunk;
    auto flush = [&] {
        if (chunk.isEmpty())
            return;
        setPreservedText(run.append_child("w:t"), chunk);
        chunk.clear();
    };
    for (QChar c : text) {
        if (c == QLatin1Char('\t')) {
            flush();
            run.append_child("w:tab");
        } else if (c == QLatin1Char('\v') || c == QLatin1Char('\n')) {
            flush();
            run.append_child("w:br");
        } else {
            chunk += c;
        }
    }
    flush();
}

ParagraphText::ParagraphText(pugi::xml_node paragraph) : p_(paragraph) { rebuild(); }

void ParagraphText::rebuild()
{
    text_.clear();
    segments_.clear();
    collect(p_);
}

void ParagraphText::collect(pugi::xml_node container)
{
    for (pugi::xml_node c : container.children()) {
        if (is(c, "w:r"))
            collectRun(c);
        else if (isRunContainer(c))
            collect(c);
    }
}

void ParagraphText::collectRun(pugi::xml_node run)
{
    for (pugi::xml_node c : run.children()) {
        if (is(c, "w:rPr") || is(c, "w:instrText") || is(c, "w:lastRenderedPageBreak"))
            continue;
        Segment s{c, static_cast<int>(text_.size()), 1, Kind::Other};
        if (is(c, "w:t")) {
            const QString t = QString::fromUtf8(c.text().get());
            s.kind = Kind::Text;
            s.length = static_cast<int>(t.size());
            text_ += t;
        } else if (is(c, "w:tab")) {
            s.kind = Kind::Tab;
            text_ += QLatin1Char('\t');
        } else if (is(c, "w:br") || is(c, "w:cr")) {
            s.kind = Kind::Break;
            text_ += QLatin1Char('\n');
        } else {
            text_ += QChar(0xFFFC);
        }
        segments_.push_back(s);
    }
}

pugi::xml_node ParagraphText::runAtOrNear(int pos) const
{
    pugi::xml_node best;
    for (const Segment &s : segments_) {
        if (s.start <= pos || !best)
            best = s.node.parent();
        if (s.start + s.length > pos)
            break;
    }
    return best;
}

pugi::xml_node ParagraphText::runPropertiesAt(int pos) const
{
    pugi::xml_node r = runAtOrNear(pos);
    return r ? r.child("w:rPr") : pugi::xml_node();
}

ParagraphText::InsertPoint ParagraphText::splitPoint(int pos)
{
    for (const Segment &s : segments_) {
        const int end = s.start + s.length;
        if (s.kind == Kind::Text && s.start < pos && pos < end) {
            // Split the run in two around the w:t, the second holding the rest of the text.
            pugi::xml_node run = s.node.parent();
            const QString t = QString::fromUtf8(s.node.text().get());
            const int off = pos - s.start;
            pugi::xml_node second = newRun(run.parent(), run.next_sibling(), run.child("w:rPr"));
            setPreservedText(second.append_child("w:t"), t.mid(off));
            moveFrom(s.node.next_sibling(), second);
            setPreservedText(s.node, t.left(off));
            return {run.parent(), second};
        }
        if (s.start >= pos) {
            pugi::xml_node run = s.node.parent();
            // Everything of the run before this child stays; split the run when needed.
            pugi::xml_node prev = s.node.previous_sibling();
            if (prev && !is(prev, "w:rPr")) {
                pugi::xml_node second = newRun(run.parent(), run.next_sibling(), run.child("w:rPr"));
                moveFrom(s.node, second);
                return {run.parent(), second};
            }
            return {run.parent(), run};
        }
    }
    // At the end: after the last run.
    if (!segments_.empty()) {
        pugi::xml_node run = segments_.back().node.parent();
        return {run.parent(), run.next_sibling()};
    }
    return {p_, pugi::xml_node()};
}

pugi::xml_node ParagraphText::splitAt(int pos)
{
    // A split at the end of a text keeps an empty run of the same formatting on the new side,
    // so text typed there later looks like the text before the split.
    pugi::xml_node rPrLeft = runPropertiesAt(pos > 0 ? pos - 1 : 0);
    InsertPoint ip = splitPoint(pos);
    pugi::xml_node first = ip.before;
    pugi::xml_node parent = ip.parent;
    // Split the containers (hyperlinks, content controls) up to the paragraph.
    while (parent != p_) {
        pugi::xml_node container = parent;
        if (first) {
            pugi::xml_node copy = container.parent().insert_child_after(container.name(), container);
            for (pugi::xml_attribute a : container.attributes())
                copy.append_attribute(a.name()) = a.value();
            moveFrom(first, copy);
            first = copy;
        } else {
            first = container.next_sibling();
        }
        parent = container.parent();
    }
    pugi::xml_node np = p_.parent().insert_child_after("w:p", p_);
    pugi::xml_node pPr = p_.child("w:pPr");
    if (pPr) {
        pugi::xml_node copy = np.append_copy(pPr);
        // A section break belongs to the end of the split paragraph, so it moves along.
        pPr.remove_child("w:sectPr");
        (void)copy;
    }
    if (first)
        moveFrom(first, np);
    pugi::xml_node firstContent = np.first_child();
    if (firstContent && is(firstContent, "w:pPr"))
        firstContent = firstContent.next_sibling();
    pugi::xml_node r = newRun(np, firstContent, rPrLeft);
    setPreservedText(r.append_child("w:t"), QString());
    rebuild();
    return np;
}

Position ParagraphText::replace(int start, int length, const QString &value)
{
    // The value's lines; most values have one, which goes in as it stands.
    QStringList lines;
    const bool split = value.contains(QLatin1Char('\r')) || value.contains(QLatin1Char('\n'));
    if (split) {
        QString v = value;
        v.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
        v.replace(QLatin1Char('\n'), QLatin1Char('\r'));
        lines = v.split(QLatin1Char('\r'));
    }
    const QString &first = split ? lines.front() : value;
    const int end = start + length;

    // The anchor: the first w:t overlapping the range (or holding the insertion point).
    const Segment *anchor = nullptr;
    for (const Segment &s : segments_) {
        if (s.kind != Kind::Text)
            continue;
        const int sEnd = s.start + s.length;
        if (length > 0 ? (s.start < end && sEnd > start) : (s.start <= start && start <= sEnd)) {
            anchor = &s;
            break;
        }
    }
    pugi::xml_node anchorNode;
    if (anchor && !split && start >= anchor->start && end <= anchor->start + anchor->length
        && std::none_of(first.cbegin(), first.cend(), [](QChar c) { return c.unicode() < 0x20; })) {
        // The usual value, plain text within one w:t: the text and the segments after it
        // shift in place, as reading the paragraph again would give.
        const int delta = static_cast<int>(first.size()) - length;
        text_.replace(start, length, first);
        const auto k = static_cast<size_t>(anchor - segments_.data());
        segments_[k].length += delta;
        for (size_t j = k + 1; j < segments_.size(); ++j)
            segments_[j].start += delta;
        setPreservedText(anchor->node, text_.mid(anchor->start, anchor->length));
        return Position{p_, start + static_cast<int>(first.size())};
    }
    if (anchor) {
        anchorNode = anchor->node;
        const QString t = QString::fromUtf8(anchor->node.text().get());
        const int off = std::max(0, start - anchor->start);
        const int tailFrom = end - anchor->start;
        QString n = t.left(off) + first;
        if (tailFrom < anchor->length)
            n += t.mid(std::max(0, tailFrom));
        setPreservedText(anchor->node, n);
    } else {
        InsertPoint ip = splitPoint(start);
        pugi::xml_node r = newRun(ip.parent, ip.before, runPropertiesAt(start));
        anchorNode = r.append_child("w:t");
        setPreservedText(anchorNode, first);
    }
    // Cut the rest of the range out of the following segments.
    if (length > 0) {
        for (const Segment &s : segments_) {
            if (anchor && s.node == anchor->node)
                continue;
            const int sEnd = s.start + s.length;
            if (sEnd <= start || s.start >= end)
                continue;
            pugi::xml_node run = s.node.parent();
            if (s.kind == Kind::Text) {
                const QString t = QString::fromUtf8(s.node.text().get());
                const QString keep = t.left(std::max(0, start - s.start)) + t.mid(std::min(s.length, end - s.start));
                if (!keep.isEmpty()) {
                    setPreservedText(s.node, keep);
                    continue;
                }
            }
            run.remove_child(s.node);
            if (!runHasContent(run))
                run.parent().remove_child(run);
        }
    }
    // Tabs and line breaks typed into the anchor become their own elements.
    if (first.contains(QLatin1Char('\t')) || first.contains(QLatin1Char('\v'))) {
        pugi::xml_node run = anchorNode.parent();
        const QString t = QString::fromUtf8(anchorNode.text().get());
        pugi::xml_node tmp = run.parent().insert_child_after("w:r", run);
        setRunText(tmp, t);
        for (pugi::xml_node c = tmp.first_child(); c;) {
            pugi::xml_node next = c.next_sibling();
            run.insert_move_before(c, anchorNode);
            c = next;
        }
        run.parent().remove_child(tmp);
        run.remove_child(anchorNode);
    }
    rebuild();
    Position at{p_, start + static_cast<int>(first.size())};
    for (qsizetype i = 1; i < lines.size(); ++i) {
        ParagraphText cur(at.paragraph);
        pugi::xml_node np = cur.splitAt(at.offset);
        ParagraphText next(np);
        next.replace(0, 0, lines[i]);
        at = Position{np, static_cast<int>(lines[i].size())};
    }
    if (at.paragraph == p_)
        return at;
    *this = ParagraphText(at.paragraph);
    return at;
}

Position ParagraphText::insertRuns(int pos, const std::vector<pugi::xml_node> &runs)
{
    InsertPoint ip = splitPoint(pos);
    for (pugi::xml_node r : runs) {
        if (ip.before)
            ip.parent.insert_copy_before(r, ip.before);
        else
            ip.parent.append_copy(r);
    }
    const int before = static_cast<int>(text_.size());
    rebuild();
    return {p_, pos + static_cast<int>(text_.size()) - before};
}

}  // namespace word
