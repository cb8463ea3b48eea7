#pragma once
// CFirekeyDlg: the fire key dialog of the button page (a button that repeats a key). The key
// menu offers the five mouse buttons (codes 240 to 244) and a key of the keyboard taken with the
// key capture dialog; the first box is the interval (5 to 255), the second the repeat count (at
// most 255). OK ends with the key and the two numbers, which the page packs into the parameter
// (keyassign::PackFireKey).
//
//   CFirekeyDlg dlg(this, button's KeyInfo, Dialogs());
//   if (dlg.exec() == CSkinDialog::kOk) param = PackFireKey(dlg.Key(), dlg.First(), dlg.Second());
#include <QLineEdit>
#include <cstdint>

#include "profile/KeyInfo.h"
#include "ui/controls/SkinDialog.h"

class MainDialogs;

class CFirekeyDlg : public CSkinDialog {
    Q_OBJECT
public:
    static constexpr const char* kInvalidKey = "The value of key is invalid";
    static constexpr int kMenuWidth = 191;
    // The key menu's entry that asks for a keyboard key.
    static constexpr int kCaptureEntry = 1;
    static constexpr int kMinFirst = 5;

    // current: the button's assignment (a fire key shows its key and numbers).
    CFirekeyDlg(QWidget* owner, const KeyInfo& current, MainDialogs* dialogs);

    // After OK: the key (a virtual key or 240 to 244), the first and the second number.
    uint8_t Key() const { return m_key; }
    uint8_t First() const { return m_first; }
    uint8_t Second() const { return m_second; }

    CPngBtn& KeyButton() { return m_keyButton; }
    CPngBtn& OkButton() { return m_ok; }
    QLineEdit* FirstBox() { return m_firstBox; }
    QLineEdit* SecondBox() { return m_secondBox; }
    // A choice of the key menu (a mouse button code or kCaptureEntry).
    void ChooseKey(int id);

protected:
    void Build() override;
    void paintEvent(QPaintEvent* event) override;
    bool ClosesMenusOnDrag() const override { return true; }

private:
    void OpenKeyMenu();
    void CaptureKey();
    void ShowKey();
    void OnOk();
    void Tell(const std::string& text);
    QLineEdit* MakeBox(const QRect& at, const QString& text);

    MainDialogs* m_dialogs;
    uint8_t m_key = 0;
    uint8_t m_first = 0;
    uint8_t m_second = 0;
    QImage m_logo;
    CPngBtn m_keyButton;
    CPngBtn m_ok;
    QLineEdit* m_firstBox = nullptr;
    QLineEdit* m_secondBox = nullptr;
};
