#pragma once
// A change of several files that shows, after a kill at any moment, either the old or the new
// state of all of them:
//   1. each new content is staged beside its target ("<target>.vorlyn-new", flushed to disk);
//   2. Commit writes the intent "vorlyn.journal" into the folder (atomically), naming every
//      target, renames the staged files over their targets and removes the intent.
// RecoverFolder at the next start finishes an intent that was written (roll forward: every
// staged file of it was complete) and removes staged files of a change that never got that far
// (roll back), and the temporaries a kill leaves behind WriteFileAtomically
// ("pro.dct.XXXXXX" and the like). The caller holds the folder's lock exclusively.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

class FileJournal {
public:
    // `folder` (ending in '/') holds the intent; targets may lie below it.
    explicit FileJournal(std::string folder) : m_folder(std::move(folder)) {}
    FileJournal(const FileJournal&) = delete;
    FileJournal& operator=(const FileJournal&) = delete;
    // Removes staged files that were not committed.
    ~FileJournal();

    // Writes the new content of `target` beside it; false (errno kept) when it cannot.
    bool Stage(const std::string& target, std::span<const uint8_t> bytes);
    // The same for content made of pieces, written one after the other (pro.dct from its
    // records, without a copy of them all in one buffer).
    bool Stage(const std::string& target, std::span<const std::span<const uint8_t>> pieces);
    // Makes every staged content the target's; false when the intent could not be written
    // (nothing changed then) or a rename failed (the next start finishes the change).
    bool Commit();
    // True once Commit wrote the intent: the change then completes, now or at the next start,
    // and the caller must not undo any of it.
    bool Started() const { return m_committed; }

    static constexpr const char* kIntentName = "vorlyn.journal";
    static constexpr const char* kStagedSuffix = ".vorlyn-new";

private:
    std::string m_folder;
    std::vector<std::string> m_targets;
    bool m_committed = false;
};

// Finishes or undoes an interrupted change in the folder and removes the leftovers of
// interrupted writes; returns the number of files it renamed or removed.
int RecoverFolder(const std::string& folder);
