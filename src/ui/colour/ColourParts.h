#pragma once
// Pieces shared by the colour panel and the colour dialogs.
#include <QLineEdit>
#include <QWidget>
#include <optional>

// An area of a colour control that its owner paints (wheel, preset, palette square, preview):
// the spot itself paints nothing, so the owner's off-screen picture shows through. It gives the
// area a name and a rectangle that automated checks and screen readers can find, and, when it
// can be clicked, the hand cursor and the owner's press and release (owner coordinates).
// With an elliptic shape it only takes the mouse inside the ellipse of its rectangle; a press
// outside falls through to the owner.
class CColourSpot : public QWidget {
    Q_OBJECT
public:
    enum class Shape { Rectangle, Ellipse };
    CColourSpot(QWidget* owner, const QString& name, const QRect& rect, bool clickable,
                Shape shape = Shape::Rectangle);

    // Whether a point of the spot (spot coordinates) lies inside its shape.
    bool Covers(QPoint at) const;

signals:
    void pressed(QPoint atOwner);
    // inside: the release happened over the spot's shape.
    void released(QPoint atOwner, bool inside);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// A number box for one channel: digits only, light grey text on black.
class CChannelBox : public QLineEdit {
    Q_OBJECT
public:
    CChannelBox(QWidget* owner, const QString& name, const QString& accessibleName,
                const QRect& rect, int fontPixels);

    // The number shown; nothing while the box is empty. Very long numbers saturate far above
    // 255, so they still count as too large.
    std::optional<int> Value() const;
    void SetValue(int value);
};
