#include "profile/VirtualKeys.h"

#include <utility>

namespace {
// Punctuation keys of the US layout (the OEM keys) and their unshifted characters.
constexpr std::pair<uint8_t, char> kOemKeys[] = {
    {186, ';'}, {187, '='}, {188, ','},  {189, '-'}, {190, '.'},  {191, '/'},
    {192, '`'}, {219, '['}, {220, '\\'}, {221, ']'}, {222, '\''}, {226, '\\'},
};
}  // namespace

std::string VirtualKeyChar(uint8_t code) {
    if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9'))
        return std::string(1, char(code));
    for (const auto& [vk, ch] : kOemKeys)
        if (vk == code) return std::string(1, ch);
    return {};
}
