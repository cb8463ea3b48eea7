#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <set>

#include "ProfileFixture.h"
#include "core/GlobalVar.h"
#include "profile/MacroCipher.h"
#include "profile/MacroFiles.h"
#include "profile/ProfileFiles.h"
#include "text/Catalogue.h"

namespace {

using test::MacroKey;
using test::MakeMacro;
using test::MakeProfile;
namespace fs = std::filesystem;

// The leading colons pick the global key type, since the using declaration above brings in a
// helper function of the same name. The macro lists, file slots and macro files all depend on this
// one key, so a test that makes a second store must pass it too.
constexpr ::MacroKey kKey = {0xA1A2A3A4, 0xB1B2B3B4, 0xC1C2C3C4, 0xD1D2D3D4};

class ProfileFilesTest : public test::UserDirTest {
protected:
    ProfileFilesTest() {
        gVar.nMacroDir = 1;  // imported macros go into a folder named after the profile
        for (size_t m = 0; m < 3; ++m)
            for (size_t i = 0; i < 21; ++i) {
                buttons[m][i].FunID = KeyInfo::MakeFunID(1, uint32_t(0xF0 + i));
                buttons[m][i].MatrixInx = int32_t(i + 1);
            }
        store.SetFiller(DeviceFamily::Mouse, [this](ProfileRecord& r) {
            ++mouseResets;
            r.Ms().SetMode(0);
        });
    }

    // The current profile, full of noise so that round trips are checked byte for byte, with
    // its key sets free of macro buttons.
    ProfileRecord& AddNoisyProfile(uint32_t id, const std::string& name) {
        ProfileRecord::Bytes bytes;
        for (auto& b : bytes) b = uint8_t(rng());
        ProfileRecord r = ProfileRecord::FromBytes(bytes);
        // Import refuses a record with a bad magic or a zero id, so both are set over the noise.
        r.SetMagic(ProfileRecord::kMagic);
        r.SetId(id);
        r.SetName(name);
        for (size_t m = 0; m < 3; ++m)
            for (size_t s = 0; s < 5; ++s)
                for (size_t i = 0; i < 21; ++i) {
                    KeyInfo k = r.Ms().Mode(m).Key(s, i);
                    // Noise could produce class 5 or 12 by chance, and export would then look for
                    // a macro. The class is forced to 1 while the random index stays.
                    k.FunID = KeyInfo::MakeFunID(1, k.FunIndex());
                    r.Ms().Mode(m).SetKey(s, i, k);
                }
        // The keyboard table needs the same care: clearing byte 3 of each 88-byte entry leaves no
        // macro there, so a test that wants one must encode it itself.
        for (size_t i = 0; i < profile_layout::kKeyboardKeys; ++i)
            r.bytes()[profile_layout::kKeyboardKeysAt + i * 88 + 3] = 0;
        // The store keeps its own copy. Tests must edit the returned record, as changes to r would
        // not reach an export.
        ProfileRecord* added = store.AddProfileCopy(r);
        store.SetCurrent(added);
        return *added;
    }

    MacroRecord* AddMacro(MacroKind kind, uint32_t id, const std::string& name) {
        return macros.List(kind).Add(MakeMacro(id, name));
    }

    std::string Outside(const std::string& name, const std::vector<uint8_t>& bytes) {
        return outside.Write(name, std::string(bytes.begin(), bytes.end()));
    }

    // The macro of a file slot.
    std::optional<MacroRecord> SlotMacro(const std::vector<uint8_t>& image, size_t at) {
        // The position is a byte offset, not a slot number: slot j starts at ProfileRecord::kSize
        // + j * 1480 in a profile and at 4 + j * 1480 in a key configuration. The caller must keep
        // the whole slot inside the image, since subspan does not check. An unused slot gives
        // nullopt.
        const auto read = ReadStoredMacroBytes(std::span(image).subspan(at, 1480), kKey, false);
        if (!read) return std::nullopt;
        return read->record;
    }

    // As a member, the generator gives each added profile different noise, yet every run repeats
    // the same bytes.
    std::mt19937 rng{5};
    test::TempDir outside;
    CProList store;
    CMacroStore macros{kKey};
    ModeKeyTable buttons{};
    int mouseResets = 0;
    UserDialogs ui = dialogs.ui();
};

TEST_F(ProfileFilesTest, ExportThenImportKeepsEveryByteButIdentityAndName) {
    // Copied by value, so that the comparison does not depend on what the import does to the
    // store.
    const ProfileRecord original = AddNoisyProfile(0x111, "Mine");
    const std::string file = outside.path() + "Travel.bkm";
    ASSERT_TRUE(ExportProfile(store, macros, file, ui));
    EXPECT_EQ(fs::file_size(file), kBkmSize);

    ProfileRecord* imported = ImportProfile(store, macros, buttons, file, ui);
    ASSERT_TRUE(imported);
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(store.Current(), imported);
    EXPECT_EQ(store.Count(), 2u);
    // The name comes from the file name, not from the "Mine" stored in the record.
    EXPECT_EQ(imported->Name(), "Travel");
    EXPECT_NE(imported->Id(), original.Id());
    // Only id and name are replaced in the expected record, so a change to any other byte fails
    // the comparison.
    ProfileRecord expected = original;
    expected.SetId(imported->Id());
    expected.SetName("Travel");
    EXPECT_EQ(*imported, expected);
    // The store was saved with the new profile current.
    CProList reloaded;
    EXPECT_EQ(reloaded.LoadProfiles(), 2);
    EXPECT_EQ(reloaded.ReadCurrentId(), imported->Id());
}

TEST_F(ProfileFilesTest, ExportCollectsUpToTwentyMacrosInButtonOrder) {
    ProfileRecord& p = AddNoisyProfile(0x111, "Mine");
    // 25 different macros over modes and key sets, one used twice, one recoil macro, and a
    // keyboard entry.
    uint32_t id = 1000;
    // Each pair of mode and key set takes two ids at entries 0 and 1. Twelve pairs use 1000 to
    // 1023, and the last id, 1024, goes to mode 2, key set 2, entry 0.
    for (size_t m = 0; m < 3; ++m)
        for (size_t s = 0; s < 5; ++s)
            for (size_t i = 0; i < 2 && id < 1025; ++i, ++id) {
                AddMacro(MacroKind::Ordinary, id, "m" + std::to_string(id));
                p.Ms().Mode(m).SetKey(s, i, MacroKey(5, id));
            }
    p.Ms().Mode(0).SetKey(0, 5, MacroKey(5, 1000));  // repeated: stored once
    p.Ms().Mode(0).SetKey(0, 6, MacroKey(12, 2000));
    // The changed bits are set on purpose, to show that they do not travel into the file.
    AddMacro(MacroKind::Recoil, 2000, "recoil")->MarkChanged(MacroRecord::kChangedBits);
    p.Ms().Mode(0).SetKey(0, 7, MacroKey(5, 3000));  // not in the list: skipped

    const std::vector<uint8_t> image = BuildProfileImage(p, macros);
    ASSERT_EQ(image.size(), kBkmSize);
    // The record itself goes to the front of the image unaltered, macro ids included.
    EXPECT_TRUE(std::equal(p.bytes().begin(), p.bytes().end(), image.begin()));
    std::vector<uint32_t> ids;
    for (size_t j = 0; j < 20; ++j) {
        const auto m = SlotMacro(image, ProfileRecord::kSize + j * 1480);
        ASSERT_TRUE(m) << j;
        ids.push_back(m->Id());
        EXPECT_EQ(m->Flags() & MacroRecord::kChangedBits, 0u);
        // Inside a slot, Buffer carries the button class and so tells the kinds apart: 5 for
        // ordinary, 12 for recoil macros.
        EXPECT_EQ(m->Buffer(), m->Id() == 2000 ? 12 : 5);
    }
    // Mode 0 key set 0 first: 1000, 1001, then the recoil macro at entry 6.
    EXPECT_EQ(std::vector<uint32_t>(ids.begin(), ids.begin() + 3),
              (std::vector<uint32_t>{1000, 1001, 2000}));
    // Three slots go to 1000, 1001 and 2000, and the other seventeen to 1002 through 1018. The
    // macros from 1019 on find no room.
    EXPECT_EQ(ids.back(), 1018u);
}

TEST_F(ProfileFilesTest, KeyboardTableContributesOnlyOrdinaryMacros) {
    ProfileRecord& p = AddNoisyProfile(0x111, "Mine");
    AddMacro(MacroKind::Ordinary, 7, "kb");
    AddMacro(MacroKind::Recoil, 8, "kbr");
    // The first two keyboard entries, 88 bytes apart, hold one macro of each kind. Class 12 is
    // passed over here, so only id 7 takes a slot.
    MacroKey(5, 7).Encode(p.bytes().subspan(profile_layout::kKeyboardKeysAt).first<88>());
    MacroKey(12, 8).Encode(p.bytes().subspan(profile_layout::kKeyboardKeysAt + 88).first<88>());
    const std::vector<uint8_t> image = BuildProfileImage(p, macros);
    EXPECT_EQ(SlotMacro(image, ProfileRecord::kSize)->Id(), 7u);
    // Unused slots are zero bytes up to the end of the image.
    EXPECT_TRUE(std::all_of(image.begin() + ProfileRecord::kSize + 1480, image.end(),
                            [](uint8_t b) { return b == 0; }));
}

TEST_F(ProfileFilesTest, ImportSavesTheMacrosUnderTheProfileAndRelinksButtons) {
    ProfileRecord& p = AddNoisyProfile(0x111, "Mine");
    AddMacro(MacroKind::Ordinary, 41, "Combo");
    AddMacro(MacroKind::Recoil, 42, "Spray");
    p.Ms().Mode(1).SetKey(3, 4, MacroKey(5, 41));
    p.Ms().Mode(2).SetKey(0, 9, MacroKey(12, 42));
    const std::string file = outside.path() + "Shared.bkm";
    ASSERT_TRUE(ExportProfile(store, macros, file, ui));

    ProfileRecord* imported = ImportProfile(store, macros, buttons, file, ui);
    ASSERT_TRUE(imported);
    // The originals 41 and 42 are still in the lists, so the imported copies need ids of their
    // own, and the buttons must follow them.
    const uint32_t combo = imported->Ms().Mode(1).Key(3, 4).MacroID;
    const uint32_t spray = imported->Ms().Mode(2).Key(0, 9).MacroID;
    EXPECT_NE(combo, 41u);
    EXPECT_NE(spray, 42u);
    const MacroRecord* saved = macros.List(MacroKind::Ordinary).Find(combo);
    ASSERT_TRUE(saved);
    // Buffer was 5 in the file and goes back to 0 once an ordinary macro is in its list.
    EXPECT_EQ(saved->Buffer(), 0);
    EXPECT_TRUE(macros.List(MacroKind::Recoil).Find(spray));
    // The folder is named after the imported profile. Ordinary macros go below Mac as .mcf, recoil
    // macros below BMac as .mcb.
    const auto onDisk = ReadMacroFile(dir.path() + "Mac/Shared/Combo.mcf", kKey, false);
    ASSERT_TRUE(onDisk);
    EXPECT_EQ(onDisk->record.Id(), combo);
    EXPECT_TRUE(Exists("BMac/Shared/Spray.mcb"));
    EXPECT_TRUE(macros.FindItem(MacroKind::Ordinary, "Shared/Combo"));

    // The same file under another name makes a second set of macros.
    fs::copy_file(file, outside.path() + "Again.bkm");
    // Another profile name means another folder, so no existing file is met and no answer has to
    // be queued.
    ASSERT_TRUE(ImportProfile(store, macros, buttons, outside.path() + "Again.bkm", ui));
    EXPECT_TRUE(Exists("Mac/Again/Combo.mcf"));
    // The original, the copy from Shared and the copy from Again.
    EXPECT_EQ(macros.List(MacroKind::Ordinary).Count(), 3u);
}

// Without MacroDir only the top of the macro folders is loaded: imported macros go there, and
// the buttons still find them after the next start.
TEST_F(ProfileFilesTest, WithoutMacroDirImportedMacrosLoadAtTheNextStart) {
    gVar.nMacroDir = 0;
    ProfileRecord& p = AddNoisyProfile(0x111, "Mine");
    AddMacro(MacroKind::Ordinary, 41, "Combo");
    AddMacro(MacroKind::Recoil, 42, "Spray");
    p.Ms().Mode(1).SetKey(3, 4, MacroKey(5, 41));
    p.Ms().Mode(2).SetKey(0, 9, MacroKey(12, 42));
    const std::string file = outside.path() + "Shared.bkm";
    ASSERT_TRUE(ExportProfile(store, macros, file, ui));
    ProfileRecord* imported = ImportProfile(store, macros, buttons, file, ui);
    ASSERT_TRUE(imported);
    EXPECT_TRUE(Exists("Mac/Combo.mcf"));
    EXPECT_TRUE(Exists("BMac/Spray.mcb"));
    EXPECT_FALSE(Exists("Mac/Shared"));
    EXPECT_TRUE(macros.FindItem(MacroKind::Ordinary, "Combo"));

    CMacroStore restarted{kKey};
    restarted.LoadAll();
    EXPECT_TRUE(restarted.List(MacroKind::Ordinary).Find(imported->Ms().Mode(1).Key(3, 4).MacroID));
    EXPECT_TRUE(restarted.List(MacroKind::Recoil).Find(imported->Ms().Mode(2).Key(0, 9).MacroID));
}

TEST_F(ProfileFilesTest, AnsweringNoKeepsTheExistingMacroFile) {
    ProfileRecord& p = AddNoisyProfile(0x111, "Mine");
    AddMacro(MacroKind::Ordinary, 41, "Combo");
    p.Ms().Mode(1).SetKey(3, 4, MacroKey(5, 41));
    // A second button on the same macro: the file stores the macro once, so one question covers
    // both buttons.
    p.Ms().Mode(1).SetKey(0, 2, MacroKey(5, 41));
    const std::string file = outside.path() + "Shared.bkm";
    ASSERT_TRUE(ExportProfile(store, macros, file, ui));
    // Written after the export and before the import. The text is not a readable macro, so the
    // question depends on the file being there, not on what it holds.
    const std::string existing = dir.Write("Mac/Shared/Combo.mcf", "the user's own macro");

    dialogs.answers = {false};
    ProfileRecord* imported = ImportProfile(store, macros, buttons, file, ui);
    ASSERT_TRUE(imported);
    EXPECT_EQ(dialogs.asked,
              std::vector<std::string>{CatalogueText("tc_macro_msg8") + "  Combo,  " +
                                       CatalogueText("tc_macro_msg35")});
    EXPECT_EQ(dir.Read("Mac/Shared/Combo.mcf"), "the user's own macro");
    // The buttons take the current button table's entries at their positions.
    EXPECT_EQ(imported->Ms().Mode(1).Key(3, 4), buttons[1][4]);
    // The key set plays no part in the lookup: entry 2 of key set 0 takes buttons[1][2], just as
    // entry 4 of key set 3 takes buttons[1][4].
    EXPECT_EQ(imported->Ms().Mode(1).Key(0, 2), buttons[1][2]);
    // The declined macro is not added to the list either; only the original 41 remains.
    EXPECT_EQ(macros.List(MacroKind::Ordinary).Count(), 1u);
}

TEST_F(ProfileFilesTest, AnsweringYesReplacesTheMacroFile) {
    ProfileRecord& p = AddNoisyProfile(0x111, "Mine");
    AddMacro(MacroKind::Ordinary, 41, "Combo");
    p.Ms().Mode(0).SetKey(0, 0, MacroKey(5, 41));
    const std::string file = outside.path() + "Shared.bkm";
    ASSERT_TRUE(ExportProfile(store, macros, file, ui));
    dir.Write("Mac/Shared/Combo.mcf", "old");

    dialogs.answers = {true};
    ProfileRecord* imported = ImportProfile(store, macros, buttons, file, ui);
    ASSERT_TRUE(imported);
    const auto onDisk = ReadMacroFile(dir.path() + "Mac/Shared/Combo.mcf", kKey, false);
    ASSERT_TRUE(onDisk);
    // The replaced file and the button must carry the same new id, or the button would point at no
    // macro.
    EXPECT_EQ(onDisk->record.Id(), imported->Ms().Mode(0).Key(0, 0).MacroID);
}

TEST_F(ProfileFilesTest, BadProfileFilesAreRefusedAndChangeNothing) {
    AddNoisyProfile(0x111, "Mine");
    ASSERT_TRUE(ExportProfile(store, macros, outside.path() + "good.bkm", ui));
    const std::string good = outside.Read("good.bkm");
    std::string badMagic = good;
    badMagic[4] = 0;
    std::string noId = good;
    // Bytes 8 to 11 hold the profile id, and zero is not accepted as one.
    std::fill(noId.begin() + 8, noId.begin() + 12, '\0');
    struct Case {
        std::string file;
        std::string message;
    };
    // One byte too few and one too many are refused alike. The last case has good content, but its
    // name equals the stored "Mine" once case is ignored.
    const std::vector<Case> cases = {
        {outside.path() + "missing.bkm", "Open profile failed"},
        {outside.Write("short.bkm", good.substr(0, kBkmSize - 1)), "Check profile failed."},
        {outside.Write("long.bkm", good + "x"), "Check profile failed."},
        {outside.Write("empty.bkm", ""), "Check profile failed."},
        {outside.Write("magic.bkm", badMagic), "This is not a valid profile"},
        {outside.Write("noid.bkm", noId), "This is not a valid profile"},
        {outside.Write("MINE.bkm", good), CatalogueText("tc_msg20")},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so that exactly one message per refused file is required.
        dialogs.shown.clear();
        EXPECT_FALSE(ImportProfile(store, macros, buttons, c.file, ui)) << c.file;
        EXPECT_EQ(dialogs.shown, std::vector<std::string>{c.message}) << c.file;
    }
    EXPECT_EQ(store.Count(), 1u);
    // Nothing was saved either: a refused import leaves no profile list on disk.
    EXPECT_FALSE(Exists("pro.dct"));
}

TEST_F(ProfileFilesTest, ImportIsRefusedWhenTwelveProfilesExist) {
    AddNoisyProfile(0x111, "Mine");
    ASSERT_TRUE(ExportProfile(store, macros, outside.path() + "More.bkm", ui));
    // Ids 1 to 11 join the noisy profile, which makes twelve, so the file is refused although its
    // content is good.
    for (uint32_t id = 1; id < 12; ++id)
        store.AddProfileCopy(MakeProfile(id, "p" + std::to_string(id)));
    EXPECT_FALSE(ImportProfile(store, macros, buttons, outside.path() + "More.bkm", ui));
    EXPECT_EQ(dialogs.shown,
              std::vector<std::string>{"The number of profile has reached it's maximum"});
    EXPECT_EQ(store.Count(), 12u);
}

TEST_F(ProfileFilesTest, CraftedNamesStayInsideTheMacroFolders) {
    ProfileRecord& p = AddNoisyProfile(0x111, "Mine");
    AddMacro(MacroKind::Ordinary, 41, "../../../escaped");
    AddMacro(MacroKind::Recoil, 42, "con");
    p.Ms().Mode(0).SetKey(0, 0, MacroKey(5, 41));
    p.Ms().Mode(0).SetKey(0, 1, MacroKey(12, 42));
    ASSERT_TRUE(ExportProfile(store, macros, outside.path() + "..bkm", ui));

    // The file name without its extension is a single dot, which would name the folder itself; the
    // profile is called "_" instead.
    ProfileRecord* imported = ImportProfile(store, macros, buttons, outside.path() + "..bkm", ui);
    ASSERT_TRUE(imported);
    EXPECT_EQ(imported->Name(), "_");
    // Each slash and the leading dot become underscores, so "../../../escaped" turns into one
    // plain file name. "con" gets an underscore in front because Windows reserves it as a device
    // name.
    EXPECT_TRUE(Exists("Mac/_/_._.._.._escaped.mcf"));
    EXPECT_TRUE(Exists("BMac/_/_con.mcb"));
    EXPECT_FALSE(Exists("escaped.mcf"));
    EXPECT_FALSE(fs::exists(dir.path() + "../escaped.mcf"));
    const MacroRecord* r =
        macros.List(MacroKind::Ordinary).Find(imported->Ms().Mode(0).Key(0, 0).MacroID);
    ASSERT_TRUE(r);
    // The record is renamed along with its file, so list and folder agree.
    EXPECT_EQ(r->Name(), "_._.._.._escaped");
}

// Names that become the same safe name still name files of their own: no imported macro
// replaces another one of the same file.
TEST_F(ProfileFilesTest, MacroNamesThatBecomeTheSameGetFilesOfTheirOwn) {
    ProfileRecord& p = AddNoisyProfile(0x111, "Mine");
    const char* names[] = {".", "..", "", "_"};
    for (uint32_t i = 0; i < 4; ++i) {
        MacroRecord* m = AddMacro(MacroKind::Ordinary, 41 + i, names[i]);
        m->SetEvent(0, {uint8_t(0x41 + i), 0, 1, 50});
        p.Ms().Mode(0).SetKey(0, i, MacroKey(5, 41 + i));
    }
    const std::string bkm = outside.path() + "Shared.bkm";
    const std::string kyg = outside.path() + "my.kyg";
    ASSERT_TRUE(ExportProfile(store, macros, bkm, ui));
    ASSERT_TRUE(ExportKeyConfig(store, macros, kyg, ui));
    dialogs.answers = {true, true, true, true};

    ProfileRecord* imported = ImportProfile(store, macros, buttons, bkm, ui);
    ASSERT_TRUE(imported);
    CMacroStore fresh{kKey};
    ASSERT_TRUE(ImportKeyConfig(store, fresh, buttons, kyg, ui));
    for (const std::string folder : {"Mac/Shared/", "OrgMac/"}) {
        SCOPED_TRACE(folder);
        std::set<uint8_t> firstKeys;
        for (const char* file : {"_.mcf", "__2.mcf", "__3.mcf", "__4.mcf"}) {
            const auto stored = ReadMacroFile(dir.path() + folder + file, kKey, false);
            ASSERT_TRUE(stored) << file;
            firstKeys.insert(stored->record.Event(0).code);
        }
        EXPECT_EQ(firstKeys, (std::set<uint8_t>{0x41, 0x42, 0x43, 0x44}));
    }
    EXPECT_TRUE(dialogs.asked.empty());  // nothing there was replaced
}

// A key configuration's macro whose name is taken in OrgMac replaces that file only when the
// user agrees; answered no, the file stays and its buttons keep their present functions.
TEST_F(ProfileFilesTest, KeyConfigAsksBeforeReplacingAMacro) {
    ProfileRecord& p = AddNoisyProfile(0x111, "Mine");
    AddMacro(MacroKind::Ordinary, 41, "Combo");
    p.Ms().Mode(0).SetKey(0, 2, MacroKey(5, 41));
    const std::string kyg = outside.path() + "my.kyg";
    ASSERT_TRUE(ExportKeyConfig(store, macros, kyg, ui));
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "yes" : "no");
        dir.Write("OrgMac/Combo.mcf", "the user's own macro");
        dialogs.asked.clear();
        dialogs.answers = {yes};
        CMacroStore fresh{kKey};
        ASSERT_TRUE(ImportKeyConfig(store, fresh, buttons, kyg, ui));
        ASSERT_EQ(dialogs.asked.size(), 1u);
        EXPECT_NE(dialogs.asked[0].find("Combo"), std::string::npos);
        if (yes) {
            EXPECT_NE(dir.Read("OrgMac/Combo.mcf"), "the user's own macro");
            EXPECT_EQ(buttons[0][2].FunClass(), 5);
            EXPECT_TRUE(fresh.List(MacroKind::Ordinary).Find(buttons[0][2].MacroID));
        } else {
            EXPECT_EQ(dir.Read("OrgMac/Combo.mcf"), "the user's own macro");
            EXPECT_EQ(buttons[0][2].FunClass(), 1);  // the button's present function
            EXPECT_EQ(fresh.List(MacroKind::Ordinary).Count(), 0u);
        }
    }
}

// A slot of a class no button plays (neither a macro nor a recoil macro) is not imported.
TEST_F(ProfileFilesTest, ProfileSlotsOfOtherClassesAreSkipped) {
    ProfileRecord& p = AddNoisyProfile(0x111, "Mine");
    AddMacro(MacroKind::Ordinary, 41, "Combo");
    p.Ms().Mode(0).SetKey(0, 0, MacroKey(5, 41));
    std::vector<uint8_t> image = BuildProfileImage(p, macros);
    // The slot's class byte: the record is stored enciphered, so it is stored again.
    auto stored = ReadStoredMacroBytes(
        std::span<const uint8_t>(image).subspan(ProfileRecord::kSize, 1480), kKey, true);
    ASSERT_TRUE(stored);
    MacroRecord odd = stored->record;
    odd.SetBuffer(7);
    const auto bytes = EncipherMacro(odd, kKey);
    std::copy(bytes.begin(), bytes.end(), image.begin() + ProfileRecord::kSize);
    const std::string file = outside.Write("Odd.bkm", std::string(image.begin(), image.end()));
    ASSERT_TRUE(ImportProfile(store, macros, buttons, file, ui));
    EXPECT_FALSE(Exists("Mac/Odd"));
    EXPECT_EQ(macros.List(MacroKind::Ordinary).Count(), 1u);
}

TEST_F(ProfileFilesTest, SlotsThatAreNotMacrosAreSkipped) {
    AddNoisyProfile(0x111, "Mine");
    std::vector<uint8_t> image = BuildProfileImage(*store.Current(), macros);
    // Overwrites the first slot with bytes that do not decode as a macro. The import still
    // succeeds and just passes over the slot.
    std::fill(image.begin() + ProfileRecord::kSize, image.begin() + ProfileRecord::kSize + 1480,
              0x77);
    const std::string file = outside.Write("Noise.bkm", std::string(image.begin(), image.end()));
    ASSERT_TRUE(ImportProfile(store, macros, buttons, file, ui));
    EXPECT_EQ(macros.List(MacroKind::Ordinary).Count(), 0u);
    // Without a macro to save, not even the folder is created.
    EXPECT_FALSE(Exists("Mac"));
}

TEST_F(ProfileFilesTest, KeyConfigCarriesKeySetZeroAndFreshMacroCopies) {
    ProfileRecord& p = AddNoisyProfile(0x111, "Mine");
    AddMacro(MacroKind::Ordinary, 41, "Combo");
    AddMacro(MacroKind::Recoil, 42, "Spray");
    p.Ms().Mode(0).SetKey(0, 0, MacroKey(5, 41));
    p.Ms().Mode(0).SetKey(0, 1, MacroKey(5, 41));  // the same macro twice: two copies
    p.Ms().Mode(2).SetKey(0, 20, MacroKey(12, 42));
    p.Ms().Mode(1).SetKey(1, 0, MacroKey(5, 41));  // key set 1 is not exported
    const ProfileRecord before = p;

    const std::vector<uint8_t> image = BuildKeyConfigImage(p, macros);
    ASSERT_EQ(image.size(), kKygSize);
    EXPECT_EQ(le::U32(image, 0), kKygMagic);
    // The new ids go into the image's tables only; the profile keeps pointing at its own macros.
    EXPECT_EQ(p, before);
    const ModeKeyTable tables = KeyTablesOf(image);
    const uint32_t first = tables[0][0].MacroID, second = tables[0][1].MacroID;
    // Unlike a profile file, which stores a repeated macro once, each button gets a separate copy
    // with its own id.
    EXPECT_NE(first, second);
    EXPECT_NE(first, 41u);
    EXPECT_EQ(SlotMacro(image, 4)->Id(), first);
    EXPECT_EQ(SlotMacro(image, 4 + 1480)->Id(), second);
    // Slots fill in button order across the modes, so the recoil macro of mode 2 comes third, at 4
    // + 2 * 1480.
    EXPECT_EQ(SlotMacro(image, 4 + 2960)->Buffer(), 12);
    EXPECT_EQ(tables[2][20].MacroID, SlotMacro(image, 4 + 2960)->Id());
    for (size_t m = 0; m < 3; ++m)
        for (size_t i = 0; i < 21; ++i) {
            KeyInfo k = p.Ms().Mode(m).Key(0, i);
            // For macro buttons only the id may differ from the profile. Taking it from the table
            // lets the comparison cover all the other fields.
            if (k.FunClass() == 5 || k.FunClass() == 12) k.MacroID = tables[m][i].MacroID;
            EXPECT_EQ(tables[m][i], k) << m << "," << i;
        }
    EXPECT_FALSE(SlotMacro(image, 4 + 3 * 1480));
}

TEST_F(ProfileFilesTest, KeyConfigKeepsAtMostFifteenMacros) {
    ProfileRecord& p = AddNoisyProfile(0x111, "Mine");
    AddMacro(MacroKind::Ordinary, 41, "Combo");
    // Each use needs its own slot, so sixteen buttons on one macro exceed the limit. Use 14,
    // counted from 0, is mode 1, entry 6, and use 15 is entry 7.
    for (size_t i = 0; i < 16; ++i) p.Ms().Mode(i / 8).SetKey(0, i % 8, MacroKey(5, 41));
    const ModeKeyTable tables = KeyTablesOf(BuildKeyConfigImage(p, macros));
    EXPECT_NE(tables[1][6].MacroID, 41u);  // the fifteenth
    EXPECT_EQ(tables[1][7].MacroID, 41u);  // the sixteenth keeps its identifier
}

TEST_F(ProfileFilesTest, KeyConfigImportSetsTablesMacrosAndDefaults) {
    ProfileRecord& p = AddNoisyProfile(0x111, "Mine");
    AddMacro(MacroKind::Ordinary, 41, "Combo");
    AddMacro(MacroKind::Recoil, 42, "Spray");
    p.Ms().Mode(0).SetKey(0, 0, MacroKey(5, 41));
    p.Ms().Mode(1).SetKey(0, 3, MacroKey(12, 42));
    const std::string file = outside.path() + "my.kyg";
    ASSERT_TRUE(ExportKeyConfig(store, macros, file, ui));
    const ModeKeyTable tables = KeyTablesOf(BuildKeyConfigImage(p, macros));

    // Starts with empty lists, so a macro found in them later must have come from the import.
    CMacroStore fresh{kKey};
    ASSERT_TRUE(ImportKeyConfig(store, fresh, buttons, file, ui));
    EXPECT_TRUE(dialogs.shown.empty());
    const uint32_t combo = buttons[0][0].MacroID;
    EXPECT_EQ(buttons[0][0].FunClass(), 5);
    // An entry without a macro arrives exactly as it was exported.
    EXPECT_EQ(buttons[2][5], tables[2][5]);
    // Macros of both kinds go to the one folder OrgMac, and only the extension tells them apart.
    const auto org = ReadMacroFile(dir.path() + "OrgMac/Combo.mcf", kKey, false);
    ASSERT_TRUE(org);
    EXPECT_EQ(org->record.Id(), combo);
    EXPECT_EQ(org->record.Buffer(), 0);
    EXPECT_TRUE(fresh.List(MacroKind::Ordinary).Find(combo));
    EXPECT_TRUE(fresh.List(MacroKind::Recoil).Find(buttons[1][3].MacroID));
    EXPECT_TRUE(Exists("OrgMac/Spray.mcb"));
    // The imported file is kept byte for byte as the stored configuration, which ReadKeyConfig
    // reads back below.
    EXPECT_EQ(dir.Read("keycfg.kyg"), outside.Read("my.kyg"));
    EXPECT_EQ(mouseResets, 1);
    EXPECT_TRUE(Exists("pro.dct"));

    const auto stored = ReadKeyConfig();
    ASSERT_TRUE(stored);
    EXPECT_EQ((*stored)[0][0], buttons[0][0]);
}

// A write that fails undoes the writes before it: the store, the macro lists and trees, the
// button table and the folder stay as they were.
TEST_F(ProfileFilesTest, ImportsWhoseWritesFailChangeNothing) {
    ProfileRecord& p = AddNoisyProfile(0x111, "Mine");
    AddMacro(MacroKind::Ordinary, 41, "Combo");
    AddMacro(MacroKind::Recoil, 42, "Spray");
    p.Ms().Mode(0).SetKey(0, 0, MacroKey(5, 41));
    p.Ms().Mode(1).SetKey(0, 3, MacroKey(12, 42));
    const std::string bkm = outside.path() + "Shared.bkm";
    const std::string kyg = outside.path() + "my.kyg";
    ASSERT_TRUE(ExportProfile(store, macros, bkm, ui));
    ASSERT_TRUE(ExportKeyConfig(store, macros, kyg, ui));
    ASSERT_TRUE(store.Save());
    dir.Write("keycfg.kyg", "old key configuration");
    const std::string storedProfiles = dir.Read("pro.dct");
    const ProfileRecord currentBefore = *store.Current();

    struct Case {
        const char* what;
        const char* blocked;  // replaced by a folder
        bool keyConfig;
    };
    const Case cases[] = {
        {"profile, pro.dct is a folder", "pro.dct", false},
        {"profile, BMac is a file", "BMac", false},
        {"key configuration, pro.dct is a folder", "pro.dct", true},
        {"key configuration, keycfg.kyg is a folder", "keycfg.kyg", true},
        {"key configuration, OrgMac is a file", "OrgMac", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string blocked = dir.path() + c.blocked;
        const std::string saved = Exists(c.blocked) ? dir.Read(c.blocked) : "";
        fs::remove_all(blocked);
        if (std::string(c.blocked).find('.') != std::string::npos)
            dir.Write(std::string(c.blocked) + "/inside", "x");
        else
            dir.Write(c.blocked, "x");
        const ModeKeyTable buttonsBefore = buttons;
        const size_t messagesBefore = messages.messages().size();

        if (c.keyConfig)
            EXPECT_FALSE(ImportKeyConfig(store, macros, buttons, kyg, ui));
        else
            EXPECT_FALSE(ImportProfile(store, macros, buttons, bkm, ui));
        EXPECT_GT(messages.messages().size(), messagesBefore);
        EXPECT_EQ(store.Count(), 1u);
        ASSERT_TRUE(store.Current());
        EXPECT_TRUE(std::ranges::equal(store.Current()->bytes(), currentBefore.bytes()));
        EXPECT_EQ(macros.List(MacroKind::Ordinary).Count(), 1u);
        EXPECT_EQ(macros.List(MacroKind::Recoil).Count(), 1u);
        EXPECT_TRUE(macros.Tree(MacroKind::Ordinary).children.empty());
        EXPECT_EQ(buttons, buttonsBefore);
        EXPECT_FALSE(Exists("Mac/Shared"));
        EXPECT_FALSE(Exists("BMac/Shared"));
        EXPECT_FALSE(Exists("OrgMac/Combo.mcf"));
        if (std::string(c.blocked) != "keycfg.kyg") {
            EXPECT_EQ(dir.Read("keycfg.kyg"), "old key configuration");
        }
        if (std::string(c.blocked) != "pro.dct") {
            EXPECT_EQ(dir.Read("pro.dct"), storedProfiles);
        }

        fs::remove_all(blocked);
        if (!saved.empty()) dir.Write(c.blocked, saved);
    }
}

TEST_F(ProfileFilesTest, BadKeyConfigFilesAreRefusedAndChangeNothing) {
    AddNoisyProfile(0x111, "Mine");
    ASSERT_TRUE(ExportKeyConfig(store, macros, outside.path() + "good.kyg", ui));
    const std::string good = outside.Read("good.kyg");
    std::string badMagic = good;
    // Byte 0 is part of the leading magic number.
    badMagic[0] = 2;
    struct Case {
        std::string file;
        std::string message;
    };
    // Length matters in two ways: a file that is too short counts as a failed read, one that is
    // too long as invalid.
    const std::vector<Case> cases = {
        {outside.path() + "missing.kyg", "Open keycfg failed"},
        {outside.Write("empty.kyg", ""), "Read keycfg failed."},
        {outside.Write("short.kyg", good.substr(0, kKygSize - 1)), "Read keycfg failed."},
        {outside.Write("long.kyg", good + "x"), "This is not a valid keycfg"},
        {outside.Write("magic.kyg", badMagic), "This is not a valid keycfg"},
    };
    const ModeKeyTable before = buttons;
    for (const Case& c : cases) {
        dialogs.shown.clear();
        EXPECT_FALSE(ImportKeyConfig(store, macros, buttons, c.file, ui)) << c.file;
        EXPECT_EQ(dialogs.shown, std::vector<std::string>{c.message}) << c.file;
    }
    // The button table must stay as it was, so the checks have to finish before any entry is
    // replaced.
    EXPECT_EQ(buttons, before);
    EXPECT_EQ(mouseResets, 0);
    EXPECT_FALSE(Exists("keycfg.kyg"));
}

TEST_F(ProfileFilesTest, StoredKeyConfigIsUsedOnlyWhenComplete) {
    AddNoisyProfile(0x111, "Mine");
    std::vector<uint8_t> image = BuildKeyConfigImage(*store.Current(), macros);
    ASSERT_TRUE(WriteKeyConfig(image));
    ASSERT_TRUE(ReadKeyConfig());
    EXPECT_EQ(*ReadKeyConfig(), KeyTablesOf(image));
    // A file one byte short gives no tables at all, not partly filled ones.
    WriteBytes("keycfg.kyg", std::span(image).first(kKygSize - 1));
    EXPECT_FALSE(ReadKeyConfig());
    // The last byte of the magic number; the length is right this time, so only the magic can
    // cause the refusal.
    image[3] = 0;
    WriteBytes("keycfg.kyg", image);
    EXPECT_FALSE(ReadKeyConfig());
}

TEST_F(ProfileFilesTest, ExportsNeedACurrentProfile) {
    // No profile has been added, so the store has no current one to export.
    EXPECT_FALSE(ExportProfile(store, macros, outside.path() + "x.bkm", ui));
    EXPECT_FALSE(ExportKeyConfig(store, macros, outside.path() + "x.kyg", ui));
    EXPECT_FALSE(fs::exists(outside.path() + "x.bkm"));
}

TEST_F(ProfileFilesTest, FailedExportsAreReported) {
    AddNoisyProfile(0x111, "Mine");
    // The folder "no" was never created, so the file cannot be opened for writing.
    EXPECT_FALSE(ExportProfile(store, macros, outside.path() + "no/x.bkm", ui));
    EXPECT_FALSE(ExportKeyConfig(store, macros, outside.path() + "no/x.kyg", ui));
    EXPECT_EQ(dialogs.shown,
              (std::vector<std::string>{"Create profile failed.", "Create keycfg failed."}));
}

TEST(MakeSureFolderExist, MakesEveryMissingFolderOfAFileAndStopsAtAFileInTheWay) {
    test::TempDir dir;
    dir.Write("plain", "x");
    struct Case {
        const char* file;
        bool made;
    };
    const Case cases[] = {
        {"a/b/c/macro.mcf", true},  // three folders missing
        {"a/b/other.mcf", true},    // all there already
        {"a/d/macro.mcf", true},    // the last one missing
        {"top.mcf", true},          // the folder itself
        {"plain/x/macro.mcf", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = dir.path() + c.file;
        EXPECT_EQ(MakeSureFolderExist(path), c.made);
        EXPECT_EQ(fs::is_directory(fs::path(path).parent_path()), c.made);
    }
}

}  // namespace
