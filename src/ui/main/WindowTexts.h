#pragma once
// The main window's own texts (mode labels, version, navigation captions) on a transparent layer
// above its children: the pages cover most of the window with their piece of its background and
// would hide texts drawn by the window itself. Clicks pass through to what lies below.
#include <QWidget>
#include <functional>

class QPainter;

class WindowTexts : public QWidget {
    Q_OBJECT
public:
    WindowTexts(QWidget* window, std::function<void(QPainter&)> paint);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::function<void(QPainter&)> m_paint;
};
