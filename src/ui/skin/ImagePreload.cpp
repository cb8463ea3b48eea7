/*
 * Decodes a list of pictures on another thread and hands them out by path. The first Find waits
 * for the whole batch and keeps it. Nested preloads form a chain through m_outer, so they must be
 * destroyed in reverse order of creation.
 */
#include "ui/skin/ImagePreload.h"

namespace {
// The innermost preload of the user-interface thread.
ImagePreload* gActivePreload = nullptr;
}  // namespace

QImage DecodeImageFile(const std::string& path) {
    if (path.empty()) return {};
    QImage image;
    if (!image.load(QString::fromStdString(path))) return {};
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

ImagePreload::ImagePreload(std::function<std::vector<std::string>()> listPaths)
    : m_outer(gActivePreload) {
    m_pending = std::async(std::launch::async, [listPaths = std::move(listPaths)] {
        Pictures pictures;
        for (const std::string& path : listPaths())
            if (!path.empty() && !pictures.count(path)) pictures[path] = DecodeImageFile(path);
        return pictures;
    });
    gActivePreload = this;
}

ImagePreload::~ImagePreload() {
    if (m_pending.valid()) m_pending.wait();
    gActivePreload = m_outer;
}

bool ImagePreload::Find(const std::string& path, QImage& image) {
    // A future gives up its result only once; m_ready sends later calls straight to the map.
    if (!m_ready) {
        m_pictures = m_pending.get();
        m_ready = true;
    }
    const auto it = m_pictures.find(path);
    if (it == m_pictures.end()) return false;
    image = it->second;  // shared, not copied
    return true;
}

ImagePreload* ImagePreload::Active() {
    return gActivePreload;
}
