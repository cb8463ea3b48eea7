/*
 * Replaces files by way of a temporary file and reads whole files into a string. The span overload
 * does the work and the text overload passes its bytes to it. Once the temporary file exists, a
 * failure removes it and restores errno, which close and unlink may change.
 */
#include "core/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>

bool WriteFileAtomically(const std::string& path, std::span<const uint8_t> bytes) {
    std::string temp = path + ".XXXXXX";
    // mkstemp replaces the X characters in place, so temp holds the real name from here on.
    const int fd = mkstemp(temp.data());
    if (fd < 0) return false;
    // mkstemp creates the file readable by its owner only, and the rename would carry that mode to
    // the target.
    fchmod(fd, 0644);
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // A write of zero bytes counts as failure, since retrying it might never end.
        if (n <= 0) {
            const int saved = errno ? errno : EIO;
            close(fd);
            unlink(temp.c_str());
            errno = saved;
            return false;
        }
        done += size_t(n);
    }
    // The data must reach the disk before the rename, or a crash could leave the target name on
    // incomplete contents.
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

bool ReadWholeFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}
