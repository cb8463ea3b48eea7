#pragma once
// ChijiDlg: the game aid dialog of the button page ("chiji_nr.png"). It edits one game-aid
// assignment of the game mode: a fire key that names a weapon and a scope (kind 0, class 8
// function 192) or a recoil macro of the "BMac" folder (kind 1, class 12), with the gun value,
// the shooting speed, the colour and the game option. Seven weapon slots keep each weapon's
// values while the user switches weapons; the edited assignment fills its weapon's slot.
//
//   ChijiDlg dlg(this, button's KeyInfo, mode 1's game value, Dialogs());
//   if (dlg.exec() == CSkinDialog::kOk) entry = keyassign::GameAidEntry(dlg.Result());
#include <QLineEdit>
#include <array>
#include <cstdint>
#include <map>

#include "profile/KeyInfo.h"
#include "profile/MacroStore.h"
#include "ui/controls/SkinDialog.h"
#include "ui/controls/TreeCtrlEx.h"
#include "ui/pages/KeyAssign.h"

class CColorBtnDlg;
class MainDialogs;

class ChijiDlg : public CSkinDialog {
    Q_OBJECT
public:
    static constexpr int kWeapons = 7;
    static constexpr int kScopes = 3;
    static constexpr int kMaxGunValue = 127;
    static constexpr int kMaxSpeed = 255;
    static constexpr int kDefaultSpeed = 25;
    static constexpr int kUnreadable = 10;  // a box that holds no number
    // The weapon of each button, left to right.
    static constexpr std::array<int, kWeapons> kButtonWeapons{1, 0, 2, 3, 4, 5, 6};
    // The colours the slots start with (0x00BBGGRR).
    static constexpr std::array<uint32_t, kWeapons> kSlotColours{
        0x000000FF, 0x00FF0000, 0x0000FF00, 0x00FFFF00, 0x00FF00FF, 0x0000FFFF, 0x00FFFFFF};

    // current: the button's assignment; option: mode 1's game value; dir: the recoil macro
    // folder (the user's "BMac" when empty).
    ChijiDlg(QWidget* owner, const KeyInfo& current, int option, MainDialogs* dialogs,
             std::string dir = {});

    // After OK: the values of the assignment.
    const keyassign::GameAid& Result() const { return m_result; }

    // A box's text as the box keeps it: above the largest value the largest, empty or 0 is 1.
    static QString BoundedText(const QString& typed, int largest);
    // A box's number: the decimal number it holds, kUnreadable when it holds none.
    static int BoxValue(const QString& text);

    // The controls (the weapon buttons by weapon).
    CPngBtn& WeaponButton(int weapon) { return m_weapons[size_t(ButtonOf(weapon))]; }
    CPngBtn& ScopeRadio(int scope) { return m_scopes[size_t(scope)]; }
    CPngBtn& KindButton(int kind) { return m_kinds[size_t(kind)]; }
    CPngBtn& OptionRadio(int option) { return m_options[size_t(option)]; }
    CPngBtn& OkButton() { return m_ok; }
    QLineEdit* GunBox() { return m_gunBox; }
    QLineEdit* SpeedBox() { return m_speedBox; }
    CColorBtnDlg* Swatch() { return m_swatch; }
    CTreeCtrlEx* Tree() { return m_tree; }
    int Weapon() const { return m_weapon; }
    int Scope() const;
    int Kind() const { return m_kind; }

protected:
    std::string BackgroundName() const override { return "chiji_nr.png"; }
    void Build() override;
    void paintEvent(QPaintEvent* event) override;

private:
    struct Slot {
        int scope = 0;
        int gunValue = 0;
        int speed = kDefaultSpeed;
        uint32_t colour = 0;
        uint32_t macroId = 0;
    };
    static int ButtonOf(int weapon);
    void BuildWeapons();
    void BuildScopes();
    void BuildBoxes();
    void BuildTree();
    void FillTree(TreeItem parent, const MacroNode& folder);
    void SelectWeapon(int weapon);
    void SelectScope(int scope);
    void SelectKind(int kind);
    void SelectOption(int option);
    void LoadSlot();
    void SaveSlot();
    void OnOk();
    void Tell(const std::string& text);
    QLineEdit* MakeBox(const QRect& at, int largest, const char* name);

    MainDialogs* m_dialogs;
    std::array<Slot, kWeapons> m_slots{};
    keyassign::GameAid m_result;
    int m_weapon = 0;
    int m_kind = 0;
    int m_option = 0;
    uint32_t m_macroId = 0;  // the recoil macro to select in the tree
    MacroNode m_root;
    std::map<TreeItem, const MacroNode*> m_nodeOf;

    std::array<CPngBtn, kWeapons> m_weapons;
    std::array<CPngBtn, kScopes> m_scopes;
    std::array<CPngBtn, 2> m_kinds;
    std::array<CPngBtn, 2> m_options;
    CPngBtn m_ok;
    QLineEdit* m_gunBox = nullptr;
    QLineEdit* m_speedBox = nullptr;
    CColorBtnDlg* m_swatch = nullptr;
    CTreeCtrlEx* m_tree = nullptr;
};
