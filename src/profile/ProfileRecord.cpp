/*
 * Reads and writes the parts of a profile record, which stays one block of bytes. Values such as
 * names and key entries are copied out, while the keyboard, mouse and pad accessors give views
 * into the block, so a change made through a view is at once in the record. Such a view must not
 * outlive its record.
 */
#include "profile/ProfileRecord.h"

#include <algorithm>

#include "core/TextUtil.h"

using namespace profile_layout;

LightEffect LightEffect::Decode(std::span<const uint8_t, kSize> b) {
    LightEffect e;
    e.speed = le::I32(b, 0);
    e.brightness = le::I32(b, 4);
    e.direction = le::I32(b, 8);
    e.value12 = le::I32(b, 12);
    // Ten colours from offset 16 end at 16 + 10 x 4 = 56, where the mask starts. Encode uses the
    // same offsets, so a change here must be made in both.
    for (size_t k = 0; k < e.colours.size(); ++k) e.colours[k] = le::U32(b, 16 + 4 * k);
    e.colourMask = le::U32(b, 56);
    e.value60 = le::I32(b, 60);
    e.value64 = le::I32(b, 64);
    return e;
}

void LightEffect::Encode(std::span<uint8_t, kSize> b) const {
    le::PutI32(b, 0, speed);
    le::PutI32(b, 4, brightness);
    le::PutI32(b, 8, direction);
    le::PutI32(b, 12, value12);
    for (size_t k = 0; k < colours.size(); ++k) le::Put32(b, 16 + 4 * k, colours[k]);
    le::Put32(b, 56, colourMask);
    le::PutI32(b, 60, value60);
    le::PutI32(b, 64, value64);
}

ProfileRecord ProfileRecord::FromBytes(std::span<const uint8_t, kSize> bytes) {
    // The bytes are taken without a test of their content; ImportProfile asks IsValid afterwards.
    ProfileRecord r;
    std::copy(bytes.begin(), bytes.end(), r.m_bytes.begin());
    return r;
}

std::string ProfileRecord::SoundPath() const {
    return ReadUtf16Field(bytes().subspan(kSoundAt, kSoundBytes));
}

void ProfileRecord::SetSoundPath(std::string_view path) {
    WriteUtf16Field(bytes().subspan(kSoundAt, kSoundBytes), path);
}

std::string ProfileRecord::Name() const {
    return ReadUtf16Field(bytes().subspan(kNameAt, kNameBytes));
}

void ProfileRecord::SetName(std::string_view name) {
    WriteUtf16Field(bytes().subspan(kNameAt, kNameBytes), name);
}

std::span<uint8_t, kKeyboardSize> ProfileRecord::Keyboard() {
    return bytes().subspan<kKeyboardAt, kKeyboardSize>();
}

std::span<const uint8_t, kKeyboardSize> ProfileRecord::Keyboard() const {
    return bytes().subspan<kKeyboardAt, kKeyboardSize>();
}

KeyInfo ProfileRecord::KeyboardKey(size_t i) const {
    // The table offset counts from the start of the record, not of the keyboard part: entry 149 is
    // at 624 + 149 x 88 = 13736.
    return KeyInfo::Decode(bytes().subspan(kKeyboardKeysAt + i * KeyInfo::kSize).first<88>());
}

MouseSettings ProfileRecord::Ms() {
    return MouseSettings(bytes().subspan<kMsAt, kMsSize>());
}

ConstMouseSettings ProfileRecord::Ms() const {
    return ConstMouseSettings(bytes().subspan<kMsAt, kMsSize>());
}

PadSettings ProfileRecord::Pad() {
    return PadSettings(bytes().subspan<kPadAt, kPadSize>());
}

ConstPadSettings ProfileRecord::Pad() const {
    return ConstPadSettings(bytes().subspan<kPadAt, kPadSize>());
}
