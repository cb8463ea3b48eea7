#pragma once
// The caption table: the texts of the selected language's catalogue (text.xml), one slot per
// text id. Every slot is empty until a catalogue is loaded; a reload overwrites all of them.
#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "text/CatalogueIds.h"

class XmlDocument;

// One loaded catalogue. The program uses the one behind Tc(); checks may load their own.
class TextCatalogue {
public:
    // Reads the file and fills every slot in load order; an id the file lacks leaves its slot
    // empty. Returns false when the file could not be read (every slot is then empty).
    bool Load(const std::string& path);
    // Fills every slot from an indexed document.
    void Fill(XmlDocument& document);

    // The text of an id; empty for an id the table does not have.
    const std::string& Text(std::string_view id) const;
    const std::string& Slot(size_t slot) const;

private:
    std::array<std::string, kCatalogueSlotCount> m_slots;
};

// The content of the element named id inside the first element named group below the root, or
// the empty text: the look-up every slot is filled with.
std::u16string LookUpText(XmlDocument& document, std::string_view group, std::string_view id);

// Loads the program's caption table from path; false when the file could not be read. It
// replaces a catalogue that LoadTextCatalogueWhenUsed left to load.
bool LoadTextCatalogue(const std::string& path);
// Leaves the catalogue at path to be loaded when a text is first asked for (Tc, TcNum,
// CaptionTable, from any thread); `loaded` runs right after that load. A command that may
// never need a text does not pay for reading the catalogue.
void LoadTextCatalogueWhenUsed(const std::string& path, std::function<void()> loaded = {});
// The text of an id ("tc_ok", "tc_msg15"); empty for an id the catalogue does not have.
const std::string& Tc(std::string_view id);
// A member of a numbered family: TcNum("tc_msg", 15) is Tc("tc_msg15").
const std::string& TcNum(std::string_view stem, int n);
// The program's table itself.
const TextCatalogue& CaptionTable();

// Told every id the program's table is asked for (Tc, TcNum) while installed: the check of the
// shipped catalogues learns which ids the pages use. Calls may come from any thread.
class TextUseRecorder {
public:
    virtual ~TextUseRecorder() = default;
    virtual void TextUsed(std::string_view id) = 0;
};
// Installs a recorder (null: none, the program's normal state).
void SetTextUseRecorder(TextUseRecorder* recorder);
