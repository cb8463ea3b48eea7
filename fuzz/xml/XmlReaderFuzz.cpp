// Feeds arbitrary bytes to the XML reader as a catalogue file: decoding, indexing, the
// navigation calls and the catalogue fill must survive anything.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "text/Catalogue.h"
#include "text/XmlDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    XmlDocument document;
    document.LoadBytes(std::string_view(reinterpret_cast<const char*>(data), size));
    for (uint32_t e = 0; e < document.Elements().size(); ++e) {
        document.ElementText(e);
        document.ElementName(e);
    }
    // Every top-level element, every child of the root and of the root's first child.
    document.ResetPos();
    while (document.FindNextElement()) {
    }
    document.ResetPos();
    while (document.FindChildElement()) document.ChildText();
    document.ResetPos();
    if (document.FindChildElement() && document.EnterChild())
        while (document.FindChildElement()) document.ChildText();
    TextCatalogue catalogue;
    catalogue.Fill(document);
    LookUpText(document, "config", "tc_ok");
    return 0;
}
