/*
 * Turns the text of one ini key into numbers. The readers fetch the string, SplitNumbers cuts it
 * at commas and ParseToken converts each piece, the first bad piece ending the list. The readers
 * differ in how they take a short list: points and rectangles report it and fall back, colours
 * fill up with zeros, and byte lists accept what was parsed.
 */
#include "config/ValueReaders.h"

#include <cerrno>
#include <cstdlib>
#include <string>

#include "core/Messages.h"
#include "core/TextUtil.h"

namespace {
constexpr size_t kPointRectChars = 50;  // point and rectangle texts are read up to 49 characters

std::optional<int32_t> ParseToken(std::string_view token, int base) {
    // strtoll needs a terminated string, which a string_view into a longer list does not give, so
    // the token is copied.
    const std::string text(TrimBlanks(token));
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(text.c_str(), &end, base);
    // The whole token must be consumed: in base 10, "0x10" stops at the x and is rejected, while
    // base 16 accepts the 0x.
    if (end != text.c_str() + text.size()) return std::nullopt;
    // Keeps the low 32 bits: FFFFFFFF in base 16 gives -1.
    return int32_t(uint32_t(static_cast<unsigned long long>(value)));
}
}  // namespace

std::vector<int32_t> SplitNumbers(std::string_view text, int base, size_t maxCount) {
    std::vector<int32_t> numbers;
    size_t start = 0;
    // With start equal to the size, substr still gives an empty token, so "1,2," yields 1 and 2
    // and then stops. After the last token start is one past the size, which ends the loop.
    while (numbers.size() < maxCount && start <= text.size()) {
        size_t comma = text.find(',', start);
        if (comma == std::string_view::npos) comma = text.size();
        const auto number = ParseToken(text.substr(start, comma - start), base);
        if (!number) break;
        numbers.push_back(*number);
        start = comma + 1;
    }
    return numbers;
}

Point ReadPoint(const IniFile& ini, std::string_view section, std::string_view key, Point def) {
    const std::string text = ini.GetString(section, key, "", kPointRectChars);
    if (text.empty()) return def;
    // Parsing stops at two numbers, so "10,20,30" gives 10 and 20 without a report, while "10" or
    // "10,x" gives one number and is reported.
    const auto numbers = SplitNumbers(text, 10, 2);
    if (numbers.size() != 2) {
        ReportError("Wrong POINT num");
        return def;
    }
    return {numbers[0], numbers[1]};
}

std::optional<Rect> ReadRect(const IniFile& ini, std::string_view section, std::string_view key) {
    const std::string text = ini.GetString(section, key, "", kPointRectChars);
    if (text.empty()) return std::nullopt;
    const auto numbers = SplitNumbers(text, 10, 4);
    if (numbers.size() != 4) {
        ReportError("Wrong rect num");
        return std::nullopt;
    }
    return Rect{numbers[0], numbers[1], numbers[2], numbers[3]};
}

Colour ReadColour(const IniFile& ini, std::string_view section, std::string_view key, Colour def) {
    const std::string text = ini.GetString(section, key, "");
    if (text.empty()) return def;
    auto numbers = SplitNumbers(text, 10, 3);
    numbers.resize(3, 0);
    return MakeColour(uint32_t(numbers[0]), uint32_t(numbers[1]), uint32_t(numbers[2]));
}

size_t ReadByteList(const IniFile& ini, std::string_view section, std::string_view key, int base,
                    uint8_t* out, size_t count) {
    // The limit passed to SplitNumbers keeps the loop below within out, which must have room for
    // count bytes.
    const auto numbers = SplitNumbers(ini.GetString(section, key, "", 1024), base, count);
    for (size_t i = 0; i < numbers.size(); ++i) out[i] = uint8_t(numbers[i] & 0xFF);
    return numbers.size();
}
