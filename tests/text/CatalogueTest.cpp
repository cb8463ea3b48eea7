/*
 * Tests the text catalogue from its fixed table of ids up to the table that serves the whole
 * program. The first tests check which slot belongs to which id and how a parsed document fills
 * the slots, using local TextCatalogue objects. The last two go through LoadTextCatalogue,
 * LoadTextCatalogueWhenUsed, Tc and TcNum, which share one table, so each loads its own text
 * before it looks anything up. The catalogue files are written to a temporary folder by the tests
 * themselves.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "XmlTestHelpers.h"
#include "support/TestSupport.h"
#include "text/Catalogue.h"
#include "text/CatalogueIds.h"
#include "text/XmlDocument.h"

namespace {

// Puts the given markup below a root element, because the config element is only found as a child
// of the root.
std::string Catalogue(std::string_view config) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<anything>" + std::string(config) +
           "</anything>";
}

// Each call overwrites the same text.xml in dir. The check doesn't stop the test, so the catalogue
// is returned even when the load fails.
TextCatalogue Loaded(const test::TempDir& dir, std::string_view bytes) {
    TextCatalogue catalogue;
    EXPECT_TRUE(catalogue.Load(dir.Write("text.xml", std::string(bytes))));
    return catalogue;
}

size_t SlotOf(std::string_view id) {
    // An unknown id becomes the slot count, one past the last slot, so a comparison with a real
    // slot fails instead of reading an empty optional.
    return CatalogueSlotOf(id).value_or(kCatalogueSlotCount);
}

}  // namespace

TEST(Catalogue, SlotsFollowTheLoadOrder) {
    const auto& ids = CatalogueIds();
    ASSERT_EQ(ids.size(), 349u);
    // A set drops duplicates, so equal sizes mean that no id occurs twice.
    EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), ids.size());
    for (const std::string& id : ids) {
        EXPECT_TRUE(id.starts_with("tc_")) << id;
        EXPECT_LE(id.size(), 29u) << id;
    }
    // Boundaries of every group of the load order.
    struct Case {
        const char* id;
        size_t slot;
    };
    // Listing the first and last id of a numbered group also pins its length: tc_macro_msg1 at 25
    // and tc_macro_msg36 at 60 leave room for exactly 36 ids. An id inserted or removed anywhere
    // shifts the later entries.
    const Case cases[] = {
        {"tc_title", 0},         {"tc_tips2", 14},         {"tc_macro", 15},
        {"tc_macro_loop3", 24},  {"tc_macro_msg1", 25},    {"tc_macro_msg36", 60},
        {"tc_click", 61},        {"tc_keysnipe2", 89},     {"tc_chiji1", 90},
        {"tc_chiji20", 109},     {"tc_fire", 110},         {"tc_fire3", 113},
        {"tc_PL", 114},          {"tc_kbmedia_msel", 129}, {"tc_msg1", 130},
        {"tc_msg30", 159},       {"tc_ms1", 160},          {"tc_ms21", 180},
        {"tc_kb1", 181},         {"tc_kb7", 187},          {"tc_ms_led1", 188},
        {"tc_ms2_led1", 203},    {"tc_ms3_led1", 218},     {"tc_kb_led1", 228},
        {"tc_pad_led1", 245},    {"tc_pad_led15", 259},    {"tc_game_mode1", 260},
        {"tc_game_mode10", 269}, {"tc_brightness", 270},   {"tc_debounce", 274},
        {"tc_adv_str1", 275},    {"tc_adv_str15", 289},    {"tc_bullet1", 290},
        {"tc_bullet20", 309},    {"tc_hw1", 310},          {"tc_hw4", 313},
        {"tc_sys_str1", 314},    {"tc_sys_str5", 318},     {"tc_ex1", 319},
        {"tc_ex4", 322},         {"tc_ex5", 323},          {"tc_ex6", 324},
        {"tc_gunname1", 325},    {"tc_gunname7", 331},     {"tc_sys_nosys", 332},
        {"tc_tip_min", 340},     {"tc_tip_pad", 345},      {"tc_tip_clr_del", 347},
        {"tc_dev_inuse", 348},
    };
    for (const Case& c : cases) EXPECT_EQ(SlotOf(c.id), c.slot) << c.id;
    // The tc_msg group ends at 30, and the look-up is case-sensitive.
    EXPECT_FALSE(CatalogueSlotOf("tc_msg31"));
    EXPECT_FALSE(CatalogueSlotOf("TC_OK"));
    EXPECT_FALSE(CatalogueSlotOf(""));
    // Slots 323 and 324 are tc_ex5 and tc_ex6: they have ids, but a load leaves them empty.
    for (size_t slot = 0; slot < ids.size(); ++slot)
        EXPECT_EQ(IsUnloadedSlot(slot), slot == 323 || slot == 324) << slot;
}

TEST(Catalogue, LoadFillsSlotsFromTheFirstConfigElement) {
    test::TempDir dir;
    // One document holds a case for each rule checked below, including a second config element
    // whose tc_ok must not replace the first.
    const TextCatalogue catalogue = Loaded(
        dir, Catalogue("<config><tc_ok>O&amp;K</tc_ok><tc_cancel><b>bold</b></tc_cancel>"
                       "<TC_APPLY>wrong case</TC_APPLY><tc_msg15>first</tc_msg15>"
                       "<tc_msg15>second</tc_msg15><tc_ex4>Extra</tc_ex4><tc_ex5>never</tc_ex5>"
                       "<tc_restore><![CDATA[<Restore>]]></tc_restore>"
                       "<tc_unknown>ignored</tc_unknown><tc_title>T&#x4E2D;</tc_title></config>"
                       "<config><tc_exit>second config</tc_exit><tc_ok>no</tc_ok></config>"));
    EXPECT_EQ(catalogue.Text("tc_ok"), "O&K");       // one ampersand
    EXPECT_EQ(catalogue.Text("tc_cancel"), "");      // an element with children
    EXPECT_EQ(catalogue.Text("tc_apply"), "");       // names keep their case
    EXPECT_EQ(catalogue.Text("tc_msg15"), "first");  // the first element of a name
    EXPECT_EQ(catalogue.Text("tc_ex4"), "Extra");
    EXPECT_EQ(catalogue.Text("tc_ex5"), "");  // never loaded
    // Markup characters inside CDATA are kept as plain text.
    EXPECT_EQ(catalogue.Text("tc_restore"), "<Restore>");
    // The character reference U+4E2D comes out as its three UTF-8 bytes.
    EXPECT_EQ(catalogue.Text("tc_title"), "T\xE4\xB8\xAD");
    EXPECT_EQ(catalogue.Text("tc_exit"), "");  // only the first config counts
    EXPECT_EQ(catalogue.Text("tc_unknown"), "");
    EXPECT_EQ(catalogue.Slot(SlotOf("tc_ok")), "O&K");
    // A slot number beyond the table gives an empty text.
    EXPECT_EQ(catalogue.Slot(9999), "");
}

TEST(Catalogue, FillAgreesWithTheLookUpOfEveryId) {
    // The load walks the config element once; each slot must still hold what a search for its
    // id from the top finds, also in a document with nesting faults.
    XmlDocument document;
    // The faults are end tags in the wrong order, an end tag without a start, and a config element
    // that is never closed.
    document.LoadBytes(Catalogue(
        "<config><tc_ok>1</tc_ok><tc_ms1>a<tc_ms2>b</tc_ms1></tc_ms2><tc_ms3/><tc_ok>2</tc_ok>"
        "<tc_msg1>x</stray>y</tc_msg1><tc_kb1><tc_kb2>k</tc_kb2></tc_kb1><tc_kb2>top</tc_kb2>"
        "<tc_ex6>six</tc_ex6><tc_gunname7>M</tc_gunname7"));
    TextCatalogue catalogue;
    catalogue.Fill(document);
    for (size_t slot = 0; slot < kCatalogueSlotCount; ++slot) {
        const std::string& id = CatalogueIds()[slot];
        // The expected text comes from a separate search per id, so the test asks for agreement
        // between the two ways and needn't spell out how each fault is repaired.
        const std::string expected =
            IsUnloadedSlot(slot) ? "" : Utf16ToUtf8(LookUpText(document, "config", id));
        EXPECT_EQ(catalogue.Slot(slot), expected) << id;
    }
    // Two results are written out by hand, so the test can't pass merely because both ways find
    // nothing. For tc_kb2, the one nested in tc_kb1 is passed over for the direct child of config.
    EXPECT_EQ(catalogue.Text("tc_msg1"), "xy");
    EXPECT_EQ(catalogue.Text("tc_kb2"), "top");
}

TEST(Catalogue, MissingFilesAndMissingConfigLeaveEverySlotEmpty) {
    test::TempDir dir;
    TextCatalogue catalogue = Loaded(dir, Catalogue("<config><tc_ok>OK</tc_ok></config>"));
    // The slot must hold text first, or finding it empty after the reload would prove nothing.
    ASSERT_EQ(catalogue.Text("tc_ok"), "OK");
    // A reload overwrites every slot, also with nothing.
    EXPECT_TRUE(catalogue.Load(dir.Write("other.xml", Catalogue("<tc_ok>root level</tc_ok>"))));
    EXPECT_EQ(catalogue.Text("tc_ok"), "");
    // Filled again so that the failed load below has something to clear; the load returns false
    // and still empties the slots.
    catalogue = Loaded(dir, Catalogue("<config><tc_ok>OK</tc_ok></config>"));
    EXPECT_FALSE(catalogue.Load(dir.path() + "missing.xml"));
    for (size_t slot = 0; slot < kCatalogueSlotCount; ++slot) EXPECT_EQ(catalogue.Slot(slot), "");
    // "config" has to be a child of the root.
    catalogue = Loaded(dir, "<config><tc_ok>OK</tc_ok></config>");
    EXPECT_EQ(catalogue.Text("tc_ok"), "");
    catalogue = Loaded(dir, "<a><b><config><tc_ok>OK</tc_ok></config></b></a>");
    EXPECT_EQ(catalogue.Text("tc_ok"), "");
}

TEST(Catalogue, ProgramTableIsReloadedOnLanguageChange) {
    test::TempDir dir;
    const std::string english =
        dir.Write("Text/English/text.xml",
                  Catalogue("<config><tc_ok>OK</tc_ok><tc_msg15>Levels</tc_msg15></config>"));
    // This file is stored as UTF-16, so the reload also switches encoding; the texts still come
    // out as UTF-8.
    const std::string german = dir.Write(
        "Text/German/text.xml", xmltest::Utf16Bytes(Catalogue("<config><tc_ok>OK</tc_ok>"
                                                              "<tc_apply>\xC3\x9C"
                                                              "bernehmen</tc_apply></config>"),
                                                    false, true));
    ASSERT_TRUE(LoadTextCatalogue(english));
    EXPECT_EQ(Tc("tc_msg15"), "Levels");
    EXPECT_EQ(TcNum("tc_msg", 15), "Levels");
    // Equal addresses show that Tc returns a reference into the shared table, not a copy.
    EXPECT_EQ(&Tc("tc_msg15"), &CaptionTable().Slot(SlotOf("tc_msg15")));
    ASSERT_TRUE(LoadTextCatalogue(german));
    // The literal is split because the letters "be" are hex digits and would otherwise be read as
    // part of the escape before them.
    EXPECT_EQ(Tc("tc_apply"),
              "\xC3\x9C"
              "bernehmen");
    EXPECT_EQ(Tc("tc_msg15"), "");  // not in the new language: empty, not the old text
    EXPECT_EQ(Tc("no such id"), "");
    EXPECT_EQ(TcNum("tc_msg", 31), "");
    // A language whose file is missing reports failure and leaves the table empty rather than
    // keeping the German texts.
    EXPECT_FALSE(LoadTextCatalogue(dir.path() + "Text/French/text.xml"));
    EXPECT_EQ(Tc("tc_ok"), "");
}

TEST(Catalogue, ACatalogueLeftForLaterIsReadAtTheFirstTextAskedFor) {
    test::TempDir dir;
    const std::string english = dir.Write(
        "en.xml", Catalogue("<config><tc_ok>OK</tc_ok><tc_msg15>Levels</tc_msg15></config>"));
    const std::string other =
        dir.Write("other.xml", Catalogue("<config><tc_ok>Fine</tc_ok></config>"));
    // Fills the table with other text first, so a look-up that failed to trigger the postponed
    // load would return "Fine".
    ASSERT_TRUE(LoadTextCatalogue(other));
    int loads = 0;
    LoadTextCatalogueWhenUsed(english, [&] {
        ++loads;
        // A look-up inside the hook already sees the new text and must not start the load again;
        // the count of 1 below confirms it.
        EXPECT_EQ(Tc("tc_ok"), "Okay");  // the table is loaded when this runs
    });
    EXPECT_EQ(loads, 0);
    dir.Write("en.xml", Catalogue("<config><tc_ok>Okay</tc_ok></config>"));  // read when used
    // This first look-up triggers the load. Had the file been read when it was registered, the
    // result would be "Levels".
    EXPECT_EQ(Tc("tc_msg15"), "");
    EXPECT_EQ(Tc("tc_ok"), "Okay");
    EXPECT_EQ(TcNum("tc_msg", 15), "");
    // Three look-ups and the one inside the hook caused a single load.
    EXPECT_EQ(loads, 1);

    // An explicit load replaces one left for later; its hook never runs.
    LoadTextCatalogueWhenUsed(english, [&] { ++loads; });
    // Replacing the postponed load also matters for lifetime: its hook refers to the local
    // counter, which is gone once the test ends.
    ASSERT_TRUE(LoadTextCatalogue(other));
    EXPECT_EQ(CaptionTable().Text("tc_ok"), "Fine");
    EXPECT_EQ(loads, 1);
}
