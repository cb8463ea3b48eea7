#pragma once
// Every picture a skin folder holds, with the size the window layouts are built around.
// The generator draws exactly these files; the skin tests check a generated folder against
// this table. Names are the ones the program asks for (looked up whatever their case).
#include <array>
#include <string_view>

namespace skin {

struct PictureSpec {
    std::string_view name;  // relative to the skin folder, '/' separated
    int width;
    int height;
};

// Layout anchors shared with the art: the main window canvas and its page area.
inline constexpr int kMainWidth = 1067;
inline constexpr int kMainHeight = 800;
inline constexpr int kMsgWidth = 520;
inline constexpr int kMsgHeight = 260;
inline constexpr int kMouseWidth = 345;
inline constexpr int kMouseHeight = 420;
// The pad picture sits at the pad section's default ptPadDlg (380, 60); its edge strip runs in
// the lit frame of the default ptEft1 (66, 31), ptEft2 (454, 304) and EftGridW 18.
inline constexpr int kPadWidth = 520;
inline constexpr int kPadHeight = 336;
inline constexpr int kKeyNumbers = 21;

inline constexpr std::array kPictures = {
    // Window backgrounds.
    PictureSpec{"main_nr.png", kMainWidth, kMainHeight},
    PictureSpec{"height_nr.png", kMainWidth, kMainHeight},
    PictureSpec{"msg_nr.png", kMsgWidth, kMsgHeight},
    PictureSpec{"msgico.png", 40, 40},
    PictureSpec{"progress_nr.png", 520, 150},
    PictureSpec{"progress_ov.png", 520, 150},
    PictureSpec{"pickfundlg.png", 480, 320},
    PictureSpec{"chiji_nr.png", 560, 400},
    PictureSpec{"chiji_ov.png", 560, 400},
    PictureSpec{"notify.png", 180, 180},
    PictureSpec{"firekeylogo.png", 64, 64},
    // Title bar and small round buttons.
    PictureSpec{"min_nr.png", 16, 16},
    PictureSpec{"min_ov.png", 16, 16},
    PictureSpec{"exit_nr.png", 16, 16},
    PictureSpec{"exit_ov.png", 16, 16},
    PictureSpec{"reset_nr.png", 18, 19},
    PictureSpec{"reset_ov.png", 18, 19},
    // Navigation (40 x 35 slots) and device selectors (61 x 26 slots).
    PictureSpec{"light_nr.png", 40, 35},
    PictureSpec{"light_ov.png", 40, 35},
    PictureSpec{"light_dn.png", 40, 35},
    PictureSpec{"DPI_nr.png", 40, 35},
    PictureSpec{"DPI_ov.png", 40, 35},
    PictureSpec{"DPI_dn.png", 40, 35},
    PictureSpec{"setting_nr.png", 40, 35},
    PictureSpec{"setting_ov.png", 40, 35},
    PictureSpec{"setting_dn.png", 40, 35},
    PictureSpec{"mac_nr.png", 40, 35},
    PictureSpec{"mac_ov.png", 40, 35},
    PictureSpec{"mac_dn.png", 40, 35},
    PictureSpec{"trajectory_nr.png", 40, 35},
    PictureSpec{"trajectory_ov.png", 40, 35},
    PictureSpec{"trajectory_dn.png", 40, 35},
    PictureSpec{"LOD_nr.png", 40, 35},
    PictureSpec{"LOD_ov.png", 40, 35},
    PictureSpec{"LOD_dn.png", 40, 35},
    PictureSpec{"dev_ms_nr.png", 61, 26},
    PictureSpec{"dev_ms_ov.png", 61, 26},
    PictureSpec{"dev_ms_dn.png", 61, 26},
    PictureSpec{"dev_kb_nr.png", 61, 26},
    PictureSpec{"dev_kb_ov.png", 61, 26},
    PictureSpec{"dev_kb_dn.png", 61, 26},
    PictureSpec{"dev_pad_nr.png", 61, 26},
    PictureSpec{"dev_pad_ov.png", 61, 26},
    PictureSpec{"dev_pad_dn.png", 61, 26},
    // Profile list buttons and its item icon.
    PictureSpec{"add_nr.png", 22, 22},
    PictureSpec{"add_ov.png", 22, 22},
    PictureSpec{"sub_nr.png", 22, 22},
    PictureSpec{"sub_ov.png", 22, 22},
    PictureSpec{"del_nr.png", 22, 22},
    PictureSpec{"del_ov.png", 22, 22},
    PictureSpec{"edit_nr.png", 22, 22},
    PictureSpec{"edit_ov.png", 22, 22},
    PictureSpec{"proico.png", 16, 16},
    PictureSpec{"tree_expanded.png", 12, 12},
    PictureSpec{"tree_collapsed.png", 12, 12},
    // Check boxes, radios, switches.
    PictureSpec{"check_nr.png", 18, 18},
    PictureSpec{"check_ov.png", 18, 18},
    PictureSpec{"check_dn.png", 18, 18},
    PictureSpec{"radio_nr.png", 17, 17},
    PictureSpec{"radio_ov.png", 17, 17},
    PictureSpec{"radio_dn.png", 17, 17},
    PictureSpec{"sw_on.png", 44, 22},
    PictureSpec{"sw_off.png", 44, 22},
    PictureSpec{"open.png", 44, 22},
    PictureSpec{"close.png", 44, 22},
    PictureSpec{"lightup_nr.png", 34, 17},
    PictureSpec{"lightup_dn.png", 34, 17},
    PictureSpec{"lightdown_nr.png", 34, 17},
    PictureSpec{"lightdown_dn.png", 34, 17},
    PictureSpec{"lightleft_nr.png", 34, 21},
    PictureSpec{"lightleft_dn.png", 34, 21},
    PictureSpec{"lightright_nr.png", 34, 21},
    PictureSpec{"lightright_dn.png", 34, 21},
    // Text buttons and drop-downs.
    PictureSpec{"button_nr.png", 120, 28},
    PictureSpec{"button_ov.png", 120, 28},
    PictureSpec{"btn_nr.png", 148, 29},
    PictureSpec{"btn_ov.png", 148, 29},
    PictureSpec{"button3_nr.png", 30, 27},
    PictureSpec{"button3_ov.png", 30, 27},
    PictureSpec{"keymenu_nr.png", 205, 24},
    PictureSpec{"keymenu_ov.png", 205, 24},
    PictureSpec{"levels_nr.png", 53, 20},
    PictureSpec{"levels_ov.png", 53, 20},
    PictureSpec{"combo_nr.png", 189, 25},
    PictureSpec{"combo_ov.png", 189, 25},
    PictureSpec{"Ledmenu_nr.png", 282, 20},
    PictureSpec{"Ledmenu_ov.png", 282, 20},
    PictureSpec{"dot_nr.png", 46, 20},
    PictureSpec{"dot_ov.png", 46, 20},
    // DPI level boxes.
    PictureSpec{"dpigrid_nr.png", 57, 23},
    PictureSpec{"dpigrid_dn.png", 57, 23},
    PictureSpec{"DpiGridXY_nr.png", 57, 36},
    PictureSpec{"DpiGridXY_dn.png", 57, 36},
    // Sliders.
    PictureSpec{"dpi-bar.png", 410, 15},
    PictureSpec{"dpi-bar-ov.png", 410, 15},
    PictureSpec{"bar.png", 288, 13},
    PictureSpec{"bar_ov.png", 288, 13},
    PictureSpec{"bar-ov.png", 288, 13},
    PictureSpec{"bar_dot.png", 4, 4},
    PictureSpec{"slider.png", 14, 14},
    PictureSpec{"slider2.png", 14, 14},
    PictureSpec{"rgb_bar.png", 270, 13},
    PictureSpec{"rgbslider.png", 14, 13},
    PictureSpec{"Colorwheel.png", 116, 116},
    PictureSpec{"ColorRing.png", 138, 134},
    // Macro editor.
    PictureSpec{"mac_keyup.png", 16, 16},
    PictureSpec{"mac_keydn.png", 16, 16},
    PictureSpec{"mac_delay.png", 16, 16},
    PictureSpec{"MV_N.png", 16, 16},
    PictureSpec{"SR_N.png", 16, 16},
    PictureSpec{"mac_rec_nr.png", 24, 24},
    PictureSpec{"mac_add_nr.png", 24, 24},
    PictureSpec{"mac_del_nr.png", 24, 24},
    PictureSpec{"mac_edit_nr.png", 24, 24},
    // Popup menu pictures (no alpha).
    PictureSpec{"menu_nr.bmp", 204, 20},
    PictureSpec{"menu_ov.bmp", 204, 20},
    PictureSpec{"menusub_nr.bmp", 204, 20},
    PictureSpec{"menusub_ov.bmp", 204, 20},
    // Device pictures and their light masks.
    PictureSpec{"mouse/mouse_nr.png", kMouseWidth, kMouseHeight},
    PictureSpec{"mouse/mouse_dn.png", kMouseWidth, kMouseHeight},
    PictureSpec{"ms_mk.skn", kMouseWidth, kMouseHeight},
    PictureSpec{"pad_nr.png", kPadWidth, kPadHeight},
    PictureSpec{"pd_mk.skn", kPadWidth, kPadHeight},
};

// "mouse/number1.png" .. "mouse/number21.png": badges beside the button rows.
inline constexpr int kNumberSize = 18;

}  // namespace skin
