// Checks the catalogues that ship in data/ with the program's own reader: every id present in
// every language, the encodings the files are stored in, and captions short enough for the
// places the skin gives them.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/TextUtil.h"
#include "support/TestSupport.h"
#include "text/Catalogue.h"
#include "text/XmlDocument.h"

namespace {

struct Shipped {
    const char* file;  // below data/
    const char* language;
};

const Shipped kShipped[] = {
    {"text.xml", "English (default)"},
    {"Text/English/text.xml", "English"},
    {"Text/German/text.xml", "German"},
    {"Text/SChinese/text.xml", "Simplified Chinese"},
};

std::string DataPath(const char* file) {
    return test::SourceDir() + "/data/" + file;
}

// Width in Latin letters: the ideographs and full-width forms take two.
size_t DisplayWidth(const std::string& utf8) {
    size_t width = 0;
    for (char16_t unit : Utf8ToUtf16(utf8)) {
        if (unit >= 0xDC00 && unit < 0xE000) continue;  // second half of a pair
        width += unit >= 0x2E80 && unit < 0xD800 ? 2 : unit >= 0xFF00 && unit < 0xFF61 ? 2 : 1;
    }
    return width;
}

// The room the skin gives a text, in Latin letters; ids not listed are messages and menus.
const std::map<std::string, size_t>& WidthBudgets() {
    static const std::map<std::string, size_t> budgets = [] {
        std::map<std::string, size_t> b;
        auto set = [&b](std::initializer_list<const char*> ids, size_t width) {
            for (const char* id : ids) b[id] = width;
        };
        set({"tc_ok", "tc_cancel"}, 10);  // dialog buttons
        set({"tc_apply", "tc_restore"}, 14);
        set({"tc_dpi", "tc_ms3", "tc_ms4", "tc_macro", "tc_bullet4"}, 14);  // navigation
        set({"tc_ms2", "tc_exit", "tc_config", "tc_protitle"}, 22);         // titles, tray
        set({"tc_msg15", "tc_adv_str10"}, 12);                              // labels of 85 pixels
        set({"tc_ms5", "tc_ms8", "tc_sys_str1", "tc_sys_str3", "tc_sys_str5"}, 20);
        set({"tc_fixline", "tc_brightness", "tc_speed", "tc_direct"}, 14);
        set({"tc_adv_str2", "tc_adv_str3"}, 10);  // slider ends of 80 pixels
        set({"tc_adv_str11", "tc_adv_str12", "tc_adv_str13", "tc_adv_str14", "tc_adv_str15"}, 8);
        set({"tc_ms6", "tc_ms9", "tc_sys_str2", "tc_sys_str4", "tc_ms14", "tc_adv_str4",
             "tc_adv_str5", "tc_adv_str9", "tc_msg27", "tc_msg28", "tc_msg29", "tc_msg30"},
            28);
        set({"tc_ms7"}, 8);                                           // followed by the mode number
        set({"tc_ms17", "tc_ms18", "tc_chiji17", "tc_chiji19"}, 12);  // mode buttons
        set({"tc_macro_start", "tc_macro_stop", "tc_macro_list", "tc_macro_key_list",
             "tc_macro_loop"},
            20);
        set({"tc_macro_auto", "tc_macro_loop1", "tc_macro_loop2", "tc_macro_loop3"}, 30);
        set({"tc_macro_msg5", "tc_macro_msg7", "tc_macro_msg10"}, 14);  // operation buttons
        set({"tc_macro_msg25", "tc_macro_msg26", "tc_macro_msg27", "tc_macro_msg28",
             "tc_macro_msg29", "tc_macro_msg30", "tc_macro_msg23", "tc_macro_msg24",
             "tc_macro_msg16"},
            20);
        set({"tc_macro_msg9"}, 60);  // hint line of 400 pixels
        set({"tc_msg12"}, 64);       // progress window caption
        set({"tc_chiji2", "tc_chiji4", "tc_chiji5", "tc_chiji8", "tc_chiji10", "tc_chiji11",
             "tc_chiji13", "tc_chiji16", "tc_chiji18", "tc_fire1", "tc_fire2", "tc_fire3"},
            24);
        set({"tc_chiji6", "tc_chiji15"}, 12);  // scope names beside radio buttons
        return b;
    }();
    return budgets;
}

// Function, media and effect names go into menus and the button list.
size_t BudgetOf(const std::string& id) {
    const auto& budgets = WidthBudgets();
    if (auto it = budgets.find(id); it != budgets.end()) return it->second;
    for (const char* stem : {"tc_ms_led", "tc_ms2_led", "tc_ms3_led", "tc_kb_led", "tc_pad_led",
                             "tc_game_mode", "tc_kbmedia_", "tc_gunname", "tc_hw", "tc_ex"})
        if (id.starts_with(stem)) return 24;
    return 110;
}

TextCatalogue LoadShipped(const Shipped& shipped, XmlReadFlags* flags = nullptr) {
    TextCatalogue catalogue;
    XmlDocument document;
    EXPECT_TRUE(document.Load(DataPath(shipped.file))) << shipped.file;
    catalogue.Fill(document);
    if (flags) *flags = document.ReadFlags();
    return catalogue;
}

}  // namespace

TEST(ShippedCatalogues, EveryIdHasATextInEveryLanguage) {
    for (const Shipped& shipped : kShipped) {
        SCOPED_TRACE(shipped.file);
        const TextCatalogue catalogue = LoadShipped(shipped);
        for (size_t slot = 0; slot < kCatalogueSlotCount; ++slot) {
            const std::string& id = CatalogueIds()[slot];
            const std::string& text = catalogue.Slot(slot);
            if (IsUnloadedSlot(slot)) continue;
            EXPECT_FALSE(text.empty()) << shipped.language << " lacks " << id;
            // Only the stems that a number follows may end in a blank.
            std::string_view core = text;
            if ((id == "tc_proname" || id == "tc_ms7") && core.ends_with(' '))
                core.remove_suffix(1);
            EXPECT_EQ(TrimBlanks(core), core) << id << " has blanks at its ends";
            EXPECT_EQ(text.find_first_of("\r\n\t"), std::string::npos) << id;
            EXPECT_EQ(text.find("\xEF\xBF\xBD"), std::string::npos) << id << ": undecodable";
        }
    }
}

TEST(ShippedCatalogues, StemsEndInASpaceWhereANumberFollows) {
    // "%s%d" makes default profile names and mode captions: Latin scripts need the space.
    for (const Shipped& shipped : kShipped) {
        const TextCatalogue catalogue = LoadShipped(shipped);
        for (const char* id : {"tc_proname", "tc_ms7"}) {
            const std::string& text = catalogue.Text(id);
            const bool ideographic = DisplayWidth(text) > Utf8ToUtf16(text).size();
            EXPECT_EQ(text.ends_with(' '), !ideographic) << shipped.file << " " << id;
        }
    }
}

TEST(ShippedCatalogues, CaptionsFitTheirPlaces) {
    for (const Shipped& shipped : kShipped) {
        const TextCatalogue catalogue = LoadShipped(shipped);
        for (size_t slot = 0; slot < kCatalogueSlotCount; ++slot) {
            const std::string& id = CatalogueIds()[slot];
            EXPECT_LE(DisplayWidth(catalogue.Slot(slot)), BudgetOf(id))
                << shipped.file << " " << id << ": \"" << catalogue.Slot(slot) << "\"";
        }
    }
}

TEST(ShippedCatalogues, FilesExerciseTheDecoders) {
    XmlReadFlags flags;
    LoadShipped(kShipped[0], &flags);
    EXPECT_EQ(flags.encoding, XmlEncoding::Utf8);
    EXPECT_FALSE(flags.byteOrderMark);
    LoadShipped(kShipped[1], &flags);
    EXPECT_EQ(flags.encoding, XmlEncoding::Utf8);
    EXPECT_TRUE(flags.byteOrderMark);
    LoadShipped(kShipped[2], &flags);
    EXPECT_EQ(flags.encoding, XmlEncoding::Utf16Le);
    EXPECT_TRUE(flags.byteOrderMark);
    const TextCatalogue chinese = LoadShipped(kShipped[3], &flags);
    EXPECT_EQ(flags.encoding, XmlEncoding::CodePage);
    EXPECT_TRUE(flags.codePage == 936 || flags.codePage == 54936) << flags.codePage;
    EXPECT_FALSE(flags.byteOrderMark);
    EXPECT_EQ(chinese.Text("tc_ok"), "\xE7\xA1\xAE\xE5\xAE\x9A");  // 确定
}

TEST(ShippedCatalogues, LanguagesAreTranslationsOfTheDefault) {
    const TextCatalogue english = LoadShipped(kShipped[0]);
    const TextCatalogue englishFolder = LoadShipped(kShipped[1]);
    for (size_t slot = 0; slot < kCatalogueSlotCount; ++slot)
        EXPECT_EQ(englishFolder.Slot(slot), english.Slot(slot)) << CatalogueIds()[slot];
    for (const Shipped& shipped : {kShipped[2], kShipped[3]}) {
        const TextCatalogue translated = LoadShipped(shipped);
        size_t same = 0;
        for (size_t slot = 0; slot < kCatalogueSlotCount; ++slot)
            same += translated.Slot(slot) == english.Slot(slot);
        // Addresses, weapon names, "DPI", "Hz" and the like stay as they are; not much else.
        EXPECT_LT(same, kCatalogueSlotCount / 8) << shipped.file;
    }
}
