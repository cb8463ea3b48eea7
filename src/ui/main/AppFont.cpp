/*
 * Builds the font once in the constructor, registering the file with Qt only when a font name is
 * configured and the file exists, and unregisters it in the destructor.
 */
#include "ui/main/AppFont.h"

#include <QFontDatabase>

#include "core/Folders.h"
#include "core/GlobalVar.h"

AppFont::AppFont() {
    const std::string file = FindFileNoCase(gExeDir, "appfont.ttf");
    if (!gVar.szFontName.empty() && FileExists(file)) {
        m_fontId = QFontDatabase::addApplicationFont(QString::fromStdString(file));
        if (m_fontId >= 0) {
            m_font = QFont(QString::fromStdString(gVar.szFontName));
            m_font.setPixelSize(gVar.nFontSize > 0 ? gVar.nFontSize : 14);
            m_font.setWeight(QFont::Weight(90));
            return;
        }
    }
    // Also reached when Qt refuses the file, which leaves m_fontId negative.
    m_font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    m_font.setPixelSize(gVar.nFontSize > 0 ? gVar.nFontSize : 14);
    m_font.setWeight(QFont::DemiBold);
}

AppFont::~AppFont() {
    if (m_fontId >= 0) QFontDatabase::removeApplicationFont(m_fontId);
}
