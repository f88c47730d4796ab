#include "settings/IniText.h"

#include <QByteArrayView>

namespace {

constexpr QByteArrayView kByteOrderMark = "\xEF\xBB\xBF";

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool isSpace(char c)
{
    return isBlank(c) || c == '\n' || c == '\r';
}

bool isLineEnd(char c)
{
    return c == '\n' || c == '\r';
}

// Where one line of the text starts and ends, and its first '=' outside quotes (-1: none).
struct Cut
{
    qsizetype start = 0;
    qsizetype end = 0;
    qsizetype equals = -1;
};

// The next line from `pos` on, cut exactly as QSettings cuts it: blank lines and lines that
// start with ';' are passed over; a ';' later on ends the line (the rest is a comment); a line
// end inside quotes, or after a backslash, carries the line on. Any other cut would take a
// comment or a neighbour's value for part of a key, or miss a key that QSettings reads.
bool nextLine(QByteArrayView text, qsizetype& pos, Cut& cut)
{
    const qsizetype size = text.size();
    bool inQuotes = false;
    qsizetype start = pos;
    cut.equals = -1;
    while (start < size && isSpace(text[start]))
        ++start;
    qsizetype i = start;
    while (i < size) {
        const char ch = text[i++];
        if (ch == '=') {
            if (!inQuotes && cut.equals < 0)
                cut.equals = i - 1;
        } else if (isLineEnd(ch)) {
            if (i == start + 1) {
                ++start;
            } else if (!inQuotes) {
                --i;
                break;
            }
        } else if (ch == '\\') {
            if (i < size) {
                const char next = text[i++];
                if (i < size) {
                    const char after = text[i];
                    if ((next == '\n' && after == '\r') || (next == '\r' && after == '\n'))
                        ++i;
                }
            }
        } else if (ch == '"') {
            inQuotes = !inQuotes;
        } else if (ch == ';') {
            if (i == start + 1) {
                while (i < size && !isLineEnd(text[i]))
                    ++i;
                while (i < size && isSpace(text[i]))
                    ++i;
                start = i;
            } else if (!inQuotes) {
                --i;
                break;
            }
        }
    }
    pos = i;
    cut.start = start;
    cut.end = i;
    return i > start;
}

} // namespace

IniText::IniText(QByteArray bytes) : m_bytes(std::move(bytes)) {}

qsizetype IniText::textStart() const
{
    return m_bytes.startsWith(kByteOrderMark) ? kByteOrderMark.size() : 0;
}

// The file's own line end, taken from its first line; a file of one line (or none) takes
// the one QSettings writes.
QByteArray IniText::lineEnd() const
{
    for (qsizetype i = textStart(); i < m_bytes.size(); ++i) {
        if (m_bytes[i] == '\n')
            return QByteArrayLiteral("\n");
        if (m_bytes[i] == '\r')
            return i + 1 < m_bytes.size() && m_bytes[i + 1] == '\n' ? QByteArrayLiteral("\r\n")
                                                                    : QByteArrayLiteral("\r");
    }
    return QByteArrayLiteral("\n");
}

QList<IniText::Line> IniText::lines() const
{
    const qsizetype offset = textStart();
    const QByteArrayView text = QByteArrayView(m_bytes).sliced(offset);
    QList<Line> lines;
    QByteArray section;
    qsizetype pos = 0;
    Cut cut;
    while (nextLine(text, pos, cut)) {
        const QByteArrayView line = text.sliced(cut.start, cut.end - cut.start);
        Line found;
        found.end = offset + cut.end;
        if (line.startsWith('[')) {
            qsizetype close = line.indexOf(']');
            if (close < 0)
                close = line.size();
            section = line.sliced(1, close - 1).trimmed().toByteArray();
            found.header = true;
            found.section = section;
            lines.append(found);
        } else if (cut.equals >= 0) {
            found.section = section;
            found.key = text.sliced(cut.start, cut.equals - cut.start).trimmed().toByteArray();
            qsizetype from = cut.equals + 1;
            qsizetype to = cut.end;
            while (from < to && isBlank(text[from]))
                ++from;
            while (to > from && isBlank(text[to - 1]))
                --to;
            found.valueStart = offset + from;
            found.valueEnd = offset + to;
            lines.append(found);
        }
    }
    return lines;
}

QList<IniText::Entry> IniText::entries() const
{
    QList<Entry> entries;
    for (const Line& line : lines()) {
        if (!line.header)
            entries.append({line.section, line.key,
                            m_bytes.sliced(line.valueStart, line.valueEnd - line.valueStart)});
    }
    return entries;
}

void IniText::set(const Entry& entry)
{
    const QList<Line> all = lines();
    const Line* same = nullptr;
    const Line* last = nullptr;
    for (const Line& line : all) {
        if (line.section != entry.section)
            continue;
        last = &line;
        if (!line.header && line.key == entry.key)
            same = &line;
    }
    if (same) {
        m_bytes.replace(same->valueStart, same->valueEnd - same->valueStart, entry.value);
        return;
    }
    const QByteArray eol = lineEnd();
    const QByteArray keyLine = entry.key + '=' + entry.value;
    if (last) {
        // After the comment that may follow on the line, before its line end.
        qsizetype at = last->end;
        while (at < m_bytes.size() && !isLineEnd(m_bytes[at]))
            ++at;
        m_bytes.insert(at, eol + keyLine);
        return;
    }
    // A new section is set apart from what comes before by a blank line, as QSettings does.
    if (!QByteArrayView(m_bytes).sliced(textStart()).trimmed().isEmpty()) {
        if (!isLineEnd(m_bytes.back()))
            m_bytes += eol;
        if (!m_bytes.endsWith(eol + eol))
            m_bytes += eol;
    }
    m_bytes += '[' + entry.section + ']' + eol + keyLine + eol;
}
