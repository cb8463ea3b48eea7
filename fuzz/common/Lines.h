#pragma once
// Control-line inputs: the text split at '\n' (the last line may be empty), at most `most` lines,
// each handed to `fn` with its number.
#include <cstddef>
#include <string>
#include <string_view>

namespace fuzz {

template <class Fn>
void ForEachLine(std::string_view text, size_t most, Fn fn) {
    size_t number = 0;
    for (size_t start = 0; start <= text.size() && number < most; ++number) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        fn(std::string(text.substr(start, end - start)), number);
        start = end + 1;
    }
}

}  // namespace fuzz
