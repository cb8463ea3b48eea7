/*
 * Appends JSON text to one string as the calls arrive. Key runs before each value or opening
 * bracket and writes the comma, line break and indent; m_first holds one flag for each open level,
 * which tells Key whether a comma is due and the End methods whether to break the line.
 */
#include "JsonWriter.h"

#include <cstdio>

void JsonWriter::Key(std::string_view key) {
    // At the root there is no open level, so neither comma nor indent is written.
    if (!m_first.empty()) {
        if (!m_first.back()) m_out += ',';
        m_first.back() = false;
        m_out += '\n';
        m_out.append(m_first.size() * 2, ' ');
    }
    // Array elements and the root pass an empty key and get no name.
    if (!key.empty()) m_out += Quote(key) + ": ";
}

std::string JsonWriter::Quote(std::string_view text) {
    std::string out = "\"";
    // Unsigned, so that UTF-8 bytes from 0x80 up are not negative and don't fall into the control
    // character branch; they pass through unchanged.
    for (unsigned char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += char(c);
                }
        }
    }
    return out + "\"";
}

void JsonWriter::BeginObject(std::string_view key) {
    Key(key);
    m_out += '{';
    m_first.push_back(true);
}

// Needs a matching BeginObject, since back() on an empty vector is undefined.
void JsonWriter::EndObject() {
    const bool empty = m_first.back();
    m_first.pop_back();
    // An empty object stays on one line as {}.
    if (!empty) {
        m_out += '\n';
        m_out.append(m_first.size() * 2, ' ');
    }
    m_out += '}';
    // Closing the outermost object ends the document with a newline; EndArray adds none.
    if (m_first.empty()) m_out += '\n';
}

void JsonWriter::BeginArray(std::string_view key) {
    Key(key);
    m_out += '[';
    m_first.push_back(true);
}

void JsonWriter::EndArray() {
    const bool empty = m_first.back();
    m_first.pop_back();
    if (!empty) {
        m_out += '\n';
        m_out.append(m_first.size() * 2, ' ');
    }
    m_out += ']';
}

void JsonWriter::Value(std::string_view key, std::string_view text) {
    Key(key);
    m_out += Quote(text);
}

void JsonWriter::Value(std::string_view key, int64_t number) {
    Key(key);
    m_out += std::to_string(number);
}

void JsonWriter::Value(std::string_view key, bool flag) {
    Key(key);
    m_out += flag ? "true" : "false";
}

// Written as [x, y]; the empty keys make the numbers plain elements.
void JsonWriter::Value(std::string_view key, const Point& p) {
    BeginArray(key);
    Value({}, int64_t(p.x));
    Value({}, int64_t(p.y));
    EndArray();
}

// The order is left, top, right, bottom, the same as RectJson.
void JsonWriter::Value(std::string_view key, const Rect& r) {
    BeginArray(key);
    for (int32_t v : {r.left, r.top, r.right, r.bottom}) Value({}, int64_t(v));
    EndArray();
}

// Red is the lowest byte, so 0x000080FF is written as "#FF8000".
void JsonWriter::Colour(std::string_view key, uint32_t colour) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X", colour & 0xFF, (colour >> 8) & 0xFF,
                  (colour >> 16) & 0xFF);
    Value(key, std::string_view(buf));
}
