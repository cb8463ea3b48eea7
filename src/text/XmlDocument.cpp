/*
 * Loads XML text, indexes its elements and walks the index by element number. Load and LoadBytes
 * decode bytes, SetText takes text directly, and all of them end in Parse, where IndexBuilder
 * turns the tokenizer's tags into linked records and the position is reset. Navigation then
 * follows the sibling and child links, and text is cut out of the document on demand from the
 * stored offsets. The index holds offsets only, so it is valid just for the text it was built
 * from.
 */
#include "text/XmlDocument.h"

#include <sys/stat.h>

#include <cstdint>
#include <fstream>
#include <unordered_map>

#include "core/Log.h"
#include "core/TextUtil.h"
#include "text/XmlReferences.h"
#include "text/XmlTokenizer.h"

namespace {

// Reads a regular file whole; false for anything else (a folder or a pipe would never end).
bool ReadRegularFile(const std::string& path, std::string& bytes) {
    struct stat info {};
    // The type is checked before the file is opened, because opening a pipe could already block.
    // stat follows symbolic links, so a link to a regular file is accepted.
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    if (uint64_t(info.st_size) > XmlDocument::kMaxFileSize) {
        DebugLog("XML file too large: %s", path.c_str());
        return false;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    bytes.resize(size_t(info.st_size));
    file.read(bytes.data(), std::streamsize(bytes.size()));
    bytes.resize(size_t(file.gcount()));  // the file may have shrunk meanwhile
    // A short read sets the end and fail bits but not the bad bit, so a file that shrank still
    // counts as read.
    return !file.bad();
}

// Builds the element index in one pass. Elements left open are closed by the end tag of an
// outer element or by the end of the text; an end tag that matches no open element is ignored.
class IndexBuilder {
public:
    IndexBuilder(std::u16string_view text, std::vector<XmlElement>& elements)
        : m_text(text), m_elements(elements) {}

    void Run() {
        // Record 0 is the document itself. It serves as parent of the top-level elements and lets
        // 0 mean "none" in every link.
        m_elements.assign(1, XmlElement{});
        m_lastChild.assign(1, 0);
        XmlTokenizer tokenizer(m_text);
        XmlToken token;
        while (tokenizer.Next(token)) {
            if (token.kind == XmlTokenKind::StartTag || token.kind == XmlTokenKind::EmptyElementTag)
                Open(token);
            else if (token.kind == XmlTokenKind::EndTag)
                Close(token);
        }
        while (!m_open.empty()) CloseInnermost(uint32_t(m_text.size()));
    }

private:
    std::u16string_view Name(const XmlToken& token) const {
        return m_text.substr(token.innerBegin, token.innerEnd - token.innerBegin);
    }

    // The new element's number is its index after the push_back below. In "<a><b/><c/></a>" a, b
    // and c become 1, 2 and 3: b finds no last child and becomes a's firstChild, c finds 2 there
    // and is linked as b's nextSibling.
    void Open(const XmlToken& token) {
        const auto number = uint32_t(m_elements.size());
        const uint32_t parent = m_open.empty() ? 0 : m_open.back().element;
        XmlElement element;
        element.start = uint32_t(token.begin);
        element.startTagLength = uint32_t(token.end - token.begin);
        element.parent = parent;
        element.prevSibling = m_lastChild[parent];
        if (element.prevSibling != 0)
            m_elements[element.prevSibling].nextSibling = number;
        else
            m_elements[parent].firstChild = number;
        m_lastChild[parent] = number;
        if (token.kind == XmlTokenKind::EmptyElementTag) {
            element.length = element.startTagLength;
            element.flags = XmlElement::kEmptyElement;
        }
        m_elements.push_back(element);
        m_lastChild.push_back(0);
        if (token.kind == XmlTokenKind::StartTag) {
            std::vector<uint32_t>& sameName = m_openByName[Name(token)];
            sameName.push_back(number);
            m_open.push_back({number, &sameName});
        }
    }

    // The innermost open element of that name takes the end tag; those opened inside it end
    // where the end tag starts.
    void Close(const XmlToken& token) {
        const auto it = m_openByName.find(Name(token));
        // A name whose elements are all closed keeps its empty list in the map, so both cases mean
        // a stray end tag.
        if (it == m_openByName.end() || it->second.empty()) return;
        const uint32_t target = it->second.back();
        while (m_open.back().element != target) CloseInnermost(uint32_t(token.begin));
        // For "<a><b>x</a>" the end tag starts at 7: b, starting at 3, is closed there with length
        // 4 and kNoEndTag, then a gets length 11 and endTagLength 4.
        XmlElement& element = m_elements[target];
        element.length = uint32_t(token.end) - element.start;
        element.endTagLength = uint32_t(token.end - token.begin);
        PopOpen();
    }

    void CloseInnermost(uint32_t at) {
        XmlElement& element = m_elements[m_open.back().element];
        element.length = at - element.start;
        element.flags |= XmlElement::kNoEndTag;
        PopOpen();
    }

    // The innermost open element is also the last entry of its name's list, so popping both keeps
    // the two stacks in step. Close relies on this to find its target in m_open.
    void PopOpen() {
        m_open.back().sameName->pop_back();
        m_open.pop_back();
    }

    std::u16string_view m_text;
    std::vector<XmlElement>& m_elements;
    std::vector<uint32_t> m_lastChild;  // per element, its last child so far
    // Open elements by name, so that an end tag finds its element without a walk up the stack
    // (the map's values stay where they are while it grows).
    std::unordered_map<std::u16string_view, std::vector<uint32_t>> m_openByName;
    struct OpenElement {
        uint32_t element;
        std::vector<uint32_t>* sameName;  // its entry in m_openByName
    };
    std::vector<OpenElement> m_open;  // open elements, outermost first
};

}  // namespace

std::u16string XmlName(std::string_view utf8) {
    return Utf8ToUtf16(utf8);
}

bool XmlDocument::Load(const std::string& path) {
    std::string bytes;
    const bool read = ReadRegularFile(path, bytes);
    // A failed read still loads empty bytes, so the previous document does not survive it.
    LoadBytes(read ? bytes : std::string());
    return read;
}

void XmlDocument::LoadBytes(std::string_view bytes) {
    m_text = DecodeXmlBytes(bytes, m_flags);
    Parse();
}

void XmlDocument::SetText(std::u16string text) {
    m_text = std::move(text);
    m_flags = {};
    Parse();
}

void XmlDocument::Parse() {
    // Offsets in the index are 32-bit; files that large are refused before this point anyway.
    if (m_text.size() >= UINT32_MAX) m_text.resize(UINT32_MAX - 1);
    IndexBuilder(m_text, m_elements).Run();
    ResetPos();
}

// The name is scanned from the text on each call. The returned view points into m_text and ends
// with the next load or SetText.
std::u16string_view XmlDocument::ElementName(uint32_t element) const {
    if (element == 0 || element >= m_elements.size()) return {};
    const size_t begin = m_elements[element].start + 1;
    size_t end = begin;
    while (end < m_text.size() && !EndsElementName(m_text[end])) ++end;
    return std::u16string_view(m_text).substr(begin, end - begin);
}

uint32_t XmlDocument::NextMatching(uint32_t from, std::optional<std::u16string_view> name) const {
    for (uint32_t e = from; e != 0; e = m_elements[e].nextSibling)
        if (!name || ElementName(e) == *name) return e;
    return 0;
}

// A failed search leaves main on the last match, so a loop simply ends; ResetPos is needed to
// search from the start again.
bool XmlDocument::FindNextElement(std::optional<std::u16string_view> name) {
    const uint32_t from = m_main ? m_elements[m_main].nextSibling : m_elements[m_parent].firstChild;
    const uint32_t found = NextMatching(from, name);
    if (found == 0) return false;
    m_main = found;
    m_child = 0;
    return true;
}

bool XmlDocument::FindChildElement(std::optional<std::u16string_view> name) {
    // The main element found here stays set even if the child search below then fails.
    if (m_main == 0 && !FindNextElement()) return false;
    const uint32_t from = m_child ? m_elements[m_child].nextSibling : m_elements[m_main].firstChild;
    const uint32_t found = NextMatching(from, name);
    if (found == 0) return false;
    m_child = found;
    return true;
}

// For "<r><g><k>v</k></g></r>", finding child g gives main 1 and child 2. Entering makes that
// parent 1, main 2, child 0, after which finding k sets child 3 and ChildText gives "v".
bool XmlDocument::EnterChild() {
    if (m_child == 0) return false;
    m_parent = m_main;
    m_main = m_child;
    m_child = 0;
    return true;
}

std::u16string XmlDocument::ChildText() const {
    return ElementText(m_child);
}

std::u16string XmlDocument::ElementText(uint32_t element) const {
    if (element == 0 || element >= m_elements.size()) return {};
    const XmlElement& e = m_elements[element];
    if (e.firstChild != 0 || (e.flags & XmlElement::kEmptyElement)) return {};
    const size_t begin = size_t(e.start) + e.startTagLength;
    // endTagLength is 0 when the end tag is missing, so the content then runs to the element's
    // end. For "<k>v</k>" at offset 0, begin is 3 and end is 8 - 4 = 4.
    const size_t end = size_t(e.start) + e.length - e.endTagLength;
    if (end <= begin) return {};
    const std::u16string_view content = std::u16string_view(m_text).substr(begin, end - begin);
    std::u16string out;
    // Without a '<' there can be no comment or CDATA section, so the content is decoded in one go
    // without the tokenizer.
    if (FindUnit(content, u'<', 0) == std::u16string_view::npos) {
        AppendDecodedText(out, content);
        return out;
    }
    // The tokenizer runs over the whole text limited to this range, so token offsets refer to
    // m_text and not to content.
    XmlTokenizer tokenizer(m_text, begin, end);
    XmlToken token;
    while (tokenizer.Next(token)) {
        if (token.kind == XmlTokenKind::Text)
            AppendDecodedText(
                out, std::u16string_view(m_text).substr(token.begin, token.end - token.begin));
        else if (token.kind == XmlTokenKind::CData)
            out.append(m_text, token.innerBegin, token.innerEnd - token.innerBegin);
    }
    return out;
}
