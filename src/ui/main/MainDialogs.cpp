#include "ui/main/MainDialogs.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

#include "core/GlobalVar.h"

// The skinned message, question and value dialogs replace the standard boxes below once they
// are part of the controls; the callers only see this interface.

const char* FileFilter(FileKind kind) {
    return kind == FileKind::Profile ? "bkm(*.bkm)" : "kyg(*.kyg)";
}

const char* FileExtension(FileKind kind) {
    return kind == FileKind::Profile ? ".bkm" : ".kyg";
}

void ProgramDialogs::ShowMessage(QWidget* owner, const std::string& text) {
    QMessageBox::information(owner, QString::fromStdString(gVar.pszTitle),
                             QString::fromStdString(text));
}

bool ProgramDialogs::AskQuestion(QWidget* owner, const std::string& text) {
    return QMessageBox::question(owner, QString::fromStdString(gVar.pszTitle),
                                 QString::fromStdString(text)) == QMessageBox::Yes;
}

std::optional<std::string> ProgramDialogs::AskText(QWidget* owner, const std::string& prompt) {
    bool ok = false;
    const QString text =
        QInputDialog::getText(owner, QString::fromStdString(gVar.pszTitle),
                              QString::fromStdString(prompt), QLineEdit::Normal, QString(), &ok);
    if (!ok) return std::nullopt;
    return text.toStdString();
}

void ProgramDialogs::MessageBox(QWidget* owner, const std::string& text,
                                const std::string& caption) {
    QMessageBox::warning(owner, QString::fromStdString(caption), QString::fromStdString(text));
}

std::optional<std::string> ProgramDialogs::SaveFileName(QWidget* owner, FileKind kind,
                                                        const std::string& suggestedName) {
    QFileDialog dialog(owner);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(FileFilter(kind));
    dialog.setDefaultSuffix(QString(FileExtension(kind)).mid(1));
    dialog.selectFile(QString::fromStdString(suggestedName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().front().toStdString();
}

std::optional<std::string> ProgramDialogs::OpenFileName(QWidget* owner, FileKind kind) {
    QFileDialog dialog(owner);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(FileFilter(kind));
    dialog.setDefaultSuffix(QString(FileExtension(kind)).mid(1));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().front().toStdString();
}
