#pragma once
#include <QFont>

// The font every skinned control draws its texts with: the product's private font file
// "appfont.ttf" when FontName names it, else a bold system face, both FontSize pixels high.
class AppFont {
public:
    AppFont();
    ~AppFont();  // removes the private font again
    AppFont(const AppFont&) = delete;
    AppFont& operator=(const AppFont&) = delete;

    const QFont& font() const { return m_font; }
    bool usesPrivateFont() const { return m_fontId >= 0; }

private:
    QFont m_font;
    int m_fontId = -1;
};
