#include <gtest/gtest.h>

#include <filesystem>

#include "ProfileFixture.h"
#include "core/GlobalVar.h"
#include "profile/MacroCipher.h"
#include "profile/MacroStore.h"
#include "text/Catalogue.h"

namespace {

using test::MakeMacro;
namespace fs = std::filesystem;

// The store and the helper functions below must use the same key, or files written by one could
// not be read by the other.
constexpr MacroKey kKey = {0x11111111, 0x22222222, 0x33333333, 0x44444444};

// Gives each test a new store and a second folder outside the user folder. Helpers write and read
// macros in enciphered form, so a test can check the file on disk apart from the record in memory.
class MacroStoreTest : public test::UserDirTest {
protected:
    std::string WriteMacro(const std::string& relative, const MacroRecord& r) {
        return WriteBytes(relative, EncipherMacro(r, kKey));
    }
    std::optional<MacroRecord> StoredAt(const std::string& relative) {
        const std::vector<uint8_t> bytes = ReadBytes(relative);
        // Plain records are not accepted here, so a macro that was saved without being enciphered
        // shows up as missing.
        const auto read = ReadStoredMacroBytes(bytes, kKey, false);
        if (!read) return std::nullopt;
        return read->record;
    }
    // An ordinary macro file made outside the user folder, for imports.
    std::string Outside(const std::string& name, const std::vector<uint8_t>& bytes) {
        return outside.Write(name, std::string(bytes.begin(), bytes.end()));
    }
    // Returns a vector instead of the fixed-size array, so that a test can append bytes and make a
    // file of the wrong size.
    std::vector<uint8_t> Enciphered(const MacroRecord& r) {
        const auto b = EncipherMacro(r, kKey);
        return {b.begin(), b.end()};
    }

    test::TempDir outside;
    CMacroStore macros{kKey};
    // Dialog texts from the store end up in dialogs.shown, where the tests compare them; nothing
    // waits for a user.
    UserDialogs ui = dialogs.ui();
};

TEST_F(MacroStoreTest, StartupLoadsTheThreeFoldersAndSkipsBadFiles) {
    // Without this setting the folders below Mac are not searched, and Sub/b would be left out.
    gVar.nMacroDir = 1;
    WriteMacro("OrgMac/org.mcf", MakeMacro(1, "org"));
    WriteMacro("OrgMac/orgb.mcb", MakeMacro(2, "orgb"));
    WriteMacro("Mac/a.mcf", MakeMacro(3, "a"));
    WriteMacro("Mac/Sub/b.mcf", MakeMacro(4, "b"));
    WriteBytes("Mac/Sub/Sub.png", std::vector<uint8_t>{1});
    // Folders whose names begin with a dot or a dollar sign are skipped, so macros 5 and 6 must
    // not appear although their files are valid.
    WriteMacro("Mac/.hidden/c.mcf", MakeMacro(5, "c"));
    WriteMacro("Mac/$sys/d.mcf", MakeMacro(6, "d"));
    // Startup accepts a plain record, which is why 7 is in the list. The noise file has the right
    // size but no valid record, the short one has the wrong size, and the .txt file has the wrong
    // extension.
    WriteBytes("Mac/plain.mcf", MakeMacro(7, "plain").bytes());
    WriteBytes("Mac/noise.mcf", std::vector<uint8_t>(1480, 0x5A));
    WriteBytes("Mac/short.mcf", std::vector<uint8_t>(100, 0));
    WriteMacro("Mac/other.txt", MakeMacro(8, "other"));
    WriteMacro("BMac/r.mcb", MakeMacro(9, "r"));
    macros.LoadAll();

    const MacroList& ordinary = macros.List(MacroKind::Ordinary);
    std::vector<uint32_t> ids;
    for (size_t i = 0; i < ordinary.Count(); ++i) ids.push_back(ordinary.At(i)->Id());
    EXPECT_EQ(ids, (std::vector<uint32_t>{1, 4, 3, 7}));  // OrgMac, then Mac by name
    // The .mcb file in OrgMac goes to the recoil list although it lies beside an ordinary macro,
    // and it comes before the one from BMac.
    ASSERT_EQ(macros.List(MacroKind::Recoil).Count(), 2u);
    EXPECT_EQ(macros.List(MacroKind::Recoil).At(0)->Id(), 2u);

    // The tree shows just what lies under Mac: the macro from OrgMac is in the list but has no
    // node here.
    MacroNode& tree = macros.Tree(MacroKind::Ordinary);
    ASSERT_EQ(tree.children.size(), 3u);  // Sub, a, plain
    // Children are found without regard to case. The picture that has the same name as its folder
    // becomes the folder's icon and is not a child.
    MacroNode* sub = tree.FindChild("sub");
    ASSERT_TRUE(sub && sub->folder);
    EXPECT_EQ(sub->iconPath, dir.path() + "Mac/Sub/Sub.png");
    EXPECT_EQ(macros.TreeItem_To_FilePath(MacroKind::Ordinary, sub->FindChild("b")),
              dir.path() + "Mac/Sub/b.mcf");
    EXPECT_EQ(macros.FindItem(MacroKind::Ordinary, "Sub/b"), sub->FindChild("b"));
}

TEST_F(MacroStoreTest, SubFoldersNeedTheMacroDirSetting) {
    WriteMacro("Mac/a.mcf", MakeMacro(3, "a"));
    WriteMacro("Mac/Sub/b.mcf", MakeMacro(4, "b"));
    // The setting is not switched on here, so the sub folder is missing from the tree as well as
    // its macro from the list.
    macros.LoadAll();
    EXPECT_EQ(macros.List(MacroKind::Ordinary).Count(), 1u);
    EXPECT_EQ(macros.Tree(MacroKind::Ordinary).children.size(), 1u);
}

TEST_F(MacroStoreTest, LinkedFoldersAreNotFollowed) {
    gVar.nMacroDir = 1;
    WriteMacro("Mac/a.mcf", MakeMacro(3, "a"));
    // The link points back to the folder that contains it. Following it would load the same macro
    // again at each level without an end.
    fs::create_directory_symlink(dir.path() + "Mac", dir.path() + "Mac/loop");
    macros.LoadAll();
    EXPECT_EQ(macros.List(MacroKind::Ordinary).Count(), 1u);
}

TEST_F(MacroStoreTest, OrdinaryMacrosWithForbiddenMouseEventsAreSkipped) {
    // 0x1F lacks bit 5, which scroll up needs. The same record is written to both folders to show
    // that the mask applies to ordinary macros and not to recoil macros.
    gVar.nMacroHasMsKey = 0x1F;
    MacroRecord scroll = MakeMacro(3, "scroll");
    scroll.SetEvent(1, {kMacroScrollUp, 0, 0, 0});
    WriteMacro("Mac/scroll.mcf", scroll);
    WriteMacro("BMac/scroll.mcb", scroll);
    macros.LoadAll();
    EXPECT_EQ(macros.List(MacroKind::Ordinary).Count(), 0u);
    EXPECT_EQ(macros.List(MacroKind::Recoil).Count(), 1u);
}

TEST_F(MacroStoreTest, NamesFromFilesFollowTheFileUnlessOnlyCaseDiffers) {
    WriteMacro("Mac/Fire.mcf", MakeMacro(1, "fire"));
    WriteMacro("Mac/Shot.mcf", MakeMacro(2, "Burst"));
    MacroLoadOptions options;
    // The file Fire holds the name "fire", which differs in case only and is kept; the file Shot
    // holds "Burst" and takes the file's name. The records no longer match their files, so they
    // are marked as changed and a later flush will write them.
    options.namesFromFiles = true;
    options.newIds = true;
    ASSERT_TRUE(macros.LoadFolder(MacroKind::Ordinary, CMacroStore::RootDir(MacroKind::Ordinary),
                                  &macros.Tree(MacroKind::Ordinary), options));
    const MacroList& list = macros.List(MacroKind::Ordinary);
    ASSERT_EQ(list.Count(), 2u);
    EXPECT_EQ(list.At(0)->Name(), "fire");
    EXPECT_EQ(list.At(1)->Name(), "Shot");
    EXPECT_NE(list.At(0)->Id(), 1u);
    EXPECT_EQ(list.At(0)->Flags() & MacroRecord::kSettingsChanged, MacroRecord::kSettingsChanged);
}

TEST_F(MacroStoreTest, FlushWritesOnlyChangedMacros) {
    WriteMacro("Mac/a.mcf", MakeMacro(1, "a"));
    macros.LoadAll();
    MacroNode* item = macros.FindItem(MacroKind::Ordinary, "a");
    ASSERT_TRUE(item);
    MacroRecord* r = macros.List(MacroKind::Ordinary).Find(1);
    // Setting a field does not mark the record. The flush then succeeds without writing, and the
    // file keeps its old value until MarkChanged is called.
    r->SetRepeat(9);
    ASSERT_TRUE(macros.Flush_Dirty_Macro(item));
    EXPECT_EQ(StoredAt("Mac/a.mcf")->Repeat(), 1);  // not marked: not written

    r->MarkChanged(MacroRecord::kSettingsChanged);
    ASSERT_TRUE(macros.Flush_Dirty_Macro(item));
    EXPECT_EQ(StoredAt("Mac/a.mcf")->Repeat(), 9);
    EXPECT_FALSE(r->IsDirty());
    // The changed bits are cleared in memory by the flush and do not reach the file either.
    EXPECT_EQ(StoredAt("Mac/a.mcf")->Flags(), 0u);

    EXPECT_FALSE(macros.Flush_Dirty_Macro(nullptr));
    // The root node stands for no macro, so there is nothing to flush.
    EXPECT_FALSE(macros.Flush_Dirty_Macro(&macros.Tree(MacroKind::Ordinary)));
}

TEST_F(MacroStoreTest, FailedFlushIsReportedAndTriedAgainLater) {
    macros.LoadAll();
    MacroNode* item = macros.AddMacro(MacroKind::Ordinary, nullptr, MakeMacro(1, "a"));
    fs::remove_all(dir.path() + "Mac");
    // A regular file named Mac takes the folder's place, so neither the folder nor the macro file
    // in it can be created.
    dir.Write("Mac", "a file where the folder belongs");
    macros.List(MacroKind::Ordinary).Find(1)->MarkChanged(MacroRecord::kEventsChanged);
    EXPECT_FALSE(macros.Flush_Dirty_Macro(item));
    // The record must stay marked after a failed write. Otherwise the next flush would skip it and
    // the change would be lost.
    EXPECT_TRUE(macros.List(MacroKind::Ordinary).Find(1)->IsDirty());
    EXPECT_FALSE(messages.messages().empty());

    fs::remove(dir.path() + "Mac");
    // The folder is gone at this point, so the flush also has to create it again.
    EXPECT_TRUE(macros.Flush_Dirty_Macro(item));
    EXPECT_TRUE(StoredAt("Mac/a.mcf"));
}

TEST_F(MacroStoreTest, PathsStopAtTwentyLevels) {
    MacroNode* node = &macros.Tree(MacroKind::Ordinary);
    // 19 folders and the macro itself make 20 levels, the deepest that still gets a path. With one
    // more folder there are 21, and the path comes back empty.
    for (int level = 0; level < 19; ++level) node = node->AddChild("f", true);
    MacroNode* macro = node->AddChild("m", false, 1);
    EXPECT_FALSE(macros.TreeItem_To_FilePath(MacroKind::Ordinary, macro).empty());
    MacroNode* deeper = node->AddChild("g", true)->AddChild("m", false, 2);
    EXPECT_TRUE(macros.TreeItem_To_FilePath(MacroKind::Ordinary, deeper).empty());
}

TEST_F(MacroStoreTest, ImportGivesTheMacroANewIdentityInTheTargetFolder) {
    macros.LoadAll();
    // The folder exists in the tree only; the import has to create it on disk.
    MacroNode* folder = macros.Tree(MacroKind::Ordinary).AddChild("Games", true);
    const std::string file = Outside("Combo.mcf", Enciphered(MakeMacro(77, "inner name")));
    MacroNode* item = macros.ImportMacro(MacroKind::Ordinary, file, folder, ui);
    ASSERT_TRUE(item);
    EXPECT_TRUE(dialogs.shown.empty());
    const MacroRecord* r = macros.List(MacroKind::Ordinary).Find(item->macroId);
    ASSERT_TRUE(r);
    // The macro gets a new identifier and takes its name from the file title, not from the record.
    // It is written at once with both, so it is not marked as changed and the file agrees with the
    // list.
    EXPECT_NE(r->Id(), 77u);
    EXPECT_EQ(r->Name(), "Combo");
    EXPECT_FALSE(r->IsDirty());
    const auto stored = StoredAt("Mac/Games/Combo.mcf");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->Id(), r->Id());

    // The same title again is a duplicate name.
    EXPECT_FALSE(macros.ImportMacro(MacroKind::Ordinary, file, folder, ui));
    EXPECT_EQ(dialogs.shown, std::vector<std::string>{CatalogueText("tc_macro_msg8")});
}

TEST_F(MacroStoreTest, ImportRefusesBadFilesWithTheirMessages) {
    gVar.nMacroHasMsKey = 0x1F;
    MacroRecord scroll = MakeMacro(3, "scroll");
    scroll.SetEvent(1, {kMacroScrollUp, 0, 0, 0});
    std::vector<uint8_t> longer = Enciphered(MakeMacro(4, "x"));
    longer.push_back(0);
    const MacroRecord plain = MakeMacro(5, "p");
    struct Case {
        std::string file;
        std::string message;
    };
    // A file of 1000 bytes fails while reading, whereas 1481 bytes are read and then found
    // invalid, so the two give different messages. Entries 2 and 5 are used again below by their
    // index, so the order matters.
    const std::vector<Case> cases = {
        {outside.path() + "missing.mcf", "Open macro file failed. error=0x2"},
        {Outside("short.mcf", std::vector<uint8_t>(1000, 1)), "Read macro file failed. error=0x0"},
        {Outside("plain.mcf", {plain.bytes().begin(), plain.bytes().end()}),
         "This is not a valid macro file."},
        {Outside("noise.mcf", std::vector<uint8_t>(1480, 0xA5)), "This is not a valid macro file."},
        {Outside("longer.mcf", longer), "This is not a valid macro file."},
        {Outside("scroll.mcf", Enciphered(scroll)), "This macro contains unsupported key."},
    };
    for (const Case& c : cases) {
        dialogs.shown.clear();
        EXPECT_FALSE(macros.ImportMacro(MacroKind::Ordinary, c.file, nullptr, ui)) << c.file;
        EXPECT_EQ(dialogs.shown, std::vector<std::string>{c.message}) << c.file;
    }
    // A refused import must leave nothing behind, neither a record in the list nor a folder on
    // disk.
    EXPECT_EQ(macros.List(MacroKind::Ordinary).Count(), 0u);
    EXPECT_FALSE(Exists("Mac"));

    // Recoil imports take plain records and do not check mouse events.
    EXPECT_TRUE(macros.ImportMacro(MacroKind::Recoil, cases[2].file, nullptr, ui));
    EXPECT_TRUE(macros.ImportMacro(MacroKind::Recoil, cases[5].file, nullptr, ui));
    EXPECT_TRUE(Exists("BMac/scroll.mcb"));
}

TEST_F(MacroStoreTest, ImportedTitlesStayInsideTheMacroFolder) {
    macros.LoadAll();
    struct Case {
        std::string file;
        std::string name;
    };
    // The title becomes a file name, so "." and a control character turn into "_", and CON, a
    // reserved device name on Windows, gets a "_" in front. A backslash counts as a path
    // separator, and only the part after it is kept. The literal with \x01 is split because the
    // following b would be read as another hexadecimal digit.
    const Case cases[] = {{"..mcf", "_"},
                          {"CON.mcf", "_CON"},
                          {"a\x01"
                           "b.mcf",
                           "a_b"},
                          {"back\\slash.mcf", "slash"}};
    for (const Case& c : cases) {
        const std::string file = Outside(c.file, Enciphered(MakeMacro(9, "x")));
        MacroNode* item = macros.ImportMacro(MacroKind::Ordinary, file, nullptr, ui);
        ASSERT_TRUE(item) << c.file;
        EXPECT_EQ(item->name, c.name);
        EXPECT_TRUE(Exists("Mac/" + c.name + ".mcf")) << c.name;
    }
}

TEST_F(MacroStoreTest, ExportCopiesTheStoredFileOrANewRecoilCopy) {
    WriteMacro("Mac/a.mcf", MakeMacro(1, "a"));
    WriteMacro("BMac/r.mcb", MakeMacro(2, "r"));
    macros.LoadAll();
    const std::string target = outside.path() + "out.mcf";
    ASSERT_TRUE(macros.ExportMacro(MacroKind::Ordinary, *macros.FindItem(MacroKind::Ordinary, "a"),
                                   target, ui));
    // An ordinary macro is exported as a byte-for-byte copy of its stored file, so its identifier
    // stays the same.
    EXPECT_EQ(outside.Read("out.mcf"), dir.Read("Mac/a.mcf"));

    ASSERT_TRUE(macros.ExportMacro(MacroKind::Recoil, *macros.FindItem(MacroKind::Recoil, "r"),
                                   outside.path() + "r.mcb", ui));
    const std::string bytes = outside.Read("r.mcb");
    const auto read = ReadStoredMacroBytes(
        std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), kKey, false);
    ASSERT_TRUE(read);
    // A recoil macro is enciphered anew under another identifier, while its name is kept.
    EXPECT_NE(read->record.Id(), 2u);
    EXPECT_EQ(read->record.Name(), "r");

    EXPECT_FALSE(macros.ExportMacro(MacroKind::Ordinary, *macros.FindItem(MacroKind::Ordinary, "a"),
                                    outside.path() + "no/such/folder/x.mcf", ui));
    // The two exports before this one showed no dialog, so the single entry belongs to the failed
    // write.
    EXPECT_EQ(dialogs.shown.size(), 1u);
}

TEST_F(MacroStoreTest, RenameMovesTheFileAndChecksTheName) {
    WriteMacro("Mac/a.mcf", MakeMacro(1, "a"));
    WriteMacro("Mac/b.mcf", MakeMacro(2, "b"));
    macros.LoadAll();
    MacroNode* a = macros.FindItem(MacroKind::Ordinary, "a");
    struct Refusal {
        std::string typed;
        std::vector<std::string> shown;
    };
    // A hyphen, a path and a reserved device name are invalid. "B" clashes with b because names
    // are compared without regard to case. Empty text and ".mcf", which is empty once the
    // extension is removed, are refused without a dialog.
    const Refusal refusals[] = {{"x-y", {"Invalid name."}},
                                {"../up", {"Invalid name."}},
                                {"nul", {"Invalid name."}},
                                {"B", {CatalogueText("tc_macro_msg8")}},
                                {"", {}},
                                {".mcf", {}}};
    for (const Refusal& r : refusals) {
        dialogs.shown.clear();
        EXPECT_FALSE(macros.Rename(MacroKind::Ordinary, *a, r.typed, ui)) << r.typed;
        EXPECT_EQ(dialogs.shown, r.shown) << r.typed;
    }
    // Only the extension at the end is removed; the dot inside the name stays. The file moves, the
    // record in it takes the new name, and the identifier stays 1.
    ASSERT_TRUE(macros.Rename(MacroKind::Ordinary, *a, "Rapid.fire.mcf", ui));
    EXPECT_EQ(a->name, "Rapid.fire");
    EXPECT_FALSE(Exists("Mac/a.mcf"));
    const auto stored = StoredAt("Mac/Rapid.fire.mcf");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->Name(), "Rapid.fire");
    EXPECT_EQ(stored->Id(), 1u);
}

TEST_F(MacroStoreTest, RenamingAFolderTakesItsIconAndMacrosAlong) {
    gVar.nMacroDir = 1;
    WriteMacro("Mac/Old/m.mcf", MakeMacro(1, "m"));
    WriteBytes("Mac/Old/Old.png", std::vector<uint8_t>{1});
    macros.LoadAll();
    MacroNode* folder = macros.FindItem(MacroKind::Ordinary, "Old");
    // The icon is tied to its folder by name, so it has to be renamed too, or it would no longer
    // be found at the next load. The macro's path follows because it is built from the tree.
    ASSERT_TRUE(macros.Rename(MacroKind::Ordinary, *folder, "New", ui));
    EXPECT_TRUE(Exists("Mac/New/m.mcf"));
    EXPECT_TRUE(Exists("Mac/New/New.png"));
    EXPECT_FALSE(Exists("Mac/Old"));
    EXPECT_EQ(folder->iconPath, dir.path() + "Mac/New/New.png");
    EXPECT_EQ(macros.TreeItem_To_FilePath(MacroKind::Ordinary, folder->FindChild("m")),
              dir.path() + "Mac/New/m.mcf");
}

TEST_F(MacroStoreTest, DeleteRemovesFilesFoldersAndRecords) {
    gVar.nMacroDir = 1;
    WriteMacro("Mac/a.mcf", MakeMacro(1, "a"));
    WriteMacro("Mac/F/b.mcf", MakeMacro(2, "b"));
    WriteMacro("Mac/F/G/c.mcf", MakeMacro(3, "c"));
    // A file that is no macro must not keep the folder from being removed.
    WriteBytes("Mac/F/G/notes.txt", std::vector<uint8_t>{1});
    macros.LoadAll();
    ASSERT_EQ(macros.List(MacroKind::Ordinary).Count(), 3u);

    // Both records below F leave the list, including the one in the nested folder G, so 3 - 2 = 1
    // remains.
    ASSERT_TRUE(macros.Delete(MacroKind::Ordinary, *macros.FindItem(MacroKind::Ordinary, "F"), ui));
    EXPECT_FALSE(Exists("Mac/F"));
    EXPECT_EQ(macros.List(MacroKind::Ordinary).Count(), 1u);

    // A file that is already gone counts as removed.
    fs::remove(dir.path() + "Mac/a.mcf");
    ASSERT_TRUE(macros.Delete(MacroKind::Ordinary, *macros.FindItem(MacroKind::Ordinary, "a"), ui));
    EXPECT_EQ(macros.List(MacroKind::Ordinary).Count(), 0u);
    EXPECT_TRUE(macros.Tree(MacroKind::Ordinary).children.empty());

    // The root node has no file path of its own, so deleting it is refused; this keeps the whole
    // macro folder from being removed.
    EXPECT_FALSE(macros.Delete(MacroKind::Ordinary, macros.Tree(MacroKind::Ordinary), ui));
    EXPECT_EQ(dialogs.shown, std::vector<std::string>{"Get file path failed."});
}

// A link in a macro folder goes with the folder; what it points at keeps its mode and bytes.
TEST_F(MacroStoreTest, DeletingLinksLeavesTheirTargetsAlone) {
    gVar.nMacroDir = 1;
    const std::string target = outside.Write("elsewhere.mcf", "not the user's macro");
    ASSERT_EQ(chmod(target.c_str(), 0600), 0);
    WriteMacro("Mac/F/b.mcf", MakeMacro(2, "b"));
    fs::create_symlink(target, dir.path() + "Mac/F/link.mcf");
    macros.LoadAll();
    ASSERT_TRUE(macros.Delete(MacroKind::Ordinary, *macros.FindItem(MacroKind::Ordinary, "F"), ui));
    EXPECT_FALSE(Exists("Mac/F"));
    EXPECT_EQ(outside.Read("elsewhere.mcf"), "not the user's macro");
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(MacroStoreTest, NewFolderChecksItsName) {
    macros.LoadAll();
    // A null parent stands for the root folder of the kind.
    ASSERT_TRUE(macros.NewFolder(MacroKind::Recoil, nullptr, "Rifles", ui));
    EXPECT_TRUE(fs::is_directory(dir.path() + "BMac/Rifles"));
    // The folder on disk could exist beside "Rifles" on a system that respects case, but names in
    // the tree must differ by more than case.
    EXPECT_FALSE(macros.NewFolder(MacroKind::Recoil, nullptr, "rifles", ui));
    EXPECT_FALSE(macros.NewFolder(MacroKind::Recoil, nullptr, "a/b", ui));
    EXPECT_EQ(dialogs.shown,
              (std::vector<std::string>{CatalogueText("tc_macro_msg8"), "Invalid name."}));
}

TEST(MacroList, FirstFreeBufferIsTheSmallestUnused) {
    MacroList list;
    EXPECT_EQ(list.FirstFreeBuffer(), 1);
    // 1, 2 and 4 are taken, so the gap at 3 comes before 5.
    for (uint8_t n : {1, 2, 4}) {
        MacroRecord r;
        r.SetBuffer(n);
        list.Add(r);
    }
    EXPECT_EQ(list.FirstFreeBuffer(), 3);
    for (uint8_t n : {3, 5, 6, 7, 8, 9, 10}) {
        MacroRecord r;
        r.SetBuffer(n);
        list.Add(r);
    }
    // Buffers 1 to 10 are all in use now, and -1 says that none is free. A caller has to check for
    // it before storing the result as a buffer number.
    EXPECT_EQ(list.FirstFreeBuffer(), -1);
}

}  // namespace
