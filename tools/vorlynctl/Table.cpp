/*
 * Builds the whole text in memory before printing. A table goes through its cells twice, first for
 * the widest cell of each column and then to write padded lines; a JSON document is walked depth
 * first, its path growing on the way down.
 */
#include "Table.h"

#include <algorithm>
#include <cstdio>

namespace {

void AddLine(std::string& out, const std::vector<std::string>& cells,
             const std::vector<size_t>& widths) {
    std::string line;
    for (size_t i = 0; i < cells.size(); ++i) {
        line += cells[i];
        // Every width must be at least the cell's size, or the unsigned subtraction wraps; Text()
        // measures all rows first for this. With width 5, "ab" gets 5 - 2 + 2 = 5 blanks.
        if (i + 1 < cells.size()) line.append(widths[i] - cells[i].size() + 2, ' ');
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out += line + "\n";
}

void Flatten(const Json& j, const std::string& path, std::string& out) {
    // Empty containers fall through to the last line and print as {} or []. {"a":{"b":[7]}} gives
    // "a.b[0]: 7".
    if (j.is_object() && !j.empty()) {
        for (const auto& [key, value] : j.items())
            Flatten(value, path.empty() ? key : path + "." + key, out);
        return;
    }
    if (j.is_array() && !j.empty()) {
        for (size_t i = 0; i < j.size(); ++i)
            Flatten(j[i], path + "[" + std::to_string(i) + "]", out);
        return;
    }
    out += path + ": " + ScalarText(j) + "\n";
}

}  // namespace

std::string Table::Text() const {
    std::vector<size_t> widths;
    auto measure = [&](const std::vector<std::string>& cells) {
        // Rows may differ in length; a longer one adds columns.
        if (widths.size() < cells.size()) widths.resize(cells.size(), 0);
        for (size_t i = 0; i < cells.size(); ++i) widths[i] = std::max(widths[i], cells[i].size());
    };
    measure(m_header);
    for (const auto& row : m_rows) measure(row);
    std::string out;
    if (!m_header.empty()) AddLine(out, m_header, widths);
    for (const auto& row : m_rows) AddLine(out, row, widths);
    return out;
}

void Table::Print() const {
    std::fputs(Text().c_str(), stdout);
}

std::string ScalarText(const Json& j) {
    if (j.is_string()) return j.get<std::string>();
    if (j.is_array()) return "[]";
    if (j.is_object()) return "{}";
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string FlatText(const Json& j) {
    std::string out;
    Flatten(j, "", out);
    return out;
}
