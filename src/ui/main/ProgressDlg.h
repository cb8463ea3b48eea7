#pragma once
// CProgressDlg: the small skinned window shown modally while a full Apply runs. It shows a bar
// that follows the percentages of the device sequence; the apply worker closes it.
#include <QDialog>
#include <QImage>
#include <QRect>
#include <string>

#include "ui/controls/PngBtn.h"

class CProgressDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kWindowRole = "MyProgressDlg";

    explicit CProgressDlg(QWidget* owner);

    // Set-up before the window is shown.
    // The pictures, bar, caption ("tc_msg12") and range 0..100 of the window an Apply shows.
    void SetUpForApply();
    void SetImagePaths(const std::string& background, const std::string& bar);
    void SetCaption(const std::string& text, const QRect& rect);
    void SetBarRect(const QRect& rect) { m_rcBar = rect; }
    void SetRange(int minimum, int maximum);
    void SetDebug(bool on) { m_debug = on; }

    int Pos() const { return m_iPos; }
    int Minimum() const { return m_nMin; }
    int Maximum() const { return m_nMax; }
    // Width of the bar drawn for the current position.
    int BarRight() const;
    bool SkinLoaded() const { return m_loaded; }
    CPngBtn& ExitButton() { return m_exit; }

    // Loads the pictures, sizes and places the window (exec does it when it was not done);
    // false without the pictures.
    bool Prepare();
    int exec() override;

public slots:
    // The progress message: a position outside the range goes back to the minimum.
    void OnSetPos(int percent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    std::string m_bkgPath, m_barPath;
    QImage m_imgBkg, m_imgBar;
    CPngBtn m_exit;
    int m_nMin = 0;
    int m_nMax = 10;
    int m_iPos = 0;
    std::string m_caption;
    QRect m_rcCaption;
    QRect m_rcBar;
    bool m_debug = false;
    bool m_loaded = false;
    QFont m_font;
};
