/*
 * Turns a kind name into a new model owned by the caller. Matching is exact and case-sensitive,
 * and both keyboard kinds use one class, told apart by its configured family.
 */
#include "device/sim/SimModels.h"

#include "device/sim/SimKeyboardModel.h"
#include "device/sim/SimMouseModel.h"
#include "device/sim/SimPadModel.h"

std::unique_ptr<SimModel> MakeSimModel(std::string_view kind) {
    if (kind == "mouse") return std::make_unique<SimMouseModel>();
    if (kind == "keyboard") return std::make_unique<SimKeyboardModel>();
    if (kind == "keyboard-b") return std::make_unique<SimKeyboardModel>(SimKeyboardConfig{.family = 'B'});
    if (kind == "pad") return std::make_unique<SimPadModel>();
    return nullptr;
}
