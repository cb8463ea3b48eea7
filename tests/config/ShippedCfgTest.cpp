// The product files are checked by the same reader the program uses: every shipped cfg.ini must
// read without a single message.
#include <gtest/gtest.h>

#include "config/AppSettings.h"
#include "config/ButtonTable.h"
#include "config/IniFile.h"
#include "config/KeyboardDesc.h"
#include "config/SensorCfg.h"
#include "core/GlobalVar.h"
#include "core/Log.h"
#include "support/TestSupport.h"

namespace {

// Start-up steps 3, 4 and the device tables of step 6 (without a key configuration file).
std::vector<test::Message> ReadProduct(const std::string& relative) {
    // The path is built from the source folder, so the product files themselves are read and not a
    // copy made for the test.
    const IniFile cfg = IniFile::Load(test::SourceDir() + "/data/" + relative);
    EXPECT_TRUE(cfg.Exists()) << relative;
    test::TempDir desktop;
    // Messages are collected from here on, so the capture has to stand before the first reading
    // step; one raised earlier would be missing from the result.
    test::MessageCapture messages;
    test::DebuggerCapture quiet;
    BuildSensorResolutions();
    ReadSettings(cfg, desktop.path());
    // The branches are independent: a combo configuration with both firmware numbers set goes
    // through the button table and the keyboard tables in one call.
    if (gVar.nMsFw != 0) BuildButtonTable(nullptr);
    if (gVar.nKbFw == 20) {
        ReadKeyboardFnTable(cfg);
        if (gVar.kb.nShowGest != 0) ReadKeyboardGestureTable(cfg);
    }
    // Reading may have raised the level from the file; setting it back to 0 keeps logging out of
    // the tests that follow.
    gDebugLevel = 0;
    return messages.messages();
}

std::string Describe(const std::vector<test::Message>& messages) {
    std::string text;
    // Every message becomes one "caption: text" line, so a failed expectation shows what the
    // reader complained about.
    for (const auto& m : messages) text += m.caption + ": " + m.text + "\n";
    return text;
}

TEST(ShippedCfg, MouseProductReadsCleanly) {
    const auto messages = ReadProduct("cfg.ini");
    EXPECT_TRUE(messages.empty()) << Describe(messages);
    EXPECT_EQ(gVar.ms.nVID, 0x258A);
    // A fatal check, because the lines below dereference this pointer.
    ASSERT_NE(CurrentSensorCfg(), nullptr);
    EXPECT_EQ(CurrentSensorCfg()->nSensorId, 0x3389u);
    EXPECT_EQ(CurrentSensorCfg()->nKM, 7);
    EXPECT_NE(FindSensorCfg(0x3327), nullptr);
    EXPECT_EQ(gButtonTable[0][0].FunID, 0x01000011u);
    EXPECT_EQ(CurrentSensorCfg()->nMDNUM, 2);
    EXPECT_EQ(gButtonTable[1][3].FunID, 0x080000A4u);  // the game mode's rapid fire
    EXPECT_TRUE(gVar.ms.aLedEffect[11].bPresent);
    // The seven marks belong to the nKM of 7 checked above.
    for (size_t k = 0; k < 7; ++k) EXPECT_FALSE(CurrentSensorCfg()->aMark[k].IsZero()) << k;
}

TEST(ShippedCfg, ComboExampleReadsCleanly) {
    const auto messages = ReadProduct("examples/cfg-combo.ini");
    EXPECT_TRUE(messages.empty()) << Describe(messages);
    EXPECT_TRUE(gVar.bCombo);
    EXPECT_EQ(gVar.kb.nKeyNum, 12);
    EXPECT_EQ(gVar.kb.aKey[10].key1, 0xFA);
    EXPECT_EQ(gVar.kb.aKey[3].FnPosition(), 2);
    EXPECT_EQ(gVar.kb.nGestNum, 2);
    EXPECT_EQ(gVar.pad.nPID, 4164);
    EXPECT_EQ(gButtonTable[0][4].FunID, 0x080000ABu);
}

}  // namespace
