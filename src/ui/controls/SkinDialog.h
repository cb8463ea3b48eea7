#pragma once
// The base of the small skinned modal dialogs: the background picture ("msg_nr.png" unless the
// dialog names another), the close
// button, the window title "VorlynMsgTopWindow" (by which the exit command finds an open one),
// placement over the owner and moving by dragging the background.
#include <QDialog>
#include <QImage>
#include <string>

#include "ui/controls/PngBtn.h"

class CSkinDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kWindowTitle = "VorlynMsgTopWindow";
    // Results as the callers know them.
    static constexpr int kOk = 1;
    static constexpr int kCancel = 2;

    explicit CSkinDialog(QWidget* owner);

    // Builds the dialog; false when its background is missing (the run then ends as Cancel).
    bool Prepare();
    bool IsPrepared() const { return m_prepared; }
    // Runs modally: kOk or kCancel.
    int exec() override;

    void SetTitle(const std::string& title) { m_title = title; }
    const QImage& Background() const { return m_background; }
    CPngBtn& CloseButton() { return m_close; }

protected:
    // Called by Prepare after the background, size, placement and close button are set.
    virtual void Build() = 0;
    // Closes any open popup menu before a background drag starts.
    virtual bool ClosesMenusOnDrag() const { return false; }
    // The picture of the fixed skin folder the dialog is drawn on (it gives the dialog's size).
    virtual std::string BackgroundName() const { return "msg_nr.png"; }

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
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

    QFont m_dialogFont;

private:
    void Place();

    QImage m_background;
    CPngBtn m_close;
    std::string m_title;
    bool m_prepared = false;
};
