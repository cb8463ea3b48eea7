#pragma once
// The files a multi-file change writes, undone unless the change completes: files it made are
// removed, files it replaced get their old bytes back and folders it made go when empty. A
// change registers each path before writing it and calls Commit once everything was written.
#include <optional>
#include <string>
#include <vector>

class FileRollback {
public:
    FileRollback() = default;
    FileRollback(const FileRollback&) = delete;
    FileRollback& operator=(const FileRollback&) = delete;
    ~FileRollback();

    // Notes the file's present state (its bytes, or that it is missing, and which folders of
    // its path are missing) before the change writes it.
    void Remember(const std::string& path);
    void Commit() { m_committed = true; }

private:
    struct Entry {
        std::string path;
        bool missing = false;            // the file was not there: it is removed
        std::optional<std::string> old;  // its bytes; neither: it is left as it is
    };
    std::vector<Entry> m_files;
    std::vector<std::string> m_madeFolders;  // deepest last
    bool m_committed = false;
};
