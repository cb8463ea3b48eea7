// Random profile files (".bkm") through the import. Whatever the bytes, nothing is written
// outside the macro folders, the store keeps at most twelve valid profiles, and an imported
// profile exports and imports again byte for byte.
#include <vector>

#include "FuzzUserDir.h"
#include "profile/MacroCipher.h"
#include "profile/ProfileFiles.h"

namespace {

// Builds a whole file from a short input: the profile record from the input, and the macro
// slots as enciphered records whose plain bytes come from the input, so that names, classes
// and identifiers inside the slots are the fuzzer's.
std::vector<uint8_t> ShapedImage(std::span<const uint8_t> input) {
    std::vector<uint8_t> image(kBkmSize, 0);
    for (size_t i = 0; i < ProfileRecord::kSize; ++i) image[i] = input[i % input.size()];
    le::Put32(image, 4, ProfileRecord::kMagic);
    if (le::U32(image, 8) == 0) image[8] = 1;
    const size_t slots = input[0] % (kBkmMacroSlots + 1);
    for (size_t j = 0; j < slots; ++j) {
        MacroRecord r;
        for (size_t i = 0; i < MacroRecord::kSize; ++i)
            r.bytes()[i] = input[(i + j * 131) % input.size()];
        r.SetMagic(MacroRecord::kMagic);
        const auto stored = EncipherMacro(r, DefaultMacroKey());
        std::copy(stored.begin(), stored.end(),
                  image.begin() + std::ptrdiff_t(ProfileRecord::kSize + j * MacroRecord::kSize));
    }
    return image;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& dir = fuzz::FreshUserDir();
    const std::span<const uint8_t> input(data, size);
    const bool shaped = size > 1 && (data[size - 1] & 1);
    const std::vector<uint8_t> image = shaped ? ShapedImage(input.first(size - 1))
                                              : std::vector<uint8_t>(input.begin(), input.end());
    const std::string path = fuzz::WriteInput(dir + "in/Shared.bkm", image);

    CProList store;
    CMacroStore macros(DefaultMacroKey());
    ModeKeyTable buttons{};
    UserDialogs ui;
    ui.show = [](std::string_view) {};
    const bool answer = size > 0 && (data[0] & 2);
    ui.ask = [answer](std::string_view) { return answer; };
    ProfileRecord* first = ImportProfile(store, macros, buttons, path, ui);
    fuzz::CheckNothingOutside(dir);
    fuzz::Check(store.Count() == (first ? 1u : 0u));
    if (!first) return 0;
    fuzz::Check(first->IsValid() && first->Name() == "Shared");

    const ProfileRecord copy = *first;
    std::filesystem::create_directories(dir + "out");
    fuzz::Check(ExportProfile(store, macros, dir + "out/Again.bkm", ui));
    ui.ask = [](std::string_view) { return true; };
    ProfileRecord* again = ImportProfile(store, macros, buttons, dir + "out/Again.bkm", ui);
    fuzz::Check(again != nullptr);
    ProfileRecord expected = copy;
    expected.SetId(again->Id());
    expected.SetName("Again");
    // Buttons of exported macros are relinked to new identifiers; all other bytes are equal.
    for (size_t m = 0; m < 3; ++m)
        for (size_t s = 0; s < 5; ++s)
            for (size_t i = 0; i < 21; ++i) {
                KeyInfo k = expected.Ms().Mode(m).Key(s, i);
                k.MacroID = again->Ms().Mode(m).Key(s, i).MacroID;
                expected.Ms().Mode(m).SetKey(s, i, k);
            }
    fuzz::Check(*again == expected);
    return 0;
}
