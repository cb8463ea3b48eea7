#pragma once
// The UI map: with VORLYN_UI_MAP=FILE set, the program writes FILE (replaced as a whole) when it
// receives SIGUSR1 and when it leaves. The file holds one JSON record per control of every shown
// window (name, class, page, screen rectangle, caption, tooltip, visible, enabled, checked,
// value), so that tests and support scripts find controls without guessing pixels. Without the
// variable SIGUSR1 is taken and ignored. The format is described in docs/ui-map.md.
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <memory>
#include <string>

class CVorlynDlg;
class QSocketNotifier;
class QWidget;

// The page of a widget: the "uiPage" property (a string) of the nearest widget from it up to its
// window that has one; without one "dialog" in a window other than the main window, else "main".
QString UiMapPage(const QWidget& widget, const QWidget* mainWindow);

// The record of one control.
QJsonObject UiMapRecord(const QWidget& widget, const QWidget* mainWindow);

// {"controls": [...]}: every shown top-level window (the main window first), each followed by
// all its widgets, hidden ones included; a window inside another is recorded as a window of its
// own when it is shown.
QJsonObject BuildUiMap(const QWidget* mainWindow);

// Writes the map to path, replacing the file as a whole; false when it cannot be written.
bool WriteUiMap(const std::string& path, const QWidget* mainWindow);

class UiMap : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kEnvironment = "VORLYN_UI_MAP";

    // Catches SIGUSR1 from now on; once per process, later calls do nothing. Without it the
    // signal would end the program. A request that comes before a UiMap exists is answered
    // when one is made.
    static void InstallSignal();

    // Answers SIGUSR1 and the window's exit (its exited() signal, before it hides) with a map
    // written to the file VORLYN_UI_MAP names; installs the signal handling.
    explicit UiMap(CVorlynDlg& window);
    ~UiMap() override;

    // The file (empty: the variable is not set, requests are ignored).
    const std::string& Path() const { return m_path; }
    // Writes the map now; false without a file or when it cannot be written.
    bool Write();

signals:
    // A map was asked for and written (ok) or could not be written.
    void written(bool ok);

private:
    void OnRequest();

    CVorlynDlg& m_window;
    std::string m_path;
    std::unique_ptr<QSocketNotifier> m_notifier;
};
