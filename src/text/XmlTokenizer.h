#pragma once
// Splits document text into markup and text, by the standard XML delimiters, without ever
// refusing input: an unterminated construct runs to the end of the range. Every call moves
// forward, so a whole pass is linear in the text size.
#include <cstddef>
#include <string_view>

enum class XmlTokenKind {
    Text,
    StartTag,               // <name ...>
    EmptyElementTag,        // <name .../>
    EndTag,                 // </name ...>
    Comment,                // <!-- ... -->
    CData,                  // <![CDATA[ ... ]]>
    ProcessingInstruction,  // <? ... ?>
    Declaration,            // <!DOCTYPE ...> and other <! ... >
};

struct XmlToken {
    XmlTokenKind kind = XmlTokenKind::Text;
    size_t begin = 0;  // the whole token: [begin, end)
    size_t end = 0;
    size_t innerBegin = 0;  // tags: the name; CDATA: the content between the delimiters
    size_t innerEnd = 0;
};

// Characters that end an element name (besides the end of the text).
constexpr bool EndsElementName(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'>' || c == u'/' ||
           c == u'=' || c == u'<';
}

// Position of the first c in text at or after from; npos when there is none. (A plain loop: the
// reader runs over whole files, also in unoptimised builds.)
size_t FindUnit(std::u16string_view text, char16_t c, size_t from);
// Position of the first delimiter ending in '>' ("-->", "]]>", "?>") at or after from; npos.
size_t FindDelimiter(std::u16string_view text, std::u16string_view delimiter, size_t from);

class XmlTokenizer {
public:
    // Tokens of text[begin, end).
    XmlTokenizer(std::u16string_view text, size_t begin, size_t end);
    explicit XmlTokenizer(std::u16string_view text) : XmlTokenizer(text, 0, text.size()) {}

    // The next token; false at the end of the range.
    bool Next(XmlToken& token);

private:
    size_t Find(std::u16string_view delimiter, size_t from) const;
    void ReadStartTag(XmlToken& token);
    void ReadEndTag(XmlToken& token);
    void ReadDeclaration(XmlToken& token);

    std::u16string_view m_text;  // cut at the end of the range
    size_t m_pos;
};
