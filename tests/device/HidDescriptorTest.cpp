#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "device/hid/ReportDescriptor.h"
#include "support/TestSupport.h"

namespace {

struct CapsCase {
    std::string name;
    std::vector<HidTopCollection> expected;
    std::vector<uint8_t> descriptor;
};

// Reads tests/device/data/windows-caps.txt (see the header of that file).
std::vector<CapsCase> LoadWindowsCaps() {
    std::ifstream in(test::SourceDir() + "/tests/device/data/windows-caps.txt");
    std::vector<CapsCase> cases;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string keyword;
        words >> keyword;
        if (keyword == "case") {
            cases.emplace_back();
            words >> cases.back().name;
        } else if (keyword == "expect") {
            std::string page, usage;
            HidTopCollection c;
            words >> page >> usage >> c.lengths.input >> c.lengths.output >> c.lengths.feature;
            c.usagePage = uint16_t(std::stoul(page, nullptr, 16));
            c.usage = uint16_t(std::stoul(usage, nullptr, 16));
            cases.back().expected.push_back(c);
        } else if (keyword == "descriptor") {
            cases.back().descriptor = ParseHexBytes(line.substr(keyword.size())).value();
        }
    }
    return cases;
}

TEST(HidDescriptor, AgreesWithWindowsOnEveryRealDescriptor) {
    const auto cases = LoadWindowsCaps();
    ASSERT_EQ(cases.size(), 26u);
    for (const CapsCase& c : cases) {
        SCOPED_TRACE(c.name);
        const HidDescriptorParse parse = ParseReportDescriptor(c.descriptor);
        EXPECT_EQ(parse.error, "");
        if (c.expected.size() == 1) {
            EXPECT_EQ(parse.collections, c.expected);
        } else {
            // The whole-device case lists the collections Windows exposed; its descriptor also
            // carries a second consumer collection without a recorded figure. Every listed one
            // must be found, in order.
            auto next = parse.collections.begin();
            for (const HidTopCollection& want : c.expected) {
                next = std::find(next, parse.collections.end(), want);
                EXPECT_NE(next, parse.collections.end())
                    << "collection " << want.usagePage << "/" << want.usage;
            }
            EXPECT_EQ(parse.collections.size(), 6u);
        }
    }
}

// The mouse's three vendor interfaces as the simulator describes them.
TEST(HidDescriptor, CountsTheReportIdByteOnceAndRoundsBitsUp) {
    struct Row {
        const char* hex;
        HidTopCollection expected;
    };
    const Row rows[] = {
        // Feature report id 5 with 5 bytes: 6 with the id byte.
        {"06 00 ff 09 01 a1 01 85 05 75 08 95 05 09 01 b1 02 c0", {0xFF00, 1, {0, 0, 6}}},
        // No report id: 7 bytes of input still count one byte for the id.
        {"06 00 ff 09 01 a1 01 75 08 95 07 09 01 81 02 c0", {0xFF00, 1, {8, 0, 0}}},
        // 3 bits round up to a byte; two report ids: the longer one counts.
        {"05 01 09 02 a1 01 85 01 75 01 95 03 81 02 85 02 75 08 95 04 81 02 c0", {1, 2, {5, 0, 0}}},
        // Extended usage (page in the high half) names the collection.
        {"0b 01 00 0c 00 a1 01 75 08 95 02 91 02 c0", {0x0C, 1, {0, 3, 0}}},
        // Push/pop restore the report size.
        {"05 01 09 06 a1 01 75 08 a4 75 01 b4 95 02 81 02 c0", {1, 6, {3, 0, 0}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.hex);
        const HidDescriptorParse parse = ParseReportDescriptor(ParseHexBytes(row.hex).value());
        EXPECT_EQ(parse.error, "");
        ASSERT_EQ(parse.collections.size(), 1u);
        EXPECT_EQ(parse.collections[0], row.expected);
    }
}

TEST(HidDescriptor, InputReportIdsPerCollection) {
    // A vendor node with a command, a data and an event collection (ids 5, 4 and 7).
    const auto parse = ParseReportDescriptor(
        ParseHexBytes("06 00 ff 09 01 a1 01 85 05 75 08 95 05 09 01 b1 02 c0"
                      "06 00 ff 09 01 a1 01 85 04 75 08 96 07 02 09 01 b1 02 c0"
                      "06 00 ff 09 01 a1 01 85 07 75 08 95 07 09 01 81 02 85 08 81 02 c0")
            .value());
    ASSERT_EQ(parse.collections.size(), 3u);
    EXPECT_TRUE(parse.usesReportIds);
    EXPECT_EQ(parse.inputReportIds, (std::vector<std::vector<uint8_t>>{{}, {}, {7, 8}}));
    EXPECT_EQ(parse.collections[1].lengths, (HidReportLengths{0, 0, 520}));
}

TEST(HidDescriptor, ReportsMalformedDescriptorsWithoutCrashing) {
    const std::pair<const char*, const char*> rows[] = {
        {"05 01 09 02 a1 01 75", "truncated item at offset 6"},
        {"05 01 09 02 a1 01 75 08 95 01 81 02", "collection not closed"},
        {"c0", "end collection without collection"},
        {"75 08 95 01 81 02", "report item outside a collection"},
        {"b4", "pop without push"},
        {"fe 05", "truncated long item"},
    };
    for (const auto& [hex, error] : rows) {
        SCOPED_TRACE(hex);
        EXPECT_EQ(ParseReportDescriptor(ParseHexBytes(hex).value()).error, error);
    }
    // A huge count saturates instead of overflowing.
    const auto big = ParseReportDescriptor(
        ParseHexBytes("06 00 ff 09 01 a1 01 77 ff ff ff ff 97 ff ff ff ff b1 02 b1 02 c0").value());
    ASSERT_EQ(big.collections.size(), 1u);
    EXPECT_EQ(big.collections[0].lengths.feature, (1 << 21) + 1);
}

TEST(HidDescriptor, HexTextAcceptsCommonSpellings) {
    EXPECT_EQ(ParseHexBytes("05 01,0x09 0X02\n a1"), (std::vector<uint8_t>{5, 1, 9, 2, 0xA1}));
    EXPECT_EQ(ParseHexBytes("050109"), (std::vector<uint8_t>{5, 1, 9}));
    EXPECT_EQ(ParseHexBytes("05 1"), std::nullopt);
    EXPECT_EQ(ParseHexBytes("zz"), std::nullopt);
}

}  // namespace
