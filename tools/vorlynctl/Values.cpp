/*
 * Turns typed text into integers and lists of allowed integers into words. The parsers return
 * nullopt for text they do not accept, and lengths stay whole tenths, so no floating-point
 * rounding enters.
 */
#include "Values.h"

#include <cctype>

std::optional<int64_t> ParseWhole(const std::string& text) {
    size_t at = text.starts_with("-") || text.starts_with("+") ? 1 : 0;
    // Refuses empty text and a lone sign. At most 12 digits also keeps std::stoll within range, so
    // it cannot throw.
    if (at == text.size() || text.size() - at > 12) return std::nullopt;
    for (size_t i = at; i < text.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return std::nullopt;
    return std::stoll(text);
}

std::optional<int64_t> ParseTenths(const std::string& text) {
    const size_t dot = text.find('.');
    if (dot == std::string::npos) {
        const auto whole = ParseWhole(text);
        return whole ? std::optional<int64_t>(*whole * 10) : std::nullopt;
    }
    const auto whole = ParseWhole(text.substr(0, dot));
    const std::string tenth = text.substr(dot + 1);
    // The sign is checked on the text because "-0.5" has the whole part "-0", which parses as 0.
    // "1.2" gives 1 * 10 + 2 = 12.
    if (!whole || *whole < 0 || text.starts_with("-") || tenth.size() != 1 ||
        !std::isdigit(static_cast<unsigned char>(tenth[0])))
        return std::nullopt;
    return *whole * 10 + (tenth[0] - '0');
}

std::string TenthsText(int64_t tenths) {
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

std::string DescribeValues(std::span<const int64_t> v) {
    std::string out;
    auto add = [&out](const std::string& part) { out += (out.empty() ? "" : ", ") + part; };
    size_t i = 0;
    while (i < v.size()) {
        // The longest run from i with one step (end: one past its last value).
        size_t end = i + 1;
        if (i + 1 < v.size()) {
            const int64_t step = v[i + 1] - v[i];
            size_t j = i + 1;
            while (j + 1 < v.size() && v[j + 1] - v[j] == step) ++j;
            end = j + 1;
        }
        // Two values are not worth shortening. Only the first is then written, since the second
        // may start a run: 1, 10, 20, 30 gives "1, 10 to 30 in steps of 10".
        if (end - i >= 3) {
            add(std::to_string(v[i]) + " to " + std::to_string(v[end - 1]) + " in steps of " +
                std::to_string(v[i + 1] - v[i]));
            i = end;
        } else {
            add(std::to_string(v[i]));
            ++i;
        }
    }
    return out;
}

std::string DescribeValues(std::span<const uint32_t> values) {
    // Widened to signed values first, so that a falling step comes out negative instead of
    // wrapping.
    const std::vector<int64_t> v(values.begin(), values.end());
    return DescribeValues(std::span<const int64_t>(v));
}
