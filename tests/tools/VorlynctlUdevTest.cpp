// vorlynctl udev-rule: the rule for every device family the product data configures, and the
// shipped rule the build writes with it.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "support/TestSupport.h"

namespace {

// Returns the whole file as bytes. A file that cannot be opened gives an empty string rather than
// an error, so a test that depends on the file being there has to check for that itself.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// One rule line, split into its keys: match keys (==) and assignments (= or +=).
struct RuleLine {
    std::map<std::string, std::string> match, assign;
};

// Skips empty lines and lines starting with '#'; any other line yields one entry, even if no key
// in it matches. Such an entry has empty maps, so the at() calls in GrantedIds throw and fail the
// test.
std::vector<RuleLine> ParseRules(const std::string& text) {
    std::vector<RuleLine> rules;
    std::istringstream lines(text);
    std::string line;
    // Group 1 is the key with its optional {name}, group 3 the operator, group 4 the value without
    // quotes. A key counts only if a comma or the line's end follows its value.
    const std::regex key(R"re(\s*([A-Z]+(\{[A-Za-z]+\})?)\s*(==|\+=|=)\s*"([^"]*)"\s*(,|$))re");
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] == '#') continue;
        RuleLine rule;
        for (std::sregex_iterator it(line.begin(), line.end(), key), end; it != end; ++it) {
            const std::smatch& m = *it;
            (m[3] == "==" ? rule.match : rule.assign)[m[1]] = m[4];
        }
        rules.push_back(rule);
    }
    return rules;
}

// The product ids the rules give to the seat's user, checking each line's keys on the way.
std::vector<std::string> GrantedIds(const std::string& text) {
    std::vector<std::string> ids;
    for (const RuleLine& r : ParseRules(text)) {
        EXPECT_EQ(r.match.at("SUBSYSTEM"), "hidraw");
        EXPECT_EQ(r.match.at("KERNEL"), "hidraw*");
        EXPECT_EQ(r.assign.at("MODE"), "0600");
        EXPECT_EQ(r.assign.at("TAG"), "uaccess");
        // Two assignments and four match keys, the vendor and product ids included, make six. An
        // extra key on a line fails here.
        EXPECT_EQ(r.match.size() + r.assign.size(), 6u);
        ids.push_back(r.match.at("ATTRS{idVendor}") + ":" + r.match.at("ATTRS{idProduct}"));
    }
    return ids;
}

class VorlynctlUdevRule : public ::testing::Test {
protected:
    test::RunResult Rule(const std::string& cfg, std::vector<std::string> args = {}) {
        // The chosen configuration is stored under the fixed name cfg.ini, so a second call within
        // one test replaces the first one's file.
        data.Write("cfg.ini", ReadFile(test::SourceDir() + cfg));
        data.Write("text.xml", ReadFile(test::BinDir() + "/text.xml"));
        std::vector<std::string> argv{test::BinDir() + "/vorlynctl",
                                      "--data-dir",
                                      data.path(),
                                      "--user-dir",
                                      user.path(),
                                      "udev-rule"};
        argv.insert(argv.end(), args.begin(), args.end());
        return test::Run(argv, {});
    }
    test::TempDir data, user;
};

TEST_F(VorlynctlUdevRule, EveryConfiguredFamilyGetsOneLine) {
    struct Case {
        const char* cfg;
        std::vector<std::string> args;
        std::vector<std::string> ids;
    };
    // The ids are compared as vectors, so their order counts too. The fallback ids appear only
    // with the option and follow the configured one.
    const Case cases[] = {
        {"/data/cfg.ini", {}, {"258a:1042"}},
        {"/data/cfg.ini", {"--with-fallback-ids"}, {"258a:1042", "258a:1007", "258a:0028"}},
        {"/data/examples/cfg-combo.ini", {}, {"258a:1042", "258a:1043", "258a:1044"}},
    };
    for (const Case& c : cases) {
        const auto r = Rule(c.cfg, c.args);
        ASSERT_EQ(r.exitCode, 0) << c.cfg << r.err;
        EXPECT_EQ(GrantedIds(r.out), c.ids) << c.cfg << "\n" << r.out;
    }
}

TEST_F(VorlynctlUdevRule, ModaliasesNameTheSameDevices) {
    const auto r = Rule("/data/examples/cfg-combo.ini", {"--modalias"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Modaliases carry the hex digits in upper case: 258a in the rule becomes 258A here.
    EXPECT_EQ(r.out, "usb:v258Ap1042d*\nusb:v258Ap1043d*\nusb:v258Ap1044d*\n");
}

TEST(ShippedUdevRule, GrantsTheShippedMouseToTheSeatOnly) {
    const std::string text = ReadFile(test::BinDir() + "/udev/70-vorlyn.rules");
    ASSERT_FALSE(text.empty()) << "the build writes bin/udev/70-vorlyn.rules";
    // This equals the default configuration's output without fallback ids.
    EXPECT_EQ(GrantedIds(text), std::vector<std::string>{"258a:1042"});
}

}  // namespace
