#pragma once
// The simulated device models by kind: "mouse", "keyboard" (family A), "keyboard-b" (family B)
// and "pad". Null for any other kind.

#include <memory>
#include <string_view>

#include "device/sim/SimModel.h"

std::unique_ptr<SimModel> MakeSimModel(std::string_view kind);
