#include "text/CatalogueIds.h"

#include <initializer_list>
#include <unordered_map>
#include <vector>

namespace {

struct Family {
    std::string_view stem;  // the id without its number
    // Also the last number of the family, since numbering starts at 1 and has no gaps.
    int count;
};

struct Builder {
    std::vector<std::string> ids;

    void Singles(std::initializer_list<std::string_view> names) {
        for (std::string_view name : names) ids.emplace_back(name);
    }
    // {"tc_hw", 4} appends tc_hw1 to tc_hw4. The bare stem is not produced, so an id such as
    // tc_fire has to be listed through Singles.
    void Numbered(Family family) {
        for (int n = 1; n <= family.count; ++n)
            ids.push_back(std::string(family.stem) + std::to_string(n));
    }
};

std::array<std::string, kCatalogueSlotCount> BuildIds() {
    Builder b;
    b.Singles({"tc_title", "tc_mutex", "tc_config", "tc_exit", "tc_version", "tc_web",
               "tc_facebook", "tc_twitter", "tc_restore", "tc_ok", "tc_cancel", "tc_apply",
               "tc_protitle", "tc_proname", "tc_tips2"});
    b.Singles({"tc_macro", "tc_macro_stop", "tc_macro_start", "tc_macro_list", "tc_macro_key_list",
               "tc_macro_auto", "tc_macro_loop", "tc_macro_loop1", "tc_macro_loop2",
               "tc_macro_loop3"});
    b.Numbered({"tc_macro_msg", 36});
    b.Singles({"tc_click",     "tc_menu",       "tc_middle",   "tc_forward",  "tc_back",
               "tc_scrollup",  "tc_scrolldown", "tc_dclick",   "tc_mac_def",  "tc_key_off",
               "tc_combokey",  "tc_media",      "tc_snipe",    "tc_reportsw", "tc_three",
               "tc_rgb",       "tc_rgbsw",      "tc_stroke",   "tc_mdsw",     "tc_titlt1",
               "tc_titlt2",    "tc_dpi",        "tc_dpiadd",   "tc_dpisub",   "tc_dpiloop",
               "tc_customkey", "tc_hz",         "tc_keysnipe", "tc_keysnipe2"});
    b.Numbered({"tc_chiji", 20});
    b.Singles({"tc_fire", "tc_fire1", "tc_fire2", "tc_fire3"});
    b.Singles({"tc_PL", "tc_stop", "tc_pre_media", "tc_next_media", "tc_vol_up", "tc_vol_dw",
               "tc_mute", "tc_kbmedia_stop", "tc_kbmedia_search", "tc_kbmedia_mail",
               "tc_kbmedia_main", "tc_kbmedia_explore", "tc_kbmedia_cal", "tc_kbmedia_refresh",
               "tc_kbmedia_favor", "tc_kbmedia_msel"});
    b.Numbered({"tc_msg", 30});
    b.Numbered({"tc_ms", 21});
    b.Numbered({"tc_kb", 7});
    b.Numbered({"tc_ms_led", 15});
    b.Numbered({"tc_ms2_led", 15});
    b.Numbered({"tc_ms3_led", 10});
    b.Numbered({"tc_kb_led", 17});
    b.Numbered({"tc_pad_led", 15});
    b.Numbered({"tc_game_mode", 10});
    b.Singles({"tc_brightness", "tc_speed", "tc_direct", "tc_fixline", "tc_debounce"});
    b.Numbered({"tc_adv_str", 15});
    b.Numbered({"tc_bullet", 20});
    b.Numbered({"tc_hw", 4});
    b.Numbered({"tc_sys_str", 5});
    b.Numbered({"tc_ex", 6});  // tc_ex5 and tc_ex6 are the two slots that stay empty
    b.Numbered({"tc_gunname", 7});
    // Texts of this platform, after the shared table.
    b.Singles({"tc_sys_nosys"});  // tooltip of a pointer setting the desktop does not offer
    // The window's status area and the tray: the device searched for, the device that may
    // not be opened, an Apply's outcome, the window started hidden.
    b.Singles(
        {"tc_msg_searching", "tc_dev_noaccess", "tc_applied", "tc_apply_failed", "tc_tray_hidden"});
    // The driver options' switch that starts the program with the desktop session.
    b.Singles({"tc_msg_autostart", "tc_msg_autostart_failed"});
    // Tooltips of picture-only buttons (with BtnTips): minimise, close, the profile list's add,
    // delete and edit, the pad selector, and the lighting page's colour count.
    b.Singles({"tc_tip_min", "tc_tip_close", "tc_tip_add", "tc_tip_del", "tc_tip_edit",
               "tc_tip_pad", "tc_tip_clr_add", "tc_tip_clr_del"});
    // The window's status area: the device another program holds (added after the others, so
    // that no slot moves).
    b.Singles({"tc_dev_inuse"});

    std::array<std::string, kCatalogueSlotCount> ids;
    // A miscount is a programming error that every test of the table catches at once.
    if (b.ids.size() != ids.size()) return ids;
    for (size_t i = 0; i < ids.size(); ++i) ids[i] = std::move(b.ids[i]);
    return ids;
}

const std::unordered_map<std::string_view, size_t>& SlotsById() {
    static const std::unordered_map<std::string_view, size_t> slots = [] {
        std::unordered_map<std::string_view, size_t> map;
        const auto& ids = CatalogueIds();
        // emplace keeps the first entry of a key, so an id listed twice would resolve to its lower
        // slot.
        for (size_t i = 0; i < ids.size(); ++i) map.emplace(ids[i], i);
        return map;
    }();
    return slots;
}

}  // namespace

const std::array<std::string, kCatalogueSlotCount>& CatalogueIds() {
    static const std::array<std::string, kCatalogueSlotCount> ids = BuildIds();
    return ids;
}

std::optional<size_t> CatalogueSlotOf(std::string_view id) {
    const auto& slots = SlotsById();
    const auto it = slots.find(id);
    if (it == slots.end()) return std::nullopt;
    return it->second;
}

// Compares the id rather than a slot number, so the answer stays right when slots shift. The range
// check has to come before the array access.
bool IsUnloadedSlot(size_t slot) {
    if (slot >= kCatalogueSlotCount) return false;
    const std::string& id = CatalogueIds()[slot];
    return id == "tc_ex5" || id == "tc_ex6";
}
