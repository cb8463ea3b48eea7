// Times reading INI text of growing size in shapes that were quadratic once (many sections,
// many keys in one section, repeated sections) and prints the time per megabyte and for the
// whole text. A reader that is linear in the file size shows the same figure for every size;
// the target is 10 MB well under a second.
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

#include "config/IniFile.h"

namespace {

struct Shape {
    const char* name;
    std::function<std::string(size_t)> make;  // n: the number of lines
};

std::string Many(size_t n, const std::function<std::string(size_t)>& line) {
    std::string out;
    for (size_t i = 0; i < n; ++i) out += line(i);
    return out;
}

}  // namespace

int main() {
    const Shape shapes[] = {
        {"one-key sections",
         [](size_t n) {
             return Many(n / 2, [](size_t i) {
                 return "[S" + std::to_string(i) + "]\r\nkey=" + std::to_string(i) + "\r\n";
             });
         }},
        {"keys of one section",
         [](size_t n) {
             return "[OPT]\r\n" +
                    Many(n, [](size_t i) { return "Key" + std::to_string(i) + "=value\r\n"; });
         }},
        {"one section repeated",
         [](size_t n) {
             return Many(n / 2, [](size_t) { return std::string("[MS]\r\nVID=1\r\n"); });
         }},
    };
    for (const Shape& shape : shapes) {
        std::printf("%-22s", shape.name);
        for (size_t lines : {50'000u, 200'000u, 800'000u}) {
            const std::string text = shape.make(lines);
            const auto start = std::chrono::steady_clock::now();
            const IniFile ini = IniFile::FromText(text);
            const bool found =
                ini.HasKey("S1", "key") || ini.HasKey("OPT", "Key1") || ini.HasKey("MS", "VID");
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count();
            const double mb = double(text.size()) / 1e6;
            std::printf("  %5.1f MB: %7.1f ms (%6.1f ms/MB)%s", mb, ms, ms / mb,
                        found ? "" : " KEY MISSING");
        }
        std::printf("\n");
    }
}
