#pragma once
// One line on standard output per change a user would see (notice shown, connection status,
// device DPI level), when VORLYN_UI_TRACE=1 is set: scripts and end-to-end checks follow the
// window through it without reading its pixels.
void UiTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));
