#pragma once
// Decodes a batch of pictures on a helper thread while the caller goes on with other work: the
// main window decodes its skin while the mouse answers its discovery, which mostly waits.
// While an ImagePreload exists, LoadImageFile takes the pictures of its batch from it (waiting
// for the batch when it is not done yet). Created and used on the user-interface thread.
#include <QImage>
#include <functional>
#include <future>
#include <map>
#include <string>
#include <vector>

class ImagePreload {
public:
    // The helper thread lists the paths (finding files is part of the work) and decodes them.
    explicit ImagePreload(std::function<std::vector<std::string>()> listPaths);
    ~ImagePreload();
    ImagePreload(const ImagePreload&) = delete;
    ImagePreload& operator=(const ImagePreload&) = delete;

    // The picture of a path of the batch (null when it did not decode); false for other paths.
    bool Find(const std::string& path, QImage& image);

    // The preload in effect, if any.
    static ImagePreload* Active();

private:
    using Pictures = std::map<std::string, QImage>;
    std::future<Pictures> m_pending;
    Pictures m_pictures;
    bool m_ready = false;
    ImagePreload* m_outer = nullptr;
};

// Reads a picture file as ARGB32 premultiplied, without looking at a preload (any thread).
QImage DecodeImageFile(const std::string& path);
