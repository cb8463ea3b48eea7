#pragma once
namespace platform {
// A small code for the running Windows version; 0 (anything else) on other systems.
int GetWinVersion();
}  // namespace platform
