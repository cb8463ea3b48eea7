// Random bytes as a macro file: read in all three forms, loaded from the macro folder and
// imported from outside the user folder. Whatever the bytes, nothing outside the user folder
// changes, a record that passes is valid, its fields read inside the
// record, and what is written back reads the same.
#include <vector>

#include "FuzzUserDir.h"
#include "profile/MacroCipher.h"
#include "profile/MacroStore.h"

namespace {

// A whole record from a short input, stored in one of the three forms: so that names, events
// and flags are the fuzzer's even though files are 1480 bytes.
std::vector<uint8_t> Shaped(std::span<const uint8_t> input, const MacroKey& key) {
    MacroRecord r;
    const auto shaped = fuzz::Repeated(input, MacroRecord::kSize);
    std::copy(shaped.begin(), shaped.end(), r.bytes().begin());
    r.SetMagic(MacroRecord::kMagic);
    switch (input[0] % 3) {
        case 0: {
            const auto stored = EncipherMacro(r, key);
            return {stored.begin(), stored.end()};
        }
        case 1:
            return {r.bytes().begin(), r.bytes().end()};
        default: {
            std::vector<uint8_t> legacy(r.bytes().begin(), r.bytes().end());
            for (uint8_t& b : legacy) b = uint8_t((b >> 2) | (b << 6));
            return legacy;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& dir = fuzz::FreshUserDir();
    const MacroKey key = DefaultMacroKey();
    const bool shaped = size > 1 && (data[size - 1] & 1);
    const std::vector<uint8_t> bytes =
        shaped ? Shaped(std::span(data, size - 1), key) : std::vector<uint8_t>(data, data + size);
    const std::span<const uint8_t> input(bytes);
    for (bool plain : {false, true}) {
        const auto read = ReadStoredMacroBytes(input, key, plain);
        if (!read) continue;
        fuzz::Check(read->record.IsValid());
        fuzz::Check(read->record.EventCount() <= MacroRecord::kMaxEvents);
        (void)read->record.Name();
        (void)read->record.HasForbiddenMouseEvent(uint32_t(size));
        const auto again = ReadStoredMacro(EncipherMacro(read->record, key), key, false);
        fuzz::Check(again.has_value());
        MacroRecord expected = read->record;
        expected.ClearChanged();
        fuzz::Check(again->record == expected);
    }

    fuzz::WriteInput(dir + "Mac/In.mcf", input);
    fuzz::WriteInput(dir + "BMac/In.mcb", input);
    // The import reads a file from outside the user folder.
    const std::string outside = fuzz::WriteInput(fuzz::Scratch::Get().Path("in/Fuzz.mcf"), input);
    fuzz::OutsideGuard guard;
    CMacroStore store(key);
    store.LoadAll();
    fuzz::Check(store.List(MacroKind::Ordinary).Count() <= 1);
    UserDialogs quiet;
    quiet.show = [](std::string_view) {};
    store.ImportMacro(MacroKind::Recoil, outside, nullptr, quiet);
    guard.Check();
    return 0;
}
