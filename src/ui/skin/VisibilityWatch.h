#pragma once
// VisibilityWatch: whether a widget can be seen — between its show and hide events (spontaneous
// ones included) and while its window is not minimised, which Qt still counts as visible. It
// calls back on every change, so an animation can run its timer only while it can be seen.
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

class VisibilityWatch : public QObject {
public:
    VisibilityWatch(QWidget* widget, std::function<void()> changed);

    bool CanBeSeen() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_widget;
    std::function<void()> m_changed;
    bool m_shown = false;
    QPointer<QWidget> m_window;  // the window whose minimising hides the widget
};
