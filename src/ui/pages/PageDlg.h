#pragma once
// CPageDlg: the base of every setting page and page container shown at rcSubDlg. Pages never own
// profile data: they read and write the current profile in place through the page operations.
#include <QImage>
#include <QWidget>

class ProfileRecord;

class CPageDlg : public QWidget {
    Q_OBJECT
public:
    explicit CPageDlg(QWidget* parent = nullptr);

    // Reloads every control from the current profile (null: nothing to show).
    virtual void RefreshFromProfile(ProfileRecord* /*profile*/) {}
    // Writes the controls that do not store after every edit into the current profile.
    virtual void StoreToProfile(ProfileRecord* /*profile*/) {}
    // The language changed: captions are read again.
    virtual void ReloadTexts() {}
    // A modal action of the main window runs: animations pause.
    virtual void SetBusy(bool busy) { m_busy = busy; }
    bool IsBusy() const { return m_busy; }

    // The main window's background and the area of it under the page (shared, not copied:
    // a copy per page would cost several megabytes at start).
    void SetBackground(const QImage& background, const QRect& area);

protected:
    void paintEvent(QPaintEvent* event) override;
    // A press on the page's background moves the main window, as on the window itself.
    void mousePressEvent(QMouseEvent* event) override;

private:
    QImage m_background;
    QRect m_area;
    bool m_busy = false;
};
