/*
 * Builds the code matrix and macro images the keyboard receives, and converts the matrix to and
 * from bytes. KbFillMatrix makes a MatrixBuilder for a single build, whose passes all write to one
 * result. Keys are placed first, then the linked positions are matched, then gestures are written,
 * and macros are resolved last because that pass inspects the codes already placed. Unusable keys
 * are logged or skipped, so a build always returns a result.
 */
#include "device/keyboard/KbMatrix.h"

#include <cstdio>
#include <map>

#include "core/Log.h"
#include "core/Messages.h"
#include "device/keyboard/KbKeyCode.h"
#include "profile/KeyFunctions.h"
#include "profile/MacroStore.h"

using namespace kb_layout;

namespace {

constexpr size_t kLinkedA = 75;
constexpr size_t kLinkedB = 80;

// The format must take exactly two int values; text beyond 127 characters is cut off.
std::string Format(const char* fmt, int a, int b) {
    char text[128];
    std::snprintf(text, sizeof text, fmt, a, b);
    return text;
}

// Holds references to the caller's data and the state of one build. Build moves the result out, so
// a builder is good for one call only.
class MatrixBuilder {
public:
    MatrixBuilder(ConstKbSettings kb, const KeyboardDesc& desc, const MacroList* macros)
        : m_kb(kb), m_desc(desc), m_macros(macros) {}

    KbMatrixResult Build() {
        for (size_t k = 0; k < kMatrixKeys; ++k) PlaceKey(k);
        LinkPositions();
        for (size_t i = 0; i < kGestureCount; ++i) PlaceGesture(i);
        // Numbers 0 to 131 are keys and 132 to 138 gestures, so 134 is gesture 2.
        for (size_t n = 0; n < kMatrixKeys + kGestureCount; ++n) PlaceMacro(n);
        LogGestures();
        return std::move(m_out);
    }

private:
    // There is no range check here; callers test the position first.
    uint32_t& Code(size_t pos) { return m_out.codes[pos]; }

    void PlaceKey(size_t k) {
        const KeyInfo key = m_kb.Key(k);
        if (key.FunID == 0) return;
        const int p = m_desc.aKey[k].MatrixInx;
        const auto code = KbKeyCode(key, m_macros);
        if (!code) {
            ReportWarning(Format("Get Invaild keycode, key index=%d, MatrixInx=%d", int(k), p));
            return;
        }
        if (p < 0 || size_t(p) >= kMatrixKeys) {
            DebugLog("Error: nMatrixInx=%d", p);
            return;
        }
        // The first key to claim a position keeps it, and a later one is only logged.
        if (Code(size_t(p)) != 0) {
            DebugLog("Error: Matrix[ %d ]=0x%x", p, Code(size_t(p)));
            return;
        }
        const int f = key.FnPosition();
        // -1 means the key has no FN function and its code goes straight into the matrix.
        if (f == -1) {
            Code(size_t(p)) = *code;
            return;
        }
        if (f < 0 || size_t(f) >= kKbFnCount) {
            DebugLog("Error: FN position %d of key %d", f, int(k));
            return;
        }
        const auto fnCode = KbKeyCode(key.FnFunction(), m_macros);
        // Leaving before the first write keeps the tables consistent: without a code for the FN
        // function, neither FN table nor the key's position is filled.
        if (!fnCode) return;
        Code(kKbFnSingleAt + size_t(f)) = *code;
        Code(kKbFnComboAt + size_t(f)) = *fnCode;
        // For FN position 5 the plain code goes to 137, the FN code to 185, and the key's own
        // position gets kFnLayer with 5 in its low byte.
        Code(size_t(p)) = kbcode::kFnLayer | uint32_t(f & 0xFF);
    }

    // Two matrix positions of the same physical key always carry the same code.
    void LinkPositions() {
        uint32_t& a = Code(kLinkedA);
        uint32_t& b = Code(kLinkedB);
        if (a == b) return;
        // If both positions hold different codes, position 80 wins; 75 counts only when 80 is
        // empty.
        if (b != 0)
            a = b;
        else
            b = a;
    }

    void PlaceGesture(size_t i) {
        const KeyInfo key = m_kb.Gesture(i);
        const auto code = KbKeyCode(key, m_macros);
        if (!code || key.MatrixInx < 0 || size_t(key.MatrixInx) >= kMatrixKeys) return;
        // Unlike PlaceKey, this replaces whatever code the position already holds.
        Code(size_t(key.MatrixInx)) = *code;
    }

    void PlaceMacro(size_t n) {
        const bool isKey = n < kMatrixKeys;
        const KeyInfo key = isKey ? m_kb.Key(n) : m_kb.Gesture(n - kMatrixKeys);
        if (FunClass(key.FunClass()) != FunClass::Macro) return;
        const MacroRecord* macro = m_macros ? m_macros->Find(key.MacroID) : nullptr;
        if (!macro) {
            DebugLog("Key[%d][%d] Set To Macro NULL", 0, int(n));
            return;
        }
        // A non-zero number means an earlier key already uses this macro; both then share one
        // image.
        const int buffer = BufferOf(*macro);
        DebugLog("Key[%d][%d] Set To Macro %s(0x%08x), Macro_Buffer_ID=%d", 0, int(n),
                 macro->Name().c_str(), macro->Id(), buffer);
        const int p = key.MatrixInx;
        if (p < 0 || size_t(p) >= kMatrixKeys) {
            ReportWarning("Matrix inx warning");
            return;
        }
        uint32_t* target = &Code(size_t(p));
        const int f = key.FnPosition();
        // PlaceKey moved the plain code of an FN key into the single-key table, so the macro
        // number belongs there. Gestures are written directly to their position.
        if (isKey && f >= 0 && size_t(f) < kKbFnCount) target = &Code(kKbFnSingleAt + size_t(f));
        // A key that lost its place (taken position, FN function the keyboard cannot carry)
        // must not turn another key's code into a macro.
        if ((*target & 0xFF000000) != kbcode::kMacro) return;
        // A buffer is taken only after the test above, so a key that lost its place uses none of
        // the ten.
        const int assigned = buffer != 0 ? buffer : AssignBuffer(*macro);
        // With ten different macros stored, a key with an eleventh gets code 0, while keys using a
        // stored macro still work out.
        if (assigned == 0) {
            DebugLog("Key[%d][%d] left out: no free macro buffer", 0, int(n));
            *target = 0;
            return;
        }
        *target = (*target & 0xFFFFFF00) | uint32_t((assigned - 1) & 0xFF);
        DebugLog("Matrix[%d][%d] = 0x%08x", 0, p, *target);
    }

    int BufferOf(const MacroRecord& macro) const {
        const auto it = m_buffers.find(macro.Id());
        return it == m_buffers.end() ? 0 : it->second;
    }

    // The next buffer number (1 to 10) with the macro's image, or 0 when all are taken.
    int AssignBuffer(const MacroRecord& macro) {
        // The image count doubles as the last number given: the third image pushed becomes buffer
        // 3, which the code's low byte carries as 2.
        if (m_out.macros.size() >= kKbMacroBuffers) return 0;
        KbMacroImage image{};
        KbEncodeMacro(macro, image);
        m_out.macros.push_back(image);
        const int buffer = int(m_out.macros.size());
        m_buffers[macro.Id()] = buffer;
        DebugLog("New Assign Buffer_ID= %d", buffer);
        return buffer;
    }

    void LogGestures() {
        DebugLog("Gest------");
        for (size_t i = 0; i < kGestureCount; ++i) {
            const int p = m_kb.Gesture(i).MatrixInx;
            if (p >= 0 && size_t(p) < kMatrixKeys)
                DebugLog("Matrix[%d] = 0x%08x", p, Code(size_t(p)));
        }
    }

    ConstKbSettings m_kb;
    const KeyboardDesc& m_desc;
    const MacroList* m_macros;
    KbMatrixResult m_out;
    // Keyed by identifier, so keys that refer to the same macro find the same buffer.
    std::map<uint32_t, int> m_buffers;  // macro identifier -> buffer number of this build
};

}  // namespace

KbMatrixResult KbFillMatrix(ConstKbSettings kb, const KeyboardDesc& desc, const MacroList* macros) {
    DebugLog("FillMatrix 0x%08X---------------------------------------", kb.Selector());
    return MatrixBuilder(kb, desc, macros).Build();
}

// Shifting instead of copying memory keeps the byte order independent of the host: 0x01020304
// becomes 01 02 03 04.
std::array<uint8_t, kKbMatrixBytes> KbMatrixToBytes(const KbCodeMatrix& codes) {
    std::array<uint8_t, kKbMatrixBytes> out{};
    for (size_t i = 0; i < codes.size(); ++i) {
        out[4 * i] = uint8_t(codes[i] >> 24);
        out[4 * i + 1] = uint8_t(codes[i] >> 16);
        out[4 * i + 2] = uint8_t(codes[i] >> 8);
        out[4 * i + 3] = uint8_t(codes[i]);
    }
    return out;
}

KbCodeMatrix KbMatrixFromBytes(std::span<const uint8_t, kKbMatrixBytes> bytes) {
    KbCodeMatrix codes{};
    // The bytes are widened before shifting, because a shift by 24 could otherwise reach the sign
    // bit of int.
    for (size_t i = 0; i < codes.size(); ++i)
        codes[i] = (uint32_t(bytes[4 * i]) << 24) | (uint32_t(bytes[4 * i + 1]) << 16) |
                   (uint32_t(bytes[4 * i + 2]) << 8) | bytes[4 * i + 3];
    return codes;
}
