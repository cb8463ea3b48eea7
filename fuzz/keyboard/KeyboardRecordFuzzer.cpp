// The keyboard and pad encoders against records and descriptions whose bytes come from the
// fuzzer (a damaged ".bkm" or pro.dct, a wrong cfg.ini): they must stay inside their outputs.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#include "config/KeyboardDesc.h"
#include "core/Messages.h"
#include "device/keyboard/KbDefaults.h"
#include "device/keyboard/KbLighting.h"
#include "device/keyboard/KbMacroImage.h"
#include "device/keyboard/KbMatrix.h"
#include "device/pad/PadReport.h"
#include "profile/MacroStore.h"
#include "profile/ProfileRecord.h"

namespace {

// Hands out the input front to back and then zeros, so even an empty input builds complete
// records.
class Input {
public:
    Input(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    uint8_t Byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    int32_t Int() {
        // The bytes are widened to unsigned first, because shifting a promoted int left by 24
        // could reach its sign bit. The result can be any 32-bit value, negative ones included.
        return int32_t(uint32_t(Byte()) | uint32_t(Byte()) << 8 | uint32_t(Byte()) << 16 |
                       uint32_t(Byte()) << 24);
    }
    void Fill(std::span<uint8_t> out) {
        for (uint8_t& b : out) b = Byte();
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

// Counts and offsets go in unchecked, so the encoders meet negative and huge ones. The order of
// these reads is the input's layout: moving one changes what saved inputs mean.
KeyboardDesc Description(Input& in) {
    KeyboardDesc d;
    d.nLedModeSelectOffset = in.Int();
    d.nEffectOffset = in.Int();
    d.nEffectNum = in.Int();
    d.nEffectBase = in.Int();
    d.nGaoshouIndex = in.Int();
    d.nGaoshouGroupNum = in.Int();
    d.nGaoshouAddr = in.Int();
    d.nKeyNum = in.Int();
    for (auto& i : d.aRGBIndex) i = in.Byte();
    // Shifted down so that values below zero occur too: byte 0 gives -8 and byte 255 gives 247.
    for (auto& v : d.aDefLed) v = int32_t(in.Byte()) - 8;
    for (auto& group : d.aGaoshouKey) in.Fill(std::span(group).first(8));
    for (auto& t : d.aDirect)
        for (auto& b : t) b = in.Byte();
    // Only the first 16 keys come from the input, which leaves bytes for the records after them.
    // nKeyNum is drawn separately and may claim more keys than were filled.
    for (size_t k = 0; k < 16; ++k) {
        std::array<uint8_t, KeyInfo::kSize> bytes{};
        in.Fill(bytes);
        d.aKey[k] = KeyInfo::Decode(bytes);
    }
    return d;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SetMessageReporter([](std::string_view, std::string_view) {});
    Input in(data, size);
    const KeyboardDesc desc = Description(in);
    ProfileRecord profile;
    // Chosen stretches are filled instead of the whole record, so input bytes are spent on these
    // parts; the rest keeps what the constructor left.
    in.Fill(profile.Keyboard().first(4096));
    in.Fill(profile.Keyboard().subspan(kb_layout::kCurEffectAt, 1100));
    in.Fill(profile.Keyboard().subspan(kb_layout::kGesturesAt));
    in.Fill(profile.bytes().subspan(profile_layout::kPadAt, profile_layout::kPadSize));
    MacroRecord macro;
    in.Fill(macro.bytes());
    MacroList macros;
    macros.Add(macro);

    const ConstKbSettings kb = KeyboardSettings(std::as_const(profile));
    // The list holds one macro made of raw input bytes, so key entries that refer to macros meet
    // damaged contents as well.
    KbMatrixResult matrix = KbFillMatrix(kb, desc, &macros);
    if (matrix.macros.size() > kKbMacroBuffers) __builtin_trap();
    KbConfigBlock block{};
    KbBuildProfilePart(block, kb, desc);
    const auto table = KbBuildColourTable(kb, desc);
    if (table.size() > 17 * kKbColourTableEntry) __builtin_trap();
    // Both values of the last argument run on the same settings, so one input exercises both.
    KbBuildLedTransfers(kb, desc, false);
    KbBuildLedTransfers(kb, desc, true);
    KbMacroImage image{};
    // The returned length is checked as well as the writing: a length beyond the image would send
    // its user past the end.
    if (KbEncodeMacro(macro, image) > image.size()) __builtin_trap();
    // The reset writes into its record, so it works on a copy and the pad block below is still
    // built from the input's bytes.
    ProfileRecord reset = profile;
    KbResetLighting(KeyboardSettings(reset), desc);
    PadBlock pad{};
    BuildPadBlock(pad, std::as_const(profile).Pad());
    return 0;
}
