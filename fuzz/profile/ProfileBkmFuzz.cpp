// Random profile files (".bkm") through the import. Whatever the bytes, nothing outside the user
// folder changes but the file an export is asked to write, the store keeps at most twelve valid
// profiles, and an imported profile exports and imports again byte for byte.
#include <vector>

#include "FuzzUserDir.h"
#include "profile/ProfileFiles.h"

namespace {

// Builds a whole file from a short input: the profile record from the input, and the macro
// slots as enciphered records whose plain bytes come from the input, so that names, classes
// and identifiers inside the slots are the fuzzer's.
std::vector<uint8_t> ShapedImage(std::span<const uint8_t> input) {
    std::vector<uint8_t> image = fuzz::Repeated(input, ProfileRecord::kSize);
    image.resize(kBkmSize, 0);
    le::Put32(image, 4, ProfileRecord::kMagic);
    if (le::U32(image, 8) == 0) image[8] = 1;
    const size_t slots = input[0] % (kBkmMacroSlots + 1);
    for (size_t j = 0; j < slots; ++j) {
        MacroRecord r;
        const auto plain = fuzz::Repeated(input, MacroRecord::kSize, j * 131);
        std::copy(plain.begin(), plain.end(), r.bytes().begin());
        r.SetMagic(MacroRecord::kMagic);
        const auto stored = fuzz::SlotBytes(r, input, j);
        std::copy(stored.begin(), stored.end(),
                  image.begin() + std::ptrdiff_t(ProfileRecord::kSize + j * MacroRecord::kSize));
    }
    return image;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::FreshUserDir();
    const std::span<const uint8_t> input(data, size);
    const bool shaped = size > 1 && (data[size - 1] & 1);
    const std::vector<uint8_t> image = shaped ? ShapedImage(input.first(size - 1))
                                              : std::vector<uint8_t>(input.begin(), input.end());
    // The file comes from outside the user folder, and the export goes there.
    const std::string path = fuzz::WriteInput(fuzz::Scratch::Get().Path("in/Shared.bkm"), image);
    fuzz::OutsideGuard guard;

    CProList store;
    CMacroStore macros(DefaultMacroKey());
    ModeKeyTable buttons{};
    UserDialogs ui;
    ui.show = [](std::string_view) {};
    const bool answer = size > 0 && (data[0] & 2);
    ui.ask = [answer](std::string_view) { return answer; };
    ProfileRecord* first = ImportProfile(store, macros, buttons, path, ui);
    fuzz::Check(store.Count() == (first ? 1u : 0u));
    if (!first) {
        guard.Check();
        return 0;
    }
    fuzz::Check(first->IsValid() && first->Name() == "Shared");

    const ProfileRecord copy = *first;
    const std::string exported = fuzz::Scratch::Get().Path("out/Again.bkm");
    fuzz::Check(ExportProfile(store, macros, exported, ui));
    // The import and the export wrote nothing out there but the export's file.
    guard.Check({"out/Again.bkm"});
    guard.AcceptLastCheck();
    ui.ask = [](std::string_view) { return true; };
    ProfileRecord* again = ImportProfile(store, macros, buttons, exported, ui);
    fuzz::Check(again != nullptr);
    guard.Check();
    ProfileRecord expected = copy;
    expected.SetId(again->Id());
    expected.SetName("Again");
    // Buttons of exported macros are relinked to new identifiers; all other bytes are equal.
    constexpr size_t kMacroIdAt = 24;  // of a button's 88 bytes
    for (size_t m = 0; m < 3; ++m)
        for (size_t s = 0; s < 5; ++s) {
            const auto from = again->Ms().Mode(m).KeySet(s);
            const auto to = expected.Ms().Mode(m).KeySet(s);
            for (size_t at = kMacroIdAt; at < from.size(); at += KeyInfo::kSize)
                std::copy_n(from.begin() + std::ptrdiff_t(at), 4, to.begin() + std::ptrdiff_t(at));
        }
    fuzz::Check(*again == expected);
    return 0;
}
