/*
 * Gives macros used by buttons a buffer number and one encoded image, and patches that number into
 * the button matrices. AssignMacros runs AssignArea once for the ordinary class and once for the
 * recoil class, with the spec carrying what differs. The number kept on the macro record links the
 * buttons and modes of a run: 0 means not yet encoded. ClearMacroBuffers therefore has to run
 * before the next assignment, or old numbers would pass for images already built.
 */
#include "device/mouse/MacroAssignment.h"

#include <algorithm>

#include "core/Log.h"
#include "core/Messages.h"
#include "profile/MacroStore.h"

namespace {

struct AreaSpec {
    uint8_t keyClass;
    size_t capacity;
    uint8_t matrixFlag;  // added to the buffer number in the matrix entry
    const char* dumpHead;
    size_t (*encode)(const MacroRecord&, std::span<uint8_t, kMacroImageSize>);
};

// One walk over the buttons of one class; returns the next free buffer number.
int AssignArea(const ProfileRecord& profile, int modeCount, std::array<KeyMatrix, 3>& matrices,
               MacroList& list, const AreaSpec& spec, int next, std::vector<MacroImage>& images) {
    bool full = false;
    for (int mode = 0; mode < modeCount; ++mode) {
        const auto keys = ReadKeySet(profile, mode, -1);
        if (!keys) continue;
        for (size_t j = 0; j < kMatrixEntries; ++j) {
            const KeyInfo& key = (*keys)[j];
            if (key.FunClass() != spec.keyClass) continue;
            MacroRecord* macro = list.Find(key.MacroID);
            if (!macro) {
                DebugLog("Key[%d][%d] Set To Macro NULL", mode, int(j));
                continue;
            }
            DebugLog("Key[%d][%d] Set To Macro 0x%08x, Macro_Buffer_ID=%d", mode, int(j),
                     macro->Id(), int(macro->Buffer()));
            DebugLog("Macro Name= %s", macro->Name().c_str());
            // A second button with the same macro skips this block and reuses the number, so a
            // macro takes one image however many buttons use it.
            if (macro->Buffer() == 0) {
                if (images.size() >= spec.capacity) {
                    // The area holds no more images: the button does nothing rather than
                    // pointing at a buffer that was never written.
                    DebugLog("Macro buffer full: Key[%d][%d] not sent", mode, int(j));
                    if (!full) ReportWarning("Too many macros: some buttons are left unassigned");
                    full = true;
                    if (key.MatrixInx >= 1 && key.MatrixInx <= int32_t(kMatrixEntries))
                        matrices[size_t(mode)][size_t(key.MatrixInx - 1)] = kUnusedKeyCode;
                    continue;
                }
                // Number and image are added together, which keeps image i at the area's first
                // number + i.
                macro->SetBuffer(uint8_t(next++));
                DebugLog("New Assign Buffer_ID= %d", int(macro->Buffer()));
                MacroImage& image = images.emplace_back();
                image.fill(0);
                spec.encode(*macro, image);
                if (gDebugLevel > 0) LogHexDump(image.data(), kMacroImageSent, 32, spec.dumpHead);
            }
            // MatrixInx counts from 1. A value out of range skips only the patch; the macro keeps
            // its number and image for other buttons.
            const int32_t p = key.MatrixInx;
            if (p < 1 || p > int32_t(kMatrixEntries)) {
                ReportWarning("Matrix inx warning");
                continue;
            }
            uint32_t& entry = matrices[size_t(mode)][size_t(p - 1)];
            // Buffer 3 of the recoil area turns entry 0x00000005 into 0x00008305; the other three
            // bytes stay.
            entry = (entry & ~0xFF00u) | uint32_t(uint8_t(macro->Buffer() + spec.matrixFlag)) << 8;
            DebugLog("Matrix[%d][%d] = 0x%08x", mode, int(p - 1), entry);
        }
    }
    return next;
}

}  // namespace

int AssignMacros(const ProfileRecord& profile, int modeCount, std::array<KeyMatrix, 3>& matrices,
                 MacroList& macros, MacroList& bullets, int protocolVariant, MacroImages& images) {
    images.ordinary.clear();
    images.recoil.clear();
    modeCount = std::clamp(modeCount, 0, 3);
    const AreaSpec ordinary{5, kMaxMacroImages, 0, "HdData: ", &StMacro_To_HdMacro};
    const AreaSpec recoil{12, kMaxRecoilImages, 0x80,
                          "Bullet HdData: ", &StMacro_To_HdMacro_Bullet};
    // Ordinary macros go first because the recoil numbers normally continue after them: with two
    // ordinary images, recoil starts at 3.
    const int next = AssignArea(profile, modeCount, matrices, macros, ordinary, 1, images.ordinary);
    AssignArea(profile, modeCount, matrices, bullets, recoil, protocolVariant == 2 ? 1 : next,
               images.recoil);
    return int(images.ordinary.size()) + 65536 * int(images.recoil.size());
}

void ClearMacroBuffers(MacroList& list) {
    for (size_t i = 0; i < list.Count(); ++i) list.At(i)->SetBuffer(0);
}
