// Random bytes as pro.dct and curid.dct through the start-up load. Whatever the bytes, only
// valid records are taken, the current profile points into the list and saving gives back the
// loaded records byte for byte; a load of the headers completes to the same records; nothing
// outside the user folder changes.
#include <algorithm>
#include <memory>
#include <vector>

#include "FuzzUserDir.h"
#include "profile/ProfileStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& dir = fuzz::FreshUserDir();
    const std::span<const uint8_t> input(data, size);
    // The first four bytes are curid.dct; the rest, repeated to the file size when the first
    // byte asks for it, is pro.dct (so that whole files are reached from short inputs).
    const size_t idBytes = std::min<size_t>(4, size);
    fuzz::WriteInput(dir + "curid.dct", input.first(idBytes));
    const std::span<const uint8_t> rest = input.subspan(idBytes);
    // Kept between inputs: a buffer of the file's size is no fresh allocation each time.
    static std::vector<uint8_t> full;
    if (size > 0 && (data[0] & 1) && !rest.empty()) {
        fuzz::FillRepeated(rest, kProFileSize, full);
        fuzz::WriteInput(dir + "pro.dct", full);
    } else {
        fuzz::WriteInput(dir + "pro.dct", rest);
    }
    fuzz::OutsideGuard guard;

    CProList store;
    ProfileRecord* current = store.OpenProfiles();
    fuzz::Check(store.Count() <= kMaxProfiles);
    fuzz::Check(current == nullptr || store.FindById(current->Id()) != nullptr);
    std::vector<std::unique_ptr<ProfileRecord>> loaded;
    for (size_t i = 0; i < store.Count(); ++i) {
        const ProfileRecord* p = store.At(i);
        fuzz::Check(p->IsValid());
        // Every view reads inside the record whatever its fields say.
        (void)p->Name();
        (void)p->SoundPath();
        for (size_t m = 0; m < 3; ++m) {
            (void)p->Ms().Mode(m).Key(4, 20);
            (void)p->Ms().Mode(m).Effect(13);
            (void)p->Ms().Mode(m).Dpi(9);
        }
        loaded.push_back(std::make_unique<ProfileRecord>(*p));
    }
    // A load of the headers (vorlynctl's listing) takes the same profiles, refuses to save, and
    // completes each profile to the record the whole load read.
    if (size > 0 && (data[0] & 2)) {
        CProList whole, part;
        const int count = whole.LoadProfiles();
        fuzz::Check(part.LoadProfiles(ProfileLoad::Headers) == count);
        fuzz::Check(part.Count() == whole.Count() && (count == 0 || part.LoadedInPart()));
        if (count > 0) fuzz::Check(!part.SaveProfiles());
        for (size_t i = 0; i < part.Count(); ++i) {
            ProfileRecord& p = *part.At(i);
            (void)p.Name();
            fuzz::Check(part.LoadWhole(p));
            // Identifiers taken twice get new ones from the counter, in each load anew.
            ProfileRecord same = p;
            same.SetId(whole.At(i)->Id());
            fuzz::Check(same == *whole.At(i));
        }
    }
    if (store.SaveProfiles()) {
        CProList again;
        fuzz::Check(again.LoadProfiles() == int(loaded.size()));
        for (size_t i = 0; i < loaded.size(); ++i) fuzz::Check(*again.At(i) == *loaded[i]);
    }
    guard.Check();
    return 0;
}
