#pragma once
// CMsgDlg: message, question, text input, number input and key capture in one skinned modal
// dialog; ShowMessage, AskQuestion and AskText are the calls the rest of the program uses.
#include <QLineEdit>
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "ui/controls/SkinDialog.h"
#include "ui/controls/UiMapInfo.h"

class CMsgDlg : public CSkinDialog, public UiMapInfo {
    Q_OBJECT
public:
    enum Mode { kUnset = -1, kMessage = 1, kText = 2, kNumber = 3, kKeyCapture = 4, kQuestion = 5 };
    // Modifier bits of the key result.
    enum : uint8_t {
        kLCtrl = 0x01,
        kLShift = 0x02,
        kLAlt = 0x04,
        kLWin = 0x08,
        kRCtrl = 0x10,
        kRShift = 0x20,
        kRAlt = 0x40,
        kRWin = 0x80
    };

    explicit CMsgDlg(QWidget* owner = nullptr);

    void SetMode(int mode) { m_mode = mode; }
    void SetMessage(const std::string& text) { m_message = text; }
    // The UI map reports the message as the dialog's value.
    std::optional<QJsonValue> UiValue() const override {
        return QJsonValue(QString::fromStdString(m_message));
    }
    void SetLimit(int limit) { m_limit = limit; }
    // The text the edit starts with (text, number and key modes).
    void SetInitialText(const std::string& text) { m_initial = text; }
    void SetSingleKey(bool single) { m_singleKey = single; }
    void SetUseCheckBoxes(bool use) { m_useCheckBoxes = use; }
    // Milliseconds of a monotonic clock; tests replace it.
    void SetClock(std::function<int64_t()> clock) { m_clock = std::move(clock); }

    int Mode() const { return m_mode; }
    const std::string& TextResult() const { return m_textResult; }
    int32_t NumberResult() const { return m_numberResult; }
    // Modifier bits, first key, second key, one more byte.
    const std::array<uint8_t, 4>& KeyResult() const { return m_key; }

    QLineEdit* Edit() { return m_edit; }
    CPngBtn& OkButton() { return m_ok; }
    CPngBtn& CancelButton() { return m_cancel; }
    CPngBtn& HintLine() { return m_hint; }
    CPngBtn& ModifierBox(int i) { return m_modifiers[size_t(i)]; }

public slots:
    // A key fed by another window (virtual-key code, press or release).
    void FeedKey(int vk, bool release);

protected:
    void Build() override;
    int ExtraHeight(const QSize& picture) const override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void OnOk();
    void OnTextEdited(const QString& text);
    void CaptureKey(uint8_t vk, bool release);
    void ShowCombination();
    QRect MessageRect() const;
    // Messages and questions: the text runs from its place down to the buttons, and a text
    // longer than that makes the dialog taller.
    bool MessageGrows() const;
    QRect MessageArea(int dialogHeight) const;
    QFont MessageFont() const;

    int m_mode = kUnset;
    std::string m_message;
    int m_limit = 0;
    std::string m_initial;
    bool m_singleKey = false;
    bool m_useCheckBoxes = false;
    std::string m_textResult;
    int32_t m_numberResult = 0;
    std::array<uint8_t, 4> m_key{};

    QImage m_icon;
    CPngBtn m_ok;
    CPngBtn m_cancel;
    CPngBtn m_hint;
    std::array<CPngBtn, 4> m_modifiers;  // Ctrl, Shift, Alt, Win
    QLineEdit* m_edit = nullptr;

    // Key capture state.
    int m_lastVk = -1;
    bool m_lastRelease = false;
    int64_t m_lastPress = 0;
    bool m_hasPressed = false;
    std::function<int64_t()> m_clock;
};

// The calls every other part of the program uses (all modal; owner = the calling window).
// ShowMessage: the dialog result (CSkinDialog::kOk or kCancel).
int ShowMessage(const std::string& text, QWidget* owner);
// 1 when confirmed with OK, else 0.
int AskQuestion(const std::string& text, QWidget* owner);
// 1 when OK was pressed with a non-empty text (copied into result, at most 259 characters).
int AskText(const std::string& prompt, QWidget* owner, std::string& result, int limit);
// AskText with the dialog's title and the text the edit starts with (selected, so typing
// replaces it).
int EditText(const std::string& title, const std::string& prompt, const std::string& initial,
             QWidget* owner, std::string& result, int limit);
// A plain information box for debug texts (caption "Info", at most 259 characters).
void ShowInfo(const std::string& text);

// Characters a name may not contain (text mode cuts the text before the first of them).
bool IsForbiddenNameChar(char32_t c);
