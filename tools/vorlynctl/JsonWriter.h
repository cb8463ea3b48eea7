/*
 * Builds a JSON document in memory through nested Begin and End calls with values between them.
 * Inside an object pass a key, inside an array leave it empty; the writer doesn't check this, nor
 * that each End matches its Begin.
 */
#pragma once
// A small streaming JSON writer for the command-line output (UTF-8, two-space indent).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/Geometry.h"

class JsonWriter {
public:
    void BeginObject(std::string_view key = {});
    void EndObject();
    void BeginArray(std::string_view key = {});
    void EndArray();

    void Value(std::string_view key, std::string_view text);
    // Without this overload a string literal would pick the bool one, because pointer to bool is a
    // built-in conversion and is preferred over building a string_view.
    void Value(std::string_view key, const char* text) { Value(key, std::string_view(text)); }
    void Value(std::string_view key, const std::string& text) {
        Value(key, std::string_view(text));
    }
    void Value(std::string_view key, int64_t number);
    void Value(std::string_view key, int32_t number) { Value(key, int64_t(number)); }
    void Value(std::string_view key, uint32_t number) { Value(key, int64_t(number)); }
    void Value(std::string_view key, uint16_t number) { Value(key, int64_t(number)); }
    // Widened so that a byte is written as a number, not as a character.
    void Value(std::string_view key, uint8_t number) { Value(key, int64_t(number)); }
    void Value(std::string_view key, bool flag);
    void Value(std::string_view key, const Point& p);
    void Value(std::string_view key, const Rect& r);
    // A colour as "#RRGGBB" (stored 0x00BBGGRR).
    void Colour(std::string_view key, uint32_t colour);
    // Takes any range whose elements convert to int64_t.
    template <typename T>
    void Numbers(std::string_view key, const T& list) {
        BeginArray(key);
        for (auto v : list) Value({}, int64_t(v));
        EndArray();
    }

    // Complete only once every opened level has been closed.
    const std::string& str() const { return m_out; }

private:
    void Key(std::string_view key);
    static std::string Quote(std::string_view text);

    std::string m_out;
    std::vector<bool> m_first;  // per open level: no element written yet
};
