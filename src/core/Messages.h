#pragma once
// Configuration messages ("Wrong POINT num", "Skins%d is invalidate", ...) go through one
// reporter: the GUI shows a message box with the caption, the command line prints them and
// tests collect them. Start-up never stops on them.

#include <functional>
#include <string>
#include <string_view>

using MessageReporter = std::function<void(std::string_view caption, std::string_view text)>;

// Installs the reporter; an empty one restores the default (print to standard error).
void SetMessageReporter(MessageReporter reporter);
void ReportMessage(std::string_view caption, std::string_view text);

inline void ReportError(std::string_view text) {
    ReportMessage("Error", text);
}
inline void ReportWarning(std::string_view text) {
    ReportMessage("Warning", text);
}
