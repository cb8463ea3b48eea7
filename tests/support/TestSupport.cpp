#include "support/TestSupport.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/Log.h"
#include "core/Messages.h"

namespace test {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vorlyn-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    m_path = pattern + "/";
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

std::string TempDir::Write(const std::string& relative, const std::string& bytes) const {
    const std::filesystem::path path = m_path + relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
}

std::string TempDir::Read(const std::string& relative) const {
    std::ifstream in(m_path + relative, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

MessageCapture::MessageCapture() {
    SetMessageReporter([this](std::string_view caption, std::string_view text) {
        m_messages.push_back({std::string(caption), std::string(text)});
    });
}
MessageCapture::~MessageCapture() {
    SetMessageReporter({});
}

std::vector<std::string> MessageCapture::texts() const {
    std::vector<std::string> out;
    for (const auto& m : m_messages) out.push_back(m.text);
    return out;
}

bool MessageCapture::Has(const std::string& text) const {
    return std::any_of(m_messages.begin(), m_messages.end(),
                       [&](const Message& m) { return m.text == text; });
}

DebuggerCapture::DebuggerCapture() {
    SetDebuggerSink([this](std::string_view text) { m_lines.emplace_back(text); });
}
DebuggerCapture::~DebuggerCapture() {
    SetDebuggerSink({});
}

std::string SourceDir() {
    return VORLYN_SOURCE_DIR;
}
std::string BinDir() {
    const char* env = std::getenv("VORLYN_BIN_DIR");
    return env && *env ? env : VORLYN_BUILD_BIN_DIR;
}

}  // namespace test
