/*
 * Describes the shown windows as JSON and writes the result to a file on request. A signal handler
 * puts a byte into a pipe, a socket notifier wakes the event loop, and OnRequest() drains the pipe
 * before Write() builds the map. The build walks the widget trees depth first; each record joins
 * what Qt knows of a widget with what its class, or the widget itself, reports. The pipe is shared
 * by the whole process, while path and notifier belong to one UiMap.
 */
#include "ui/main/UiMap.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QSocketNotifier>
#include <QWidget>
#include <cerrno>
#include <cstdlib>

#include "core/AtomicFile.h"
#include "core/Log.h"
#include "ui/controls/ComboBtn.h"
#include "ui/controls/PngBtn.h"
#include "ui/controls/PngSlider.h"
#include "ui/controls/TreeCtrlEx.h"
#include "ui/controls/UiMapInfo.h"
#include "ui/main/VorlynDlg.h"

namespace {

// The self-pipe SIGUSR1 is turned into: a signal handler can only reach process-wide state and
// may only call async-signal-safe functions, so it writes one byte that the event loop reads.
int gRequestRead = -1;
int gRequestWrite = -1;

void OnUserSignal(int) {
    // The interrupted code may be about to read errno after a failed call of its own, so the
    // handler puts it back.
    const int saved = errno;
    const char byte = 1;
    // The pipe does not block: when it is full the byte is dropped, which loses nothing, since the
    // bytes already waiting ask for the same map.
    [[maybe_unused]] const ssize_t n = ::write(gRequestWrite, &byte, 1);
    errno = saved;
}

// Takes every pending request off the pipe; true when there was one.
bool TakeRequests() {
    // The bytes are not counted, so three signals in quick succession lead to one map. The loop
    // ends because a read from the empty non-blocking pipe fails instead of waiting.
    char buffer[64];
    bool any = false;
    while (gRequestRead >= 0 && ::read(gRequestRead, buffer, sizeof buffer) > 0) any = true;
    return any;
}

QString Text(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

// Null stands for "this control has no such property" and is written to the JSON as null.
struct Reading {
    QJsonValue value = QJsonValue::Null;
    QString caption;
    QJsonValue checked = QJsonValue::Null;
};

// What the map knows of the widget classes of this program and of Qt's own.
Reading ReadKnownClasses(const QWidget& widget) {
    Reading r;
    if (widget.isWindow()) r.caption = widget.windowTitle();
    // The first class that matches wins, so a widget that fits several tests is read by the
    // earliest one. Put a more specific class before a more general one.
    if (const auto* combo = qobject_cast<const CComboBtn*>(&widget)) {
        r.caption = Text(combo->Caption());
        r.value = combo->SelectedId();
        r.checked = combo->GetCheck();
    } else if (const auto* png = qobject_cast<const CPngBtn*>(&widget)) {
        r.caption = Text(png->Caption());
        r.checked = png->GetCheck();
    } else if (const auto* button = qobject_cast<const QAbstractButton*>(&widget)) {
        r.caption = button->text();
        r.checked = button->isChecked();
    } else if (const auto* track = qobject_cast<const CPngSliderBar*>(&widget)) {
        r.value = track->GetValue();
    } else if (const auto* thumb = qobject_cast<const CPngSlider*>(&widget)) {
        r.value = thumb->GetValue();
    } else if (const auto* slider = qobject_cast<const QAbstractSlider*>(&widget)) {
        r.value = slider->value();
    } else if (const auto* tree = qobject_cast<const CTreeCtrlEx*>(&widget)) {
        // Item 0 means that nothing is selected; the value then stays null.
        if (tree->Selected() != 0) r.value = Text(tree->ItemText(tree->Selected()));
    } else if (const auto* edit = qobject_cast<const QLineEdit*>(&widget)) {
        r.value = edit->text();
    } else if (const auto* label = qobject_cast<const QLabel*>(&widget)) {
        r.caption = label->text();
    }
    return r;
}

// The control's own answers replace what the map read.
Reading Read(const QWidget& widget) {
    Reading r = ReadKnownClasses(widget);
    if (const auto* info = dynamic_cast<const UiMapInfo*>(&widget)) {
        // Each answer is optional, and an empty one keeps the reading made above.
        if (auto value = info->UiValue()) r.value = *value;
        if (auto caption = info->UiCaption()) r.caption = *caption;
        if (auto checked = info->UiChecked()) r.checked = *checked;
    }
    return r;
}

// The widget's record followed by those of its widgets, without the windows among them.
void AddTree(const QWidget& widget, const QWidget* mainWindow, QJsonArray& controls) {
    controls.append(UiMapRecord(widget, mainWindow));
    // Windows among the children are left to BuildUiMap(), which meets them as top-level widgets;
    // going down into them here would list them twice.
    for (const QObject* child : widget.children()) {
        const auto* childWidget = qobject_cast<const QWidget*>(child);
        if (childWidget && !childWidget->isWindow()) AddTree(*childWidget, mainWindow, controls);
    }
}

}  // namespace

QString UiMapPage(const QWidget& widget, const QWidget* mainWindow) {
    // The window itself is still asked for the property, but the search does not go on to the
    // window's parent.
    for (const QWidget* w = &widget; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        const QVariant page = w->property("uiPage");
        if (page.isValid()) return page.toString();
    }
    return widget.window() == mainWindow ? QStringLiteral("main") : QStringLiteral("dialog");
}

QJsonObject UiMapRecord(const QWidget& widget, const QWidget* mainWindow) {
    const Reading reading = Read(widget);
    // The rectangle is in screen coordinates: a control at (30, 40) in a window whose content
    // starts at (100, 50) is reported at (130, 90).
    const QPoint origin = widget.mapToGlobal(QPoint(0, 0));
    QJsonObject record;
    record["name"] = widget.objectName();
    record["class"] = QString::fromLatin1(widget.metaObject()->className());
    record["page"] = UiMapPage(widget, mainWindow);
    record["rect"] = QJsonArray{origin.x(), origin.y(), widget.width(), widget.height()};
    record["caption"] = reading.caption;
    record["tooltip"] = widget.toolTip();
    record["visible"] = widget.isVisible();
    record["enabled"] = widget.isEnabled();
    record["checked"] = reading.checked;
    record["value"] = reading.value;
    return record;
}

QJsonObject BuildUiMap(const QWidget* mainWindow) {
    QJsonArray controls;
    if (mainWindow && mainWindow->isVisible()) AddTree(*mainWindow, mainWindow, controls);
    for (const QWidget* window : QApplication::topLevelWidgets())
        if (window != mainWindow && window->isVisible()) AddTree(*window, mainWindow, controls);
    return QJsonObject{{"controls", controls}};
}

bool WriteUiMap(const std::string& path, const QWidget* mainWindow) {
    const QByteArray json = QJsonDocument(BuildUiMap(mainWindow)).toJson(QJsonDocument::Indented);
    return WriteFileAtomically(path, json.toStdString());
}

void UiMap::InstallSignal() {
    // A local static is initialised once, so the pipe and handler are set up on the first call and
    // later calls just pass over it.
    static const bool installed = [] {
        int fds[2];
        // O_NONBLOCK is needed by both ends, the handler's write and the draining read. O_CLOEXEC
        // keeps the pipe out of programs started from here.
        if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
            // No way to reach the event loop: the request is at least not fatal.
            ::signal(SIGUSR1, SIG_IGN);
            return false;
        }
        // The descriptors are stored before the handler is installed, since a signal may arrive
        // right after sigaction().
        gRequestRead = fds[0];
        gRequestWrite = fds[1];
        struct sigaction action {};
        action.sa_handler = OnUserSignal;
        sigemptyset(&action.sa_mask);
        // System calls interrupted by the signal are resumed instead of failing with EINTR.
        action.sa_flags = SA_RESTART;
        return ::sigaction(SIGUSR1, &action, nullptr) == 0;
    }();
    (void)installed;
}

UiMap::UiMap(CVorlynDlg& window) : m_window(window) {
    if (const char* path = std::getenv(kEnvironment)) m_path = path;
    InstallSignal();
    // Without a pipe there is nothing to watch; the map at exit is still written.
    if (gRequestRead >= 0) {
        m_notifier = std::make_unique<QSocketNotifier>(gRequestRead, QSocketNotifier::Read);
        connect(m_notifier.get(), &QSocketNotifier::activated, this, &UiMap::OnRequest);
    }
    // Written before the window hides, so the map shows it as the user saw it last.
    connect(&m_window, &CVorlynDlg::exited, this, &UiMap::Write);
}

UiMap::~UiMap() = default;

void UiMap::OnRequest() {
    // The pipe is drained first, even without a path: the notifier keeps firing as long as unread
    // bytes remain.
    if (TakeRequests() && !m_path.empty()) Write();
}

bool UiMap::Write() {
    // Without a path written() is not emitted either.
    if (m_path.empty()) return false;
    const bool ok = WriteUiMap(m_path, &m_window);
    if (!ok) DebugLog("Write UI map failed: %s", m_path.c_str());
    emit written(ok);
    return ok;
}
