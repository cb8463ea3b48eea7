// Random bytes as curid.dct (as a file, or a folder, a FIFO or nothing of that name) through the
// start-up load beside a pro.dct of three profiles. Whatever the bytes: the current profile is
// the one the file names when the list holds it and the first one otherwise, the identifier
// written back reads the same, and nothing outside the user folder changes.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <vector>

#include "FuzzUserDir.h"
#include "core/Endian.h"
#include "profile/ProfileStore.h"

namespace {

constexpr std::array<uint32_t, 3> kIds = {7, 0x01020304, 0xFFFFFFFF};

std::vector<uint8_t> ThreeProfiles() {
    CProList store;
    for (const uint32_t id : kIds) {
        ProfileRecord r;
        r.SetMagic(ProfileRecord::kMagic);
        r.SetId(id);
        store.AddProfileCopy(r);
    }
    return store.ProImage();
}

enum class Form { File, Folder, Fifo, Missing };

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const std::string& dir = fuzz::FreshUserDir();
    static const std::vector<uint8_t> pro = ThreeProfiles();
    fuzz::WriteInput(dir + "pro.dct", pro);
    const std::span<const uint8_t> bytes(data + 1, size - 1);
    const std::string path = CProList::CurIdFilePath();
    const Form form = Form(data[0] % 4);
    switch (form) {
        case Form::File:
            fuzz::WriteInput(path, bytes);
            break;
        case Form::Folder:
            fuzz::Check(MakeFolder(path));
            break;
        case Form::Fifo:
            fuzz::Check(mkfifo(path.c_str(), 0600) == 0);
            break;
        case Form::Missing:
            break;
    }
    fuzz::OutsideGuard guard;

    const uint32_t named =
        form == Form::File && bytes.size() >= 4 ? le::U32(bytes.first<4>(), 0) : 0;
    CProList store;
    fuzz::Check(store.ReadCurrentId() == named);
    ProfileRecord* current = store.OpenProfiles();
    fuzz::Check(store.Count() >= kIds.size());
    for (size_t i = 0; i < kIds.size(); ++i) fuzz::Check(store.At(i)->Id() == kIds[i]);
    fuzz::Check(current != nullptr);
    const bool listed = std::find(kIds.begin(), kIds.end(), named) != kIds.end();
    fuzz::Check(listed ? current->Id() == named : current == store.First());

    // A folder of the name is never replaced by the file: the write fails and the folder stays.
    const bool written = store.WriteCurrentId();
    if (form == Form::Folder) {
        fuzz::Check(!written && std::filesystem::is_directory(path));
    } else {
        fuzz::Check(written);
        fuzz::Check(store.ReadCurrentId() == current->Id());
    }
    guard.Check();
    return 0;
}
