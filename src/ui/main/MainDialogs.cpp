/*
 * Carries out the main window's dialogs with the skinned functions of MsgDlg.h or with Qt's own.
 * Results come back as optionals: an empty one means that the user cancelled, and paths and texts
 * pass as std::string. The file dialogs take their filter and suffix from the same FileKind, so a
 * new kind needs an entry in both functions.
 */
#include "ui/main/MainDialogs.h"

#include <QFileDialog>
#include <QMessageBox>

#include "ui/controls/MsgDlg.h"

// Messages, questions and typed names use the skinned dialogs; plain message boxes with a
// caption and the file dialogs are the platform's.

const char* FileFilter(FileKind kind) {
    switch (kind) {
        case FileKind::Profile:
            return "bkm(*.bkm)";
        case FileKind::KeyConfig:
            return "kyg(*.kyg)";
        case FileKind::Macro:
            return "mcf(*.mcf)";
        case FileKind::RecoilMacro:
            return "mcb(*.mcb)";
        case FileKind::Sound:
            return "wav(*.wav)";
    }
    // Reached only by a value outside the enumeration; the switch has no default.
    return "";
}

// Includes the dot, which the file dialogs cut off again for Qt's default suffix.
const char* FileExtension(FileKind kind) {
    switch (kind) {
        case FileKind::Profile:
            return ".bkm";
        case FileKind::KeyConfig:
            return ".kyg";
        case FileKind::Macro:
            return ".mcf";
        case FileKind::RecoilMacro:
            return ".mcb";
        case FileKind::Sound:
            return ".wav";
    }
    return "";
}

namespace {
// Names typed into the skinned text dialog: the longest text field the program keeps.
constexpr int kTypedNameChars = 260;
}  // namespace

// The leading :: in these methods picks the free function, which the member of the same name would
// otherwise hide.
void ProgramDialogs::ShowMessage(QWidget* owner, const std::string& text) {
    ::ShowMessage(text, owner);
}

bool ProgramDialogs::AskQuestion(QWidget* owner, const std::string& text) {
    // Any answer other than 1 counts as no.
    return ::AskQuestion(text, owner) == 1;
}

std::optional<std::string> ProgramDialogs::AskText(QWidget* owner, const std::string& prompt) {
    std::string text;
    // A confirmed but empty entry comes back as an empty string, distinct from the nullopt of a
    // cancelled dialog.
    if (::AskText(prompt, owner, text, kTypedNameChars) != 1) return std::nullopt;
    return text;
}

std::optional<std::string> ProgramDialogs::EditText(QWidget* owner, const std::string& title,
                                                    const std::string& prompt,
                                                    const std::string& initial) {
    std::string text;
    if (::EditText(title, prompt, initial, owner, text, kTypedNameChars) != 1) return std::nullopt;
    return text;
}

void ProgramDialogs::MessageBox(QWidget* owner, const std::string& text,
                                const std::string& caption) {
    // Qt takes the caption before the text, the reverse of this method's order.
    QMessageBox::warning(owner, QString::fromStdString(caption), QString::fromStdString(text));
}

std::optional<std::string> ProgramDialogs::SaveFileName(QWidget* owner, FileKind kind,
                                                        const std::string& suggestedName) {
    QFileDialog dialog(owner);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(FileFilter(kind));
    // Completes a name typed without a suffix: "game" becomes "game.bkm" for a profile.
    dialog.setDefaultSuffix(QString(FileExtension(kind)).mid(1));
    dialog.selectFile(QString::fromStdString(suggestedName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().front().toStdString();
}

std::optional<std::string> ProgramDialogs::OpenFileName(QWidget* owner, FileKind kind) {
    QFileDialog dialog(owner);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // Only one file that already exists can be chosen, so the first entry is the whole selection.
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(FileFilter(kind));
    dialog.setDefaultSuffix(QString(FileExtension(kind)).mid(1));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().front().toStdString();
}

std::optional<std::string> ProgramDialogs::OpenFolderName(QWidget* owner) {
    const QString dir = QFileDialog::getExistingDirectory(owner);
    if (dir.isEmpty()) return std::nullopt;
    std::string path = dir.toStdString();
    // The result ends in a slash, so callers can append a file name directly; the root "/" stays
    // as it is. back() needs the test for an empty choice above.
    if (path.back() != '/') path += '/';
    return path;
}
