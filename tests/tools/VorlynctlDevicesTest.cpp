// vorlynctl apply --device keyboard|pad against simulated devices hosted in this process.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "device/sim/SimKeyboardModel.h"
#include "device/sim/SimPadModel.h"
#include "device/sim/SimServer.h"
#include "support/TestSupport.h"

namespace {

// A file that cannot be opened reads as an empty string, so a wrong path shows up only in the
// checks that follow.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A combo product with a keyboard (KbFw 20) and a pad (PadFw 40), its devices simulated.
class VorlynctlDevices : public ::testing::Test {
protected:
    // The product data must be in place before vorlynctl starts, since the program gets this
    // folder as its data directory.
    void SetUp() override {
        data.Write("cfg.ini", ReadFile(test::SourceDir() + "/data/examples/cfg-combo.ini"));
        data.Write("text.xml", ReadFile(test::BinDir() + "/text.xml"));
    }

    // Serves the model under the given name in the folder that Apply passes on as VORLYN_SIM_DIR.
    // The device is shared: the server answers the program while the test reads the transcript.
    std::shared_ptr<SimDevice> Host(std::unique_ptr<SimModel> model, const std::string& name) {
        auto device = std::make_shared<SimDevice>(std::move(model));
        auto server = std::make_unique<SimServer>(device, sim.path(), name);
        std::string error;
        EXPECT_TRUE(server->Start(error)) << error;
        // The server must outlive this function, or the device would be gone before vorlynctl
        // runs.
        servers.push_back(std::move(server));
        return device;
    }

    test::RunResult Apply(const std::vector<std::string>& args) {
        std::vector<std::string> argv{test::BinDir() + "/vorlynctl",
                                      "--data-dir",
                                      data.path(),
                                      "--user-dir",
                                      user.path(),
                                      "--simulate",
                                      "apply"};
        // The arguments follow "apply", so they belong to that command and not to the program's
        // global options.
        argv.insert(argv.end(), args.begin(), args.end());
        return test::Run(argv, {"VORLYN_SIM_DIR=" + sim.path()});
    }

    test::TempDir data, user, sim;
    // Declared after the folders and therefore destroyed before them, so the servers go while
    // their folder still exists.
    std::vector<std::unique_ptr<SimServer>> servers;
};

TEST_F(VorlynctlDevices, KeyboardApplyWritesTheKeyboard) {
    auto model = std::make_unique<SimKeyboardModel>(SimKeyboardConfig{.productId = 0x1043});
    // Taken before the move, because the device owns the model from then on. The pointer is good
    // only as long as the device lives.
    SimKeyboardModel* kb = model.get();
    auto device = Host(std::move(model), "kb1");
    const auto r = Apply({"--device", "keyboard"});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("apply: flags 0x8007"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("progress: 100%"), std::string::npos);
    EXPECT_NE(r.out.find("result: ok"), std::string::npos);
    EXPECT_EQ(kb->ConfigBlock()[70], 0x5A);
    // The full Apply must send the key matrix; the quick one below is checked for the absence of
    // the same bytes.
    bool matrixWritten = false;
    for (const std::string& line : device->Transcript())
        matrixWritten = matrixWritten || line.find("data SET 06 04 c8") != std::string::npos;
    EXPECT_TRUE(matrixWritten);

    // A quick Apply of the configuration only sends no key matrix.
    device->ClearTranscript();
    // The transcript was cleared first, so lines of the full Apply cannot make this check fail.
    EXPECT_EQ(Apply({"--device", "keyboard", "--flags", "2"}).exitCode, 0);
    for (const std::string& line : device->Transcript())
        EXPECT_EQ(line.find(" 04 c8"), std::string::npos) << line;
}

TEST_F(VorlynctlDevices, PadApplyWritesThePad) {
    auto model = std::make_unique<SimPadModel>(SimPadConfig{.productId = 0x1044});
    SimPadModel* pad = model.get();
    Host(std::move(model), "pad1");
    const auto r = Apply({"--device", "pad"});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("progress: 80%"), std::string::npos) << r.out;
    EXPECT_EQ(pad->Writes(), 1);
}

// No device is hosted here. Bad arguments still end with 2 and not with 4, so they are judged
// before a device is looked for.
TEST_F(VorlynctlDevices, UsageAndMissingDevices) {
    EXPECT_EQ(Apply({"--device", "lamp"}).exitCode, 2);
    EXPECT_EQ(Apply({"--device", "pad", "--reset"}).exitCode, 2);
    EXPECT_EQ(Apply({"--device", "keyboard", "--flags", "zz"}).exitCode, 2);
    const auto none = Apply({"--device", "keyboard"});
    EXPECT_EQ(none.exitCode, 4);
    EXPECT_NE(none.err.find("no keyboard found"), std::string::npos) << none.err;
    EXPECT_EQ(Apply({"--device", "pad"}).exitCode, 4);
}

}  // namespace
