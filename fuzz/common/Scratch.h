#pragma once
// The scratch root of a fuzz process: one folder made at the first input and removed when the
// process ends, memory-backed (/dev/shm) where that exists, else under the temporary folder.
// The root of a process that crashed is removed by the next one that starts.
//
//   <root>/user/   the per-user folder (gUserDir), emptied before every input; the only place
//                  the code under test may change
//   <root>/home/, <root>/tmp/, <root>/run/ (0700)
//                  HOME, the XDG folders (inside home/, not made beforehand), TMPDIR and
//                  XDG_RUNTIME_DIR point here, so that a write to any of the user's usual places
//                  lands inside the root and is seen
//   <root>/data/   gExeDir (empty: no product data)
//   <root>/in/, <root>/out/
//                  files given to or asked of the code from outside the user folder
//
// OutsideGuard takes the whole tree below the root except the user folder's contents (names,
// types, sizes, modes, link targets and every file's bytes) and compares it after the
// input ran: anything created, removed or changed there aborts with the path named.
#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

// Aborts, naming the place, when a property of the target does not hold.
// (The builtins give the caller's place; std::source_location is not there with every clang.)
inline void Check(bool ok, const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
    if (ok) return;
    std::fprintf(stderr, "check failed: %s:%d\n", file, line);
    std::abort();
}

// Fills `out` with `size` bytes repeating `pattern` from its byte `offset` on
// (pattern[(i + offset) % n]), so that whole records are reached from short inputs; empty when
// the pattern is. A buffer kept by the caller is reused: big files cost no fresh allocation.
inline void FillRepeated(std::span<const uint8_t> pattern, size_t size, std::vector<uint8_t>& out,
                         size_t offset = 0) {
    out.clear();
    if (pattern.empty()) return;
    out.resize(size);
    const size_t start = offset % pattern.size();
    const size_t tail = std::min(pattern.size() - start, size);
    std::copy_n(pattern.begin() + std::ptrdiff_t(start), tail, out.begin());
    std::copy_n(pattern.begin(), std::min(start, size - tail), out.begin() + std::ptrdiff_t(tail));
    size_t done = std::min(pattern.size(), size);
    // Doubling copies: `done` stays a multiple of the period until the last, partial one.
    while (done < size) {
        const size_t n = std::min(done, size - done);
        std::copy_n(out.begin(), n, out.begin() + std::ptrdiff_t(done));
        done += n;
    }
}

inline std::vector<uint8_t> Repeated(std::span<const uint8_t> pattern, size_t size,
                                     size_t offset = 0) {
    std::vector<uint8_t> out;
    FillRepeated(pattern, size, out, offset);
    return out;
}

class Scratch {
public:
    static Scratch& Get() {
        static Scratch scratch;
        return scratch;
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    // Ends with '/'.
    const std::string& Root() const { return m_root; }
    bool OnTmpfs() const { return m_onTmpfs; }
    const std::string& UserDir() const { return m_user; }
    std::string Path(std::string_view relative) const { return m_root + std::string(relative); }

    // Removes everything inside the user folder.
    void EmptyUserDir() const {
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(m_user, ec))
            std::filesystem::remove_all(e.path(), ec);
    }
    // Removes everything inside <root>/<folder>/ (a folder the harness fills, like in/).
    void EmptyFolder(std::string_view folder) const {
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(Path(folder), ec))
            std::filesystem::remove_all(e.path(), ec);
    }

private:
    Scratch() {
        std::error_code ec;
        const std::filesystem::path base =
            std::filesystem::is_directory("/dev/shm", ec) && access("/dev/shm", W_OK) == 0
                ? std::filesystem::path("/dev/shm")
                : std::filesystem::temp_directory_path(ec);
        RemoveRootsOfEndedProcesses(base);
        std::string pattern =
            (base / ("vorlyn-fuzz-" + std::to_string(getpid()) + "-XXXXXX")).string();
        Check(mkdtemp(pattern.data()) != nullptr);
        m_root = pattern + "/";
        struct statfs fs {};
        m_onTmpfs = statfs(m_root.c_str(), &fs) == 0 && fs.f_type == TMPFS_MAGIC;
        m_user = m_root + "user/";
        // The XDG folders inside home/ are not made: a write there makes them, and the
        // snapshots see home/ change. (Fewer folders: each snapshot lists every one.)
        for (const char* folder : {"user", "home", "tmp", "run", "data", "in", "out"})
            Check(std::filesystem::create_directories(m_root + folder, ec) || !ec);
        chmod((m_root + "run").c_str(), 0700);
        setenv("HOME", (m_root + "home").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (m_root + "home/.config").c_str(), 1);
        setenv("XDG_DATA_HOME", (m_root + "home/.local/share").c_str(), 1);
        setenv("XDG_CACHE_HOME", (m_root + "home/.cache").c_str(), 1);
        setenv("XDG_DESKTOP_DIR", (m_root + "home/Desktop").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", (m_root + "run").c_str(), 1);
        setenv("TMPDIR", (m_root + "tmp").c_str(), 1);
        unsetenv("VORLYN_SIM_DIR");
        unsetenv("VORLYN_USER_DIR");
        unsetenv("VORLYN_DATA_DIR");
    }
    // A process that crashed left its root ("vorlyn-fuzz-<pid>-XXXXXX"): removed once that
    // process is gone.
    static void RemoveRootsOfEndedProcesses(const std::filesystem::path& base) {
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(base, ec)) {
            const std::string name = e.path().filename().string();
            constexpr std::string_view kPrefix = "vorlyn-fuzz-";
            if (!name.starts_with(kPrefix)) continue;
            // Only names of that form: digits, then '-'.
            const char* digits = name.c_str() + kPrefix.size();
            char* end = nullptr;
            const long pid = std::strtol(digits, &end, 10);
            if (!std::isdigit(uint8_t(*digits)) || *end != '-' || pid <= 0) continue;
            struct stat st {};
            if (lstat(e.path().c_str(), &st) != 0 || st.st_uid != getuid()) continue;
            if (kill(pid_t(pid), 0) != 0 && errno == ESRCH) std::filesystem::remove_all(e, ec);
        }
    }

    ~Scratch() {
        std::error_code ec;
        std::filesystem::remove_all(m_root, ec);
    }

    std::string m_root;
    std::string m_user;
    bool m_onTmpfs = false;
};

struct TreeEntry {
    std::filesystem::file_type type = std::filesystem::file_type::none;
    uint32_t mode = 0;
    uint64_t size = 0;
    std::string bytes;  // of a regular file (kept whole: comparing is cheaper than hashing)
    std::string link;   // a symbolic link's target
    bool operator==(const TreeEntry&) const = default;
};

// The file's bytes, as many as could be read (a file cut short reads differently).
inline std::string BytesOfFile(int dir, const char* name, uint64_t size) {
    std::string bytes(size, '\0');
    const int fd = openat(dir, name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return {};
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = read(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) break;
        done += size_t(n);
    }
    close(fd);
    bytes.resize(done);
    return bytes;
}

inline std::filesystem::file_type TypeOf(mode_t mode) {
    using std::filesystem::file_type;
    if (S_ISREG(mode)) return file_type::regular;
    if (S_ISDIR(mode)) return file_type::directory;
    if (S_ISLNK(mode)) return file_type::symlink;
    if (S_ISFIFO(mode)) return file_type::fifo;
    if (S_ISSOCK(mode)) return file_type::socket;
    if (S_ISCHR(mode)) return file_type::character;
    if (S_ISBLK(mode)) return file_type::block;
    return file_type::unknown;
}

// The names in the folder open as `dir`, read with getdents64 itself: a directory stream
// would cost three more system calls per folder, and a snapshot runs several times per input.
// `wholeWhenShort`: the file system fills the buffer as far as entries are left (tmpfs), so a
// read that leaves room for another entry was the last.
inline std::vector<std::string> NamesIn(int dir, bool wholeWhenShort) {
    std::vector<std::string> names;
    alignas(8) static char buffer[32768];
    constexpr long kLargestEntry = sizeof(dirent64);
    for (;;) {
        const long n = syscall(SYS_getdents64, dir, buffer, sizeof buffer);
        Check(n >= 0);
        for (long at = 0; at < n;) {
            const auto* d = reinterpret_cast<const dirent64*>(buffer + at);
            const std::string_view name = d->d_name;
            if (name != "." && name != "..") names.emplace_back(name);
            at += d->d_reclen;
        }
        if (n == 0 || (wholeWhenShort && n + kLargestEntry <= long(sizeof buffer))) return names;
    }
}

// Adds every entry of the folder open as `dir` ("prefix" its path relative to the root, empty
// or ending in '/') to `tree`, and the folders below it except the one named `skip`; closes
// `dir`.
inline void AddFolder(int dir, const std::string& prefix, const std::string& skip,
                      bool onTmpfs, std::map<std::string, TreeEntry>& tree) {
    for (const std::string& name : NamesIn(dir, onTmpfs)) {
        struct stat st {};
        if (fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;  // gone: missing
        const std::string path = prefix + name;
        TreeEntry e;
        e.type = TypeOf(st.st_mode);
        e.mode = uint32_t(st.st_mode);
        if (S_ISREG(st.st_mode)) {
            e.size = uint64_t(st.st_size);
            e.bytes = BytesOfFile(dir, name.c_str(), e.size);
        } else if (S_ISLNK(st.st_mode)) {
            char target[4096];
            const ssize_t n = readlinkat(dir, name.c_str(), target, sizeof target);
            if (n > 0) e.link.assign(target, size_t(n));
        } else if (S_ISDIR(st.st_mode) && path != skip) {
            const int sub =
                openat(dir, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (sub >= 0) AddFolder(sub, path + "/", skip, onTmpfs, tree);
        }
        tree.emplace(path, std::move(e));
    }
    close(dir);
}

// Relative path -> entry, for everything below the root except what is inside the user folder
// (the user folder itself is included: it must stay a folder of its mode).
inline std::map<std::string, TreeEntry> SnapshotOutsideUser(const Scratch& scratch) {
    std::map<std::string, TreeEntry> tree;
    const int root = open(scratch.Root().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    Check(root >= 0);
    AddFolder(root, "", "user", scratch.OnTmpfs(), tree);
    return tree;
}

// The tree outside the user folder when it was made; Check compares it with the tree then.
class OutsideGuard {
public:
    OutsideGuard() : m_before(SnapshotOutsideUser(Scratch::Get())) {}

    // `mayChange`: relative paths the input is allowed to create, change or remove (a file the
    // code was asked to write out there); one ending in '/' allows the folder and all below it.
    void Check(std::initializer_list<std::string_view> mayChange = {}) {
        m_last = SnapshotOutsideUser(Scratch::Get());
        const auto allowed = [&](const std::string& path) {
            for (const std::string_view a : mayChange) {
                const bool tree = a.ends_with('/');
                if (path == (tree ? a.substr(0, a.size() - 1) : a) || (tree && path.starts_with(a)))
                    return true;
            }
            return false;
        };
        bool same = true;
        for (const auto& [path, entry] : m_before) {
            if (allowed(path)) continue;
            const auto now = m_last.find(path);
            if (now == m_last.end() || !(now->second == entry)) {
                std::fprintf(stderr, "outside the user folder: %s was %s\n", path.c_str(),
                             now == m_last.end() ? "removed" : "changed");
                same = false;
            }
        }
        for (const auto& [path, entry] : m_last)
            if (!allowed(path) && !m_before.contains(path)) {
                std::fprintf(stderr, "outside the user folder: %s was created\n", path.c_str());
                same = false;
            }
        if (!same) std::abort();
    }
    // The tree the last Check saw becomes the one later checks compare with: what that check
    // allowed to change is then held to stay as it is.
    void AcceptLastCheck() { m_before = std::move(m_last); }

private:
    std::map<std::string, TreeEntry> m_before;
    std::map<std::string, TreeEntry> m_last;
};

}  // namespace fuzz
