/*
 * Exercises the profile list against real files in a temporary user folder: pro.dct, with a fixed
 * number of record slots, and curid.dct, with the identifier of the current profile. Tests either
 * save through one store and load through a second, or write a crafted image and load it. They
 * cover whole loads, header-only loads completed later by LoadWhole, the start sequence in
 * OpenProfiles, and failures. Outcomes are judged by the list, the bytes on disk, the captured log
 * and messages, and the load notice.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>

#include "ProfileFixture.h"
#include "core/Folders.h"
#include "core/GlobalVar.h"
#include "core/Log.h"
#include "profile/ProfileStore.h"

namespace {

using test::MakeProfile;

class ProfileStoreTest : public test::UserDirTest {
protected:
    // Turns logging on and routes it to the debugger writer, whose lines the log member captures;
    // Logged depends on this. Three default profiles is the number the start tests count on.
    ProfileStoreTest() {
        gDebugLevel = 1;
        DebugLog = DebuggerWriter;
        gVar.nProfileNum = 3;
    }
    ~ProfileStoreTest() override { gDebugLevel = 0; }

    bool Logged(const std::string& text) const {
        return std::any_of(log.lines().begin(), log.lines().end(), [&](const std::string& line) {
            return line.find(text) != std::string::npos;
        });
    }

    // A pro.dct image with the given records in its first slots.
    std::vector<uint8_t> ProImage(const std::vector<ProfileRecord>& slots) {
        // Slots that get no record stay zero, so they have no magic and a load skips them. Pass at
        // most kMaxProfiles records, as the image has no room for more.
        std::vector<uint8_t> image(kProFileSize, 0);
        for (size_t i = 0; i < slots.size(); ++i)
            std::copy(slots[i].bytes().begin(), slots[i].bytes().end(),
                      image.begin() + std::ptrdiff_t(i * ProfileRecord::kSize));
        return image;
    }

    // A valid profile whose other bytes are noise, so that round trips are checked whole.
    ProfileRecord NoisyProfile(uint32_t id) {
        ProfileRecord::Bytes bytes;
        for (auto& b : bytes) b = uint8_t(rng());
        ProfileRecord r = ProfileRecord::FromBytes(bytes);
        // Magic and identifier are set after the noise, which would otherwise leave a record that
        // loading skips.
        r.SetMagic(ProfileRecord::kMagic);
        r.SetId(id);
        return r;
    }

    test::DebuggerCapture log;
    std::mt19937 rng{11};
    CProList store;
};

TEST_F(ProfileStoreTest, SavedProfilesLoadBackByteForByte) {
    std::vector<ProfileRecord> written;
    for (uint32_t id : {0x101u, 0x202u, 0x303u})
        written.push_back(*store.AddProfileCopy(NoisyProfile(id)));
    store.SetCurrent(store.At(1));
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(ReadBytes("pro.dct").size(), kProFileSize);
    // The current identifier is stored as four little-endian bytes: 0x202 becomes 02 02 00 00.
    EXPECT_EQ(ReadBytes("curid.dct"), (std::vector<uint8_t>{0x02, 0x02, 0, 0}));

    // A second list is used so that the records can only have come from the file.
    CProList again;
    ASSERT_EQ(again.LoadProfiles(), 3);
    for (size_t i = 0; i < written.size(); ++i) EXPECT_EQ(*again.At(i), written[i]) << i;
    EXPECT_EQ(again.ReadCurrentId(), 0x202u);
}

// Profiles are selected by identifier: two records with one identifier (a file written that way,
// or two identifiers made 256 ms apart) would make one of them unreachable.
TEST_F(ProfileStoreTest, ATakenIdentifierIsReplaced) {
    store.AddProfileCopy(MakeProfile(0x777, "First"));
    ProfileRecord* second = store.AddProfileCopy(MakeProfile(0x777, "Second"));
    EXPECT_NE(second->Id(), 0x777u);
    EXPECT_NE(second->Id(), 0u);
    EXPECT_EQ(store.FindById(0x777)->Name(), "First");
    EXPECT_EQ(store.FindById(second->Id()), second);
    EXPECT_TRUE(Logged("Profile identifier 0x777 is taken"));

    WriteBytes("pro.dct", ProImage({MakeProfile(0x888, "A"), MakeProfile(0x888, "B")}));
    CProList loaded;
    ASSERT_EQ(loaded.LoadProfiles(), 2);
    EXPECT_EQ(loaded.FindById(0x888)->Name(), "A");
    // The replacement identifier cannot be predicted, so it is read from the record first. Finding
    // "B" by it proves that both records can be reached.
    EXPECT_EQ(loaded.FindById(loaded.At(1)->Id())->Name(), "B");
}

// The files beside pro.dct that a load moved aside.
std::vector<std::string> AsideFiles(const std::string& folder) {
    // Gives bare file names; callers put dir.path() in front, which already ends with a separator.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("pro.dct.bad-")) names.push_back(name);
    }
    return names;
}

TEST_F(ProfileStoreTest, FilesOfTheWrongSizeLoadNothingAndAreMovedAside) {
    // One byte short, one byte over and empty: only the exact size is accepted, and even an empty
    // file is kept aside.
    for (size_t size : {kProFileSize - 1, kProFileSize + 1, size_t(0)}) {
        SCOPED_TRACE(size);
        std::vector<uint8_t> image = ProImage({MakeProfile(5, "A")});
        image.resize(size);
        WriteBytes("pro.dct", image);
        store.AddProfileCopy(MakeProfile(9, "kept"));
        EXPECT_EQ(store.LoadProfiles(), 0);
        EXPECT_TRUE(Logged("Profile has wrong size"));
        // The list is left as it was.
        ASSERT_EQ(store.Count(), 1u);
        EXPECT_EQ(store.At(0)->Name(), "kept");

        // The file is kept, whole, under a name the next save does not touch, and the user is
        // told once where it is.
        EXPECT_FALSE(Exists("pro.dct"));
        const std::vector<std::string> aside = AsideFiles(dir.path());
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(ReadBytes(aside[0]), image);
        const std::string notice = store.TakeLoadNotice();
        EXPECT_NE(notice.find(dir.path() + aside[0]), std::string::npos) << notice;
        // Taking the notice also clears it, so the user sees it once.
        EXPECT_EQ(store.TakeLoadNotice(), "");
        EXPECT_TRUE(Logged("moved to " + dir.path() + aside[0]));

        ASSERT_TRUE(store.SaveProfiles());
        EXPECT_EQ(ReadBytes(aside[0]), image);
        // The next round expects exactly one file set aside and one profile in the list, so both
        // are reset here.
        std::filesystem::remove(dir.path() + aside[0]);
        store.Clear();
    }
}

// A save writes the records themselves, slot by slot, as the image of the file holds them.
TEST_F(ProfileStoreTest, ThePiecesOfASaveAreTheImageOfTheFile) {
    store.AddProfileCopy(NoisyProfile(0x101));
    store.AddProfileCopy(MakeProfile(0, "unsaved"));
    store.AddProfileCopy(NoisyProfile(0x303));
    const auto pieces = store.ProPieces();
    // There is one piece for each slot of the file, although only two of the three records can be
    // saved.
    ASSERT_EQ(pieces.size(), kMaxProfiles);
    std::vector<uint8_t> joined;
    for (const auto& piece : pieces) {
        EXPECT_EQ(piece.size(), ProfileRecord::kSize);
        joined.insert(joined.end(), piece.begin(), piece.end());
    }
    EXPECT_EQ(joined, store.ProImage());
    ASSERT_TRUE(store.SaveProfiles());
    EXPECT_EQ(ReadBytes("pro.dct"), store.ProImage());
}

// `vorlynctl profiles` needs the names only: a load of the headers reads 616 bytes of each
// slot, and a profile it shows whole is read from its slot afterwards.
TEST_F(ProfileStoreTest, AHeaderLoadReadsNamesAndLoadWholeTheRestOfOneSlot) {
    // The bad record in the middle makes list position and slot differ: "Third" is At(1) but lies
    // in slot 2. LoadWhole has to read the slot the header came from, not the one numbered like
    // the list position.
    ProfileRecord badMagic = NoisyProfile(0x202);
    badMagic.SetMagic(0);
    ProfileRecord first = NoisyProfile(0x101), third = NoisyProfile(0x303);
    first.SetName("First");
    third.SetName("Third");
    const std::vector<uint8_t> image = ProImage({first, badMagic, third});
    WriteBytes("pro.dct", image);

    ASSERT_EQ(store.LoadProfiles(ProfileLoad::Headers), 2);
    EXPECT_TRUE(store.LoadedInPart());
    ASSERT_EQ(store.At(0)->Name(), "First");
    ASSERT_EQ(store.At(1)->Name(), "Third");
    EXPECT_EQ(store.At(1)->Id(), 0x303u);
    EXPECT_EQ(store.At(1)->SoundPath(), third.SoundPath());
    // From kKeyboardAt on, a header load leaves zeros. Saving such a record would wipe the
    // settings in the file, which is why the store refuses to save below.
    const auto rest = store.At(1)->bytes().subspan(profile_layout::kKeyboardAt);
    EXPECT_TRUE(std::ranges::all_of(rest, [](uint8_t b) { return b == 0; }));

    ASSERT_TRUE(store.LoadWhole(*store.At(1)));
    EXPECT_EQ(*store.At(1), third);
    ASSERT_TRUE(store.LoadWhole(*store.At(1)));  // whole already: nothing to read
    EXPECT_EQ(*store.At(1), third);

    // A store read in part is never saved, even once every record in it is whole.
    ASSERT_TRUE(store.LoadWhole(*store.At(0)));
    EXPECT_EQ(*store.At(0), first);
    store.SetCurrent(store.At(0));
    EXPECT_FALSE(store.SaveProfiles());
    EXPECT_FALSE(store.Save());
    EXPECT_EQ(ReadBytes("pro.dct"), image);
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "curid.dct"));
    // One message for each of the two refused saves.
    EXPECT_EQ(messages.messages().size(), 2u);

    // A whole load makes it an ordinary store again.
    ASSERT_EQ(store.LoadProfiles(), 2);
    EXPECT_FALSE(store.LoadedInPart());
    EXPECT_TRUE(store.SaveProfiles());
}

TEST_F(ProfileStoreTest, LoadWholeRefusesASlotThatChangedSinceItsHeaderWasRead) {
    WriteBytes("pro.dct", ProImage({NoisyProfile(0x101), NoisyProfile(0x202)}));
    ASSERT_EQ(store.LoadProfiles(ProfileLoad::Headers), 2);
    // Kept to show that a refused LoadWhole leaves the record as the header load made it, with
    // nothing half copied.
    const ProfileRecord header = *store.At(1);
    // The file still has the right size and a valid record in slot 1, but its identifier is now
    // 0x909 instead of 0x202. Completing the old header from it would mix two profiles.
    WriteBytes("pro.dct", ProImage({NoisyProfile(0x101), NoisyProfile(0x909)}));
    EXPECT_FALSE(store.LoadWhole(*store.At(1)));
    EXPECT_EQ(*store.At(1), header);
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_NE(messages.messages()[0].text.find("changed while they were read"), std::string::npos);

    std::filesystem::remove(dir.path() + "pro.dct");
    EXPECT_FALSE(store.LoadWhole(*store.At(1)));
}

TEST_F(ProfileStoreTest, AHeaderLoadGivesATakenIdentifierANewOneAndKeepsItWhole) {
    const ProfileRecord a = NoisyProfile(0x888), b = NoisyProfile(0x888);
    WriteBytes("pro.dct", ProImage({a, b}));
    ASSERT_EQ(store.LoadProfiles(ProfileLoad::Headers), 2);
    ProfileRecord& second = *store.At(1);
    const uint32_t newId = second.Id();
    EXPECT_NE(newId, 0x888u);
    // The slot still holds 0x888 while the record in memory has its new identifier. LoadWhole must
    // not take that for a changed file, nor bring the duplicate back.
    ASSERT_TRUE(store.LoadWhole(second));
    EXPECT_EQ(second.Id(), newId);
    ProfileRecord expected = b;
    expected.SetId(newId);
    EXPECT_EQ(second, expected);
}

TEST_F(ProfileStoreTest, AHeaderLoadMovesAFileOfTheWrongSizeAsideToo) {
    WriteBytes("pro.dct", std::vector<uint8_t>(kProFileSize - 1, 0));
    EXPECT_EQ(store.LoadProfiles(ProfileLoad::Headers), 0);
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "pro.dct"));
    EXPECT_EQ(AsideFiles(dir.path()).size(), 1u);
    EXPECT_FALSE(store.TakeLoadNotice().empty());
}

TEST_F(ProfileStoreTest, AFolderNamedLikeTheProfilesIsReportedAndLeftAlone) {
    std::filesystem::create_directory(dir.path() + "pro.dct");
    // A file inside shows that the folder was neither moved nor emptied.
    WriteBytes("pro.dct/inside", std::vector<uint8_t>{1});
    EXPECT_EQ(store.LoadProfiles(), 0);
    EXPECT_NE(store.TakeLoadNotice().find("pro.dct"), std::string::npos);
    EXPECT_TRUE(Exists("pro.dct/inside"));
    EXPECT_TRUE(AsideFiles(dir.path()).empty());
}

TEST_F(ProfileStoreTest, MissingFileIsLogged) {
    EXPECT_EQ(store.LoadProfiles(), 0);
    EXPECT_TRUE(Logged("Open pro file err="));
}

TEST_F(ProfileStoreTest, InvalidSlotsAreSkippedAndTheRestKeepTheirOrder) {
    ProfileRecord badMagic = MakeProfile(4, "bad");
    badMagic.SetMagic(0);
    // Slot 2 lacks the magic and slot 3 the identifier. Loading goes on past them, so the record
    // in slot 4 becomes At(2).
    WriteBytes("pro.dct", ProImage({MakeProfile(1, "a"), MakeProfile(2, "b"), badMagic,
                                    MakeProfile(0, "no id"), MakeProfile(5, "e")}));
    ASSERT_EQ(store.LoadProfiles(), 3);
    EXPECT_EQ(store.At(0)->Id(), 1u);
    EXPECT_EQ(store.At(1)->Id(), 2u);
    EXPECT_EQ(store.At(2)->Id(), 5u);
}

TEST_F(ProfileStoreTest, OnlyTwelveProfilesWithIdentifiersAreSaved) {
    // Added first on purpose: if a record without an identifier used up a slot, profile 12 would
    // no longer fit. Profile 13 is left out, yet the save still succeeds.
    store.AddProfileCopy(MakeProfile(0, "unsaved"));
    for (uint32_t id = 1; id <= 13; ++id) store.AddProfileCopy(MakeProfile(id, "p"));
    ASSERT_TRUE(store.SaveProfiles());
    CProList again;
    ASSERT_EQ(again.LoadProfiles(), 12);
    EXPECT_EQ(again.At(0)->Id(), 1u);
    EXPECT_EQ(again.At(11)->Id(), 12u);
}

TEST_F(ProfileStoreTest, StartWithoutCurrentIdAppendsDefaultsAndPicksTheFirst) {
    WriteBytes("pro.dct", ProImage({MakeProfile(1, "a"), MakeProfile(2, "b"), MakeProfile(3, "c"),
                                    MakeProfile(4, "d")}));
    ProfileRecord* current = store.OpenProfiles();
    // Four loaded profiles plus the three defaults set in the fixture; the defaults go after the
    // loaded ones, so the first of those stays the head.
    EXPECT_EQ(store.Count(), 7u);
    EXPECT_EQ(current, store.At(0));
    EXPECT_TRUE(store.At(6)->IsValid());
}

TEST_F(ProfileStoreTest, StartPicksTheStoredCurrentProfile) {
    WriteBytes("pro.dct", ProImage({MakeProfile(1, "a"), MakeProfile(2, "b")}));
    WriteBytes("curid.dct", std::vector<uint8_t>{2, 0, 0, 0});
    ProfileRecord* current = store.OpenProfiles();
    EXPECT_EQ(current, store.At(1));
    // With a stored identifier that matches, no defaults are appended.
    EXPECT_EQ(store.Count(), 2u);

    // An identifier no profile has falls back to the head of the list.
    WriteBytes("curid.dct", std::vector<uint8_t>{7, 0, 0, 0});
    current = store.OpenProfiles();
    EXPECT_EQ(current, store.At(0));
}

TEST_F(ProfileStoreTest, FirstStartMakesNamedDefaultsWithTheirFamilies) {
    std::vector<std::string> calls;
    store.SetFiller(DeviceFamily::Pad, [&](ProfileRecord&) { calls.push_back("pad"); });
    store.SetFiller(DeviceFamily::Mouse, [&](ProfileRecord& r) {
        calls.push_back("mouse");
        r.Ms().Mode(0).SetReportRate(0x500);
    });
    ASSERT_TRUE(store.OpenProfiles());
    ASSERT_EQ(store.Count(), 3u);
    // For each new profile the mouse filler runs before the pad filler, although the pad one was
    // registered first.
    EXPECT_EQ(calls, (std::vector<std::string>{"mouse", "pad", "mouse", "pad", "mouse", "pad"}));
    EXPECT_TRUE(store.At(2)->Name().ends_with("3"));
    EXPECT_EQ(store.At(0)->Ms().Mode(0).ReportRate(), 0x500);
    EXPECT_NE(store.At(0)->Id(), store.At(1)->Id());
    EXPECT_EQ(store.At(0)->SoundPath(), "");
}

TEST_F(ProfileStoreTest, DefaultProfilesNeverOutgrowTheFile) {
    // More than the file has slots for; the surplus could never be saved.
    gVar.nProfileNum = 40;
    store.OpenProfiles();
    EXPECT_EQ(store.Count(), kMaxProfiles);
}

TEST_F(ProfileStoreTest, MakeDefaultProfileCutsTheName) {
    const ProfileRecord r = store.MakeDefaultProfile("ABCDEFGHIJKLMNOPQRSTUVWXY");
    EXPECT_TRUE(r.IsValid());
    EXPECT_EQ(r.Name(), "ABCDEFGHIJKLMNOPQRS");
}

TEST_F(ProfileStoreTest, NamesAreFoundWithoutRegardToCase) {
    store.AddProfileCopy(MakeProfile(1, "Team"));
    EXPECT_EQ(store.FindByName("tEAM"), store.At(0));
    // The whole name has to match; a name that merely begins alike is not found.
    EXPECT_EQ(store.FindByName("Teams"), nullptr);
}

TEST_F(ProfileStoreTest, FailedSaveIsReported) {
    store.AddProfileCopy(MakeProfile(1, "a"));
    store.SetCurrent(store.At(0));
    // The folder does not exist, so both writes fail. The path is changed only now because it is
    // looked up when saving, and the current profile is set first so that there is an identifier
    // to write.
    gUserDir = dir.path() + "gone/";
    EXPECT_FALSE(store.SaveProfiles());
    EXPECT_FALSE(store.WriteCurrentId());
    ASSERT_EQ(messages.messages().size(), 2u);
    EXPECT_EQ(messages.messages()[0].caption, "Error");
    EXPECT_NE(messages.messages()[0].text.find("pro.dct"), std::string::npos);
    EXPECT_TRUE(Logged("Save pro: WriteFile err="));
}

TEST_F(ProfileStoreTest, ShortCurrentIdFileReadsAsNone) {
    WriteBytes("curid.dct", std::vector<uint8_t>{1, 2, 3});
    // Three bytes are not enough for an identifier, and no partial value such as 0x030201 is made
    // from them.
    EXPECT_EQ(store.ReadCurrentId(), 0u);
}

}  // namespace
