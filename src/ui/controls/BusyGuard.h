#pragma once
// Around every modal dialog a page or control opens: the top-level window hears "busy" before
// the dialog runs and "not busy" after it ends, so the lighting preview on the mouse picture
// stands still meanwhile. The window receives a BusyEvent (sent, not posted); windows that
// animate nothing ignore it. Guards nest: only the outermost one is heard.
#include <QEvent>
#include <QPointer>
#include <QWidget>

class BusyEvent : public QEvent {
public:
    static QEvent::Type EventType();
    explicit BusyEvent(bool busy) : QEvent(EventType()), m_busy(busy) {}
    bool Busy() const { return m_busy; }

private:
    bool m_busy;
};

class BusyGuard {
public:
    // owner: any widget of the window that must pause (null: nothing is sent).
    explicit BusyGuard(QWidget* owner);
    ~BusyGuard();
    BusyGuard(const BusyGuard&) = delete;
    BusyGuard& operator=(const BusyGuard&) = delete;

private:
    QPointer<QWidget> m_window;
};
