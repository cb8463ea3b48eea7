#pragma once
// CKeyMarkDlg: the mouse picture of the mouse container. It shows "mouse_nr.png" (fixed folder
// skins/mouse) over the container's background, one mark per button at the sensor's Mark%d
// rectangles (lit with the piece of "mouse_dn.png" while highlighted) and keeps what the
// lighting preview needs: the picture as red, green, blue bytes and the light mask "ms_mk.skn".
// Marks only show state; the picture passes presses on to the window move.
#include <QImage>
#include <QWidget>
#include <array>
#include <cstdint>
#include <vector>

#include "ui/controls/PngBtn.h"
#include "ui/skin/LightMask.h"

class MainDialogs;

class CKeyMarkDlg : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMarks = 21;

    explicit CKeyMarkDlg(QWidget* parent);

    // The mouse picture from the fixed folder; null when it is missing (no picture is made).
    static QImage LoadPicture();
    // Loads the pictures over background (the container's picture, in container coordinates)
    // at `at`, reads the mask (messages through dialogs) and makes the marks.
    void Create(const QImage& background, const QPoint& at, MainDialogs* dialogs);
    // Places the marks again from the current sensor's description.
    void SetupMarks();

    // Lights the mark of a button (index below the button count), or none (-1).
    void HighlightMark(int index);
    int HighlightedMark() const { return m_highlighted; }
    CPngBtn& Mark(int index) { return m_marks[size_t(index)]; }

    // While busy (a modal dialog runs) the lighting preview does not advance.
    void SetBusy(bool busy) { m_busy = busy; }
    bool IsBusy() const { return m_busy; }

    const QImage& NormalImage() const { return m_imgNormal; }
    const std::vector<uint8_t>& NormalRgb() const { return m_rgbNormal; }
    const LightMask& Mask() const { return m_mask; }
    bool HasMask() const { return !m_mask.Empty(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_imgNormal;
    QImage m_imgDown;
    std::vector<uint8_t> m_rgbNormal;
    LightMask m_mask;
    std::array<CPngBtn, kMarks> m_marks;
    int m_buttonCount = 0;
    int m_highlighted = -1;
    bool m_busy = false;
};
