#pragma once
// The base of the small skinned modal dialogs: the background picture ("msg_nr.png" unless the
// dialog names another), the close button, the internal window name "VorlynMsgTopWindow" (by
// which the exit command finds an open one; the task bar shows the product's name or the
// dialog's title), placement over the owner and moving by dragging the background.
#include <QDialog>
#include <QImage>
#include <QPoint>
#include <optional>
#include <string>

#include "ui/controls/PngBtn.h"
#include "ui/controls/WindowDrag.h"

// The program's own windows carry an internal name in this property (the exit command closes
// open dialogs by it); their window title is what the user sees: the caption, or the product's
// name when there is none.
inline constexpr const char* kWindowRoleProperty = "vorlynWindowRole";
void NameWindow(QWidget& window, const char* role, const std::string& caption = {});

// The picture made `extra` pixels taller by repeating its middle row (a panel of the skin keeps
// its top, its bottom and its edges).
QImage StretchedTaller(const QImage& picture, int extra);

class CSkinDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kWindowRole = "VorlynMsgTopWindow";
    // Results as the callers know them.
    static constexpr int kOk = 1;
    static constexpr int kCancel = 2;

    explicit CSkinDialog(QWidget* owner);

    // Builds the dialog; false when its background is missing (the run then ends as Cancel).
    bool Prepare();
    bool IsPrepared() const { return m_prepared; }
    // Runs modally: kOk only when the user confirmed (Confirm), kCancel for every other end
    // (the close and cancel buttons, the window manager's close, a hide, a parent that went).
    int exec() override;
    // Any result but a confirmed OK ends as kCancel.
    void done(int result) override;
    bool Confirmed() const { return m_confirmed; }

    // The title drawn on the dialog, also its window title.
    void SetTitle(const std::string& title);
    const QImage& Background() const { return m_background; }
    CPngBtn& CloseButton() { return m_close; }

protected:
    // The user's own OK (its button, Enter typed into the dialog): the one way to end with kOk.
    void Confirm();
    // Called by Prepare after the background, size, placement and close button are set.
    virtual void Build() = 0;
    // Closes any open popup menu before a background drag starts.
    virtual bool ClosesMenusOnDrag() const { return false; }
    // The picture of the fixed skin folder the dialog is drawn on (it gives the dialog's size).
    virtual std::string BackgroundName() const { return "msg_nr.png"; }
    // Pixels the dialog needs beyond its picture's height (a long message): the picture is then
    // drawn taller, its middle row repeated.
    virtual int ExtraHeight(const QSize& /*picture*/) const { return 0; }

    // A text button of the dialog (button_nr/ov pictures), with its background piece.
    bool MakeTextButton(CPngBtn& button, int x, int y, const std::string& caption,
                        const std::string& normal = "button_nr.png",
                        const std::string& hover = "button_ov.png",
                        const std::string& pressed = "button_nr.png");
    // A catalogue text, or the given English text while the catalogue lacks it.
    static std::string Text(const char* id, const char* fallback);

    void PaintBackground(QPainter& p);
    void PaintTitle(QPainter& p);
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

    QFont m_dialogFont;

private:
    void Place();

    QImage m_background;
    CPngBtn m_close;
    std::string m_title;
    bool m_prepared = false;
    bool m_confirmed = false;
    bool m_confirming = false;
    WindowDrag m_drag;
};
