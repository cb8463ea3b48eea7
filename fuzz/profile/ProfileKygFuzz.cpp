// Random key configuration files (".kyg") through the import and the start-up read. Whatever
// the bytes, nothing outside the user folder changes, and an accepted file becomes the
// stored key configuration and the button table unchanged.
#include <vector>

#include "FuzzUserDir.h"
#include "profile/ProfileFiles.h"

namespace {

// Needs a non-empty input, since the first byte sets the slot count; the caller shapes only inputs
// of two bytes or more.
std::vector<uint8_t> ShapedImage(std::span<const uint8_t> input) {
    std::vector<uint8_t> image = fuzz::Repeated(input, kKygSize);
    le::Put32(image, 0, kKygMagic);
    // From none to all of the slots get a record; those after them keep the repeated input as it
    // is.
    const size_t slots = input[0] % (kKygMacroSlots + 1);
    for (size_t j = 0; j < slots; ++j) {
        MacroRecord r;
        const auto plain = fuzz::Repeated(input, MacroRecord::kSize, j * 97);
        std::copy(plain.begin(), plain.end(), r.bytes().begin());
        r.SetMagic(MacroRecord::kMagic);
        r.SetBuffer((j & 1) ? 12 : 5);
        const auto stored = fuzz::SlotBytes(r, input, j);
        // Slots follow the four magic bytes without gaps, so with records of 1480 bytes slot 2
        // starts at 4 + 2 * 1480 = 2964.
        std::copy(stored.begin(), stored.end(),
                  image.begin() + std::ptrdiff_t(4 + j * MacroRecord::kSize));
    }
    return image;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::FreshUserDir();
    const std::span<const uint8_t> input(data, size);
    // The low bit of the last byte picks the form. A shaped image is built without that byte, a
    // raw one keeps it.
    const bool shaped = size > 1 && (data[size - 1] & 1);
    const std::vector<uint8_t> image = shaped ? ShapedImage(input.first(size - 1))
                                              : std::vector<uint8_t>(input.begin(), input.end());
    const std::string path = fuzz::WriteInput(fuzz::Scratch::Get().Path("in/My.kyg"), image);
    // Made after the input file is written, so that file does not count as a change.
    fuzz::OutsideGuard guard;

    CProList store;
    ProfileRecord profile;
    profile.SetMagic(ProfileRecord::kMagic);
    profile.SetId(1);
    store.SetCurrent(store.AddProfileCopy(profile));
    int resets = 0;
    store.SetFiller(DeviceFamily::Mouse, [&](ProfileRecord&) { ++resets; });
    CMacroStore macros(DefaultMacroKey());
    ModeKeyTable buttons{};
    UserDialogs ui;
    ui.show = [](std::string_view) {};
    const bool imported = ImportKeyConfig(store, macros, buttons, path, ui);
    guard.Check();
    // An accepted import runs the filler exactly once, a refused one not at all.
    fuzz::Check(resets == (imported ? 1 : 0));
    const auto stored = ReadKeyConfig();
    // The user folder was emptied at the start, so a stored configuration can only come from this
    // import.
    fuzz::Check(stored.has_value() == imported);
    if (imported) {
        fuzz::Check(*stored == buttons);
        fuzz::Check(buttons == KeyTablesOf(image));
    }
    return 0;
}
