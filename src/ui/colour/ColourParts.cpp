/*
 * Supplies the mouse areas and number boxes from which the colour controls are assembled. A spot
 * paints nothing and turns left-button events into signals in its owner's coordinates, so the
 * owner can look the point up in its own picture. A channel box limits typing to digits and turns
 * its text into a number, leaving the check against 255 to its owner.
 */
#include "ui/colour/ColourParts.h"

#include <QMouseEvent>
#include <QRegularExpressionValidator>
#include <algorithm>

CColourSpot::CColourSpot(QWidget* owner, const QString& name, const QRect& rect, bool clickable,
                         Shape shape)
    : QWidget(owner) {
    setObjectName(name);
    setGeometry(rect);
    if (shape == Shape::Ellipse)
        setMask(QRegion(QRect(QPoint(0, 0), rect.size()), QRegion::Ellipse));
    if (clickable)
        setCursor(Qt::PointingHandCursor);
    else
        setAttribute(Qt::WA_TransparentForMouseEvents);
    // A child created after its parent is already visible stays hidden until it is shown.
    show();
}

// The widget that took the press also gets the release, wherever the cursor is by then, so the
// point may lie outside. An empty mask means a plain rectangle.
bool CColourSpot::Covers(QPoint at) const {
    if (!rect().contains(at)) return false;
    return mask().isEmpty() || mask().contains(at);
}

void CColourSpot::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    event->accept();
    // For a spot at (60, 83), a press at (5, 4) is reported as (65, 87).
    emit pressed(mapToParent(event->position().toPoint()));
}

void CColourSpot::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
    event->accept();
    const QPoint at = event->position().toPoint();
    emit released(mapToParent(at), Covers(at));
}

CChannelBox::CChannelBox(QWidget* owner, const QString& name, const QString& accessibleName,
                         const QRect& rect, int fontPixels)
    : QLineEdit(owner) {
    setObjectName(name);
    setAccessibleName(accessibleName);
    setGeometry(rect);
    setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), this));
    QFont f = font();
    f.setPixelSize(fontPixels);
    f.setWeight(QFont::Normal);
    setFont(f);
    setStyleSheet(
        "QLineEdit { background: #000000; color: #c8c8c8; border: none; padding: 0 2px; "
        "selection-background-color: #36a9e1; }");
    show();
}

std::optional<int> CChannelBox::Value() const {
    const QString digits = text();
    if (digits.isEmpty()) return std::nullopt;
    constexpr int kCeiling = 100000;
    int value = 0;
    // "300" grows as 3, 30, 300. Capping at every step keeps the next multiplication near one
    // million at most, so a long number cannot overflow int.
    for (QChar c : digits) value = std::min(value * 10 + c.digitValue(), kCeiling);
    return value;
}

void CChannelBox::SetValue(int value) {
    setText(QString::number(value));
}
