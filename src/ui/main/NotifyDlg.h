#pragma once
// CNotifyDlg: the on-screen notice shown when the user changes the DPI level, report rate or
// lift-off distance on the mouse itself. It stays on top, shows for a moment and fades out.
#include <QBasicTimer>
#include <QImage>
#include <QWidget>
#include <cstdint>
#include <string>

#include "core/Geometry.h"

class DesktopNotice;

// The notice as two texts (a desktop notification's summary and body).
QString NoticeSummary(const std::string& title, const std::string& value);
QString NoticeBody(const std::string& extra, const std::string& mode);

class CNotifyDlg : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDisplayTimer = 1204;
    static constexpr int kFadeTimer = 1205;
    static constexpr int kFadeStepMs = 20;

    explicit CNotifyDlg(QWidget* parent);

    // Screen position; (0, 0) centres the notice on its parent.
    void SetPosition(int left, int top) {
        m_nLeft = left;
        m_nTop = top;
    }
    // Loads the picture and places the window (done once, hidden).
    void Create();

    void ShowNotice(const std::string& title, const std::string& extra, const std::string& value,
                    const std::string& mode);
    // Where the program cannot place the notice itself: every notice goes to the desktop's
    // notifications instead (null: shown here).
    void ForwardTo(DesktopNotice* notice) { m_forward = notice; }

    const std::string& Title() const { return m_szTitle; }
    const std::string& Value() const { return m_szValue; }
    const std::string& Extra() const { return m_szExtra; }
    const std::string& ModeLine() const { return m_szMode; }
    int Alpha() const { return m_nAlpha; }
    bool Fading() const { return m_fade.isActive(); }
    int DisplayTime() const { return m_nDisplayTime; }
    void SetDisplayTime(int ms) { m_nDisplayTime = ms; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void ApplyAlpha();

    QImage m_image;
    DesktopNotice* m_forward = nullptr;
    int m_nAlpha = 200;
    int m_nStartAlpha = 200;
    std::string m_szTitle, m_szValue, m_szExtra, m_szMode;
    int m_nLeft = 0;
    int m_nTop = 0;
    Colour m_clrFrame = 0x0F0F0F;
    Colour m_clrText = 0xC09D00;
    int m_nDisplayTime = 400;
    QBasicTimer m_display;
    QBasicTimer m_fade;
};
