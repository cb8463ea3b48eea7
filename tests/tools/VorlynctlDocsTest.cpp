// docs/cli.md, the manual page and the bash completion against the program: every example
// command of docs/cli.md's ```sh blocks runs, in order, against vorlyn-devsim with the shipped
// product data and exits 0; every command and option the program's help lists is documented;
// the manual page formats without warnings and names every command; the completion offers the
// commands of the help and the profiles of the user folder.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "device/DevSimProcess.h"
#include "support/TestSupport.h"

namespace {

// A missing file gives an empty string and no error. Tests that loop over what they find in a text
// therefore check first that they found enough.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string Doc() {
    return ReadFile(test::SourceDir() + "/docs/cli.md");
}

// The lines of the ```sh blocks that run vorlynctl.
std::vector<std::string> Examples(const std::string& doc) {
    std::vector<std::string> examples;
    std::istringstream in(doc);
    bool inside = false;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("```", 0) == 0) {
            // Only an opening fence that is exactly "```sh" switches the block on. A closing fence
            // switches it off, and both fences of a block in another language leave it off,
            // because neither equals "```sh".
            inside = !inside && line == "```sh";
            continue;
        }
        // The command must start in the first column; lines with a prompt or an indent are not
        // run.
        if (inside && line.rfind("vorlynctl ", 0) == 0) examples.push_back(line);
    }
    return examples;
}

// An empty command gives the help of the program itself, a command or a command and its verb give
// theirs.
test::RunResult Help(const std::vector<std::string>& command) {
    std::vector<std::string> argv{test::BinDir() + "/vorlynctl"};
    argv.insert(argv.end(), command.begin(), command.end());
    argv.push_back("--help");
    return test::Run(argv);
}

// "  name   description" lines under a heading of the help ("Subcommands:", "Options:").
std::vector<std::string> HelpEntries(const std::string& help, const std::string& heading) {
    std::vector<std::string> names;
    std::istringstream in(help);
    bool inside = false;
    // Exactly two spaces must precede the name, so the deeper indented lines of a wrapped
    // description do not match. The comma belongs to the name, so "-h,--help" is captured as one
    // entry.
    const std::regex entry(R"(^  ([-a-z][-a-zA-Z,]*)(\s|$))");
    for (std::string line; std::getline(in, line);) {
        // An empty or unindented line ends the section, and a new one begins only if the line
        // equals the heading.
        if (line.empty() || line[0] != ' ') {
            inside = line == heading;
            continue;
        }
        std::smatch m;
        if (inside && std::regex_search(line, m, entry)) names.push_back(m[1]);
    }
    return names;
}

TEST(VorlynctlDocs, EveryExampleRunsAgainstTheSimulatedMouse) {
    test::TempDir dir;
    // The examples run in this folder, so files they name without a path must be written here
    // first.
    const std::string work = dir.path() + "work/";
    dir.Write("work/cfg.ini", ReadFile(test::BinDir() + "/cfg.ini"));
    dir.Write("work/descriptor.hex", "06 00 ff 09 01 a1 01 85 05 75 08 95 05 09 01 b1 02 c0\n");
    // Must use the same folder as VORLYN_SIM_DIR below, or the commands would not find the
    // simulated mouse.
    test::DevSimProcess sim(dir.path() + "sim/", {"--set", "sensor=15"});
    ASSERT_TRUE(sim.Ready());
    // The build folder comes first in PATH, so the bare name vorlynctl in an example starts the
    // program just built. Settings go to a temporary user folder that all the examples share, so a
    // later one sees what an earlier one stored.
    const std::vector<std::string> env = {"PATH=" + test::BinDir() + ":/usr/bin:/bin",
                                          "VORLYN_DATA_DIR=" + test::BinDir(),
                                          "VORLYN_USER_DIR=" + dir.path() + "user/",
                                          "VORLYN_SIM_DIR=" + dir.path() + "sim/",
                                          "VORLYN_SIMULATE=1",
                                          "XDG_RUNTIME_DIR=" + dir.path()};

    const auto examples = Examples(Doc());
    // Without this, a moved document or a changed fence would leave the loop empty and the test
    // would pass with nothing run.
    ASSERT_GE(examples.size(), 30u) << "the examples were not found";
    for (const std::string& line : examples) {
        // The shell splits the line as a user's shell would.
        const auto r = test::Run({"/bin/sh", "-c", "cd '" + work + "' && " + line}, env);
        EXPECT_EQ(r.exitCode, 0) << line << "\n" << r.out << r.err;
    }
}

TEST(VorlynctlDocs, EveryCommandAndOptionOfTheHelpIsDocumented) {
    const std::string doc = Doc();
    const auto top = Help({});
    ASSERT_EQ(top.exitCode, 0);
    const auto commands = HelpEntries(top.out, "Subcommands:");
    ASSERT_GE(commands.size(), 20u) << top.out;
    for (const std::string& option : HelpEntries(top.out, "Options:")) {
        // Cuts "-h,--help" down to "-h". Without a comma, find returns npos and substr keeps the
        // whole entry.
        const std::string name = option.substr(0, option.find(','));
        if (name == "-h") continue;
        // The backtick asks for the option at the start of a code span; options of the commands,
        // further down, may appear anywhere in the text.
        EXPECT_NE(doc.find("`" + name), std::string::npos) << name;
    }
    for (const std::string& command : commands) {
        EXPECT_NE(doc.find("vorlynctl " + command), std::string::npos) << command;
        const auto help = Help({command});
        ASSERT_EQ(help.exitCode, 0) << command;
        // Starts with the command alone and grows by one path for each of its verbs, so options
        // are collected from both levels of help.
        std::vector<std::vector<std::string>> paths{{command}};
        for (const std::string& verb : HelpEntries(help.out, "Subcommands:")) {
            EXPECT_NE(doc.find(command + " " + verb), std::string::npos) << command << " " << verb;
            paths.push_back({command, verb});
        }
        for (const auto& path : paths) {
            const auto h = Help(path);
            for (const std::string& option : HelpEntries(h.out, "Options:")) {
                const std::string name = option.substr(0, option.find(','));
                if (name == "-h") continue;
                EXPECT_NE(doc.find(name), std::string::npos) << path.back() << " " << name;
            }
        }
    }
}

std::vector<std::string> Commands() {
    return HelpEntries(Help({}).out, "Subcommands:");
}

// What the completion offers for the words (the last one is being completed), one per line.
std::string Complete(const std::vector<std::string>& words, const std::vector<std::string>& env) {
    // Does what bash does on a Tab: loads the completion, sets COMP_WORDS and COMP_CWORD, calls
    // the function and prints COMPREPLY. With nothing to offer, printf still prints one empty
    // line.
    std::string script = "source '" + test::SourceDir() +
                         "/tools/vorlynctl/vorlynctl.bash-completion'; COMP_WORDS=(";
    // The quotes keep an empty word as a word of its own, which stands for a Tab after a space. A
    // word must not contain a single quote itself.
    for (const std::string& w : words) script += "'" + w + "' ";
    script +=
        "); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _vorlynctl; printf '%s\\n' \"${COMPREPLY[@]}\"";
    const auto r = test::Run({"/bin/bash", "-c", script}, env);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return r.out;
}

TEST(VorlynctlShell, CompletionOffersTheCommandsOfTheHelpAndTheUsersProfiles) {
    std::string expected;
    for (const std::string& c : Commands()) expected += c + "\n";
    const std::string offered = Complete({"vorlynctl", ""}, {});
    // Only the beginning is compared: the commands must come first and in the order of the help,
    // but more may follow.
    EXPECT_EQ(offered.substr(0, expected.size()), expected);
    // 17 is the length of the expected text, 4 + 6 + 7 with the line ends, so further offers are
    // allowed here too.
    EXPECT_EQ(Complete({"vorlynctl", "dpi", ""}, {}).substr(0, 17), "set\ncount\nselect\n");
    EXPECT_EQ(Complete({"vorlynctl", "lighting", "--direction", ""}, {}), "up\ndown\n");

    test::TempDir user;
    const std::vector<std::string> env = {"PATH=" + test::BinDir() + ":/usr/bin:/bin",
                                          "VORLYN_DATA_DIR=" + test::BinDir(),
                                          "VORLYN_USER_DIR=" + user.path()};
    // The profile must exist before the completion is asked for it, and both runs use the same
    // user folder through env.
    ASSERT_EQ(
        test::Run({test::BinDir() + "/vorlynctl", "profile", "add", "Night Shift"}, env).exitCode,
        0);
    // The space comes back escaped, so the shell keeps the name as one argument.
    EXPECT_EQ(Complete({"vorlynctl", "rate", "--profile", "Ni"}, env), "Night\\ Shift\n");
}

TEST(VorlynctlShell, ManualPageFormatsCleanlyAndNamesEveryCommand) {
    const std::string page = test::SourceDir() + "/tools/vorlynctl/vorlynctl.1";
    // -ww turns on all warnings and -z suppresses the formatted page, so what remains is the
    // messages.
    const auto check = test::Run({"/usr/bin/groff", "-man", "-Tutf8", "-ww", "-z", page});
    EXPECT_EQ(check.exitCode, 0);
    // groff can report warnings and still exit with 0, so the error output has to be empty as
    // well.
    EXPECT_EQ(check.err, "");
    const std::string source = ReadFile(page);
    for (const std::string& command : Commands()) {
        std::string escaped;
        // The page source writes a hyphen in a command name as \-, so a name such as a-b is
        // searched for as a\-b.
        for (char c : command) escaped += c == '-' ? std::string("\\-") : std::string(1, c);
        EXPECT_NE(source.find(escaped), std::string::npos) << command;
    }
}

}  // namespace
