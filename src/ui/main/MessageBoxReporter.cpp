#include "ui/main/MessageBoxReporter.h"

#include <QMessageBox>

#include "core/Messages.h"

void InstallMessageBoxReporter() {
    SetMessageReporter([](std::string_view caption, std::string_view text) {
        const QString title = QString::fromUtf8(caption.data(), qsizetype(caption.size()));
        const QString body = QString::fromUtf8(text.data(), qsizetype(text.size()));
        if (caption == "Warning")
            QMessageBox::warning(nullptr, title, body);
        else
            QMessageBox::critical(nullptr, title, body);
    });
}
