#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "XmlTestHelpers.h"
#include "support/TestSupport.h"
#include "text/XmlDocument.h"
#include "text/XmlEntities.h"
#include "text/XmlReferences.h"

using xmltest::RootTextOf;

namespace {

XmlDocument Parsed(std::string_view utf8) {
    XmlDocument document;
    document.LoadBytes(utf8);
    return document;
}

std::string Decoded(std::string_view utf8) {
    return Utf16ToUtf8(DecodeReferences(Utf8ToUtf16(utf8)));
}

std::string ChildText(XmlDocument& document) {
    return Utf16ToUtf8(document.ChildText());
}

// Names of the elements below element, in order, as "a,b,c".
std::string ChildNames(const XmlDocument& document, uint32_t element) {
    std::string names;
    for (uint32_t e = document.Elements()[element].firstChild; e != 0;
         e = document.Elements()[e].nextSibling) {
        if (!names.empty()) names += ',';
        names += Utf16ToUtf8(document.ElementName(e));
    }
    return names;
}

}  // namespace

TEST(XmlDocument, NavigationWalksLevelsAndSiblings) {
    XmlDocument document = Parsed(
        "<?xml version=\"1.0\"?><!-- head --><root><config><a>1</a><b>2</b><a>3</a></config>"
        "<other><a>4</a></other><config><a>5</a></config></root>");
    document.ResetPos();
    // The first child search finds the root first.
    ASSERT_TRUE(document.FindChildElement(u"a") == false);
    EXPECT_EQ(document.ElementName(document.MainElement()), u"root");
    ASSERT_TRUE(document.FindChildElement(u"config"));
    ASSERT_TRUE(document.EnterChild());
    EXPECT_EQ(document.ElementName(document.ParentElement()), u"root");
    EXPECT_EQ(document.ElementName(document.MainElement()), u"config");
    EXPECT_EQ(document.ChildElement(), 0u);
    ASSERT_TRUE(document.FindChildElement(u"a"));
    EXPECT_EQ(ChildText(document), "1");
    ASSERT_TRUE(document.FindChildElement(u"a"));  // after the current child
    EXPECT_EQ(ChildText(document), "3");
    const uint32_t lastA = document.ChildElement();
    EXPECT_FALSE(document.FindChildElement(u"a"));  // nothing more: the position stays
    EXPECT_EQ(document.ChildElement(), lastA);
    // The next element of the level with that name: the second config, not "other".
    ASSERT_TRUE(document.FindNextElement(u"config"));
    EXPECT_EQ(document.ChildElement(), 0u);
    ASSERT_TRUE(document.FindChildElement(u"a"));
    EXPECT_EQ(ChildText(document), "5");
    // Without a name the next element of any name.
    document.ResetPos();
    ASSERT_TRUE(document.FindChildElement());
    ASSERT_TRUE(document.FindChildElement());
    EXPECT_EQ(document.ElementName(document.ChildElement()), u"other");
    EXPECT_FALSE(document.EnterChild() && document.EnterChild());  // no child after entering
    // Names are compared exactly.
    document.ResetPos();
    EXPECT_FALSE(document.FindChildElement(u"Config"));
    EXPECT_FALSE(document.FindChildElement(u"conf"));
}

TEST(XmlDocument, ChildTextFollowsTheContentRules) {
    struct Case {
        const char* xml;
        const char* text;
    };
    const Case cases[] = {
        {"<r>a<!-- comment -->b</r>", "ab"},
        {"<r>a<![CDATA[<&amp;>]]>b&amp;</r>", "a<&amp;>b&"},
        {"<r>x<?pi <ignored> ?>y</r>", "xy"},
        {"<r>one <b>two</b> three</r>", ""},  // has a child element
        {"<r/>", ""},
        {"<r></r>", ""},
        {"<r attr=\"a>b\" other='c/>d' plain=x>text</r>", "text"},
        {"<r>  spaced \n lines  </r>", "  spaced \n lines  "},
        {"<r>a < b</r>", "a < b"},  // a '<' that starts no markup is text
        {"<r>left</stray>right</r>", "leftright"},
        {"<r>\xE4\xB8\xAD&#x4E2D;</r>", "\xE4\xB8\xAD\xE4\xB8\xAD"},
        {"<r>a<![CDATA[unterminated", "aunterminated"},
        {"<r>a<!-- unterminated </r>", "a"},
    };
    for (const Case& c : cases) EXPECT_EQ(RootTextOf(c.xml), c.text) << c.xml;
}

TEST(XmlDocument, ReferencesAreDecodedByTheirRules) {
    struct Case {
        const char* text;
        const char* decoded;
    };
    const Case cases[] = {
        {"&lt;&gt;&amp;&quot;&apos;", "<>&\"'"},
        {"&#x4E2D;", "\xE4\xB8\xAD"},
        {"&#X4e2d;", "\xE4\xB8\xAD"},
        {"&#20013;", "\xE4\xB8\xAD"},
        {"&#128512;", "\xF0\x9F\x98\x80"},  // a surrogate pair in the document text
        {"&eacute;&Eacute;", "\xC3\xA9\xC3\x89"},
        {"&nbsp;&euro;&hearts;&OElig;&thetasym;",
         "\xC2\xA0\xE2\x82\xAC\xE2\x99\xA5\xC5\x92\xCF\x91"},
        {"&AMP;", "&AMP;"},                // names keep their case
        {"&abcdefghij;", "&abcdefghij;"},  // ten characters: too long
        {"&#00000065;", "A"},              // nine characters is the limit
        {"&#000000065;", "&#000000065;"},
        {"&unknown;", "&unknown;"},
        {"&amp", "&amp"},  // no semicolon
        {"&amp x;", "&amp x;"},
        {"&\xC3\xA9;", "&\xC3\xA9;"},  // a character of 128 or more
        {"&#0;", "&#0;"},              // the value 0
        {"&#x110000;", "&#x110000;"},  // beyond Unicode
        {"&#xD800;", "&#xD800;"},      // a lone surrogate is no character
        {"&#;&#x;&#12a;&#xG1;", "&#;&#x;&#12a;&#xG1;"},
        {"&;", "&;"},
        {"&&amp;", "&&"},  // scanning goes on after the '&'
        {"&a&amp;", "&a&"},
        {"a&amp;b&lt;c", "a&b<c"},
        {"&", "&"},
    };
    for (const Case& c : cases) EXPECT_EQ(Decoded(c.text), c.decoded) << c.text;
    // The document text is UTF-16: a code point above U+FFFF becomes a surrogate pair.
    EXPECT_EQ(DecodeReferences(u"&#128512;"), (std::u16string{char16_t(0xD83D), char16_t(0xDE00)}));
}

// The entity table against the HTML 4.01 entity files of the system's W3C SGML library.
TEST(XmlDocument, EntityTableMatchesTheHtml4EntityFiles) {
    const std::string dir = "/usr/share/xml/w3c-sgml-lib/schema/dtd/REC-html401-19991224/";
    const std::regex declaration(R"(<!ENTITY\s+([A-Za-z0-9]+)\s+CDATA\s+"&#(\d+);")");
    std::map<std::string, char32_t> expected;
    for (const char* file : {"HTMLlat1.ent", "HTMLsymbol.ent", "HTMLspecial.ent"}) {
        std::ifstream in(dir + file);
        ASSERT_TRUE(in) << "missing " << dir << file << " (package w3c-sgml-lib)";
        std::stringstream content;
        content << in.rdbuf();
        const std::string text = content.str();
        for (std::sregex_iterator it(text.begin(), text.end(), declaration), end; it != end; ++it)
            expected[(*it)[1]] = char32_t(std::stoul((*it)[2]));
    }
    ASSERT_EQ(expected.size(), 252u);
    expected["apos"] = 39;

    std::map<std::string, char32_t> table;
    for (const HtmlEntity& entity : HtmlEntities())
        table[std::string(entity.name)] = entity.codePoint;
    EXPECT_EQ(table, expected);
    for (const auto& [name, cp] : expected) {
        EXPECT_EQ(FindHtmlEntity(name), cp) << name;
        std::u16string want;
        if (cp >= 0x10000)
            want = {char16_t(0xD800 + ((cp - 0x10000) >> 10)),
                    char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF))};
        else
            want = {char16_t(cp)};
        EXPECT_EQ(DecodeReferences(Utf8ToUtf16("&" + name + ";")), want) << name;
    }
    EXPECT_EQ(FindHtmlEntity("Apos"), 0u);
    EXPECT_EQ(FindHtmlEntity(""), 0u);
}

TEST(XmlDocument, MalformedMarkupKeepsWhatWasRecognised) {
    struct Case {
        const char* xml;
        const char* rootChildren;  // names of the root's children
        const char* rootName;
    };
    const Case cases[] = {
        // Missing end tag: closed by the outer end tag, later siblings stay siblings.
        {"<r><a>1<b>2</b></r>", "a", "r"},
        {"<r><a>1</a><b>2</r>", "a,b", "r"},
        // A stray end tag is ignored.
        {"<r></x><a/></y><b></b></r>", "a,b", "r"},
        // Overlapping tags: the inner one ends where its parent does.
        {"<r><a><b></a></b><c/></r>", "a,c", "r"},
        // Text, comments, a document type with an internal subset before the root.
        {"junk <!DOCTYPE r [ <!ENTITY x \"a>b\"> <!-- don't > --> ]><r><a/></r>", "a", "r"},
        // More than one top-level element: the first is the root.
        {"<r><a/></r><s><b/></s>", "a", "r"},
        // Names end at blanks, '>', '/', '='.
        {"<r><a=1>x</a><b/><c\t/></r>", "a,b,c", "r"},
        // A start tag cut off by another '<'.
        {"<r><a <b>t</b></a></r>", "a", "r"},
        // No end tags at all.
        {"<r><a><b><c>", "a", "r"},
        // Upper-case end tags do not close lower-case elements.
        {"<r><a>x</A></a></r>", "a", "r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        XmlDocument document = Parsed(c.xml);
        document.ResetPos();
        ASSERT_TRUE(document.FindNextElement());
        EXPECT_EQ(Utf16ToUtf8(document.ElementName(document.MainElement())), c.rootName);
        EXPECT_EQ(ChildNames(document, document.MainElement()), c.rootChildren);
    }
    // The text of an element without end tag runs to where it was closed.
    EXPECT_EQ(RootTextOf("<r>open text"), "open text");
    XmlDocument document = Parsed("<r><a>one<b>two</r>");
    document.ResetPos();
    ASSERT_TRUE(document.FindChildElement(u"a") && document.EnterChild() &&
                document.FindChildElement(u"b"));
    EXPECT_EQ(ChildText(document), "two");
    EXPECT_TRUE(document.Elements()[document.ChildElement()].flags & XmlElement::kNoEndTag);
}

TEST(XmlDocument, DocumentsWithoutElementsAreEmpty) {
    for (const char* xml : {"", "just text", "<!-- only a comment -->", "<?xml version=\"1.0\"?>",
                            "</a></b>", "< a>", "<>", "<<<<"}) {
        XmlDocument document = Parsed(xml);
        EXPECT_EQ(document.Elements().size(), 1u) << xml;
        document.ResetPos();
        EXPECT_FALSE(document.FindChildElement(u"config")) << xml;
        EXPECT_FALSE(document.EnterChild());
        EXPECT_EQ(document.ChildText(), u"");
    }
}

TEST(XmlDocument, IndexRecordsLinkTheTree) {
    XmlDocument document = Parsed("<r><a x='1'>t</a><b/><c><d></d></c></r>");
    const auto& e = document.Elements();
    ASSERT_EQ(e.size(), 6u);
    EXPECT_EQ(e[0].firstChild, 1u);
    EXPECT_EQ(e[1].parent, 0u);
    EXPECT_EQ(e[2].startTagLength, 9u);  // <a x='1'>
    EXPECT_EQ(e[2].endTagLength, 4u);    // </a>
    EXPECT_EQ(e[2].length, 14u);
    EXPECT_EQ(e[3].flags, XmlElement::kEmptyElement);
    EXPECT_EQ(e[3].prevSibling, 2u);
    EXPECT_EQ(e[3].nextSibling, 4u);
    EXPECT_EQ(e[4].firstChild, 5u);
    EXPECT_EQ(e[5].parent, 4u);
    EXPECT_EQ(e[1].length, document.Text().size());
}

TEST(XmlDocument, FilesThatCannotBeReadGiveEmptyDocuments) {
    test::TempDir dir;
    XmlDocument document;
    EXPECT_FALSE(document.Load(dir.path() + "missing.xml"));
    EXPECT_EQ(document.Elements().size(), 1u);
    EXPECT_FALSE(document.Load(dir.path()));  // a folder
    const std::string fifo = dir.path() + "pipe.xml";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(document.Load(fifo));  // would block for ever if it were opened
    // Larger than any catalogue can be: refused without reading it (a sparse file here).
    const std::string huge = dir.Write("huge.xml", "<r>");
    std::filesystem::resize_file(huge, XmlDocument::kMaxFileSize + 1);
    EXPECT_FALSE(document.Load(huge));
    EXPECT_TRUE(document.Load(dir.Write("empty.xml", "")));
    EXPECT_EQ(document.Elements().size(), 1u);
    EXPECT_TRUE(document.Load(dir.Write("ok.xml", "<r><a>x</a></r>")));
    EXPECT_EQ(document.Elements().size(), 3u);
    // A failed load leaves nothing of the previous document behind.
    EXPECT_FALSE(document.Load(dir.path() + "missing.xml"));
    EXPECT_EQ(document.Elements().size(), 1u);
    EXPECT_TRUE(document.Text().empty());
}

namespace {

std::string Repeat(std::string_view piece, size_t count) {
    std::string out;
    out.reserve(piece.size() * count);
    for (size_t i = 0; i < count; ++i) out += piece;
    return out;
}

}  // namespace

// Tens of megabytes: a catalogue with a huge text, and unterminated constructs that run to the
// end of the file. (bench/text times the reader at growing sizes.)
TEST(XmlDocument, HugeDocumentsAreRead) {
    constexpr size_t kMegabytes = 16;
    const std::string piece = "Caf\xC3\xA9 &amp; " + std::string(48, 'x') + " &#x4E2D; & ";
    const size_t count = (kMegabytes << 20) / piece.size();
    XmlDocument document = Parsed("<r><config><tc_ok>" + Repeat(piece, count) +
                                  "</tc_ok><tc_no>x</tc_no></config></r>");
    document.ResetPos();
    ASSERT_TRUE(document.FindChildElement(u"config") && document.EnterChild());
    ASSERT_TRUE(document.FindChildElement(u"tc_ok"));
    const std::u16string text = document.ChildText();
    const std::u16string decoded =
        Utf8ToUtf16("Caf\xC3\xA9 & " + std::string(48, 'x') + " \xE4\xB8\xAD & ");
    ASSERT_EQ(text.size(), decoded.size() * count);
    EXPECT_EQ(text.substr(0, decoded.size()), decoded);
    EXPECT_EQ(text.substr(text.size() - decoded.size()), decoded);
    EXPECT_TRUE(document.FindChildElement(u"tc_no"));

    EXPECT_EQ(Parsed("<r><!--" + Repeat("-", kMegabytes << 20)).Elements().size(), 2u);
    EXPECT_EQ(Parsed("<r a=\"" + Repeat("x>", kMegabytes << 19)).Elements().size(), 2u);
    EXPECT_EQ(Parsed("<!DOCTYPE" + Repeat("[", kMegabytes << 20)).Elements().size(), 1u);
    XmlDocument legacy = Parsed("<r>" + Repeat("caf\xE9 ", kMegabytes << 17) + "</r>");
    EXPECT_EQ(legacy.ReadFlags().codePage, 1252u);
    EXPECT_EQ(legacy.Text().size(), 5 * (kMegabytes << 17) + 7);
}

// Shapes that would turn a careless reader quadratic: each end tag searching a deep stack,
// references scanned again from every '&', start tags cut off by the next one.
TEST(XmlDocument, DenseMarkupIsIndexedInOnePass) {
    constexpr size_t kCount = 200'000;
    {  // Deep nesting, end tags that match nothing, then the outermost one.
        XmlDocument document =
            Parsed("<r>" + Repeat("<a>", kCount) + Repeat("</b>", kCount) + "</r>");
        EXPECT_EQ(document.Elements().size(), kCount + 2);
        EXPECT_EQ(document.Elements().back().flags, XmlElement::kNoEndTag);
        EXPECT_EQ(document.Elements()[1].endTagLength, 4u);
    }
    {  // Deep nesting of one name, closed one by one.
        XmlDocument document = Parsed(Repeat("<a>", kCount) + "x" + Repeat("</a>", kCount));
        EXPECT_EQ(document.Elements().back().endTagLength, 4u);
        EXPECT_EQ(Utf16ToUtf8(document.ElementText(uint32_t(kCount))), "x");
    }
    {  // A long flat config: the id at its end is still found.
        XmlDocument document =
            Parsed("<r><config>" + Repeat("<x>t</x>", kCount) + "<tc_ok>OK</tc_ok></config></r>");
        document.ResetPos();
        ASSERT_TRUE(document.FindChildElement(u"config") && document.EnterChild());
        ASSERT_TRUE(document.FindChildElement(u"tc_ok"));
        EXPECT_EQ(ChildText(document), "OK");
    }
    EXPECT_EQ(RootTextOf("<r>" + Repeat("&", 10 * kCount) + "</r>").size(), 10 * kCount);
    EXPECT_EQ(RootTextOf("<r>" + Repeat("&amp", kCount) + "</r>").size(), 4 * kCount);
    EXPECT_EQ(Parsed(Repeat("</", 5 * kCount)).Elements().size(), 1u);
    EXPECT_EQ(Parsed(Repeat("<a", kCount)).Elements().size(), kCount + 1);
}

TEST(XmlDocument, BinaryAndTruncatedInputNeverBreaksTheReader) {
    const std::string good =
        "\xEF\xBB\xBF<?xml version=\"1.0\"?><root><config><tc_ok>O&amp;K</tc_ok>"
        "<tc_a><![CDATA[x]]><!-- c --></tc_a><tc_b a='>'>\xE4\xB8\xAD</tc_b></config></root>";
    for (size_t cut = 0; cut <= good.size(); ++cut) {
        XmlDocument document = Parsed(good.substr(0, cut));
        document.ResetPos();
        if (document.FindChildElement(u"config") && document.EnterChild() &&
            document.FindChildElement(u"tc_ok") && cut >= good.find("</tc_ok>") + 8) {
            EXPECT_EQ(ChildText(document), "O&K") << cut;
        }
    }
    // Pseudo-random bytes with a generous share of markup characters.
    uint32_t seed = 12345;
    auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    const char markup[] = "<>/!?-[]&;#x=\"' aZ";
    for (int round = 0; round < 200; ++round) {
        std::string bytes(size_t(next() % 4096), '\0');
        for (char& c : bytes)
            c = next() % 3 == 0 ? char(next() >> 24) : markup[(next() >> 16) % (sizeof markup - 1)];
        XmlDocument document = Parsed(bytes);
        document.ResetPos();
        size_t visited = 0;
        while (document.FindChildElement()) {
            document.ChildText();
            ++visited;
        }
        EXPECT_LT(visited, document.Elements().size());
    }
}
