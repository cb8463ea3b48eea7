/*
 * Writes, copies and reads macro files, making missing folders on demand. Writers go through
 * MyCreateFile, which tries the write first and makes folders only after ENOENT. The write and
 * copy functions put errno back after logging, because their callers build messages from it.
 */
#include "profile/MacroFiles.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "core/AtomicFile.h"
#include "core/Folders.h"
#include "core/Log.h"
#include "core/Messages.h"
#include "core/TextUtil.h"

namespace {

// Makes `dir` and the folders above it that are missing. The deepest is tried first: where it
// is there already, that one call is all.
bool MakeFolders(const std::string& dir) {
    if (mkdir(dir.c_str(), 0777) == 0 || errno == EEXIST) return true;
    // With only /a present, /a/b/c fails with ENOENT, the recursion makes /a/b, then /a/b/c is
    // tried again. An error other than ENOENT ends the attempt, and up > 0 keeps the recursion
    // below the root.
    const size_t up = dir.rfind('/');
    if (errno == ENOENT && up != std::string::npos && up > 0 && MakeFolders(dir.substr(0, up)) &&
        (mkdir(dir.c_str(), 0777) == 0 || errno == EEXIST))
        return true;
    DebugLog("MakeSureFolderExist: create dir %s, err=0x%x", dir.c_str(), errno);
    return false;
}

}  // namespace

bool MakeSureFolderExist(const std::string& path) {
    // A path ending in '/' counts wholly as a folder: "Mac/Guns/" makes Mac/Guns, and so does
    // "Mac/Guns/x.mcf", whose last part is left alone.
    const size_t end = path.rfind('/');
    if (end == std::string::npos || end == 0) return true;
    return MakeFolders(path.substr(0, end));
}

bool MyCreateFile(const std::string& path, std::span<const uint8_t> bytes) {
    if (WriteFileAtomically(path, bytes)) return true;
    if (errno == ENOENT && MakeSureFolderExist(path) && WriteFileAtomically(path, bytes))
        return true;
    const int err = errno;
    DebugLog("MyCreateFile: %s, error=0x%x", path.c_str(), err);
    errno = err;
    return false;
}

bool MyCopyFile(const std::string& newPath, const std::string& existingPath) {
    std::string bytes;
    if (!ReadWholeFile(existingPath, bytes)) {
        // Should the read fail with errno at 0, ENOENT stands in, so the caller still gets an
        // error number.
        const int err = errno ? errno : ENOENT;
        DebugLog("MyCopyFile: %s, error=0x%x", existingPath.c_str(), err);
        errno = err;
        return false;
    }
    if (FileExists(newPath)) {
        DebugLog("MyCopyFile: %s, error=0x%x", newPath.c_str(), EEXIST);
        errno = EEXIST;
        return false;
    }
    const auto span =
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    if (MyCreateFile(newPath, span)) return true;
    const int err = errno;
    DebugLog("MyCopyFile: %s, error=0x%x", newPath.c_str(), err);
    errno = err;
    return false;
}

bool save_macro_to_file_mcb(const std::string& path, const MacroRecord& record,
                            const MacroKey& key) {
    // EncipherMacro clears the changed bits in its own copy; the caller's record keeps them.
    const MacroRecord::Bytes stored = EncipherMacro(record, key);
    if (MyCreateFile(path, stored)) return true;
    const int err = errno;
    DebugLog("save_macro_to_file_mcb: CreateFile err=0x%x, %s", err, path.c_str());
    ReportError(Format("The macro could not be saved to %s: %s", path.c_str(), std::strerror(err)));
    errno = err;
    return false;
}

std::optional<StoredMacro> ReadMacroFile(const std::string& path, const MacroKey& key,
                                         bool acceptPlain) {
    // A file of another size, or no regular file, is not read at all (the folders may hold
    // anything).
    std::vector<uint8_t> bytes;
    uint64_t size = 0;
    // The size is checked beside the byte count because a longer file also yields 1480 bytes from
    // its start.
    if (!ReadFileStart(path, MacroRecord::kSize, bytes, size) || size != MacroRecord::kSize ||
        bytes.size() != MacroRecord::kSize)
        return std::nullopt;
    return ReadStoredMacroBytes(bytes, key, acceptPlain);
}
