/*
 * Cuts a range of UTF-16 text into consecutive tokens that cover it without gaps, for callers that
 * loop on Next until it returns false. Next picks the kind from the characters after '<', then
 * finds the closing delimiter itself or leaves the scan to one of the Read methods. The shared
 * m_pos is the end of one token and the start of the next, so each branch must leave it beyond the
 * token's start. Whether tags nest or match is not checked here.
 */
#include "text/XmlTokenizer.h"

#include <algorithm>

namespace {

constexpr bool IsBlank(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

}  // namespace

size_t FindUnit(std::u16string_view text, char16_t c, size_t from) {
    const char16_t* data = text.data();
    for (size_t i = from, n = text.size(); i < n; ++i)
        if (data[i] == c) return i;
    return std::u16string_view::npos;
}

// Finds a '>' first and then compares the units before it, so the delimiter must not be empty and
// must end in '>'. The search starts tail units in, which keeps a match from beginning before
// from: in "<!-->" with from 4, the '>' at 4 does not close the comment.
size_t FindDelimiter(std::u16string_view text, std::u16string_view delimiter, size_t from) {
    const size_t tail = delimiter.size() - 1;
    for (size_t gt = FindUnit(text, u'>', from + tail); gt != std::u16string_view::npos;
         gt = FindUnit(text, u'>', gt + 1))
        if (text.substr(gt - tail, tail) == delimiter.substr(0, tail)) return gt - tail;
    return std::u16string_view::npos;
}

// Only the end is cut off, so token positions remain offsets into the caller's text even when
// begin is not 0. Both limits are clamped, and a begin at or past the end yields no tokens. The
// text is viewed, not copied, and must outlive the tokenizer.
XmlTokenizer::XmlTokenizer(std::u16string_view text, size_t begin, size_t end)
    : m_text(text.substr(0, std::min(end, text.size()))), m_pos(std::min(begin, m_text.size())) {}

// Position just after the next delimiter at or after from; the end of the range when missing.
size_t XmlTokenizer::Find(std::u16string_view delimiter, size_t from) const {
    const size_t at = FindDelimiter(m_text, delimiter, from);
    return at == std::u16string_view::npos ? m_text.size() : at + delimiter.size();
}

bool XmlTokenizer::Next(XmlToken& token) {
    if (m_pos >= m_text.size()) return false;
    const size_t start = m_pos;
    // Clears the name range of the previous token when the caller reuses one object.
    token = XmlToken{};
    token.begin = start;
    const std::u16string_view rest = m_text.substr(start);
    // The size test also guards the reads of rest[1] below.
    if (rest[0] != u'<' || rest.size() < 2) {
        // Text runs to the next '<' (a lone '<' at the very end is text as well).
        const size_t next = FindUnit(m_text, u'<', start + 1);
        m_pos = next == std::u16string_view::npos ? m_text.size() : next;
        token.kind = XmlTokenKind::Text;
    } else if (rest.starts_with(u"<!--")) {
        // Comments and CDATA are tested before the general '!' case, which would match them too.
        token.kind = XmlTokenKind::Comment;
        m_pos = Find(u"-->", start + 4);
    } else if (rest.starts_with(u"<![CDATA[")) {
        token.kind = XmlTokenKind::CData;
        token.innerBegin = start + 9;
        // For "<![CDATA[x]]>" the content is [9, 10) and the token ends at 13.
        const size_t close = FindDelimiter(m_text, u"]]>", token.innerBegin);
        token.innerEnd = close == std::u16string_view::npos ? m_text.size() : close;
        m_pos = close == std::u16string_view::npos ? m_text.size() : close + 3;
    } else if (rest[1] == u'!') {
        ReadDeclaration(token);
    } else if (rest[1] == u'?') {
        token.kind = XmlTokenKind::ProcessingInstruction;
        m_pos = Find(u"?>", start + 2);
    } else if (rest[1] == u'/') {
        ReadEndTag(token);
    } else if (!EndsElementName(rest[1])) {
        ReadStartTag(token);
    } else {
        // '<' that starts no markup ("a < b", "<>"): plain text up to the next '<'.
        const size_t next = FindUnit(m_text, u'<', start + 1);
        // Searching from one past the '<' ensures progress: "<<b>" gives the text "<" and then the
        // tag.
        m_pos = next == std::u16string_view::npos ? m_text.size() : next;
        token.kind = XmlTokenKind::Text;
    }
    token.end = m_pos;
    return true;
}

void XmlTokenizer::ReadStartTag(XmlToken& token) {
    size_t pos = token.begin + 1;
    token.innerBegin = pos;
    while (pos < m_text.size() && !EndsElementName(m_text[pos])) ++pos;
    token.innerEnd = pos;
    token.kind = XmlTokenKind::StartTag;
    // Attributes: quoted values may hold '>' and '/'. A '<' outside quotes cannot belong to the
    // tag, so a tag left open ends before it and the markup that follows is still seen.
    while (pos < m_text.size()) {
        const char16_t c = m_text[pos];
        if (c == u'"' || c == u'\'') {
            const size_t close = FindUnit(m_text, c, pos + 1);
            // An unclosed quote draws the rest of the range into the tag.
            pos = close == std::u16string_view::npos ? m_text.size() : close + 1;
        } else if (c == u'>') {
            ++pos;
            break;
        } else if (c == u'/' && pos + 1 < m_text.size() && m_text[pos + 1] == u'>') {
            // Only a '/' directly before '>' makes the tag empty; the one in <a href=x/y> is
            // passed over.
            token.kind = XmlTokenKind::EmptyElementTag;
            pos += 2;
            break;
        } else if (c == u'<') {
            break;
        } else {
            ++pos;
        }
    }
    m_pos = pos;
}

// Blanks before the name are skipped, as is anything between the name and '>'. A '<' ends the tag
// without being consumed, and "</>" yields an empty name range.
void XmlTokenizer::ReadEndTag(XmlToken& token) {
    size_t pos = token.begin + 2;
    while (pos < m_text.size() && IsBlank(m_text[pos])) ++pos;
    token.innerBegin = pos;
    while (pos < m_text.size() && !EndsElementName(m_text[pos])) ++pos;
    token.innerEnd = pos;
    token.kind = XmlTokenKind::EndTag;
    while (pos < m_text.size() && m_text[pos] != u'>' && m_text[pos] != u'<') ++pos;
    if (pos < m_text.size() && m_text[pos] == u'>') ++pos;
    m_pos = pos;
}

// <!DOCTYPE name [ <!ENTITY ...> ... ]>: quoted strings, comments and a bracketed internal
// subset may hold '>'.
void XmlTokenizer::ReadDeclaration(XmlToken& token) {
    token.kind = XmlTokenKind::Declaration;
    size_t pos = token.begin + 2;
    // Counts open brackets, so the '>' of an <!ENTITY ...> inside the subset does not end the
    // declaration.
    size_t depth = 0;
    while (pos < m_text.size()) {
        const char16_t c = m_text[pos];
        if (c == u'"' || c == u'\'') {
            const size_t close = FindUnit(m_text, c, pos + 1);
            pos = close == std::u16string_view::npos ? m_text.size() : close + 1;
            continue;
        }
        if (c == u'<' &&
            m_text.substr(pos).starts_with(u"<!--")) {  // a comment of the subset ("don't")
            pos = Find(u"-->", pos + 4);
            continue;
        }
        // Advances before the tests so that the closing '>' belongs to the token.
        ++pos;
        if (c == u'[') {
            ++depth;
        } else if (c == u']' && depth > 0) {
            --depth;
        } else if (c == u'>' && depth == 0) {
            break;
        }
    }
    m_pos = pos;
}
