#pragma once
// The text ids of the caption table, in slot order (which is also the load order).
#include <array>
#include <optional>
#include <string>
#include <string_view>

constexpr size_t kCatalogueSlotCount = 349;

// Every slot's id: single ids as "tc_ok", family members as "tc_msg15". The two slots after
// "tc_ex4" are "tc_ex5" and "tc_ex6"; they are never loaded and stay empty.
const std::array<std::string, kCatalogueSlotCount>& CatalogueIds();

// The slot of an id; nothing for an id the table does not have.
std::optional<size_t> CatalogueSlotOf(std::string_view id);

// True for the slots the load leaves empty whatever the file holds.
bool IsUnloadedSlot(size_t slot);
