#pragma once
// Small pieces the skinned dialogs share: the look of their edit boxes, and a font made small
// enough for a text to fit a width.
#include <QFont>
#include <QString>

class QLineEdit;

// Dark box, the skin's text colour (clrTxt, light grey without one), a thin frame.
void StyleDialogEdit(QLineEdit* edit, const QFont& font);

// The font set smaller, a pixel at a time down to `smallest` pixels, until the text fits the
// width; the font as it is when the text fits already.
QFont FontFittingWidth(QFont font, const QString& text, int width, int smallest = 9);
