#pragma once
// Replaces a file as a whole: the bytes go to a temporary file in the same folder, are flushed
// to disk and then renamed over the target. A crash or a full disk midway leaves the old file
// whole. Returns false (with errno kept) when anything fails; the target is then untouched.
// A new file gets the mode the user's umask allows; a replaced file keeps its mode.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

bool WriteFileAtomically(const std::string& path, std::span<const uint8_t> bytes);
// The same for a file made of pieces, written one after the other: a file of fixed-size
// records needs no copy of them all in one buffer. A piece of zeros is left a hole where the
// file system keeps holes (it reads back as zeros).
bool WriteFileAtomically(const std::string& path, std::span<const std::span<const uint8_t>> pieces);
bool WriteFileAtomically(const std::string& path, const std::string& text);

// Reading never waits on or reads anything but a regular file: the file is opened without
// blocking and checked first, so a FIFO, a device or a folder of that name fails at once
// (errno EISDIR for a folder, EINVAL for other kinds).

// Reads a whole regular file; false when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::string& out);
// Reads at most `limit` bytes from the start of a regular file into `out` and its full size
// into `size`, so a fixed-size record costs its own size whatever the file holds. False when
// it cannot be opened or read (errno kept; ENOENT when it is missing).
bool ReadFileStart(const std::string& path, size_t limit, std::vector<uint8_t>& out,
                   uint64_t& size);

// A piece of a file: `into.size()` bytes from `offset`.
struct FilePiece {
    uint64_t offset = 0;
    std::span<uint8_t> into;
};
// Reads pieces of a regular file into their buffers and its full size into `size`, so a
// command that needs a few fields of fixed-size records reads those bytes only. The pieces are
// read only when the file holds every one of them whole; otherwise nothing is read and `size`
// tells why. False when the file cannot be opened or read (errno kept; ENOENT when it is
// missing; EIO when it ended before the size it had when it was opened).
bool ReadFilePieces(const std::string& path, std::span<const FilePiece> pieces, uint64_t& size);

// A regular file held open for reading pieces of it, for a reader whose later pieces depend on
// what the first ones held: every piece comes from the same file, even when another program
// replaces it meanwhile.
class FilePieceReader {
public:
    // Opens the file; IsOpen() false (errno kept) as ReadFilePieces fails.
    explicit FilePieceReader(const std::string& path);
    ~FilePieceReader();
    FilePieceReader(const FilePieceReader&) = delete;
    FilePieceReader& operator=(const FilePieceReader&) = delete;

    bool IsOpen() const { return m_fd >= 0; }
    // The size the file had when it was opened.
    uint64_t Size() const { return m_size; }
    // True when every piece lies within that size.
    bool Holds(std::span<const FilePiece> pieces) const;
    // Reads every piece whole; false (errno kept, EIO for an early end) when one could not be.
    bool Read(std::span<const FilePiece> pieces);

private:
    int m_fd = -1;
    uint64_t m_size = 0;
};
