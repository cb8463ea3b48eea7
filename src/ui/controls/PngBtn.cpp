/*
 * Draws a button from pictures for its states and keeps its hover and check state. Each Create
 * function checks its pictures first, hands them to SetImages and ends in Finish, which places,
 * colours and shows the button; on failure it returns false and the button stays as it was. The
 * mouse handlers change flags and ask for a repaint, CurrentLook turns the flags into one look,
 * and paintEvent composes background, picture, icon and caption for it. Finish takes the text
 * colours from the skin, so colours of one's own must be set after creation.
 */
#include "ui/controls/PngBtn.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>

#include "core/GlobalVar.h"
#include "ui/controls/TextFit.h"

// The explicit hide keeps the button from appearing with its parent before Finish shows it.
// Without a focus policy a click doesn't take the keyboard from an edit, and mouse tracking
// delivers moves with no button held.
CPngBtn::CPngBtn(QWidget* parent) : QAbstractButton(parent) {
    m_ownFont.setPixelSize(15);
    m_ownFont.setWeight(QFont::Normal);
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    hide();
}

CPngBtn::~CPngBtn() = default;

// The order matters: setParent hides the widget and resets its position, so the geometry and
// show() have to come after it.
bool CPngBtn::Finish(QWidget* parent, const QRect& geometry) {
    if (parent && parentWidget() != parent) setParent(parent);
    setGeometry(geometry);
    m_clrNormal = gVar.clrBtnTxtNr;
    m_clrHover = gVar.clrBtnTxtOv;
    m_clrPressed = gVar.clrBtnTxtDn;
    m_frameDebug = gVar.nFrameDebug != 0;
    m_created = true;
    show();
    update();
    return true;
}

// The button takes the size of its normal picture. A picture of 80 x 26 at (10, 20) gets the
// background piece of that size from (10, 20), or from bgAt when the parent's picture has another
// origin than its coordinates.
bool CPngBtn::CreatePngBtn(QWidget* parent, const std::string& normal, const std::string& hover,
                           const std::string& pressed, int x, int y, const QImage& parentBackground,
                           int checkType, bool tooltips, const std::string& caption,
                           std::optional<QPoint> bgAt) {
    if (normal.empty() || hover.empty() || pressed.empty()) return false;
    const StateImages images = LoadStateImages(normal, hover, pressed, parent);
    if (!images.Usable()) return false;
    SetImages({}, images.normal, images.hover, images.pressed);
    m_checkType = checkType;
    const QRect rect(QPoint(x, y), images.normal.size());
    m_background =
        BackgroundPiece(parentBackground, QRect(bgAt.value_or(rect.topLeft()), rect.size()));
    m_caption = caption;
    // Kept so that SetDescription knows later whether its text is also the tooltip.
    m_tooltips = tooltips;
    if (tooltips && !caption.empty()) SetTooltip(caption);
    return Finish(parent, rect);
}

// Has no caption or background piece of its own, so transparent parts show the parent.
bool CPngBtn::CreatePngBtnEx(QWidget* parent, const std::string& normal, const std::string& hover,
                             const std::string& pressed, const QRect& rect, int checkType,
                             bool pressedOffset, bool tooltips, const std::string& tooltip) {
    if (normal.empty() || hover.empty() || pressed.empty()) return false;
    const StateImages images = LoadStateImages(normal, hover, pressed, parent);
    if (!images.Usable()) return false;
    SetImages({}, images.normal, images.hover, images.pressed);
    m_checkType = checkType;
    m_pressedOffset = pressedOffset;
    m_tooltips = tooltips;
    if (tooltips && !tooltip.empty()) SetTooltip(tooltip);
    // A rectangle without a size gives just the position, and the picture gives the size. A larger
    // one widens the clickable area, while the picture is drawn unscaled at the top left.
    const QRect geometry = (rect.width() > 0 && rect.height() > 0)
                               ? rect
                               : QRect(rect.topLeft(), images.normal.size());
    return Finish(parent, geometry);
}

// rect serves twice: as the place in the parent and as the piece cut from each sheet. The sheets
// are therefore pictures of the whole parent in its coordinates.
bool CPngBtn::CreatePngBtnFromSheets(QWidget* parent, const QImage& normal, const QImage& hover,
                                     const QImage& pressed, const QRect& rect, int checkType,
                                     bool tooltips, const std::string& caption) {
    if (normal.isNull() || hover.isNull() || pressed.isNull()) return false;
    SetImages(rect, normal, hover, pressed);
    m_checkType = checkType;
    m_caption = caption;
    m_tooltips = tooltips;
    if (tooltips && !caption.empty()) SetTooltip(caption);
    return Finish(parent, rect);
}

bool CPngBtn::CreatePngBtnFromImages(QWidget* parent, const QImage& normal, const QImage& hover,
                                     const QImage& pressed, const QRect& rect,
                                     std::optional<QRect> source, int checkType) {
    if (normal.isNull() || hover.isNull() || pressed.isNull()) return false;
    // Without a source the empty rectangle makes SetImages take the whole pictures.
    SetImages(source.value_or(QRect()), normal, hover, pressed);
    m_checkType = checkType;
    return Finish(parent, rect);
}

// Loads from file paths instead of skin names; the result is a check button.
bool CPngBtn::CreatePngBtnFromPaths(QWidget* parent, const std::string& normal,
                                    const std::string& hover, const std::string& pressed, int x,
                                    int y, const QImage& parentBackground) {
    if (normal.empty() || hover.empty() || pressed.empty()) return false;
    StateImages images{LoadImageFile(normal), LoadImageFile(hover), LoadImageFile(pressed)};
    CheckStateSizes(images, normal);
    if (!images.Usable()) return false;
    SetImages({}, images.normal, images.hover, images.pressed);
    m_checkType = kCheck;
    const QRect rect(QPoint(x, y), images.normal.size());
    m_background = BackgroundPiece(parentBackground, rect);
    return Finish(parent, rect);
}

// Stores copies, so the button doesn't depend on the caller's pictures. The disabled picture is
// derived here, which keeps it in step with the normal one at each change. Icon, alternate picture
// and check state stay as they are.
void CPngBtn::SetImages(const QRect& source, const QImage& normal, const QImage& hover,
                        const QImage& pressed) {
    auto copy = [&source](const QImage& image) {
        if (image.isNull()) return QImage();
        // An empty source means the whole picture.
        const QImage piece = source.isEmpty() ? image.copy() : image.copy(source);
        return piece.width() == 0 ? QImage() : piece;
    };
    m_imgNormal = copy(normal);
    m_imgDisabled = DisabledPicture(m_imgNormal);
    m_imgHover = copy(hover);
    m_imgPressed = copy(pressed);
    update();
}

// Gives existing buttons new pictures, and a new background piece if there is one, while place,
// size, caption and check state stay.
void CPngBtn::RestyleButtons(QWidget* owner, const QImage& background,
                             std::span<CPngBtn* const> buttons, const std::string& normal,
                             const std::string& hover, const std::string& pressed) {
    const QImage nr = LoadSkinImage(normal);
    QImage ov = LoadSkinImage(hover);
    QImage dn = LoadSkinImage(pressed);
    // A skin without a hover or pressed picture shows the normal one in that state.
    if (ov.isNull()) ov = nr;
    if (dn.isNull()) dn = nr;
    for (CPngBtn* button : buttons) {
        if (!button || !button->IsCreated()) continue;
        if (!background.isNull()) {
            QRect rect = button->geometry();
            // The background is in the owner's coordinates, the geometry in those of the button's
            // parent. A button at (5, 5) in a panel at (100, 40) needs the piece at (105, 45).
            // mapTo requires the owner to be an ancestor of that parent.
            if (owner && button->parentWidget() != owner)
                rect.moveTopLeft(button->parentWidget()->mapTo(owner, rect.topLeft()));
            button->m_background = BackgroundPiece(background, rect);
        }
        button->SetImages({}, nr, ov, dn);
        button->update();
    }
}

// m_checked is the button's own flag, apart from the checked state of QAbstractButton, so no
// toggled signal is sent.
void CPngBtn::SetCheck(bool checked) {
    if (checked == m_checked) return;
    m_checked = checked;
    update();
}

// A null picture removes the icon and gives false. The icon is drawn on push buttons, not on check
// buttons.
bool CPngBtn::SetIcon(const QImage& icon, int left) {
    m_imgIcon = icon.isNull() ? QImage() : icon.copy();
    m_iconLeft = left;
    update();
    return !m_imgIcon.isNull();
}

// The offset is replaced along with the text. Above 0 it also changes the default alignment from
// centred to left.
void CPngBtn::SetCaption(const std::string& text, int leftOffset) {
    m_caption = text;
    m_textLeft = leftOffset;
    update();
}

// An empty text gives the tooltip back to ShowCaptionAsTip, which uses it for captions that don't
// fit.
void CPngBtn::SetTooltip(const std::string& text) {
    m_ownTooltip = !text.empty();
    setToolTip(QString::fromStdString(text));
}

// The accessible name is set in any case, the tooltip just for buttons created with tooltips.
void CPngBtn::SetDescription(const std::string& text) {
    setAccessibleName(QString::fromStdString(text));
    if (m_tooltips) SetTooltip(text);
}

// The normal picture drawn half-transparently onto an empty one, so the background shows through a
// disabled button.
QImage CPngBtn::DisabledPicture(const QImage& normal) {
    if (normal.isNull()) return QImage();
    QImage faded(normal.size(), QImage::Format_ARGB32_Premultiplied);
    faded.fill(Qt::transparent);
    QPainter p(&faded);
    p.setOpacity(kDisabledOpacity);
    p.drawImage(0, 0, normal);
    return faded;
}

void CPngBtn::ShowCaptionAsTip(bool elided) {
    // A tooltip of the button's own stays; else an elided caption is shown whole there.
    if (m_ownTooltip) return;
    const QString tip = elided ? QString::fromStdString(m_caption) : QString();
    // This runs during painting, and setToolTip sends an event at each call, so an unchanged tip
    // is left alone.
    if (toolTip() != tip) setToolTip(tip);
}

void CPngBtn::SetTextColours(Colour normal, Colour hover, Colour pressed) {
    m_clrNormal = normal;
    m_clrHover = hover;
    m_clrPressed = pressed;
    update();
}

// Replaces the whole button as the caption's area; the left offset of SetCaption still applies
// inside it.
void CPngBtn::SetTextRect(const QRect& rect) {
    m_customTextRect = true;
    m_textRect = rect;
    update();
}

void CPngBtn::SetAlternateImage(const QImage& image) {
    m_imgAlternate = image.isNull() ? QImage() : image.copy();
    update();
}

// Changes the resting look alone; hover, pressed and disabled keep their pictures.
void CPngBtn::SetAlternate(bool on) {
    m_useAlternate = on;
    update();
}

void CPngBtn::SetClipRegion(const QRegion& region) {
    m_region = region;
    // An empty region switches clipping off instead of hiding the button.
    m_clip = !region.isEmpty();
    update();
}

// The first matching state wins, so the order of the tests is the rule. Without a normal picture
// there is nothing to draw.
CPngBtn::Look CPngBtn::CurrentLook() const {
    if (m_imgNormal.isNull()) return Look::None;
    const bool disabled = !isEnabled();
    // A disabled button takes no pointer: Qt still reports entering it, which must not light it.
    const bool hover = m_hover && !disabled;
    const bool restingAlternate = m_useAlternate && !m_imgAlternate.isNull();
    const Look rest = restingAlternate ? Look::Alternate : Look::Normal;
    if (m_checkType == kCheck) {
        // A checked check button that is disabled looks disabled; a checked push button stays
        // pressed even then.
        if (m_checked && disabled) return Look::Disabled;
        if (m_checked) return Look::Pressed;
        if (hover) return Look::Hover;
        if (disabled) return Look::Disabled;
        return rest;
    }
    if (m_checked) return Look::Pressed;
    // isDown() is true while the mouse holds the button; a check button shows its check state
    // instead.
    if (isDown()) return Look::Pressed;
    if (hover) return Look::Hover;
    if (disabled) return Look::Disabled;
    return rest;
}

// The disabled and alternate looks use the normal colour; paintEvent fades the disabled caption by
// opacity.
Colour CPngBtn::CurrentTextColour() const {
    switch (CurrentLook()) {
        case Look::Pressed:
            return m_clrPressed;
        case Look::Hover:
            return m_clrHover;
        default:
            return m_clrNormal;
    }
}

QSize CPngBtn::sizeHint() const {
    return m_imgNormal.isNull() ? QSize(0, 0) : m_imgNormal.size();
}

// The caption font set for this button comes first, then the program's font, then the 15-pixel
// default. The choice is made at each call, so a program font set later is used at the next
// repaint.
const QFont& CPngBtn::DrawFont() const {
    if (m_hasCaptionFont) return m_captionFont;
    return gAppFont ? *gAppFont : m_ownFont;
}

void CPngBtn::paintEvent(QPaintEvent*) {
    const Look look = CurrentLook();
    if (look == Look::None) return;
    // The whole look is composed in a transparent buffer and copied at the end, so the clip region
    // applies to all its parts at once.
    QImage buffer(size(), QImage::Format_ARGB32_Premultiplied);
    buffer.fill(Qt::transparent);
    QPainter p(&buffer);
    const QRect imageRect(QPoint(0, 0), m_imgNormal.size());
    // Drawn without the shift: the background stands still while the picture moves over it.
    if (!m_background.isNull()) p.drawImage(imageRect, m_background);

    // A push button shown pressed shifts its content one pixel left and down.
    const bool shifted = m_pressedOffset && look == Look::Pressed && (isDown() || m_checked);
    const QPoint shift = shifted ? QPoint(-1, 1) : QPoint(0, 0);
    const QImage* image = nullptr;
    switch (look) {
        case Look::Alternate:
            image = &m_imgAlternate;
            break;
        case Look::Hover:
            image = &m_imgHover;
            break;
        case Look::Pressed:
            image = &m_imgPressed;
            break;
        case Look::Disabled:
            image = &m_imgDisabled;
            break;
        default:
            image = &m_imgNormal;
            break;
    }
    if (image && !image->isNull()) p.drawImage(imageRect.translated(shift), *image);

    // The icon and caption of a disabled button fade like its picture.
    if (look == Look::Disabled) p.setOpacity(kDisabledOpacity);
    if (m_checkType == kPush && !m_imgIcon.isNull()) {
        // Centred vertically: an icon 16 high in a button 30 high starts at row 7.
        const QPoint at(m_iconLeft, (height() - m_imgIcon.height()) / 2);
        p.drawImage(at + shift, m_imgIcon);
    }

    if (!m_caption.empty()) {
        QRect rect = m_customTextRect ? m_textRect : QRect(QPoint(0, 0), size());
        rect.setLeft(rect.left() + m_textLeft);
        // Moves the text area with the picture and keeps its size.
        if (shifted) rect.adjust(-1, 1, -1, 1);
        p.setFont(DrawFont());
        p.setPen(ToQColor(CurrentTextColour()));
        const QString text = QString::fromStdString(m_caption);
        // A format without the single-line flag is drawn as it is, wrapping if the format says so;
        // other captions are fitted to the width below.
        if (m_textFormat != 0 && !(m_textFormat & Qt::TextSingleLine)) {
            p.drawText(rect, m_textFormat, text);
        } else {
            // The single-line flag is taken out here and added again in the drawing call, so align
            // holds the alignment for both cases.
            const int align =
                m_textFormat != 0
                    ? m_textFormat & ~int(Qt::TextSingleLine)
                    : Qt::AlignVCenter | (m_textLeft > 0 ? Qt::AlignLeft : Qt::AlignHCenter);
            // A button that lets the pointer through never shows its tooltip.
            const bool tipShowsCaption = !testAttribute(Qt::WA_TransparentForMouseEvents) &&
                                         (!m_ownTooltip || toolTip() == text);
            const FittedText fitted =
                FitTextToWidth(DrawFont(), text, rect.width(), this,
                               tipShowsCaption ? WholeTextTip::Yes : WholeTextTip::No);
            // Called also when the text fits, which removes the tip left by an earlier, longer
            // caption.
            ShowCaptionAsTip(fitted.elided);
            p.setFont(fitted.font);
            p.drawText(rect, align | Qt::TextSingleLine | Qt::TextDontClip, fitted.text);
        }
    }
    // The debug frame is drawn at full strength on a disabled button too.
    p.setOpacity(1.0);
    if (m_frameDebug) {
        p.setPen(ToQColor(0x00FF000A));
        p.setBrush(Qt::NoBrush);
        // A one-pixel outline reaches one pixel beyond the rectangle's width and height, so
        // without the -1 its right and bottom lines would fall outside the buffer.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    // Painting on the buffer has to end before the buffer itself is drawn to the widget.
    p.end();

    QPainter screen(this);
    if (m_clip) screen.setClipRegion(m_region);
    screen.drawImage(0, 0, buffer);
}

// Repaints on a change of the flag; the base class still gets the event.
void CPngBtn::enterEvent(QEnterEvent* event) {
    if (!m_hover) {
        m_hover = true;
        update();
    }
    QAbstractButton::enterEvent(event);
}

void CPngBtn::leaveEvent(QEvent* event) {
    if (m_hover) {
        m_hover = false;
        update();
    }
    QAbstractButton::leaveEvent(event);
}

void CPngBtn::mouseMoveEvent(QMouseEvent* event) {
    // Restores the hover look when no enter event came. The position is checked because moves also
    // arrive from outside the button while the mouse is held down.
    if (!m_hover && rect().contains(event->position().toPoint())) {
        m_hover = true;
        update();
    }
    QAbstractButton::mouseMoveEvent(event);
}

// The check flips before the base class emits pressed(), so slots of that signal already see the
// new state. It flips on the press, even if the mouse is released elsewhere.
void CPngBtn::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && m_checkType == kCheck && m_toggleOnPress) {
        m_checked = !m_checked;
        update();
    }
    QAbstractButton::mousePressEvent(event);
}
