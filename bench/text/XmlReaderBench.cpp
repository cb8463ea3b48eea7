// Times the XML reader on hostile documents of growing size and prints the time per megabyte of
// input. A reader that is linear in the file size shows the same figure for every size.
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

#include "text/XmlDocument.h"

namespace {

std::string Repeat(std::string_view piece, size_t count) {
    std::string out;
    out.reserve(piece.size() * count);
    for (size_t i = 0; i < count; ++i) out += piece;
    return out;
}

struct Shape {
    const char* name;
    std::function<std::string(size_t)> make;  // n: the scale
};

}  // namespace

int main() {
    const Shape shapes[] = {
        {"nesting closed by stray end tags",
         [](size_t n) { return "<r>" + Repeat("<a>", n) + Repeat("</b>", n) + "</r>"; }},
        {"nesting of one name", [](size_t n) { return Repeat("<a>", n) + Repeat("</a>", n); }},
        {"flat config",
         [](size_t n) { return "<r><config>" + Repeat("<x>t</x>", n) + "</config></r>"; }},
        {"ampersands", [](size_t n) { return "<r>" + Repeat("&", 8 * n) + "</r>"; }},
        {"cut-off start tags", [](size_t n) { return Repeat("<a", 4 * n); }},
        {"unterminated comment", [](size_t n) { return "<r><!--" + Repeat("-", 8 * n); }},
        {"end tags without names", [](size_t n) { return Repeat("</", 4 * n); }},
        {"legacy text", [](size_t n) { return "<r>" + Repeat("caf\xE9 ", 2 * n) + "</r>"; }},
    };
    for (const Shape& shape : shapes) {
        std::printf("%-34s", shape.name);
        for (size_t n : {250'000u, 500'000u, 1'000'000u, 2'000'000u}) {
            const std::string bytes = shape.make(n);
            const auto start = std::chrono::steady_clock::now();
            XmlDocument document;
            document.LoadBytes(bytes);
            document.ResetPos();
            while (document.FindChildElement()) document.ChildText();
            const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
            std::printf("  %6.1f MB %6.3f s/MB", bytes.size() / 1e6,
                        took.count() * 1e6 / bytes.size());
        }
        std::printf("\n");
    }
}
