#include "profile/SafeNames.h"

#include <algorithm>
#include <array>

#include "core/TextUtil.h"

namespace {

bool IsReservedDeviceName(std::string_view name) {
    // The part before the first dot counts ("nul.txt" is the device too).
    const std::string_view base = name.substr(0, name.find('.'));
    static constexpr std::array<std::string_view, 4> kPlain = {"CON", "PRN", "AUX", "NUL"};
    for (std::string_view r : kPlain)
        if (EqualsNoCase(base, r)) return true;
    // Exactly four characters are needed, so "com1.txt" is reserved but "COM10" and "COM0" are
    // not.
    if (base.size() == 4 && base[3] >= '1' && base[3] <= '9' &&
        (EqualsNoCase(base.substr(0, 3), "COM") || EqualsNoCase(base.substr(0, 3), "LPT")))
        return true;
    return false;
}

// Takes unsigned char so that UTF-8 bytes from 0x80 up do not count as negative and fall below
// 0x20.
bool IsUnsafeChar(unsigned char c) {
    return c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == '<' || c == '>' || c == ':' ||
           c == '"' || c == '|' || c == '?' || c == '*';
}

}  // namespace

std::string FileTitle(std::string_view path) {
    const size_t slash = path.find_last_of("/\\");
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    // Searched after the folder is gone, so "dir.v2/macro" gives "macro".
    const size_t dot = name.rfind('.');
    if (dot != std::string_view::npos) name = name.substr(0, dot);
    return std::string(name);
}

bool IsSafeFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    if (name.front() == '.' || name.front() == '$') return false;
    if (name.back() == '.' || name.back() == ' ') return false;
    for (unsigned char c : name)
        if (IsUnsafeChar(c)) return false;
    return !IsReservedDeviceName(name);
}

std::string MakeSafeFileName(std::string_view name, size_t bufferChars) {
    std::string out(name);
    std::ranges::replace_if(
        out, [](char c) { return IsUnsafeChar(uint8_t(c)); }, '_');
    out = CutToBuffer(out, bufferChars);
    while (!out.empty() && (out.back() == '.' || out.back() == ' ')) out.pop_back();
    if (out.empty()) return "_";
    if (out.front() == '.' || out.front() == '$') out.front() = '_';
    if (IsReservedDeviceName(out)) out = CutToBuffer("_" + out, bufferChars);
    return out;
}

std::string DistinctName(const std::string& name, size_t bufferChars,
                         const std::function<bool(std::string_view)>& taken) {
    if (!taken(name)) return name;
    for (int n = 2; n < 10000; ++n) {
        const std::string suffix = "_" + std::to_string(n);
        // The name loses whole characters at its end until the (ASCII) suffix fits.
        const std::string base =
            suffix.size() < bufferChars ? CutToBuffer(name, bufferChars - suffix.size()) : "";
        const std::string candidate = MakeSafeFileName(base + suffix, bufferChars);
        if (!taken(candidate)) return candidate;
    }
    return name;
}

TypedName CheckTypedName(std::string_view typed, std::string& out) {
    out.clear();
    for (char c : std::string_view("/\\?+=-*&%!#"))
        if (typed.find(c) != std::string_view::npos) return TypedName::Invalid;
    // The forbidden characters were sought in the extension too. From here "my.set.pro" gives
    // "my.set", and ".pro" counts as empty.
    const size_t dot = typed.rfind('.');
    const std::string_view name = dot == std::string_view::npos ? typed : typed.substr(0, dot);
    if (name.empty()) return TypedName::Empty;
    if (!IsSafeFileName(name)) return TypedName::Invalid;
    out = std::string(name);
    return TypedName::Ok;
}

TypedName CheckProfileName(std::string_view typed, size_t bufferChars, std::string& out) {
    out.clear();
    for (char c : std::string_view("/\\?+=-*&%!#"))
        if (typed.find(c) != std::string_view::npos) return TypedName::Invalid;
    const std::string name = CutToBuffer(typed, bufferChars);
    if (name.empty()) return TypedName::Empty;
    if (!IsSafeFileName(name)) return TypedName::Invalid;
    out = name;
    return TypedName::Ok;
}
