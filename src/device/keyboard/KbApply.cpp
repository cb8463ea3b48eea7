// The keyboard Apply: access code, configuration block with the effect settings, effect
// colour table, key colour groups, macros and the key matrix with its FN layer.

#include <algorithm>

#include "core/GlobalVar.h"
#include "core/Log.h"
#include "device/keyboard/DevNol.h"
#include "device/keyboard/KbDefaults.h"
#include "device/keyboard/KbLighting.h"
#include "device/keyboard/KbMatrix.h"
#include "profile/ProfileRecord.h"

namespace {

constexpr size_t kImagesPerChunk = 8;
constexpr uint8_t kFirstMacroAddress = 0xCC;
constexpr size_t kGlobalPartSize = 8;
constexpr size_t kMasterBytes[] = {13, 14};

bool DebugOn() {
    return gDebugLevel != 0;
}

// One Apply run, used once and then discarded. The steps share m_block: SendConfig reads and edits
// it, SaveConfig writes it at the very end. With m_bGoOn set, a failed transfer is logged and the
// run carries on, so the result can be 1 without a working device.
class KbApplySequence {
public:
    KbApplySequence(CDevNol& dev, CDrvNol& drv, const ProfileRecord& profile,
                    const ApplyProgress& progress, uint32_t flags, const MacroList* macros)
        : m_dev(dev),
          m_drv(drv),
          m_kb(KeyboardSettings(profile)),
          m_progress(progress),
          m_flags(flags),
          m_macros(macros),
          m_bGoOn(gVar.nGoWithNoDev != 0) {}

    int Run() {
        Post(20);
        SendPassword();
        int result = 1;
        // The order is configuration, group colours, keys, save. Short-circuiting stops at the
        // first step that returns false, so the edited block is not saved after a failed step.
        // Without kConfig nothing is saved either, because m_block was never loaded.
        if (!(m_flags & kbapply::kConfig) || SendConfig()) {
            if (SendLedGroups() && (!(m_flags & kbapply::kKeys) || SendKeys()))
                result = (m_flags & kbapply::kConfig) ? SaveConfig() : 1;
            else
                result = 0;
        } else {
            result = 0;
        }
        // Cleared on success and failure alike, so the flag influences byte 0 of the block in one
        // run only.
        m_dev.m_nReset = 0;
        if (m_progress) {
            // Posted after a failure too: 100 means the run has ended, not that it worked. The 500
            // ms wait applies only when somebody receives the progress.
            Post(100);
            Sleep(500);
        }
        Sleep(20);
        return result;
    }

private:
    void Post(int percent) const {
        if (m_progress) m_progress(percent);
    }
    void Sleep(int ms) const { m_drv.GetClock().SleepMs(ms); }

    void SendPassword() {
        const auto& psd = gVar.kb.aPsd;
        // Four zero bytes mean that no code is configured, and nothing is sent. A failed send is
        // logged but does not stop the run.
        if (std::all_of(psd.begin(), psd.end(), [](uint8_t b) { return b == 0; })) return;
        if (!m_drv.SetPassword(std::span<const uint8_t, 4>(psd.data(), 4)))
            DebugLog("SetPassword err=0x%x", m_drv.LastError());
        Sleep(20);
    }

    void DumpConfig(const char* global, const char* profile) const {
        if (!DebugOn()) return;
        LogHexDump(m_block.data(), kGlobalPartSize, 0, global);
        LogHexDump(m_block.data() + kKbProfilePartAt, kKbProfilePartSize, 0, profile);
    }

    bool SendConfig() {
        if (!m_drv.GetProfile(m_block)) {
            DebugLog("GetProfile error, err=0x%x", m_drv.LastError());
            if (!m_bGoOn) return false;
            // Reached only when going on without a device: a failed read may have left partial
            // data, so the later steps start from a zeroed block.
            m_block.fill(0);
        }
        DumpConfig("Cfg(Load-Global): ", "Cfg(Load-Pro1): ");
        Sleep(20);
        // This first write returns the loaded block with only bytes 13 and 14 zeroed. The new
        // settings are put into m_block afterwards and reach the device in SaveConfig.
        for (size_t at : kMasterBytes) m_block[at] = 0;
        m_drv.SetProfile(m_block);
        Sleep(10);
        m_block[0] = m_dev.m_nReset ? gVar.kb.nDefCfg : gVar.kb.nOurCfg;
        KbBuildProfilePart(m_block, m_kb, gVar.kb);
        // Group effects get their colours from SendLedGroups instead; the two paths test the same
        // condition, so a run never sends both.
        if (!KbIsGroupEffect(m_kb, gVar.kb)) {
            const std::vector<uint8_t> table = KbBuildColourTable(m_kb, gVar.kb);
            LogHexDump(table.data(), table.size(), 21, "rgbTab: ");
            if (!m_drv.SetColourTable(table)) {
                DebugLog("SetProfile error, err=0x%x", m_drv.LastError());
                if (!m_bGoOn) return false;
            }
            Sleep(40);
        }
        Post(40);
        return true;
    }

    bool SendLedGroups() {
        const bool all = (m_flags & kbapply::kAllGroups) != 0;
        const bool custom = (m_flags & kbapply::kCustomGroup) != 0;
        // Nothing to send counts as success, so the keys and the save still follow. If both group
        // flags are set, kAllGroups wins and the custom-only argument below is false.
        if (!(all || custom) || !KbIsGroupEffect(m_kb, gVar.kb)) return true;
        for (const KbLedTransfer& tr : KbBuildLedTransfers(m_kb, gVar.kb, custom && !all)) {
            if (!m_drv.SetLedMatrix(tr.address, tr.bytes)) {
                DebugLog("SetLedMatrix(0x%X), err=0x%x", tr.address, m_drv.LastError());
                if (!m_bGoOn) return false;
            }
            Sleep(25);
        }
        return true;
    }

    bool SendMacros(const std::vector<KbMacroImage>& images) {
        // Rounds up so that a partly filled last chunk is sent as well: 9 images give (9 + 7) / 8
        // = 2 chunks, the second holding one image and zeros. No images give no chunks.
        const size_t chunks = (images.size() + kImagesPerChunk - 1) / kImagesPerChunk;
        for (size_t i = 0; i < chunks; ++i) {
            std::array<uint8_t, nol::kMaxPayload> chunk{};
            for (size_t j = 0; j < kImagesPerChunk && i * kImagesPerChunk + j < images.size(); ++j)
                std::copy(images[i * kImagesPerChunk + j].begin(),
                          images[i * kImagesPerChunk + j].end(),
                          chunk.begin() + j * kKbMacroImageSize);
            // Each chunk moves the address by 4: 0xCC, 0xD0, 0xD4. The byte has room for 13
            // chunks, up to 0xFC, which is 104 images.
            const uint8_t address = uint8_t(kFirstMacroAddress + 4 * i);
            DebugLog("Macro(0x%X):", address);
            LogHexDump(chunk.data(), chunk.size(), 32, "");
            if (!m_drv.SetMacroData(address, chunk)) {
                DebugLog("SetMacroData(%x) error, err=0x%x", address, m_drv.LastError());
                if (!m_bGoOn) return false;
            }
            Sleep(25);
        }
        return true;
    }

    void DumpMatrix(const KbCodeMatrix& codes) const {
        if (!DebugOn()) return;
        const auto bytes = KbMatrixToBytes(codes);
        DebugLog("Key Matrix----------------------------");
        LogHexDumpGrouped("", bytes.data(), kKbFnSingleAt * 4, 32, 4);
        DebugLog("Fn Matrix (Single key func)----------------------------");
        LogHexDumpGrouped("", bytes.data() + kKbFnSingleAt * 4, kKbFnCount * 4, 32, 4);
        DebugLog("Fn Matrix (Fn Combo key func)----------------------------");
        LogHexDumpGrouped("", bytes.data() + kKbFnComboAt * 4, kKbFnCount * 4, 32, 4);
    }

    bool SendKeys() {
        KbMatrixResult built = KbFillMatrix(m_kb, gVar.kb, m_macros);
        // Macro images go out before the matrix, so the device holds them by the time key codes
        // that refer to them arrive.
        if (!built.macros.empty() && !SendMacros(built.macros)) return false;
        // Key-switch codes replace whatever the profile put at those positions. Zero entries are
        // unused slots, and a key that the description lacks gives -1 and is skipped.
        for (uint8_t c : gVar.ms.aKeySwVk) {
            if (c == 0) continue;
            const int p = KbFindMatrixByCode(gVar.kb, c);
            if (p >= 0 && size_t(p) < kKbMatrixCodes)
                built.codes[size_t(p)] = CDevNol::kSwitchCode + c;
        }
        DumpMatrix(built.codes);
        KbCodeMatrix device = built.codes;
        std::array<uint8_t, kKbMatrixBytes> current{};
        // With nSyncKB set, the device's own matrix is the base and only non-zero codes replace
        // it: device {5, 6} with built {0, 9} becomes {5, 9}. If the read fails, the built matrix
        // is sent alone, zeros included.
        if (gVar.kb.nSyncKB != 0 && m_drv.GetKeyMatrix(current)) {
            DebugLog("bSyncKB");
            device = KbMatrixFromBytes(current);
            for (size_t i = 0; i < device.size(); ++i)
                if (built.codes[i] != 0) device[i] = built.codes[i];
            Sleep(20);
        }
        const auto bytes = KbMatrixToBytes(device);
        DebugLog("FwMatrix--------");
        LogHexDumpGrouped("", bytes.data(), bytes.size(), 32, 4);
        if (!m_drv.SetKeyMatrix(bytes)) {
            DebugLog("SetKeyMatrix error, err=0x%x", m_drv.LastError());
            if (!m_bGoOn) return false;
        }
        Sleep(10);
        return true;
    }

    int SaveConfig() {
        DumpConfig("Cfg(Save-Global): ", "Cfg(Save-Pro1): ");
        // Writes the block prepared by SendConfig, so it must not run unless SendConfig has run
        // first.
        if (m_drv.SetProfile(m_block)) {
            Sleep(10);
            return 1;
        }
        DebugLog("SetProfile error, err=0x%x", m_drv.LastError());
        if (!m_bGoOn) return 0;
        Sleep(10);
        return 1;
    }

    CDevNol& m_dev;
    CDrvNol& m_drv;
    ConstKbSettings m_kb;
    const ApplyProgress& m_progress;
    uint32_t m_flags;
    const MacroList* m_macros;
    bool m_bGoOn;
    KbConfigBlock m_block{};
};

}  // namespace

int CDevNol::ApplySetting(ProfileRecord* profile, const ApplyProgress& progress, uint32_t flags) {
    // Uses the device's own macro list; callers working on a snapshot pass theirs to Apply
    // directly.
    return Apply(profile, m_pMacros, progress, flags);
}

int CDevNol::Apply(const ProfileRecord* profile, const MacroList* macros,
                   const ApplyProgress& progress, uint32_t flags) {
    // A null profile or one with id 0 is refused before any transfer.
    if (!profile || profile->Id() == 0) return 0;
    CDrvNol* drv = Nol();
    if (!drv) {
        DebugLog("ApplySetting: no keyboard transport");
        return 0;
    }
    if (!progress) DebugLog("ApplySetting: hWnd=0");
    // The sequence keeps references to the profile's settings and to progress. That is sound
    // because Run finishes within this statement, while the caller's arguments still exist.
    return KbApplySequence(*this, *drv, *profile, progress, flags, macros).Run();
}
