#pragma once
// CKeyMsDlg: the button list of the mouse container, beside the mouse picture. One row per
// button of the sensor ("keymenu_nr.png", captioned with the name of the button's function in the
// key set shown, its number picture 34 px to its left), masked rows grey and disabled, and up to
// three key set radios above the rows in the game mode. A click on a row opens the skinned
// function menu; the choice is completed by its dialog (macro picker, key capture, fire key,
// colour, game aid), checked and stored into the key set shown (keyassign::AssignKeyEntry), and
// with ApplyNow sent at once (quick Apply 0x01). Every 300 ms, while the application is active,
// the mark of the row under the pointer lights on the mouse picture.
//
// The page keeps the key set it shows and edits that one, also when the profile's current key
// set differs (a firmware that does not store the radio's choice, an imported profile).
#include <QImage>
#include <QTimer>
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "profile/KeyInfo.h"
#include "ui/controls/PngBtn.h"
#include "ui/pages/KeyAssign.h"
#include "ui/pages/PageDlg.h"

class CKeyMarkDlg;
class CMacroStore;

class CKeyMsDlg : public CPageDlg {
    Q_OBJECT
public:
    // Where the list lies in the mouse container: the slot (790, 60, 1050, 390) and above it
    // the room of the key set radios, which stand 25 px above the first row.
    static constexpr int kRadioRoom = 30;
    static constexpr QRect kGeometry = Rc(790, 60 - kRadioRoom, 1050, 390);
    static constexpr int kTimerMs = 300;
    static constexpr int kMenuWidth = 204;
    static constexpr const char* kWrongExKey = "Wrong Ex Key Index";

    explicit CKeyMsDlg(QWidget* parent = nullptr);

    // Builds the rows, numbers and radios over the page's background and links the mouse
    // picture (may be null); starts the highlight timer.
    void Create(CKeyMarkDlg* picture);
    // The macro lists the budgets and names look at (the program's macro store).
    void SetMacroStore(CMacroStore* store) { m_macros = store; }

    // Places the rows and radios for the current sensor, refreshes and reloads the marks.
    void SetupForSensor();
    void RefreshFromProfile(ProfileRecord* profile) override;
    void ReloadTexts() override;

    // Shows key set k of the current mode (the companion keyboard already stored it).
    void ShowKeySet(int set);
    // A radio: shows key set k, stores it where the firmware keeps it and sends the buttons at
    // once, whatever ApplyNow says.
    void SwitchKeyMode(int set);
    int KeySetShown() const { return m_keySet; }
    int ButtonCount() const { return m_buttonCount; }

    // The function menu of a row, and a choice from it (code, row).
    void ShowFunctionMenu(int button);
    void OnMenuChoice(int code, int button);

    // One tick of the highlight timer.
    void HighlightUnderPointer();
    bool HighlightTimerActive() const { return m_timer.isActive(); }

    CPngBtn& Row(int i) { return m_rows[size_t(i)]; }
    CPngBtn& Radio(int i) { return m_radios[size_t(i)]; }
    // The key set entries the page edits (mode, key set shown) for the checks.
    keyassign::AssignContext Context(const ProfileRecord& profile) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void PlaceRows();
    void PlaceRadios();
    void ShowRadios(bool show);
    void CheckRadio(int set);
    void LoadKeyCaptions(int mode, int set);
    void SetRowCaption(int button, const KeyInfo& key);
    QRect RowRect(int button) const;

    // The entry a menu choice makes, completed by its dialog; nothing when it stops.
    std::optional<KeyInfo> CompleteChoice(uint32_t code, int button, ProfileRecord& profile,
                                          std::optional<int>& gameOption);
    std::optional<KeyInfo> PickMacroEntry(const KeyInfo& current);
    std::optional<KeyInfo> CaptureCombination();
    std::optional<KeyInfo> AskFireKey(const KeyInfo& current);
    std::optional<KeyInfo> AskKeySnipe(const ProfileRecord& profile, const KeyInfo& current,
                                       int button);
    std::optional<KeyInfo> AskGameAid(ProfileRecord& profile, const KeyInfo& current, int button,
                                      std::optional<int>& gameOption);
    void Store(int button, const KeyInfo& entry, std::optional<int> gameOption);
    void Tell(const std::string& text);
    KeyInfo CurrentKey(const ProfileRecord& profile, int button) const;

    CKeyMarkDlg* m_picture = nullptr;
    CMacroStore* m_macros = nullptr;
    std::array<CPngBtn, keyassign::kMaxButtons> m_rows;
    std::array<QImage, keyassign::kMaxButtons> m_numbers;
    std::array<CPngBtn, 3> m_radios;
    std::array<std::string, 3> m_radioLabels;
    int m_buttonCount = 0;
    int m_keySet = 0;
    QTimer m_timer;
    bool m_created = false;
};
