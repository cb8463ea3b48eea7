#pragma once
// The readable output of the commands that print data: columns aligned with two blanks between
// them, and "key: value" lines for a JSON document.
#include <string>
#include <vector>

#include "Json.h"

class Table {
public:
    explicit Table(std::vector<std::string> header = {}) : m_header(std::move(header)) {}
    void Row(std::vector<std::string> cells) { m_rows.push_back(std::move(cells)); }
    bool Empty() const { return m_rows.empty(); }
    // The header (when given) and the rows; the last column is not padded.
    std::string Text() const;
    void Print() const;

private:
    std::vector<std::string> m_header;
    std::vector<std::vector<std::string>> m_rows;
};

// One "path: value" line per value of the document (paths as gVar.ms.nVID or aLang[0].name);
// empty arrays and objects show as [] and {}.
std::string FlatText(const Json& j);
// The text of a scalar as FlatText shows it (strings without quotes).
std::string ScalarText(const Json& j);
