// The pad: its 27-byte report, discovery with the access code and its Apply, end to end
// through the simulated pad.

#include <gtest/gtest.h>

#include <algorithm>

#include "KeyboardRig.h"
#include "core/Log.h"
#include "device/pad/PadReport.h"
#include "profile/ProfileRecord.h"
#include "support/TestSupport.h"

namespace {

using namespace test;
using namespace pad_entry;

// The settings object is taken by value, yet the writes land in the profile: callers pass p.Pad(),
// and the block built later from the same profile shows them. So PadSettings acts as a handle on
// the record, and a copy of it still changes that record.
void SetEntry(PadSettings pad, size_t k, uint32_t speed, uint32_t brightness, uint32_t direction,
              uint32_t mask) {
    pad.SetEntryValue(k, kSpeedAt, speed);
    pad.SetEntryValue(k, kBrightnessAt, brightness);
    pad.SetEntryValue(k, kDirectionAt, direction);
    pad.SetEntryValue(k, kMaskAt, mask);
    // The seven colours differ only in their lowest byte, 0x30 to 0x36, so a colour found in the
    // report can be traced back to its index.
    for (size_t c = 0; c < 7; ++c)
        pad.SetEntryValue(k, kColoursAt + 4 * c, 0x00102030 + uint32_t(c));
}

// The first two bytes are filled before the call, so a test can tell that BuildPadBlock leaves the
// access code alone and fills only what follows.
PadBlock Build(const ProfileRecord& profile) {
    PadBlock block{};
    block[0] = 0xAA;
    block[1] = 0xBB;
    BuildPadBlock(block, profile.Pad());
    return block;
}

// ---- report ------------------------------------------------------------------------------

TEST(PadReport, EffectNumberSpeedBrightnessAndColours) {
    // Entry index 3 is sent as effect number 4. Mask 0x05 selects colours 0 and 2. They are packed
    // without a gap, lowest byte first, into bytes 5 to 7 and 8 to 10, so colour 1 leaves no hole
    // and the rest of the report stays zero.
    ProfileRecord p;
    SetEntry(p.Pad(), 3, 0x12, 0x100, 5, 0x05);
    p.Pad().SetCurEffect(3);
    const PadBlock b = Build(p);
    EXPECT_EQ(b[0], 0xAA);  // the access code is kept
    EXPECT_EQ(b[1], 0xBB);
    EXPECT_EQ(b[2], 4);
    EXPECT_EQ(b[3], 0x42);  // speed 2 (low four bits of 0x12), brightness code 4
    EXPECT_EQ(b[4], 2);     // effect number 4 counts the colours sent
    EXPECT_EQ((std::vector<uint8_t>(b.begin() + 5, b.begin() + 11)),
              (std::vector<uint8_t>{0x30, 0x20, 0x10, 0x32, 0x20, 0x10}));
    EXPECT_TRUE(std::all_of(b.begin() + 11, b.end(), [](uint8_t v) { return v == 0; }));
}

TEST(PadReport, DirectionFlagOffAndBrightnessCodes) {
    struct Row {
        int32_t effect;
        uint32_t brightness, direction;
        uint8_t number, byte3, byte4;
    };
    // Byte 3 holds the brightness code in its high four bits and the speed, here 1, in its low
    // four. The code does not grow with the stored value: 0x20 gives 1, 0x50 gives 2 and 0x70
    // gives 3, but 0x40 gives 4.
    const Row rows[] = {
        {0, 0x20, 6, 1, 0x11, 0x80},  // effect number 1, left direction
        {2, 0x50, 5, 3, 0x21, 0x00},  // effect number 3, right direction
        {2, 0x70, 6, 3, 0x31, 0x80},
        {1, 0x40, 6, 2, 0x41, 0x00},   // other effects carry no direction flag
        {10, 0x20, 6, 0, 0x11, 0x00},  // off
        {11, 0x20, 6, 0, 0x11, 0x00},  // out of range: sent as off
    };
    for (const Row& r : rows) {
        ProfileRecord p;
        // Index 11 has no entry of its own to fill, so that row stores its values in entry 10 and
        // only the selection below goes out of range.
        SetEntry(p.Pad(), size_t(std::min(r.effect, 10)), 1, r.brightness, r.direction, 0);
        p.Pad().SetCurEffect(r.effect);
        const PadBlock b = Build(p);
        EXPECT_EQ(b[2], r.number) << r.effect;
        EXPECT_EQ(b[3], r.byte3) << r.effect;
        EXPECT_EQ(b[4], r.byte4) << r.effect;
    }
    EXPECT_EQ(PadBrightnessCode(256), 4);
}

// ---- discovery and Apply -----------------------------------------------------------------

class Pad : public ::testing::Test {
protected:
    void SetUp() override {
        // gVar outlives each test, so it is cleared first; otherwise a value such as nGoWithNoDev,
        // set in ApplyRefusals, would carry over.
        gVar = GlobalVar{};
        SanePadConfiguration();
        profile.SetMagic(ProfileRecord::kMagic);
        profile.SetId(9);
        // Mask 0x7F sends all seven colours, which fills the report up to colour 6.
        SetEntry(profile.Pad(), 3, 2, 0x50, 5, 0x7F);
        profile.Pad().SetCurEffect(3);
    }
    ProfileRecord profile;
    std::vector<int> progress;
    // The callback holds a pointer to the fixture, so it must not be kept beyond the test.
    ApplyProgress Progress() {
        return [this](int p) { progress.push_back(p); };
    }
};

TEST_F(Pad, FindDevOpensTheGeneralInterfaceAndReadsTheBlock) {
    PadRig rig;
    gVar.pad.aPsd = {0x12, 0x34};
    EXPECT_EQ(rig.Drv().FindDev(), 1);
    EXPECT_TRUE(rig.Drv().CommandHandle());
    const auto t = rig.Transfers();
    ASSERT_EQ(t.size(), 1u);
    // The answer starts with the report id 30, then the code 12 34 that FindDev compares with
    // gVar.
    EXPECT_EQ(t[0].substr(0, 26), "general GET 30 12 34 01 42");
}

TEST_F(Pad, FindDevRefusals) {
    {
        SimPadConfig c;
        c.hasGeneral = false;
        PadRig rig(c);
        EXPECT_EQ(rig.Drv().FindDev(), 0);
    }
    {
        PadRig rig;
        // Three failed reads are enough for FindDev to give up. The manual clock records a 200 ms
        // wait for each of them.
        rig.device->SetFaults({.failNext = 3});
        EXPECT_EQ(rig.Drv().FindDev(), 0);
        EXPECT_FALSE(rig.Drv().CommandHandle());
        EXPECT_EQ(rig.clock.Sleeps(), (std::vector<int>{200, 200, 200}));
    }
    {
        PadRig rig;
        // Only the second byte differs from the pad's 12 34, which is enough to refuse it. The
        // transport must then be left without a command handle.
        gVar.pad.aPsd = {0x12, 0x35};
        MessageCapture messages;
        EXPECT_EQ(rig.Drv().FindDev(), 0);
        EXPECT_FALSE(rig.Drv().CommandHandle());
        ASSERT_EQ(messages.messages().size(), 1u);
        EXPECT_EQ(messages.messages()[0].caption, "Warning");
        // Neither code is shown.
        EXPECT_EQ(messages.messages()[0].text.find("12"), std::string::npos);
        EXPECT_EQ(messages.messages()[0].text.find("34"), std::string::npos);
    }
    {
        PadRig rig;
        gVar.pad.aPsd = {0x00, 0x35};  // a zero byte: no check
        EXPECT_EQ(rig.Drv().FindDev(), 1);
    }
}

TEST_F(Pad, ApplyWritesTheCurrentEffectAfterReadingTheBlock) {
    PadRig rig;
    gVar.pad.aPsd = {0x12, 0x34};
    ASSERT_EQ(rig.Drv().FindDev(), 1);
    // Discovery has already made a transfer; clearing both records leaves only what Apply does.
    rig.device->ClearTranscript();
    rig.clock.ClearSleeps();
    EXPECT_EQ(rig.dev->ApplySetting(&profile, Progress(), 0x8007), 1);
    EXPECT_EQ(progress, (std::vector<int>{20, 80, 100}));
    // Bytes 0 and 1 come from the block Apply has just read. Byte 3 is brightness code 2 (0x50)
    // with speed 2, byte 4 counts seven colours, and colour 6 starts at 5 + 3 * 6 = 23.
    const auto& b = rig.model->Block();
    EXPECT_EQ(b[0], 0x12);
    EXPECT_EQ(b[2], 4);
    EXPECT_EQ(b[3], 0x22);
    EXPECT_EQ(b[4], 7);
    EXPECT_EQ(b[23], 0x36);  // colour 6, red
    const auto t = rig.Transfers();
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].substr(0, 20), "general GET 30 12 34");
    EXPECT_EQ(t[1].substr(0, 35), "general SET 30 12 34 04 22 07 30 20");
    EXPECT_EQ(rig.clock.Sleeps(), (std::vector<int>{20, 500}));
}

TEST_F(Pad, ApplyRefusals) {
    PadRig rig;
    ASSERT_EQ(rig.Drv().FindDev(), 1);
    gVar.nPadFw = 41;
    EXPECT_EQ(rig.dev->ApplySetting(&profile, Progress(), 0), 0);
    // Version 40 is accepted, so the next two refusals come from the profile and not from the
    // firmware number.
    gVar.nPadFw = 40;
    ProfileRecord empty;
    EXPECT_EQ(rig.dev->ApplySetting(&empty, Progress(), 0), 0);
    EXPECT_EQ(rig.dev->ApplySetting(nullptr, Progress(), 0), 0);
    // A refused Apply must not have reported any progress, so the checks come before the first
    // step.
    EXPECT_TRUE(progress.empty());

    // A pad whose code changed since discovery is refused with an error box.
    gVar.pad.aPsd = {0x12, 0x99};
    MessageCapture messages;
    EXPECT_EQ(rig.dev->ApplySetting(&profile, Progress(), 0), 0);
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].caption, "Error");
    EXPECT_EQ(rig.model->Writes(), 0);

    // A failing write fails the Apply; with GoWithNoDev it goes on.
    gVar.pad.aPsd = {};
    rig.device->SetFaults({.failNext = 4});
    EXPECT_EQ(rig.dev->ApplySetting(&profile, {}, 0), 0);
    gVar.nGoWithNoDev = 1;
    // SetFaults is called again because the failed Apply has used up failures. The result is now 1
    // although Writes() stays 0, so success in this mode does not mean that the pad holds the
    // settings.
    rig.device->SetFaults({.failNext = 6});
    EXPECT_EQ(rig.dev->ApplySetting(&profile, {}, 0), 1);
    EXPECT_EQ(rig.model->Writes(), 0);
}

TEST_F(Pad, ApplyWithoutTransportFails) {
    // No driver was ever set, and Apply must answer 0 instead of using it.
    CDevPad dev;
    EXPECT_EQ(dev.ApplySetting(&profile, {}, 0), 0);
}

}  // namespace
