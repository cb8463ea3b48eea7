#pragma once
// Moving a frameless window by dragging a free spot of it. The move starts only once the press
// becomes a drag (the desktop's drag distance), so a plain click stays a click. On X11 the
// window follows the pointer itself: a move handed to the window manager on a press would keep
// the pointer grabbed after a quick click and swallow the next one. Elsewhere (Wayland, where a
// window cannot place itself) the compositor's move is asked for once the drag starts.
#include <QApplication>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <optional>

class WindowDrag {
public:
    void Press(const QWidget& window, QPoint global) {
        m_from = global;
        m_windowFrom = window.pos();
        m_moving = false;
    }
    // True when the event belongs to the drag (the window moved or its move was handed on).
    bool Move(QWidget& window, QPoint global, Qt::MouseButtons buttons) {
        if (!m_from || !(buttons & Qt::LeftButton)) return false;
        if (!m_moving && (global - *m_from).manhattanLength() < QApplication::startDragDistance())
            return false;
        if (QGuiApplication::platformName() != QLatin1String("xcb")) {
            m_from.reset();
            if (QWindow* handle = window.windowHandle()) handle->startSystemMove();
            return true;
        }
        m_moving = true;
        window.move(m_windowFrom + global - *m_from);
        return true;
    }
    // Ends the press; true when it stayed a click (the window did not move).
    bool Release() {
        const bool click = m_from.has_value() && !m_moving;
        m_from.reset();
        m_moving = false;
        return click;
    }

private:
    std::optional<QPoint> m_from;  // where the press was (screen coordinates)
    QPoint m_windowFrom;           // where the window was then
    bool m_moving = false;
};
