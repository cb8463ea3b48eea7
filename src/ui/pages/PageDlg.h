#pragma once
// CPageDlg: the base of every setting page, page container and panel. Pages never own profile
// data: they read and write the current profile in place through the page operations, holding
// the profile lock while they change it (the apply worker copies the profile under that lock).
//
// Conventions shared by the pages:
// - Rectangles in comments and tables are (left, top, right, bottom) with right and bottom
//   outside, as the layouts are given; `Rc` turns them into QRect.
// - Texts are single-line, vertically centred, set smaller or elided when too long
//   (`FitTextToWidth`), in the Txt_clr colour (`DrawLabel`).
// - An edit stores at once and, with ApplyNow, asks the mouse worker for a quick Apply of the
//   edited part (`QuickApply`); the worker merges requests that arrive while it is busy.
#include <QImage>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/SystemPointerSettings.h"

class ProfileRecord;
class CHidDev;
class MainDialogs;
class QPainter;
class CPngBtn;

// What the pages take from the main window.
struct PageServices {
    std::mutex* profileLock = nullptr;
    std::function<ProfileRecord*()> currentProfile;
    // RequestQuickApply of the mouse worker; false when no worker took it.
    std::function<bool(uint32_t flags)> quickApply;
    std::function<CHidDev*()> mouse;
    // The pad worker's quick Apply (it writes the whole pad block; requests made while it is
    // busy are merged and run once afterwards); false when there is no pad worker.
    std::function<bool(uint32_t flags)> quickApplyPad;
    std::function<CHidDev*()> pad;
    MainDialogs* dialogs = nullptr;
    // The pointer settings the desktop offers (Apply skips the others); nothing when unknown.
    std::optional<PointerSupport> pointerSupport;
};

// A rectangle given as (left, top, right, bottom).
constexpr QRect Rc(int left, int top, int right, int bottom) {
    return QRect(left, top, right - left, bottom - top);
}

class CPageDlg : public QWidget {
    Q_OBJECT
public:
    explicit CPageDlg(QWidget* parent = nullptr);

    // Reloads every control from the current profile (null: nothing to show).
    virtual void RefreshFromProfile(ProfileRecord* /*profile*/) {}
    // Writes the controls that do not store after every edit into the current profile.
    virtual void StoreToProfile(ProfileRecord* /*profile*/) {}
    // The language changed: captions are read again.
    virtual void ReloadTexts() {
        RedescribeButtons();
        update();
    }
    // A modal action of the main window runs: animations pause.
    virtual void SetBusy(bool busy) { m_busy = busy; }
    bool IsBusy() const { return m_busy; }

    // The picture under the page and the area of it the page covers (shared, not copied:
    // a copy per page would cost several megabytes at start).
    void SetBackground(const QImage& background, const QRect& area);
    const QImage& BackgroundImage() const { return m_background; }
    const QRect& BackgroundArea() const { return m_area; }
    // The piece of the background under a rectangle of this page (page coordinates).
    QImage BackgroundPieceAt(const QRect& rect) const;
    // The background under the page as a picture of the page's size.
    QImage PageBackground() const { return BackgroundPieceAt(rect()); }

    void SetServices(const PageServices* services) { m_services = services; }
    const PageServices* Services() const { return m_services; }

protected:
    void paintEvent(QPaintEvent* event) override;
    // A press on the page's background closes an open popup menu and moves the main window.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

    // The current profile, or null.
    ProfileRecord* CurrentProfile() const;
    // Holds the profile lock while the page changes the profile (a no-op without services).
    std::unique_lock<std::mutex> LockProfile() const;
    // With ApplyNow set, asks the mouse worker to apply the flags at once.
    void QuickApply(uint32_t flags) const;
    // With ApplyNow set, asks the pad worker to write the pad.
    void QuickApplyPad(uint32_t flags) const;
    CHidDev* MouseDevice() const;
    CHidDev* PadDevice() const;
    MainDialogs* Dialogs() const;
    // A picture-only button of the page says what it does with the catalogue text of the id
    // (CPngBtn::SetDescription); RedescribeButtons reads the texts again.
    void DescribeButton(CPngBtn& button, const char* textId);
    void RedescribeButtons();

public:
    // The font of the page texts.
    static QFont PageFont();
    // A single-line text, vertically centred and elided, in Txt_clr (or the colour given).
    static void DrawLabel(QPainter& p, const QRect& rect, const QString& text,
                          Qt::Alignment horizontal = Qt::AlignLeft);
    static void DrawLabel(QPainter& p, const QRect& rect, const std::string& text,
                          Qt::Alignment horizontal = Qt::AlignLeft);

private:
    QImage m_background;
    QRect m_area;
    bool m_busy = false;
    const PageServices* m_services = nullptr;
    std::vector<std::pair<CPngBtn*, const char*>> m_described;
    // Manual move when the session has no window manager to hand the move to.
    bool m_moving = false;
    QPoint m_moveAnchor;
};
