#pragma once
// A lenient XML reader: loads a file in any of the usual encodings into UTF-16 text, indexes
// its elements in one pass and answers a few navigation questions. It never refuses a
// document: what could be indexed is usable.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/XmlEncoding.h"

// One element of the index. Element numbers index the index; 0 stands for the document (its
// first child is the root element) and means "none" in the links.
struct XmlElement {
    uint32_t start = 0;   // offset of '<' in the document text
    uint32_t length = 0;  // start tag, content and end tag
    uint32_t startTagLength = 0;
    uint32_t endTagLength = 0;  // 0 for an empty-element tag or a missing end tag
    uint32_t flags = 0;
    uint32_t parent = 0;
    uint32_t firstChild = 0;
    uint32_t nextSibling = 0;
    uint32_t prevSibling = 0;

    static constexpr uint32_t kEmptyElement = 1;  // <name/>
    static constexpr uint32_t kNoEndTag = 2;      // closed by an outer end tag or the text end
};

class XmlDocument {
public:
    // Files above this size are not read (a catalogue is some tens of kilobytes).
    static constexpr size_t kMaxFileSize = 128u << 20;

    // Reads the file and indexes it. A missing, unreadable or oversized file (or anything that is
    // not a regular file) gives an empty document and false.
    bool Load(const std::string& path);
    // Decodes the bytes of a file and indexes them.
    void LoadBytes(std::string_view bytes);
    // Takes document text as it stands and indexes it.
    void SetText(std::u16string text);

    // Builds the element index from the document text (again) and resets the position.
    void Parse();

    const std::u16string& Text() const { return m_text; }
    const XmlReadFlags& ReadFlags() const { return m_flags; }
    // The index, record 0 included.
    const std::vector<XmlElement>& Elements() const { return m_elements; }
    std::u16string_view ElementName(uint32_t element) const;

    // Navigation. The position is three element numbers (0 = none): the parent of the current
    // level, the main element on that level and the current child of the main element.
    void ResetPos() { m_parent = m_main = m_child = 0; }
    // Moves main to the next element of the current level (after main, or the first one) named
    // name, or of any name without one; the child becomes none. False, unchanged, when none.
    bool FindNextElement(std::optional<std::u16string_view> name = std::nullopt);
    // Without a main element, first finds the first element of the level (the root). Then moves
    // child to the next child of main (after child, or the first one) named name, or of any name.
    bool FindChildElement(std::optional<std::u16string_view> name = std::nullopt);
    // Makes the current child the main element of a new level below main.
    bool EnterChild();
    // Text content of the current child: empty when it has child elements; otherwise its text
    // with references decoded and CDATA sections as they stand, comments and processing
    // instructions left out.
    std::u16string ChildText() const;
    std::u16string ElementText(uint32_t element) const;

    uint32_t ParentElement() const { return m_parent; }
    uint32_t MainElement() const { return m_main; }
    uint32_t ChildElement() const { return m_child; }

private:
    uint32_t NextMatching(uint32_t from, std::optional<std::u16string_view> name) const;

    std::u16string m_text;
    XmlReadFlags m_flags;
    std::vector<XmlElement> m_elements{1};
    uint32_t m_parent = 0, m_main = 0, m_child = 0;
};

// A UTF-8 name for the navigation calls.
std::u16string XmlName(std::string_view utf8);
