#pragma once
// CPngBtn: the one button of the user interface. Push buttons, page tabs, radio and check boxes
// and device selectors all draw skin pictures for their states, with an optional caption, icon
// and tooltip. A click reaches the owner as clicked(); owners tell buttons apart by sender.
#include <QAbstractButton>
#include <QFont>
#include <QImage>
#include <QRegion>
#include <optional>
#include <span>
#include <string>

#include "core/Geometry.h"
#include "ui/skin/SkinImage.h"

class CPngBtn : public QAbstractButton {
    Q_OBJECT
public:
    enum CheckType { kPush = 0, kCheck = 1 };

    explicit CPngBtn(QWidget* parent = nullptr);
    ~CPngBtn() override;

    // Creation: each returns false, and leaves the button without a window (hidden, no
    // picture), when a name is missing or any of the three pictures is absent.
    // Pictures from the skin folder at (x, y) in the normal picture's size; the background
    // piece is cut from parentBackground at bgAt (the button's own position when not given).
    bool CreatePngBtn(QWidget* parent, const std::string& normal, const std::string& hover,
                      const std::string& pressed, int x, int y, const QImage& parentBackground,
                      int checkType, bool tooltips, const std::string& caption,
                      std::optional<QPoint> bgAt = std::nullopt);
    // Pictures from the skin folder at a rectangle (an empty one: at its top-left in the
    // picture's size); no background piece.
    bool CreatePngBtnEx(QWidget* parent, const std::string& normal, const std::string& hover,
                        const std::string& pressed, const QRect& rect, int checkType,
                        bool pressedOffset, bool tooltips, const std::string& tooltip);
    // Three pictures the size of the parent: the button shows the rectangle it occupies.
    bool CreatePngBtnFromSheets(QWidget* parent, const QImage& normal, const QImage& hover,
                                const QImage& pressed, const QRect& rect, int checkType,
                                bool tooltips, const std::string& caption);
    // Three loaded pictures (or a source rectangle of them) at a rectangle.
    bool CreatePngBtnFromImages(QWidget* parent, const QImage& normal, const QImage& hover,
                                const QImage& pressed, const QRect& rect,
                                std::optional<QRect> source, int checkType);
    // Three full file paths; always a check button without caption.
    bool CreatePngBtnFromPaths(QWidget* parent, const std::string& normal, const std::string& hover,
                               const std::string& pressed, int x, int y,
                               const QImage& parentBackground);

    bool IsCreated() const { return m_created; }

    // Copies of a rectangle of each picture (an empty source: the whole picture); the disabled
    // picture is the normal one faded (DisabledPicture). Absent hover or pressed pictures leave
    // that state bare.
    void SetImages(const QRect& source, const QImage& normal, const QImage& hover,
                   const QImage& pressed);
    // Gives existing buttons new pictures of the skin folder, each with its background piece.
    static void RestyleButtons(QWidget* owner, const QImage& background,
                               std::span<CPngBtn* const> buttons, const std::string& normal,
                               const std::string& hover, const std::string& pressed);

    void SetCheck(bool checked);
    bool GetCheck() const { return m_checked; }
    void SetCheckType(int checkType) { m_checkType = checkType; }
    int CheckTypeValue() const { return m_checkType; }
    void SetToggleOnPress(bool toggle) { m_toggleOnPress = toggle; }
    void SetPressedOffset(bool offset) { m_pressedOffset = offset; }
    bool SetIcon(const QImage& icon, int left);
    void SetCaption(const std::string& text, int leftOffset = 0);
    const std::string& Caption() const { return m_caption; }
    // A tooltip of the button's own; without one, a caption too long for the button is shown
    // whole as the tooltip.
    void SetTooltip(const std::string& text);
    // What a button without caption does: its accessible name, and its tooltip when it was made
    // with tooltips on (BtnTips). Called again when the language changes.
    void SetDescription(const std::string& text);
    bool TooltipsOn() const { return m_tooltips; }
    // The picture a disabled button shows: the normal picture at kDisabledOpacity, so it reads
    // as out of reach on every background; the caption and icon fade alike.
    static constexpr double kDisabledOpacity = 0.4;
    static QImage DisabledPicture(const QImage& normal);
    void SetTextColours(Colour normal, Colour hover, Colour pressed);
    void SetTextRect(const QRect& rect);
    void SetTextFormat(int qtAlignmentFlags) { m_textFormat = qtAlignmentFlags; }
    // The caption's font instead of the application font (for captions a layout gives little
    // room).
    void SetCaptionFont(const QFont& font) {
        m_captionFont = font;
        m_hasCaptionFont = true;
        update();
    }
    void SetAlternateImage(const QImage& image);
    void SetAlternate(bool on);
    void SetClipRegion(const QRegion& region);
    void SetBackgroundPiece(const QImage& piece) { m_background = piece; }
    void SetFrameDebug(bool on) { m_frameDebug = on; }
    bool IsHover() const { return m_hover; }

    // The picture and caption colour the button shows now (what paintEvent draws).
    enum class Look { None, Normal, Alternate, Hover, Pressed, Disabled };
    Look CurrentLook() const;
    Colour CurrentTextColour() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

    // Shared set-up of every creation operation.
    bool Finish(QWidget* parent, const QRect& geometry);
    const QFont& DrawFont() const;

private:
    void ShowCaptionAsTip(bool elided);

    QImage m_imgNormal, m_imgHover, m_imgPressed, m_imgDisabled, m_imgIcon, m_imgAlternate;
    bool m_useAlternate = false;
    int m_iconLeft = 5;
    bool m_customTextRect = false;
    QRect m_textRect;
    std::string m_caption;
    bool m_ownTooltip = false;
    int m_textLeft = 0;
    Colour m_clrHover = 0x646464;
    Colour m_clrNormal = 0xC8C8C8;
    Colour m_clrPressed = 0x000000;
    bool m_checked = false;
    int m_checkType = kPush;
    bool m_hover = false;
    int m_textFormat = 0;
    bool m_toggleOnPress = false;
    bool m_pressedOffset = false;
    bool m_clip = false;
    QRegion m_region;
    QImage m_background;
    QFont m_ownFont;
    QFont m_captionFont;
    bool m_hasCaptionFont = false;
    bool m_frameDebug = false;
    bool m_tooltips = false;
    bool m_created = false;
};
