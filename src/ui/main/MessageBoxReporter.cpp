/*
 * Installs a reporter that shows each message in a modal box, directly on the interface thread or
 * queued to it from other threads.
 */
#include "ui/main/MessageBoxReporter.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QThread>

#include "core/Messages.h"

void InstallMessageBoxReporter() {
    SetMessageReporter([](std::string_view caption, std::string_view text) {
        // The text is copied here because the queued call may run after the memory behind the
        // views is gone.
        const QString title = QString::fromUtf8(caption.data(), qsizetype(caption.size()));
        const QString body = QString::fromUtf8(text.data(), qsizetype(text.size()));
        // Worker threads report too (a failed Apply): the box is shown by the interface thread.
        if (QCoreApplication::instance() &&
            QThread::currentThread() != QCoreApplication::instance()->thread()) {
            // Compared now for the same reason: only the bool travels, not the caption view.
            const bool warning = caption == "Warning";
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [title, body, warning] {
                    if (warning) QMessageBox::warning(nullptr, title, body);
                    else QMessageBox::critical(nullptr, title, body);
                },
                Qt::QueuedConnection);
            // The worker goes on without waiting for the box to be closed.
            return;
        }
        // Any caption other than exactly "Warning" gets the critical box.
        if (caption == "Warning")
            QMessageBox::warning(nullptr, title, body);
        else
            QMessageBox::critical(nullptr, title, body);
    });
}
