#pragma once
// Named parts of the mouse picture "mouse/mouse_nr.png" (picture coordinates). The default
// cfg.ini places its Mark%d rectangles on these.
#include <QRectF>

namespace skin {

enum class MousePart { Left, Right, Wheel, Dpi, Forward, Back };
inline constexpr int kMousePartCount = 6;

QRectF MousePartRect(MousePart part);

}  // namespace skin
