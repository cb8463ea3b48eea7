/*
 * Replaces files through a temporary and reads regular files whole, from their start or in pieces.
 * The write overloads all end in the one that takes pieces, which fills the temporary, flushes it
 * and renames it over the target. ReadWholeFile builds on ReadFileStart, and ReadFilePieces on
 * FilePieceReader; both paths go by the size found when the file was opened. Reads and writes
 * interrupted by a signal are repeated.
 */
#include "core/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>

#include "platform/RegularFile.h"

namespace {

// A new temporary "<path>.XXXXXX" beside the target (six random letters and digits), or -1 with
// errno. It is created with mode 0666, so the user's umask decides who may read it; a file it
// replaces passes its own mode on.
int CreateTemporary(const std::string& path, std::string& temp) {
    static constexpr char kChars[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // Each thread has its own generator, so concurrent writers share no random state.
    thread_local std::mt19937 random{std::random_device{}()};
    // Both bounds are inclusive and sizeof counts the closing NUL: 62 characters make a size of 63
    // and a last index of 61.
    std::uniform_int_distribution<size_t> pick(0, sizeof kChars - 2);
    for (int tries = 0; tries < 100; ++tries) {
        temp = path + ".";
        for (int i = 0; i < 6; ++i) temp += kChars[pick(random)];
        // O_EXCL refuses a name that already exists, so another writer's temporary is not
        // overwritten. Only that error leads to a try with a new name.
        const int fd =
            open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) {
            // The mode is set with fchmod because the umask would reduce one given to open. A
            // symbolic link at the target is not followed, so its file's mode is not copied.
            struct stat old {};
            if (lstat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode))
                fchmod(fd, old.st_mode & 07777);
            return fd;
        }
        if (errno != EEXIST) return -1;
    }
    errno = EEXIST;
    return -1;
}

// Zero when the first byte is and every byte equals the one before it.
bool IsAllZero(std::span<const uint8_t> bytes) {
    // The empty case must come first, as it has no first byte and its size less one would wrap
    // around.
    return bytes.empty() ||
           (bytes[0] == 0 && std::memcmp(bytes.data(), bytes.data() + 1, bytes.size() - 1) == 0);
}

}  // namespace

bool WriteFileAtomically(const std::string& path, std::span<const uint8_t> bytes) {
    return WriteFileAtomically(path, std::span(&bytes, 1));
}

bool WriteFileAtomically(const std::string& path,
                         std::span<const std::span<const uint8_t>> pieces) {
    std::string temp;
    const int fd = CreateTemporary(path, temp);
    if (fd < 0) return false;
    // The error arrives as a copy because close and unlink may change errno. A write that returned
    // 0 without an error is reported as EIO.
    const auto fail = [&](int err) {
        close(fd);
        unlink(temp.c_str());
        errno = err ? err : EIO;
        return false;
    };
    uint64_t total = 0;
    bool endsInHole = false;
    for (const std::span<const uint8_t> bytes : pieces) {
        total += bytes.size();
        if (IsAllZero(bytes)) {
            // Empty slots of fixed-size files stay holes: read back they are zeros, and the
            // file system need not allocate or clear pages for them.
            if (!bytes.empty() && lseek(fd, off_t(bytes.size()), SEEK_CUR) < 0) return fail(errno);
            // An empty piece after a hole must not clear the flag, since the file still ends in
            // that hole.
            endsInHole = endsInHole || !bytes.empty();
            continue;
        }
        endsInHole = false;
        size_t done = 0;
        while (done < bytes.size()) {
            errno = 0;
            const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return fail(errno);
            done += size_t(n);
        }
    }
    // A hole at the end is made by the file's length alone.
    if (endsInHole && ftruncate(fd, off_t(total)) != 0) return fail(errno);
    // The data is flushed before the rename, so a crash cannot leave the target's name on contents
    // that never reached the disk.
    if (fsync(fd) != 0 || close(fd) != 0) {
        const int saved = errno;
        unlink(temp.c_str());
        errno = saved;
        return false;
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        const int saved = errno;
        unlink(temp.c_str());
        errno = saved;
        return false;
    }
    return true;
}

bool WriteFileAtomically(const std::string& path, const std::string& text) {
    return WriteFileAtomically(
        path, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

namespace {

using platform::OpenRegularFile;

// Reads up to `count` bytes at the start; false with errno on a read error.
bool ReadUpTo(int fd, size_t count, std::vector<uint8_t>& out) {
    // The buffer is sized for the full request and cut to what arrived. An early end of file is no
    // error here and just gives a shorter result.
    out.resize(count);
    size_t done = 0;
    while (done < count) {
        const ssize_t n = read(fd, out.data() + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        done += size_t(n);
    }
    out.resize(done);
    return true;
}

}  // namespace

bool ReadFileStart(const std::string& path, size_t limit, std::vector<uint8_t>& out,
                   uint64_t& size) {
    struct stat st {};
    const int fd = OpenRegularFile(path, st);
    if (fd < 0) return false;
    size = uint64_t(st.st_size);
    // Taking the smaller of limit and size keeps the buffer no larger than the file, even when
    // ReadWholeFile passes SIZE_MAX.
    const bool read = ReadUpTo(fd, std::min<uint64_t>(limit, size), out);
    const int err = errno;
    close(fd);
    errno = err;
    return read;
}

FilePieceReader::FilePieceReader(const std::string& path) {
    struct stat st {};
    m_fd = OpenRegularFile(path, st);
    if (m_fd >= 0) m_size = uint64_t(st.st_size);
}

FilePieceReader::~FilePieceReader() {
    if (m_fd >= 0) close(m_fd);
}

bool FilePieceReader::Holds(std::span<const FilePiece> pieces) const {
    return std::ranges::all_of(pieces, [&](const FilePiece& p) {
        // The offset is tested first so the subtraction cannot wrap, and no sum is formed that
        // could overflow. In a file of 100 bytes, 10 bytes from offset 90 fit and 11 do not.
        return p.offset <= m_size && p.into.size() <= m_size - p.offset;
    });
}

bool FilePieceReader::Read(std::span<const FilePiece> pieces) {
    if (m_fd < 0) {
        errno = EBADF;
        return false;
    }
    for (const FilePiece& piece : pieces) {
        size_t done = 0;
        while (done < piece.into.size()) {
            // Each pread names its own offset, so pieces may come in any order and no file
            // position carries over between calls.
            const ssize_t n = pread(m_fd, piece.into.data() + done, piece.into.size() - done,
                                    off_t(piece.offset + done));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                if (n == 0) errno = EIO;
                return false;
            }
            done += size_t(n);
        }
    }
    return true;
}

bool ReadFilePieces(const std::string& path, std::span<const FilePiece> pieces, uint64_t& size) {
    FilePieceReader file(path);
    if (!file.IsOpen()) return false;
    size = file.Size();
    // This returns true with the buffers unfilled, so a caller has to compare size with its pieces
    // before using them.
    if (!file.Holds(pieces)) return true;
    return file.Read(pieces);
}

bool ReadWholeFile(const std::string& path, std::string& out) {
    std::vector<uint8_t> bytes;
    uint64_t size = 0;
    if (!ReadFileStart(path, SIZE_MAX, bytes, size)) return false;
    out.assign(bytes.begin(), bytes.end());
    return true;
}
