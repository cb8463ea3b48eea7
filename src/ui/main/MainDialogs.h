#pragma once
// How the main window talks to the user: messages, questions, typed names and file choices.
// The program uses the skinned dialogs and the platform's file dialogs; tests script answers.
#include <optional>
#include <string>

class QWidget;

enum class FileKind { Profile, KeyConfig, Macro, RecoilMacro, Sound };

class MainDialogs {
public:
    virtual ~MainDialogs() = default;
    // The message dialog.
    virtual void ShowMessage(QWidget* owner, const std::string& text) = 0;
    // A yes/no question; true for yes.
    virtual bool AskQuestion(QWidget* owner, const std::string& text) = 0;
    // A typed text; nothing on cancel.
    virtual std::optional<std::string> AskText(QWidget* owner, const std::string& prompt) = 0;
    // A text to change: the dialog carries the title and starts with the text; nothing on
    // cancel. Without a dialog of its own: the plain prompt.
    virtual std::optional<std::string> EditText(QWidget* owner, const std::string& title,
                                                const std::string& prompt,
                                                const std::string& /*initial*/) {
        return AskText(owner, title.empty() ? prompt : title + ": " + prompt);
    }
    // A plain message box with a caption ("Error", "Warning").
    virtual void MessageBox(QWidget* owner, const std::string& text,
                            const std::string& caption) = 0;
    // File dialogs: the path chosen, nothing on cancel. Saving asks before replacing a file.
    virtual std::optional<std::string> SaveFileName(QWidget* owner, FileKind kind,
                                                    const std::string& suggestedName) = 0;
    virtual std::optional<std::string> OpenFileName(QWidget* owner, FileKind kind) = 0;
    // An existing folder (ending in '/'); nothing on cancel.
    virtual std::optional<std::string> OpenFolderName(QWidget* owner) = 0;
};

// The dialogs of the program.
class ProgramDialogs : public MainDialogs {
public:
    void ShowMessage(QWidget* owner, const std::string& text) override;
    bool AskQuestion(QWidget* owner, const std::string& text) override;
    std::optional<std::string> AskText(QWidget* owner, const std::string& prompt) override;
    std::optional<std::string> EditText(QWidget* owner, const std::string& title,
                                        const std::string& prompt,
                                        const std::string& initial) override;
    void MessageBox(QWidget* owner, const std::string& text, const std::string& caption) override;
    std::optional<std::string> SaveFileName(QWidget* owner, FileKind kind,
                                            const std::string& suggestedName) override;
    std::optional<std::string> OpenFileName(QWidget* owner, FileKind kind) override;
    std::optional<std::string> OpenFolderName(QWidget* owner) override;
};

// The file-dialog filter of a kind ("bkm(*.bkm)", "kyg(*.kyg)", "mcf(*.mcf)", "mcb(*.mcb)",
// "wav(*.wav)") and
// its default extension.
const char* FileFilter(FileKind kind);
const char* FileExtension(FileKind kind);
