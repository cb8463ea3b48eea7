#pragma once
// Light masks: which pixels of a device picture light up, and how strongly. A mask file (".skn")
// is a picture of the same size as its device picture; only its alpha channel is used.
#include <QImage>
#include <cstdint>
#include <string>
#include <vector>

#include "core/Geometry.h"

struct LightMask {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> alpha;  // width x height, row by row from the top
    bool Empty() const { return alpha.empty(); }
};

// The base picture as red, green, blue bytes, row by row from the top.
std::vector<uint8_t> BaseRgb(const QImage& picture);
LightMask MaskFromImage(const QImage& mask);

// Loading a mask for a device picture. Which file and which messages: "ms_mk" for the mouse
// picture, "pd_mk" for the pad picture.
enum class MaskStatus { Loaded, Missing, SizeMismatch };
struct MaskResult {
    MaskStatus status = MaskStatus::Missing;
    LightMask mask;
    // The message to show in the message dialog; empty when there is nothing to say.
    std::string message;
};
// baseName is "ms_mk" or "pd_mk"; the file is baseName + ".skn" in the folder "skins".
// A missing mask is only worth a message when the picture shows effects at all.
MaskResult LoadLightMask(const std::string& baseName, const QImage& picture, bool showEffect);

// One channel of a lit pixel: trunc(a/255 * led + (1 - a/255) * base), computed exactly as
// (a * led + (255 - a) * base) / 255.
uint8_t BlendChannel(uint8_t alpha, uint8_t led, uint8_t base);
// The preview: the base picture with every masked pixel lit by the LED colour (0x00BBGGRR).
QImage PaintLight(const std::vector<uint8_t>& baseRgb, const LightMask& mask, Colour led);
