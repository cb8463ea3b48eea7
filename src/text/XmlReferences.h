#pragma once
// Character and entity references in text content.
#include <string>
#include <string_view>

// Appends text to out with its references decoded: "&#233;", "&#xE9;", "&eacute;" and the
// other HTML 4 entities and apos. A reference is '&', at most nine ASCII characters and ';'.
// Anything else (an unknown name, a missing ';', a longer name, a value of 0, a surrogate or
// a value beyond U+10FFFF) stays as written, and scanning goes on after its '&'.
void AppendDecodedText(std::u16string& out, std::u16string_view text);

std::u16string DecodeReferences(std::u16string_view text);

// The longest name a reference may have between '&' and ';'.
constexpr size_t kMaxReferenceLength = 9;
