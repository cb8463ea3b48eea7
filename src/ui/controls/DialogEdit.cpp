/*
 * Styles a line edit with a dark look and shrinks a font until its text fits; neither function
 * keeps any state.
 */
#include "ui/controls/DialogEdit.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QLineEdit>

#include "core/GlobalVar.h"
#include "ui/skin/SkinImage.h"

void StyleDialogEdit(QLineEdit* edit, const QFont& font) {
    edit->setFont(font);
    const QColor text = ToQColor(gVar.clrTxt == 0 ? 0xC8C8C8 : gVar.clrTxt);
    edit->setStyleSheet(QString("QLineEdit { background: #0b0d11; color: %1; border: 1px solid "
                                "#2b313d; padding: 0 4px; selection-background-color: #36a9e1; }")
                            .arg(text.name()));
}

QFont FontFittingWidth(QFont font, const QString& text, int width, int smallest) {
    if (QFontMetrics(font).horizontalAdvance(text) <= width) return font;
    // pixelSize() is -1 for a font set in points, so the resolved size is the starting value. A
    // text still too wide at the smallest size gets that size.
    int size = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
    while (size > smallest) {
        font.setPixelSize(--size);
        if (QFontMetrics(font).horizontalAdvance(text) <= width) break;
    }
    return font;
}
