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
    // paint draws the texts that meet the area (window coordinates) to repaint; the layer lies
    // above everything, so every repaint in the window repaints it there too.
    WindowTexts(QWidget* window, std::function<void(QPainter&, const QRect& area)> paint);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::function<void(QPainter&, const QRect&)> m_paint;
};
