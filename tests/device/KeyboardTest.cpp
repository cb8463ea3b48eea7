// Both keyboard families end to end through the simulated keyboards: discovery and its
// refusals, the transfers, the full and quick Applies checked against the keyboard's state and
// transcript, the key-switch keys of the companion keyboard with the monitor, and the closing
// command at exit.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "KeyboardRig.h"
#include "core/Log.h"
#include "device/apply/ApplyWorkers.h"
#include "device/keyboard/Companion.h"
#include "device/keyboard/KbApplyRunner.h"
#include "device/keyboard/KbDefaults.h"
#include "device/keyboard/KbLighting.h"
#include "device/keyboard/KbMonitor.h"
#include "profile/MacroStore.h"
#include "profile/ProfileRecord.h"
#include "support/TestSupport.h"

namespace {

using namespace test;

// Copies the key code at matrix position p into a vector, so that it compares with a literal list
// and prints on failure.
std::vector<uint8_t> Code(const SimKeyboardModel& m, size_t p) {
    const auto c = m.Code(p);
    return {c.begin(), c.end()};
}

// The transcript lines cut to their first `bytes` report bytes.
std::vector<std::string> Heads(const std::vector<std::string>& lines, size_t bytes) {
    std::vector<std::string> out;
    for (const std::string& l : lines) {
        // Starts at the space after the kind and moves one space on per byte. With bytes = 2, "cmd
        // SET 05 83 00" becomes "cmd SET 05 83"; a line with fewer bytes ends at npos and is kept
        // whole.
        size_t at = l.find(' ', l.find(' ') + 1);  // after "<interface> <kind>"
        for (size_t i = 0; i < bytes && at != std::string::npos; ++i) at = l.find(' ', at + 1);
        out.push_back(l.substr(0, at));
    }
    return out;
}

class Keyboard : public ::testing::Test {
protected:
    void SetUp() override {
        // The description has to be in place before KbInitProfile, which builds the profile's
        // keyboard defaults from gVar.kb.
        SaneKeyboardConfiguration();
        profile.SetMagic(ProfileRecord::kMagic);
        profile.SetId(3);
        KbInitProfile(KeyboardSettings(profile), gVar.kb);
    }
    // gVar is shared by the whole process, so it is reset to keep one test's changes out of the
    // next.
    void TearDown() override { gVar = GlobalVar{}; }
    KbSettings Kb() { return KeyboardSettings(profile); }

    ProfileRecord profile;
    MacroList macros;
    std::vector<int> progress;
    // Appends to the fixture's list without clearing it, so a second Apply in the same test would
    // add its percentages to those of the first.
    ApplyProgress Progress() {
        return [this](int p) { progress.push_back(p); };
    }
};

// ---- discovery ---------------------------------------------------------------------------

TEST_F(Keyboard, FamilyADiscoveryNeedsBothInterfaces) {
    struct Row {
        const char* interfaces;
        int found;
    };
    // One row has both interfaces and the others lack at least one. Discovery must then leave both
    // handles null, even the one whose interface is present.
    for (const Row& r : {Row{"cmd,data", 1}, Row{"data", 0}, Row{"cmd", 0}, Row{"", 0}}) {
        KeyboardRig rig;
        std::string error;
        ASSERT_TRUE(rig.model->Set("interfaces", r.interfaces, error));
        auto dev = rig.MakeNol();
        EXPECT_EQ(dev->Drv()->FindDev(), r.found) << r.interfaces;
        EXPECT_EQ(dev->Nol()->DataHandle() != nullptr, r.found == 1) << r.interfaces;
        EXPECT_EQ(dev->Nol()->CmdHandle() != nullptr, r.found == 1) << r.interfaces;
    }
    KeyboardRig other;
    // The simulated keyboard keeps its product id while the description asks for another, so
    // nothing matches.
    gVar.kb.nPID = 0x0017;  // another keyboard
    EXPECT_EQ(other.MakeNol()->Drv()->FindDev(), 0);
}

TEST_F(Keyboard, FamilyBDiscoveryAndTheFamilyConstants) {
    KeyboardRig rig({.family = 'B'});
    auto dev = rig.MakeTov();
    EXPECT_EQ(dev->Drv()->FindDev(), 1);
    EXPECT_EQ(dev->FamilyConstant1(), 126);
    EXPECT_EQ(dev->FamilyConstant2(), 124);
    // The family B object returns 0 for a full Apply even though its keyboard was just found.
    EXPECT_EQ(dev->ApplySetting(&profile, {}, kbapply::kFull), 0);
    dev->Drv()->ClearHandle();
    EXPECT_FALSE(dev->Drv()->CommandHandle());

    KeyboardRig a;  // a family A keyboard has no 505-byte interface
    EXPECT_EQ(a.MakeTov()->Drv()->FindDev(), 0);
    EXPECT_EQ(a.MakeNol()->FamilyConstant1(), 130);
}

// ---- transfers ---------------------------------------------------------------------------

TEST_F(Keyboard, ReadsSendTheirCommandWaitAndRetry) {
    KeyboardRig rig;
    auto dev = rig.MakeNol();
    ASSERT_EQ(dev->Drv()->FindDev(), 1);
    KbConfigBlock block{};
    ASSERT_EQ(dev->Nol()->GetProfile(block), 1);
    EXPECT_EQ(block, rig.model->ConfigBlock());
    EXPECT_EQ(Heads(rig.Transfers(), 7),
              (std::vector<std::string>{"cmd SET 05 83 00 00 00 00 00",
                                        "data GET 06 83 00 00 00 00 00"}));
    // The one pause of a successful read, recorded by the manual clock without real waiting.
    EXPECT_EQ(rig.clock.Sleeps(), (std::vector<int>{20}));

    rig.clock.ClearSleeps();
    // Two failures use up two attempts with a pause of 200 after each. The third attempt succeeds
    // and adds the usual 20 of a read, which gives 200, 200, 20.
    rig.device->SetFaults({.failNext = 2});
    std::array<uint8_t, kKbMatrixBytes> matrix{};
    ASSERT_EQ(dev->Nol()->GetKeyMatrix(matrix), 1);
    EXPECT_EQ(rig.clock.Sleeps(), (std::vector<int>{200, 200, 20}));
    EXPECT_TRUE(std::equal(matrix.begin(), matrix.end(), rig.model->Matrix().begin()));

    rig.clock.ClearSleeps();
    // Three failures use up the three attempts. The call returns 0, the pause of a successful
    // transfer is absent, and LastError keeps a non-zero code.
    rig.device->SetFaults({.failNext = 3});
    EXPECT_EQ(dev->Nol()->SetKeyMatrix(matrix), 0);
    EXPECT_EQ(rig.clock.Sleeps(), (std::vector<int>{200, 200, 200}));
    EXPECT_NE(dev->Nol()->LastError(), 0);
}

TEST_F(Keyboard, GetProfileRefusesAnAnswerForAnotherCommand) {
    // The simulated keyboard answers the configuration read with 0x84, the command byte of the
    // matrix read, where 0x83 is expected.
    KeyboardRig rig({.profileAnswer = 0x84});
    auto dev = rig.MakeNol();
    ASSERT_EQ(dev->Drv()->FindDev(), 1);
    KbConfigBlock block{};
    EXPECT_EQ(dev->Nol()->GetProfile(block), 0);
}

TEST_F(Keyboard, ColourTableTooLongIsRefusedWithoutSending) {
    KeyboardRig rig;
    auto dev = rig.MakeNol();
    ASSERT_EQ(dev->Drv()->FindDev(), 1);
    // The table is 1024 bytes with 21 zero bytes in front, which leaves 1024 - 21 = 1003 for
    // colours. 1004 is one too many and is refused before a transfer; 1003 fills the table up to
    // its last byte, 1023.
    EXPECT_EQ(dev->Nol()->SetColourTable(std::vector<uint8_t>(1004, 1)), 0);
    EXPECT_TRUE(rig.Transfers().empty());
    EXPECT_EQ(dev->Nol()->SetColourTable(std::vector<uint8_t>(1003, 1)), 1);
    const auto table = rig.model->Table("colour");
    EXPECT_EQ(table[20], 0);  // 21 zero bytes first
    EXPECT_EQ(table[21], 1);
    EXPECT_EQ(table[1023], 1);
}

// ---- Apply -------------------------------------------------------------------------------

class KeyboardApply : public Keyboard {
protected:
    void SetUp() override {
        Keyboard::SetUp();
        // The first four bytes are what the keyboard receives as access code. Tests that want no
        // such transfer clear the array.
        gVar.kb.aPsd = {0xA1, 0xA2, 0xA3, 0xA4, 0, 0};
        // Two different values, so that byte 0 of the written configuration shows which of the two
        // was selected.
        gVar.kb.nOurCfg = 0x21;
        gVar.kb.nDefCfg = 0x22;
        // Makes '1' a key-switch key, so the key matrix gets a key-switch code for it in place of
        // its plain code.
        gVar.ms.aKeySwVk = {'1', 0, 0};
        MacroRecord m = MakeMacroRecord("m");
        // The same id is stored in key A's MacroID below; that id is the link between key and
        // macro.
        m.SetId(0x55);
        m.SetEvent(0, {'B', 0, 1, 10});
        macros.Add(m);
        // Key A is read, changed and stored again, so that its matrix and LED positions survive
        // the change to a macro function.
        KeyInfo a = Kb().Key(kKeyA);
        a.FunID = MakeFunID(FunClass::Macro, 0);
        a.MacroID = 0x55;
        Kb().SetKey(kKeyA, a);
        Kb().SetKey(kKeyEnter, {});  // no function: the keyboard keeps its own code
        dev = rig.MakeNol();
        dev->SetMacroList(&macros);
        EXPECT_EQ(dev->Drv()->FindDev(), 1);
        // Discovery is kept out of the records: the tests compare the complete transcript and
        // pause list of the Apply.
        rig.device->ClearTranscript();
        rig.clock.ClearSleeps();
    }
    // Declared before dev, so dev and its driver are destroyed while the rig's clock and device
    // still exist.
    KeyboardRig rig;
    std::unique_ptr<CDevNol> dev;
};

TEST_F(KeyboardApply, FullApplyWritesEverythingInOrder) {
    // Both values are taken before the Apply, because the checks below need what the keyboard held
    // at the start.
    const auto configBefore = rig.model->ConfigBlock();
    const auto enterBefore = Code(*rig.model, 81);
    EXPECT_EQ(dev->ApplySetting(&profile, Progress(), kbapply::kFull), 1);
    EXPECT_EQ(progress, (std::vector<int>{20, 40, 100}));

    EXPECT_EQ(Heads(rig.Transfers(), 3), (std::vector<std::string>{
                                             "cmd SET 05 01 a1",   // access code
                                             "cmd SET 05 83 00",   // read the configuration
                                             "data GET 06 83 00",  //
                                             "data SET 06 03 00",  // it goes back first
                                             "data SET 06 08 a8",  // colour table
                                             "data SET 06 05 cc",  // macros
                                             "cmd SET 05 84 c8",   // the keyboard's matrix
                                             "data GET 06 84 c8",  //
                                             "data SET 06 04 c8",  // key matrix
                                             "data SET 06 03 00",  // configuration
                                         }));
    EXPECT_EQ(rig.model->Password(), (std::vector<uint8_t>{0xA1, 0xA2, 0xA3, 0xA4}));
    EXPECT_EQ(rig.clock.Sleeps(),
              (std::vector<int>{20, 20, 20, 10, 40, 25, 20, 20, 10, 10, 500, 20}));

    // The block goes back first with its bytes 13 and 14 cleared (report bytes 21 and 22).
    const std::string first = rig.Transfers()[3];
    // A report byte takes three characters, two digits and a space, so byte 21 starts at 9 + 3 *
    // 21 = 72. The block begins at report byte 8, which makes report byte 21 the block's byte 13.
    const size_t at = std::string("data SET ").size() + 3 * 21;
    EXPECT_EQ(first.substr(at, 5), "00 00");
    EXPECT_EQ(first.substr(at - 3, 2), "4c");  // block byte 12 as read

    const auto& cfg = rig.model->ConfigBlock();
    EXPECT_EQ(cfg[0], 0x21);
    EXPECT_EQ(cfg[12], 0);   // not the key-group effect
    EXPECT_EQ(cfg[13], 1);   // effect 0 + EffectBase
    EXPECT_EQ(cfg[14], 32);  // group 0 + StartGp
    EXPECT_EQ(cfg[70], 0x5A);
    EXPECT_EQ(cfg[71], 0xA5);
    // The Apply edits the block it read instead of building a new one, so the bytes from 72 on and
    // byte 1 come back unchanged.
    EXPECT_TRUE(std::equal(cfg.begin() + 72, cfg.end(), configBefore.begin() + 72));
    EXPECT_EQ(cfg[1], configBefore[1]);  // the global part stays

    EXPECT_EQ(Code(*rig.model, 10),
              (std::vector<uint8_t>{0x10, 0x00, 0x01, 0x00}));  // macro, buffer 1
    // The last byte 0x31 is the virtual key '1', not its HID usage 0x1E; the key-switch report is
    // matched by that value.
    EXPECT_EQ(Code(*rig.model, 20), (std::vector<uint8_t>{0x04, 0x00, 0x30, 0x31}));  // key switch
    // 0xE1 is the HID usage of the left Shift key.
    EXPECT_EQ(Code(*rig.model, 60), (std::vector<uint8_t>{0x06, 0x00, 0x00, 0xE1}));
    EXPECT_EQ(Code(*rig.model, 81), enterBefore);  // SyncKB keeps the keyboard's code
    // 0x58 is the HID usage of the keypad Enter. Both Enter keys have virtual key 13, so the
    // virtual key alone cannot decide the code.
    EXPECT_EQ(Code(*rig.model, 130), (std::vector<uint8_t>{0, 0, 0, 0x58}));
    const auto macro = rig.model->Table("macro/cc");
    ASSERT_EQ(macro.size(), 1024u);
    // The event {'B', 0, 1, 10} arrives as 0, 1, 10 and 0x05, the HID usage of B.
    EXPECT_EQ((std::vector<uint8_t>(macro.begin(), macro.begin() + 4)),
              (std::vector<uint8_t>{0, 1, 10, 0x05}));
    // The current effect is not the key-group effect, so the colour table was sent and no LED
    // matrix.
    EXPECT_TRUE(rig.model->Table("led/ac").empty());
    EXPECT_EQ(rig.model->Table("colour").size(), 1024u);
}

TEST_F(KeyboardApply, WithoutSyncKbTheBuiltMatrixReplacesTheKeyboards) {
    gVar.kb.nSyncKB = 0;
    gVar.kb.aPsd = {0, 0, 0, 0, 0, 7};  // a non-zero sixth byte alone sends the first four
    EXPECT_EQ(dev->ApplySetting(&profile, {}, kbapply::kKeys), 1);
    // The keyboard's own matrix is not read here, as there is nothing to merge into the built one.
    EXPECT_EQ(
        Heads(rig.Transfers(), 3),
        (std::vector<std::string>{"cmd SET 05 01 00", "data SET 06 05 cc", "data SET 06 04 c8"}));
    // Enter has no function in the profile. With SyncKB its old code stayed, whereas here the
    // built matrix leaves four zero bytes.
    EXPECT_EQ(Code(*rig.model, 81), (std::vector<uint8_t>{0, 0, 0, 0}));
    EXPECT_EQ(rig.clock.Sleeps(), (std::vector<int>{20, 25, 10, 20}));  // no window: no 500
}

TEST_F(KeyboardApply, GroupEffectSendsTheLedMatrixAndNoColourTable) {
    // No access code, so the transcript of the quick Apply below starts with the configuration
    // read.
    gVar.kb.aPsd = {};
    // Selecting this effect makes the Apply send LED matrices in place of the colour table and
    // sets byte 12 of the configuration.
    Kb().SetCurEffect(gVar.kb.nGaoshouIndex);
    Kb().SetGroupColour(0, 10, 0x00030201);
    EXPECT_EQ(dev->ApplySetting(&profile, {}, kbapply::kFull), 1);
    EXPECT_TRUE(rig.model->Table("colour").empty());
    EXPECT_EQ(rig.model->ConfigBlock()[12], 1);  // selection: key-group effect
    for (const char* key : {"led/ac", "led/b0", "led/b4"})
        EXPECT_EQ(rig.model->Table(key).size(), 792u) << key;
    // 0x03 is the highest non-zero byte of the colour 0x00030201 set above, which shows that the
    // group colour reached the keyboard.
    EXPECT_EQ(rig.model->Table("led/ac")[11], 0x03);

    // The pages' quick Apply of the edited group: the pair of group 3 only, and the config.
    rig.device->ClearTranscript();
    Kb().SetGroupIndex(3);
    // The flags combine in one call. The configuration still goes out twice, first as the block
    // handed back after the read and last with the new values, with the LED matrix between them.
    EXPECT_EQ(dev->ApplySetting(&profile, {}, kbapply::kCustomGroup | kbapply::kConfig), 1);
    EXPECT_EQ(
        Heads(rig.Transfers(), 3),
        (std::vector<std::string>{"cmd SET 05 83 00", "data GET 06 83 00", "data SET 06 03 00",
                                  "data SET 06 09 b0", "data SET 06 03 00"}));
    EXPECT_EQ(rig.model->ConfigBlock()[14], 35);  // group 3 + StartGp 32
}

TEST_F(KeyboardApply, ResetFlagSelectsTheDefaultConfigurationOnce) {
    // A one-time flag: the first Apply writes nDefCfg, 0x22, and clears it, so the second is back
    // to nOurCfg, 0x21.
    dev->m_nReset = 1;
    EXPECT_EQ(dev->ApplySetting(&profile, {}, kbapply::kConfig), 1);
    EXPECT_EQ(rig.model->ConfigBlock()[0], 0x22);
    EXPECT_EQ(dev->m_nReset, 0);
    EXPECT_EQ(dev->ApplySetting(&profile, {}, kbapply::kConfig), 1);
    EXPECT_EQ(rig.model->ConfigBlock()[0], 0x21);
}

TEST_F(KeyboardApply, FailuresEndTheApplyUnlessGoWithNoDev) {
    // Without an access code the configuration read is the first transfer, so the three injected
    // failures all fall on it.
    gVar.kb.aPsd = {};
    // The configuration read fails: nothing else is sent.
    rig.device->SetFaults({.failNext = 3});
    EXPECT_EQ(dev->ApplySetting(&profile, Progress(), kbapply::kFull), 0);
    // The transcript also records failed attempts, hence three lines for one command.
    EXPECT_EQ(rig.Transfers().size(), 3u);
    // 100 is reported after a failure too; the return value, not the progress, tells whether the
    // Apply succeeded.
    EXPECT_EQ(progress, (std::vector<int>{20, 100}));

    // With GoWithNoDev the Apply goes on with a zeroed block and ends with success.
    gVar.nGoWithNoDev = 1;
    rig.device->ClearTranscript();
    rig.device->SetFaults({.failNext = 3});
    EXPECT_EQ(dev->ApplySetting(&profile, {}, kbapply::kFull), 1);
    // Nothing was read, so the keyboard's own global byte 1 is overwritten with 0, while the Apply
    // still fills in its own bytes such as the 0x5A at 70.
    EXPECT_EQ(rig.model->ConfigBlock()[1], 0);
    EXPECT_EQ(rig.model->ConfigBlock()[70], 0x5A);

    // Switched off again, so that the two refusals below cannot be hidden by the go-on rule.
    gVar.nGoWithNoDev = 0;
    // A record without the magic and id that SetUp gives the fixture's profile is refused, as is a
    // null pointer.
    ProfileRecord empty;
    EXPECT_EQ(dev->ApplySetting(&empty, {}, kbapply::kFull), 0);
    EXPECT_EQ(dev->ApplySetting(nullptr, {}, kbapply::kFull), 0);
}

TEST_F(KeyboardApply, TheKeyboardWorkerRunsTheFullApplyOnASnapshot) {
    ProfileRecord* current = &profile;
    std::mutex lock;
    // The profile is supplied through a function together with the lock that guards it, so the
    // runner asks for the current one when an Apply runs.
    ApplySource source{&lock, [&] { return current; }, &macros, nullptr};
    ApplyWorkers workers;
    struct Observer : ApplyObserver {
        std::vector<int> percents;
        // Starts as Failed, so Done can only come from the worker's report.
        ApplyOutcome outcome = ApplyOutcome::Failed;
        void ApplyProgress(int p) override { percents.push_back(p); }
        void ApplyFinished(ApplyOutcome o) override { outcome = o; }
    } observer;
    workers.StartApplyWorker(DeviceFamily::Keyboard, KeyboardApplyRunner(*dev, source), &observer);
    ASSERT_TRUE(workers.RequestApply(DeviceFamily::Keyboard));
    // The Apply runs on the worker's thread; the observer and the keyboard may be read once the
    // worker is idle.
    workers.Worker(DeviceFamily::Keyboard)->WaitIdle();
    EXPECT_EQ(observer.outcome, ApplyOutcome::Done);
    EXPECT_EQ(observer.percents, (std::vector<int>{20, 40, 100}));
    EXPECT_EQ(Code(*rig.model, 10), (std::vector<uint8_t>{0x10, 0x00, 0x01, 0x00}));

    // Without the keyboard the worker does not run the Apply.
    dev->Drv()->ClearHandle();
    rig.device->ClearTranscript();
    // The request is accepted although the keyboard is gone. The missing device shows up later as
    // the outcome NoDevice, with no transfer made.
    ASSERT_TRUE(workers.RequestQuickApplyKeyboard(kbapply::kKeys));
    workers.Worker(DeviceFamily::Keyboard)->WaitIdle();
    EXPECT_EQ(observer.outcome, ApplyOutcome::NoDevice);
    EXPECT_TRUE(rig.Transfers().empty());
    // The observer is declared after the workers and so destroyed first; the threads must end
    // while it still exists.
    workers.StopAll();
}

// ---- key-switch keys ---------------------------------------------------------------------

class KeySwitch : public Keyboard {
protected:
    void SetUp() override {
        Keyboard::SetUp();
        // The two arrays run in parallel, and the index is the key set: '1' at matrix position 20
        // selects set 0, 'A' at position 10 selects set 1.
        gVar.ms.aKeySwVk = {'1', 'A', 0};
        gVar.ms.aKeySwVkMatrix = {20, 10, 0};
    }
};

TEST_F(KeySwitch, FamilyAUpdateMatrixSetsAndRestoresTheKeys) {
    KeyboardRig rig;
    auto dev = rig.MakeNol();
    ASSERT_EQ(dev->Drv()->FindDev(), 1);
    EXPECT_EQ(dev->UpdateMatrix(1), 1);
    // A family A key-switch code is 04 00 30 followed by the virtual key, here 0x31 and 0x41.
    EXPECT_EQ(Code(*rig.model, 20), (std::vector<uint8_t>{0x04, 0x00, 0x30, 0x31}));
    EXPECT_EQ(Code(*rig.model, 10), (std::vector<uint8_t>{0x04, 0x00, 0x30, 0x41}));
    EXPECT_EQ(Code(*rig.model, 21), (std::vector<uint8_t>{0, 0, 0, 22}));  // others untouched
    EXPECT_EQ(rig.clock.Sleeps(), (std::vector<int>{20, 15}));

    rig.device->ClearTranscript();
    // A repeated call finds the codes in place and skips the write, so refreshing twice costs one
    // read.
    EXPECT_EQ(dev->UpdateMatrix(1), 1);  // already in place: read only
    EXPECT_EQ(Heads(rig.Transfers(), 2),
              (std::vector<std::string>{"cmd SET 05 84", "data GET 06 84"}));

    EXPECT_EQ(dev->UpdateMatrix(0), 1);
    // Restoring writes the plain HID usages, 0x1E for '1' and 0x04 for 'A'.
    EXPECT_EQ(Code(*rig.model, 20), (std::vector<uint8_t>{0, 0, 0, 0x1E}));
    EXPECT_EQ(Code(*rig.model, 10), (std::vector<uint8_t>{0, 0, 0, 0x04}));

    // The three failures use up the attempts of the matrix read, so the update returns 0.
    rig.device->SetFaults({.failNext = 3});
    EXPECT_EQ(dev->UpdateMatrix(1), 0);
}

TEST_F(KeySwitch, FamilyBUpdateMatrixSkipsPositionsPastItsMatrix) {
    // Position 126 replaces the valid position of 'A'. The update must still set the key at 20 and
    // return 1.
    gVar.ms.aKeySwVkMatrix = {20, 126, 0};
    KeyboardRig rig({.family = 'B'});
    auto dev = rig.MakeTov();
    ASSERT_EQ(dev->Drv()->FindDev(), 1);
    const auto before = rig.model->Matrix();
    EXPECT_EQ(dev->UpdateMatrix(1), 1);
    EXPECT_EQ(Code(*rig.model, 20), (std::vector<uint8_t>{0x01, 0x00, 0x30, 0x31}));
    auto after = rig.model->Matrix();
    // A code takes four bytes, so position 20 lies at byte 20 * 4 = 80. Putting the old four bytes
    // back lets one comparison cover the rest of the matrix.
    std::copy_n(before.begin() + 80, 4, after.begin() + 80);
    EXPECT_EQ(after, before);  // nothing else changed
    EXPECT_EQ(dev->UpdateMatrix(0), 1);
    // Family B holds the plain usage in the third byte, where family A has it in the fourth.
    EXPECT_EQ(Code(*rig.model, 20), (std::vector<uint8_t>{0x00, 0x00, 0x1E, 0x00}));
}

TEST_F(KeySwitch, OpenCompanionKeyboardByChipFamily) {
    KeyboardRig rig;
    {
        // Without a first key-switch key there is no companion to open: the result is 0 and no
        // device object is made.
        gVar.ms.aKeySwVk[0] = 0;
        CCompanionKeyboard companion(rig.port, rig.clock);
        EXPECT_EQ(companion.OpenCompanionKeyboard(), 0);
        EXPECT_EQ(companion.Device(), nullptr);
        gVar.ms.aKeySwVk[0] = '1';
    }
    {
        // A chip value of neither family gives the same result, 0 and no device.
        gVar.ms.nKbIC = 0x1234;
        CCompanionKeyboard companion(rig.port, rig.clock);
        EXPECT_EQ(companion.OpenCompanionKeyboard(), 0);
        EXPECT_EQ(companion.Device(), nullptr);
    }
    gVar.ms.nKbIC = kKbChipFamilyA;
    CCompanionKeyboard companion(rig.port, rig.clock);
    EXPECT_EQ(companion.OpenCompanionKeyboard(), 1);
    ASSERT_NE(dynamic_cast<CDevNol*>(companion.Device()), nullptr);
    // Kept to show that a second call while the keyboard is open returns the same object.
    CHidDev* first = companion.Device();
    EXPECT_EQ(companion.OpenCompanionKeyboard(), 1);  // already open: kept
    EXPECT_EQ(companion.Device(), first);

    // After the handle was cleared (removal), the next call makes a new pair.
    first->Drv()->ClearHandle();
    gVar.ms.nKbIC = kKbChipFamilyB;
    // The chip value picks the class and discovery then fails. The result is 0 but Device() is not
    // null, so a non-null device does not mean an open keyboard.
    EXPECT_EQ(companion.OpenCompanionKeyboard(), 0);  // the keyboard is family A
    ASSERT_NE(dynamic_cast<CDevTov*>(companion.Device()), nullptr);
}

TEST_F(KeySwitch, RefreshCompanionMatrixNeedsAProfileAndRetriesOnce) {
    KeyboardRig rig;
    CCompanionKeyboard companion(rig.port, rig.clock);
    EXPECT_EQ(companion.RefreshCompanionMatrix(1, true), 0);  // no companion yet
    ASSERT_EQ(companion.OpenCompanionKeyboard(), 1);
    rig.device->ClearTranscript();
    // Without a profile the call ends before it sends anything.
    EXPECT_EQ(companion.RefreshCompanionMatrix(1, false), 0);
    EXPECT_TRUE(rig.Transfers().empty());

    rig.clock.ClearSleeps();
    rig.device->SetFaults({.failNext = 3});  // the first matrix read fails
    EXPECT_EQ(companion.RefreshCompanionMatrix(1, true), 1);
    // Three pauses of 200 belong to the failed attempts of the first read, 300 separates the two
    // tries, and 20 and 15 are the read and write of the successful second one.
    EXPECT_EQ(rig.clock.Sleeps(), (std::vector<int>{200, 200, 200, 300, 20, 15}));
    EXPECT_EQ(Code(*rig.model, 20), (std::vector<uint8_t>{0x04, 0x00, 0x30, 0x31}));
}

TEST(KeySwitchReport, ValuesOutsideTheKeySwitchRangeAreIgnored) {
    const std::array<uint8_t, 3> keys = {0x31, 0x32, 0x41};
    struct Row {
        std::array<uint8_t, 3> report;
        int index;
    };
    // Read low byte first, bytes 1 and 2 form one value: 0x3031 is key 0x31 at index 0 and 0x3041
    // is key 0x41 at index 2. 0x2FFF and 0x3100 lie just outside the range, 0x3033 is inside but
    // no configured key, and 0x3131 has a known low byte under the wrong high byte.
    const Row rows[] = {{{2, 0x31, 0x30}, 0},  {{2, 0x41, 0x30}, 2},  {{2, 0xFF, 0x2F}, -1},
                        {{2, 0x00, 0x31}, -1}, {{2, 0x33, 0x30}, -1}, {{2, 0x31, 0x31}, -1}};
    for (const Row& r : rows) EXPECT_EQ(KeySwitchIndex(r.report, keys), r.index);
}

TEST(KeySwitchOwner, ChangesModeOnesKeySetAndAsksForTheQuickApply) {
    ProfileRecord p;
    std::vector<uint32_t> requests;
    const auto request = [&](uint32_t f) { requests.push_back(f); };
    // Without a profile there is nothing to change and no request is made.
    EXPECT_FALSE(ApplyKeySwitch(nullptr, 1, request));
    p.Ms().SetMode(1);
    p.Ms().Mode(1).SetCurKeySet(2);
    EXPECT_FALSE(ApplyKeySwitch(&p, 2, request));  // already current
    EXPECT_TRUE(ApplyKeySwitch(&p, 1, request));
    EXPECT_EQ(p.Ms().Mode(1).CurKeySet(), 1);
    // Key set 1 is already stored in mode 1, but mode 0 is now current, so the switch counts as a
    // change and asks for a second Apply.
    p.Ms().SetMode(0);
    EXPECT_TRUE(ApplyKeySwitch(&p, 1, request));  // another mode is current: applied again
    // Two requests for the two accepted calls; the refused ones added none.
    EXPECT_EQ(requests, (std::vector<uint32_t>{3, 3}));
}

// The whole road: the monitor opens the key-switch interface, the companion keyboard gets its
// keys, a key press reaches the owner, which changes the key set and asks for the mouse's
// quick Apply; at exit the keys are restored.
TEST_F(KeySwitch, PressToQuickApplyAndTheClosingCommand) {
    KeyboardRig rig;
    gVar.ms.nKbIC = kKbChipFamilyA;
    CCompanionKeyboard companion(rig.port, rig.clock);
    ASSERT_EQ(companion.OpenCompanionKeyboard(), 1);
    CKbMonitor monitor(rig.port);
    ASSERT_TRUE(monitor.Open());
    ASSERT_EQ(companion.RefreshCompanionMatrix(1, true), 1);

    // The owner's queue stands for the posted message: the profile changes on this thread.
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<int> posted;
    // The callback runs on the monitor's thread, so it just queues the index under the lock and
    // leaves the profile alone.
    monitor.Start([&](int index) {
        std::lock_guard lock(mutex);
        posted.push_back(index);
        changed.notify_all();
    });
    const auto next = [&] {
        std::unique_lock lock(mutex);
        changed.wait_for(lock, std::chrono::seconds(5), [&] { return !posted.empty(); });
        // After five seconds without a message the result is -1, which matches no key set, so a
        // lost key press fails the test instead of blocking it.
        if (posted.empty()) return -1;
        const int index = posted.front();
        posted.pop_front();
        return index;
    };

    // Filled on the worker's thread and therefore read after WaitIdle.
    std::vector<uint32_t> quickApplies;
    ApplyWorker mouseWorker("mouse", [&](uint32_t flags, const ApplyProgress&) {
        quickApplies.push_back(flags);
        return ApplyOutcome::Done;
    });
    mouseWorker.Start();
    ProfileRecord current;
    current.Ms().SetMode(1);

    std::string reply;
    ASSERT_TRUE(rig.device->Control("press 10", reply)) << reply;  // 'A': key set 1
    ASSERT_EQ(next(), 1);
    EXPECT_TRUE(ApplyKeySwitch(&current, 1, [&](uint32_t f) { mouseWorker.Request(f); }));
    mouseWorker.WaitIdle();
    EXPECT_EQ(current.Ms().Mode(1).CurKeySet(), 1);
    EXPECT_EQ(quickApplies, (std::vector<uint32_t>{3}));

    // The next index taken from the queue has to be 0 for '1'; a report wrongly sent for position
    // 21 would be ahead of it.
    ASSERT_TRUE(rig.device->Control("press 21", reply));  // a plain key sends nothing
    ASSERT_TRUE(rig.device->Control("press 20", reply));  // '1': key set 0
    ASSERT_EQ(next(), 0);

    // Exit: the monitor stops, the keys get their plain codes back.
    monitor.Stop();
    EXPECT_EQ(companion.RefreshCompanionMatrix(0, true), 1);
    const auto t = Heads(rig.Transfers(), 3);
    EXPECT_EQ(t.back(), "data SET 06 04 c8");
    EXPECT_EQ(Code(*rig.model, 20), (std::vector<uint8_t>{0, 0, 0, 0x1E}));
    EXPECT_EQ(Code(*rig.model, 10), (std::vector<uint8_t>{0, 0, 0, 0x04}));
    mouseWorker.Stop();
}

TEST_F(KeySwitch, MonitorFollowsRemovalAndArrivalOfAFamilyBKeyboard) {
    gVar.ms.aKeySwVkMatrix = {20, 10, 0};
    KeyboardRig rig({.family = 'B', .productId = 0x002A});
    // The description must follow the rig's product id, or discovery would not find the keyboard.
    gVar.kb.nPID = 0x002A;
    auto dev = rig.MakeTov();
    ASSERT_EQ(dev->Drv()->FindDev(), 1);
    // The keys need their key-switch codes before the presses below, as a key with a plain code
    // sends the monitor nothing.
    ASSERT_EQ(dev->UpdateMatrix(1), 1);
    CKbMonitor monitor(rig.port);
    ASSERT_TRUE(monitor.Open());  // the second product id
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<int> posted;
    monitor.Start([&](int index) {
        std::lock_guard lock(mutex);
        posted.push_back(index);
        changed.notify_all();
    });
    const auto waitFor = [&](size_t n) {
        std::unique_lock lock(mutex);
        // The list is not emptied, so n counts from the start of the test: 1 for the first press
        // and 2 for the press after the keyboard's return.
        return changed.wait_for(lock, std::chrono::seconds(5), [&] { return posted.size() >= n; });
    };
    std::string reply;
    ASSERT_TRUE(rig.device->Control("press 10", reply));
    ASSERT_TRUE(waitFor(1));

    rig.backend->Unplug(0);  // the reader sees the keyboard go and idles
    // The reader runs in real time, not on the manual clock, so this polls for up to 500 * 10 ms =
    // 5 s.
    for (int i = 0; i < 500 && monitor.IsOpen(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(monitor.IsOpen());
    EXPECT_FALSE(monitor.Open());

    // The same device object returns with its matrix intact, so the key at position 20 still has
    // its key-switch code and UpdateMatrix is not needed again.
    const size_t again = rig.backend->Plug(rig.device);  // arrival
    ASSERT_TRUE(rig.backend->Plugged(again));
    // The reader thread is still running from the first Start; opening the interface is enough for
    // it to go on.
    ASSERT_TRUE(monitor.Open());
    ASSERT_TRUE(rig.device->Control("press 20", reply));
    ASSERT_TRUE(waitFor(2));
    // Once the reader has stopped, posted can be read without the lock.
    monitor.Stop();
    EXPECT_EQ(posted, (std::vector<int>{1, 0}));
}

TEST_F(KeySwitch, MonitorIdlesWithoutItsInterfaceAndStops) {
    KeyboardRig rig({.hasSwitch = false});
    CKbMonitor monitor(rig.port);
    EXPECT_FALSE(monitor.Open());
    // Starting is allowed although Open failed; the reader then has no interface to read from.
    monitor.Start([](int) {});
    monitor.Stop();  // ends although no read was ever pending
    EXPECT_FALSE(monitor.IsOpen());
}

}  // namespace
