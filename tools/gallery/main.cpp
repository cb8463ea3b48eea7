// vorlyn-skin-gallery OUTDIR: renders every skinned control of the user interface in each of its
// states (normal, hover, pressed, checked, disabled, with and without caption) offscreen, using
// the skin next to the program, so the look can be reviewed without a device.
#include <QApplication>
#include <QDir>
#include <QEnterEvent>
#include <QLineEdit>
#include <QPainter>
#include <QTest>
#include <cstdio>

#include "Sheet.h"
#include "core/Folders.h"
#include "core/GlobalVar.h"
#include "core/Messages.h"
#include "ui/controls/ComboBtn.h"
#include "ui/controls/MsgDlg.h"
#include "ui/controls/PngBtn.h"
#include "ui/controls/PngSlider.h"
#include "ui/controls/QueryDlg.h"
#include "ui/controls/SkinMenu.h"
#include "ui/controls/TempDlg.h"
#include "ui/controls/TreeCtrlEx.h"
#include "ui/skin/LightMask.h"
#include "ui/skin/SkinImage.h"

namespace {

// The shipped defaults of section OPT for the colours the controls use.
void DefaultColours() {
    // Every control reads its colours from the global gVar, and no configuration is read here, so
    // these values have to be in place before the first control is made. Trees and Windows also
    // read gVar directly.
    gVar.clrTxt = MakeColour(200, 200, 200);
    gVar.clrBtnTxtNr = MakeColour(200, 200, 200);
    gVar.clrBtnTxtOv = MakeColour(255, 255, 255);
    gVar.clrBtnTxtDn = MakeColour(67, 156, 200);
    gVar.clrMenuTxtNr = MakeColour(200, 200, 200);
    gVar.clrMenuTxtOv = MakeColour(255, 255, 255);
    gVar.clrMenuTxtDn = MakeColour(67, 156, 200);
    gVar.clrLstBoxTxtNr = MakeColour(200, 200, 200);
    gVar.clrLstBoxTxtDn = MakeColour(255, 255, 255);
    gVar.clrLstBoxBkg = MakeColour(11, 13, 17);
    gVar.clrLstBoxItem = MakeColour(44, 52, 66);
}

// Turns a Colour, which has red in its lowest byte, into the 0xAARRGGBB layout the list
// backgrounds take. The outer bytes change places, green stays where it is and alpha is forced to
// FF: 0x0042342C (red 44, green 52, blue 66) becomes 0xFF2C3442. Whatever the top byte of the
// input held is dropped. The list's text colours are passed on as plain Colour values without this
// step.
uint32_t OpaqueArgb(Colour colour) {
    return 0xFF000000u | (colour & 0xFFu) << 16 | (colour & 0xFF00u) | (colour >> 16 & 0xFFu);
}

// A page to put controls on: a piece of the main window's page area (right of the profile
// list's frame, whose outline would run through the controls), so transparent pictures
// show what they will show in the program.
struct Stage {
    // Parent of the controls under test. These live on the stack, so a stage has to be declared
    // before them: it is then destroyed after them, and Qt never tries to delete a child that is a
    // local variable.
    QWidget widget;
    // Handed to each control at creation and used again by OnStage as the ground of the tile. Both
    // must be the same picture, or the edges of a transparent control would not match what
    // surrounds it.
    QImage background;
    explicit Stage(QSize size) {
        background =
            CutImagePiece(LoadSkinImage("main_nr.png"), 280, 110, size.width(), size.height());
        // Without the main window's picture the stage falls back to a plain dark ground, so the
        // other controls can still be rendered.
        if (background.isNull()) {
            background = QImage(size, QImage::Format_ARGB32_Premultiplied);
            background.fill(QColor(0x11, 0x14, 0x1a));
        }
        widget.resize(size);
        widget.setAutoFillBackground(false);
        widget.show();
    }
};

// Makes one tile: the part of the background the control covers, with the control painted over it.
// The geometry is relative to the parent, so this works only for direct children of the stage's
// widget, which share the background's origin. A control of 100 by 30 at (10, 10) gives a tile of
// 100 by 30 cut from that spot.
QImage OnStage(const Stage& stage, QWidget& control) {
    // Lets pending events, such as those that follow a state change, take effect before the
    // picture is taken.
    QApplication::processEvents();
    QImage out = stage.background.copy(control.geometry());
    QPainter p(&out);
    p.drawImage(0, 0, control.grab().toImage());
    return out;
}

// The looks a tile can show. They exclude one another, except that CheckedDisabled joins two of
// them; Apply translates each into the button's separate flags.
enum class State { Normal, Hover, Pressed, Checked, Disabled, CheckedDisabled };
const char* Name(State s) {
    switch (s) {
        case State::Normal:
            return "normal";
        case State::Hover:
            return "hover";
        case State::Pressed:
            return "pressed";
        case State::Checked:
            return "checked";
        case State::Disabled:
            return "disabled";
        // Stands for CheckedDisabled. A new state needs its own case above, because two states
        // with one name would write their tiles to the same file.
        default:
            return "checked_disabled";
    }
}

// Puts a button into exactly one state, whatever state it was in before. All three flags are set
// on each call and the pointer is moved either in or out, so one button can go through the states
// in any order without carrying anything over.
void Apply(CPngBtn& button, State s) {
    button.SetCheck(s == State::Checked || s == State::CheckedDisabled);
    button.setEnabled(!(s == State::Disabled || s == State::CheckedDisabled));
    button.setDown(s == State::Pressed);
    // There is no real pointer over the button, so hovering is produced by an enter event.
    // sendEvent delivers it before returning, which is why the event can be a local variable.
    if (s == State::Hover) {
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QApplication::sendEvent(&button, &enter);
    } else {
        // Ends a hover left by an earlier call; otherwise the tile after the hover one could still
        // show the hover picture.
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&button, &leave);
    }
}

// One row of the table in Buttons: the tile label, the three pictures and the check type and
// caption for CreatePngBtn. The label becomes part of a file name, so it must be unique and free
// of slashes.
struct ButtonKind {
    const char* label;
    const char* nr;
    const char* ov;
    const char* dn;
    int checkType;
    const char* caption;
};

void Buttons(const QString& out) {
    Stage stage({900, 500});
    const ButtonKind kinds[] = {
        {"text", "button_nr.png", "button_ov.png", "button_nr.png", CPngBtn::kPush, "Apply"},
        {"text_blank", "button_nr.png", "button_ov.png", "button_nr.png", CPngBtn::kPush, ""},
        {"wide", "btn_nr.png", "btn_ov.png", "btn_nr.png", CPngBtn::kPush, "OK"},
        {"small", "button3_nr.png", "button3_ov.png", "button3_nr.png", CPngBtn::kPush, "OK"},
        {"dots", "dot_nr.png", "dot_ov.png", "dot_nr.png", CPngBtn::kPush, ""},
        {"check", "check_nr.png", "check_ov.png", "check_dn.png", CPngBtn::kCheck, ""},
        {"radio", "radio_nr.png", "radio_ov.png", "radio_dn.png", CPngBtn::kCheck, ""},
        {"switch", "sw_on.png", "sw_on.png", "sw_off.png", CPngBtn::kCheck, ""},
        {"reset", "reset_nr.png", "reset_ov.png", "reset_ov.png", CPngBtn::kPush, ""},
        {"minimise", "min_nr.png", "min_ov.png", "min_ov.png", CPngBtn::kPush, ""},
        {"close", "exit_nr.png", "exit_ov.png", "exit_ov.png", CPngBtn::kPush, ""},
        {"add", "add_nr.png", "add_ov.png", "add_nr.png", CPngBtn::kPush, ""},
        {"sub", "sub_nr.png", "sub_ov.png", "sub_nr.png", CPngBtn::kPush, ""},
        {"delete", "del_nr.png", "del_ov.png", "del_nr.png", CPngBtn::kPush, ""},
        {"edit", "edit_nr.png", "edit_ov.png", "edit_nr.png", CPngBtn::kPush, ""},
        {"dir_up", "lightup_nr.png", "lightup_nr.png", "lightup_dn.png", CPngBtn::kCheck, ""},
        {"dir_down", "lightdown_nr.png", "lightdown_nr.png", "lightdown_dn.png", CPngBtn::kCheck,
         ""},
        {"dir_left", "lightleft_nr.png", "lightleft_nr.png", "lightleft_dn.png", CPngBtn::kCheck,
         ""},
        {"dir_right", "lightright_nr.png", "lightright_nr.png", "lightright_dn.png",
         CPngBtn::kCheck, ""},
        {"levels", "levels_nr.png", "levels_ov.png", "levels_ov.png", CPngBtn::kPush, "4"},
        {"dpi_box", "dpigrid_nr.png", "dpigrid_nr.png", "dpigrid_dn.png", CPngBtn::kCheck, "1600"},
        {"dpi_box_xy", "DpiGridXY_nr.png", "DpiGridXY_nr.png", "DpiGridXY_dn.png", CPngBtn::kCheck,
         ""},
    };
    // Six columns match the six states of a check button. Push buttons yield five tiles, as their
    // checked and disabled state is left out.
    Sheet sheet(out, "buttons", 6);
    for (const ButtonKind& k : kinds) {
        // A new button for each kind, destroyed at the end of the round, so the next one can take
        // the same place at (10, 10) with nothing beneath it.
        CPngBtn button;
        if (!button.CreatePngBtn(&stage.widget, k.nr, k.ov, k.dn, 10, 10, stage.background,
                                 k.checkType, false, k.caption)) {
            // A kind that cannot be created costs only its own tiles; the rest of the sheet is
            // still made.
            std::fprintf(stderr, "gallery: %s not created\n", k.label);
            continue;
        }
        const State states[] = {State::Normal,  State::Hover,    State::Pressed,
                                State::Checked, State::Disabled, State::CheckedDisabled};
        for (State s : states) {
            if (k.checkType == CPngBtn::kPush && s == State::CheckedDisabled) continue;
            Apply(button, s);
            // Kind and state make the tile name: the hovered check box is "check_hover", which the
            // sheet writes as "buttons_check_hover.png".
            sheet.Add(QString("%1_%2").arg(k.label, Name(s)), OnStage(stage, button));
        }
    }
    sheet.Save();
}

void Navigation(const QString& out) {
    Stage stage({400, 200});
    const char* bases[] = {"light", "DPI",    "setting", "mac",    "trajectory",
                           "LOD",   "dev_ms", "dev_kb",  "dev_pad"};
    // Three states for each button, so six columns hold two buttons side by side.
    Sheet sheet(out, "navigation", 6);
    for (const char* base : bases) {
        const std::string nr = std::string(base) + "_nr.png", dn = std::string(base) + "_dn.png";
        // As the main window makes them: the hover picture when the skin has one.
        const std::string ov = SkinPictureOr(std::string(base) + "_ov.png", nr);
        CPngBtn button;
        if (!button.CreatePngBtn(&stage.widget, nr, ov, dn, 10, 10, stage.background,
                                 CPngBtn::kCheck, false, ""))
            continue;
        for (State s : {State::Normal, State::Hover, State::Checked}) {
            Apply(button, s);
            sheet.Add(QString("%1_%2").arg(base, Name(s)), OnStage(stage, button));
        }
    }
    sheet.Save();
}

void Combos(const QString& out) {
    Stage stage({600, 500});
    Sheet sheet(out, "dropdowns", 3);
    const char* bases[] = {"keymenu", "combo", "Ledmenu"};
    for (const char* base : bases) {
        CComboBtn combo;
        const std::string nr = std::string(base) + "_nr.png", ov = std::string(base) + "_ov.png";
        // The hover picture also serves as the pressed one, so those two states use the same
        // picture file.
        if (!combo.CreatePngBtn(&stage.widget, nr, ov, ov, 10, 10, stage.background, CPngBtn::kPush,
                                false, ""))
            continue;
        combo.SetCaptionLeft(8);
        combo.AppendEntry(0, 1, "Breathing");
        combo.AppendEntry(0, 2, "Colour cycle");
        Apply(combo, State::Normal);
        // Taken before anything is selected, so this tile shows the drop-down without a chosen
        // entry. The state tiles below follow the selection.
        sheet.Add(QString("%1_empty").arg(base), OnStage(stage, combo));
        combo.SelectByIndex(1);
        for (State s : {State::Normal, State::Hover, State::Pressed, State::Disabled}) {
            Apply(combo, s);
            sheet.Add(QString("%1_%2").arg(base, Name(s)), OnStage(stage, combo));
        }
    }
    // An open menu with sub-entries, the second row under the pointer.
    std::vector<MenuItem> items;
    const char* texts[] = {"Left click", "Right click", "Keyboard key",
                           "Macro",      "DPI up",      "Disable"};
    // The top level rows get the positions 0 to 5 and the ids 1 to 6.
    for (int i = 0; i < 6; ++i)
        AddMenuItem(items, kMenuTopLevel, size_t(i), uint32_t(i + 1), texts[i]);
    // The 3 stands where the rows above pass kMenuTopLevel: it is the position of "Macro", which
    // makes these two its sub-entries. Their own positions, 6 and 7, carry on from the top level
    // rows. If "Macro" moves in the list, this number, the key presses and the RowRect(3) below
    // have to follow.
    AddMenuItem(items, 3, 6, 40, "Rapid fire");
    AddMenuItem(items, 3, 7, 41, "Reload");
    SkinMenu* menu = OpenSkinMenu(nullptr, 8, &stage.widget, 204, QPoint(0, 0),
                                  ConfiguredMenuColours(), 1, items);
    if (menu) {
        // The pointer goes to row 1 and two presses of Down lead on to row 3, "Macro". Only then
        // can the Right key further down open the side menu.
        QTest::mouseMove(menu, menu->RowRect(1).center());
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Down);
        QApplication::processEvents();
        sheet.Add("menu_open", menu->grab().toImage());
        QTest::keyClick(menu, Qt::Key_Right);
        QApplication::processEvents();
        if (SkinMenu* side = menu->SideMenu()) {
            // The side menu is a widget of its own, so the two grabs are put together by hand. It
            // starts at the top of its parent row and overlaps the menu by 2 pixels: with a menu
            // 204 wide the canvas is 408 wide and the side menu begins at 202. Parts of it beyond
            // the menu's height would be cut off.
            QImage both(menu->width() * 2, menu->height(), QImage::Format_ARGB32);
            both.fill(Qt::transparent);
            QPainter p(&both);
            p.drawImage(0, 0, menu->grab().toImage());
            p.drawImage(menu->width() - 2, menu->RowRect(3).top(), side->grab().toImage());
            p.end();
            sheet.Add("menu_with_sub_entries", both);
        }
        // Comes last, after both menus have been grabbed, and while the stage the menu was opened
        // on still exists. Neither menu pointer is used after it.
        DestroyPoplix();
    }
    sheet.Save();
}

void Sliders(const QString& out) {
    Stage stage({700, 200});
    Sheet sheet(out, "sliders", 2);
    const QImage thumb = LoadSkinImage("slider.png");
    const QImage dot = LoadSkinImage("bar_dot.png");
    struct Kind {
        const char* label;
        const char* track;
        const char* fill;
        int width;
        int height;
        const char* thumb;
    };
    const Kind kinds[] = {{"dpi", "dpi-bar.png", "dpi-bar-ov.png", 410, 15, "slider.png"},
                          {"bar", "bar.png", "bar_ov.png", 288, 13, "slider.png"},
                          {"bar_alt_thumb", "bar.png", "bar_ov.png", 288, 13, "slider2.png"},
                          {"rgb", "rgb_bar.png", "", 270, 13, "rgbslider.png"}};
    for (const Kind& k : kinds) {
        // Both ends of the range 0 to 10 and one place between them, each on a newly created bar.
        for (int position : {0, 3, 10}) {
            CPngSliderBar bar;
            if (!bar.CreateSliderFromSkin(stage.background, QRect(10, 10, k.width, k.height),
                                          LoadSkinImage(k.thumb), k.track, k.fill, std::nullopt,
                                          &stage.widget, 0, 10, 104, 1,
                                          QRect(10, 10, k.width, k.height), dot))
                continue;
            // One entry for each position from 0 to 10, both included. The 11 here and in the two
            // calls below belongs to the range given at creation, so they change together.
            int32_t scale[11];
            average_scale_on_bar(k.width, 14, 11, scale);
            bar.SetScalePos(11, scale);
            bar.SetPosition(position, false);
            sheet.Add(QString("%1_at_%2").arg(k.label).arg(position), OnStage(stage, bar));
        }
    }
    sheet.Save();
}

void Trees(const QString& out) {
    Stage stage({300, 240});
    Sheet sheet(out, "lists", 3);
    CTreeCtrlEx tree;
    tree.CreateTree(stage.background, SkinFilePath("tree_expanded.png"),
                    SkinFilePath("tree_collapsed.png"), QRect(10, 10, 220, 160),
                    QRect(10, 10, 220, 160), &stage.widget, 256, nullptr);
    // The list colours of the shipped cfg.ini, as the profile list takes them.
    tree.SetColours(OpaqueArgb(gVar.clrLstBoxBkg), OpaqueArgb(gVar.clrLstBoxItem),
                    gVar.clrLstBoxTxtNr, gVar.clrLstBoxTxtDn);
    tree.SetPadding(4);
    tree.SetFrameColour(0);
    const QImage icon = LoadSkinImage("proico.png");
    // The second argument is the parent, 0 for the top level. The items returned for "FPS" and the
    // macro group are kept because the steps below select the one and expand the other.
    tree.AddItem(false, 0, false, icon, false, "Default", 1, 0, 0);
    const TreeItem fps =
        tree.AddItem(false, 0, false, icon, false, "FPS - low sensitivity", 2, 0, 0);
    tree.AddItem(false, 0, false, icon, false, "MOBA", 3, 0, 0);
    const TreeItem group = tree.AddItem(true, 0, false, QImage(), false, "Shooter macros", 4, 0, 0);
    tree.AddItem(false, group, false, LoadSkinImage("mac_keydn.png"), false, "Burst fire", 5, 0, 0);
    tree.AddItem(false, group, false, LoadSkinImage("mac_delay.png"), false, "Reload cancel", 6, 0,
                 0);
    tree.AddItem(true, 0, false, QImage(), false, "Closed folder", 7, 0, 0);
    // The three pictures build on one another: first the untouched tree, then the open group with
    // a selected profile, then the pointer on top of that. Moving a step changes all pictures
    // after it.
    sheet.Add("profiles_collapsed", OnStage(stage, tree));
    tree.Expand(TreeExpand::Expand, group);
    tree.SelectItem(fps);
    sheet.Add("selected_and_expanded", OnStage(stage, tree));
    tree.SetHoverPainting(true);
    tree.SetHoverColour(0xFF232834);
    // Mouse events of a scroll area arrive at its viewport, so the move is sent there and not to
    // the tree. The group's rectangle is asked for only now, after the expansion.
    QTest::mouseMove(tree.viewport(), tree.ItemRect(group).center());
    sheet.Add("hover", OnStage(stage, tree));
    sheet.Save();
}

// For windows that bring their own background: unlike OnStage it puts nothing beneath the control.
QImage Grab(QWidget& w) {
    QApplication::processEvents();
    return w.grab().toImage();
}

// Each dialog is set up, prepared and grabbed without being run modally, so nothing waits for an
// answer. The blocks destroy each dialog before the next is made, and one whose Prepare fails is
// left out of the sheet.
void Dialogs(const QString& out) {
    Sheet sheet(out, "dialogs", 2);
    {
        CMsgDlg dlg;
        dlg.SetMode(CMsgDlg::kMessage);
        dlg.SetTitle("Vorlyn");
        dlg.SetMessage("The profile was written to the mouse.");
        if (dlg.Prepare()) sheet.Add("message", Grab(dlg));
    }
    {
        CMsgDlg dlg;
        dlg.SetMode(CMsgDlg::kQuestion);
        dlg.SetTitle("Delete");
        dlg.SetMessage("Delete the profile \"FPS - low sensitivity\"?");
        if (dlg.Prepare()) sheet.Add("question", Grab(dlg));
    }
    {
        CMsgDlg dlg;
        dlg.SetMode(CMsgDlg::kText);
        dlg.SetTitle("Rename");
        dlg.SetMessage("New profile name");
        if (dlg.Prepare()) {
            dlg.show();
            // Typed as key events instead of being set as text, so the edit's own handling of each
            // character runs before the picture is taken.
            QTest::keyClicks(dlg.Edit(), "Sniper#");
            sheet.Add("text_with_hint", Grab(dlg));
        }
    }
    {
        CMsgDlg dlg;
        dlg.SetMode(CMsgDlg::kKeyCapture);
        dlg.SetUseCheckBoxes(true);
        dlg.SetTitle("Key");
        dlg.SetMessage("Press the key for this button");
        if (dlg.Prepare()) {
            dlg.show();
            dlg.ModifierBox(0).SetCheck(true);
            dlg.FeedKey('R', false);
            sheet.Add("key_capture", Grab(dlg));
        }
    }
    {
        // The 2 equals the length of both lists, the prompts and the values; a further field needs
        // a change in all three places.
        CQueryDlg dlg(nullptr, {"Minimum delay (ms)", "Maximum delay (ms)"}, 2, {20, 80});
        dlg.SetTitle("Delay");
        if (dlg.Prepare()) sheet.Add("query_two_values", Grab(dlg));
    }
    {
        CTempDlg dlg(nullptr, 7);
        dlg.SetTitle("Movement");
        if (dlg.Prepare()) sheet.Add("count", Grab(dlg));
    }
    sheet.Save();
}

// Composes pictures straight from skin files instead of opening real windows, so positions are
// written out here and have to be kept in step with the layout by hand.
void Windows(const QString& out) {
    Sheet sheet(out, "pictures", 2);
    // The main window with its default layout.
    QImage main = LoadSkinImage("main_nr.png");
    if (!main.isNull()) {
        QPainter p(&main);
        // Leaves out a picture the skin does not have, so an incomplete skin still gives a usable
        // layout.
        auto put = [&](const char* name, int x, int y) {
            const QImage image = LoadSkinImage(name);
            if (!image.isNull()) p.drawImage(x, y, image);
        };
        put("min_nr.png", 991, 8);
        put("exit_nr.png", 1031, 8);
        const char* nav[] = {"light_dn.png", "DPI_nr.png",        "setting_nr.png",
                             "mac_nr.png",   "trajectory_nr.png", "LOD_nr.png"};
        // The buttons stand 65 pixels apart, from x = 553 for the first to 878 for the sixth. The
        // first uses its "dn" picture, which shows it as the chosen page.
        for (int i = 0; i < 6; ++i) put(nav[i], 553 + 65 * i, 22);
        put("dev_ms_dn.png", 280, 32);
        put("dev_kb_nr.png", 356, 32);
        put("dev_pad_nr.png", 422, 32);
        put("radio_dn.png", 37, 139);
        put("radio_nr.png", 101, 139);
        put("radio_nr.png", 165, 139);
        put("add_nr.png", 37, 346);
        put("del_nr.png", 69, 346);
        put("edit_nr.png", 101, 346);
        put("mouse/mouse_nr.png", 292, 149);
        p.setPen(ToQColor(gVar.clrBtnTxtNr));
        p.drawText(QRect(800, 769, 120, 27), Qt::AlignCenter, "Restore");
        p.drawText(QRect(935, 769, 110, 27), Qt::AlignCenter, "Apply");
        p.drawText(QRect(26, 770, 216, 20), Qt::AlignLeft | Qt::AlignVCenter, "Version 1.0.0");
        p.end();
        sheet.Add("main_window_layout", main);
    }
    // The mouse with its light preview in the skin's accent and in red.
    const QImage mouse = LoadMouseImage("mouse_nr.png");
    const MaskResult mask = LoadLightMask("ms_mk", mouse, true);
    // Without a loaded mask there is nothing to tint, and both lit tiles are left out.
    if (mask.status == MaskStatus::Loaded) {
        const std::vector<uint8_t> rgb = BaseRgb(mouse);
        for (Colour led : {MakeColour(54, 169, 225), MakeColour(255, 40, 60)}) {
            QImage lit = PaintLight(rgb, mask.mask, led);
            QImage shown(mouse.size(), QImage::Format_ARGB32);
            shown.fill(QColor(0x11, 0x14, 0x1a));
            QPainter p(&shown);
            // Gives the tinted picture the mouse's own transparency, so the dark ground shows
            // around the outline when it is drawn. Qt needs both images to have the same size
            // here. The open painter works on the other image, so this one may still be changed.
            lit.setAlphaChannel(mouse.convertToFormat(QImage::Format_Alpha8));
            p.drawImage(0, 0, lit);
            p.end();
            // The six hex digits are the raw Colour value with blue first and red last: (255, 40,
            // 60) is named "mouse_lit_3c28ff".
            sheet.Add(QString("mouse_lit_%1").arg(led, 6, 16, QChar('0')), shown);
        }
    }
    for (const char* name :
         {"mouse/mouse_dn.png", "pad_nr.png", "progress_ov.png", "pickfundlg.png", "notify.png",
          "chiji_ov.png", "Colorwheel.png", "ColorRing.png"}) {
        QImage image = LoadSkinImage(name);
        if (image.isNull()) continue;
        QImage shown(image.size(), QImage::Format_ARGB32);
        shown.fill(QColor(0x11, 0x14, 0x1a));
        QPainter p(&shown);
        p.drawImage(0, 0, image);
        p.end();
        // The slash must go, since the name becomes part of a file name and would point into a
        // subfolder: "mouse/mouse_dn.png" turns into "mouse_mouse_dn".
        sheet.Add(QString(name).replace('/', '_').replace(".png", ""), shown);
    }
    sheet.Save();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: vorlyn-skin-gallery OUTDIR\n");
        return 2;
    }
    // Qt chooses its platform when the application object is constructed, so this has to come
    // first. It lets the program run on a machine without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Needs the application object, and has to be set before anything looks for the skin beside
    // the program. The path Qt returns has no slash at its end, so one is added.
    gExeDir = QCoreApplication::applicationDirPath().toStdString() + "/";
    DefaultColours();
    // Messages go to the error output, so no message box holds up the run. The views need not end
    // in a zero byte, hence the explicit lengths in the format.
    SetMessageReporter([](std::string_view caption, std::string_view text) {
        std::fprintf(stderr, "gallery: %.*s: %.*s\n", int(caption.size()), caption.data(),
                     int(text.size()), text.data());
    });
    const QString out = QString::fromLocal8Bit(argv[1]);
    // Creates missing parent folders too, and an existing folder is fine, so the program can be
    // run again into the same place.
    QDir().mkpath(out);
    // Done ahead of Combos, which opens a real menu.
    LoadMenuLibrary();
    Buttons(out);
    Navigation(out);
    Combos(out);
    Sliders(out);
    Trees(out);
    Dialogs(out);
    Windows(out);
    return 0;
}
