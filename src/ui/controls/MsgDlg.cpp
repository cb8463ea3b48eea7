/*
 * Runs one skinned modal dialog that changes its shape with the mode: a message, a question, an
 * edit for text or digits, or a recorder for key combinations. Mode, message, limit and initial
 * text have to be set before the dialog is built, because Build creates the edit and the modifier
 * boxes for that mode and leaves m_edit null in the others. OK and Enter meet in OnOk, which
 * stores the result in a member for the caller to read after exec returns. Captured keys come from
 * the event filter, the key handlers or FeedKey and all pass through CaptureKey. The free
 * functions at the end wrap set-up, exec and reading the result.
 */
#include "ui/controls/MsgDlg.h"

#include <QClipboard>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <algorithm>
#include <chrono>

#include "core/GlobalVar.h"
#include "core/TextUtil.h"
#include "profile/KeyNames.h"
#include "ui/controls/DialogEdit.h"
#include "ui/controls/QtVirtualKey.h"

namespace {

constexpr int kEditWidth = 360;
constexpr int kEditHeight = 24;
constexpr int kEditTop = 150;
// Buffer size with the terminator, so a result keeps at most 259 characters.
constexpr int kResultChars = 260;
// Longest pause between two presses of one combination; exactly 1000 ms still joins them, 1001
// starts a new one.
constexpr int64_t kComboWindowMs = 1000;
constexpr int kMessageFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;

// The steady clock doesn't jump when the system time is changed, so the pause between two presses
// can't come out negative or huge.
int64_t SteadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool IsEnter(const QKeyEvent& key) {
    return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
}

// Windows virtual-key codes: 16 to 18 are Shift, Ctrl and Alt without a side, 91 and 92 the Win
// keys, 160 to 165 the sided Shift, Ctrl and Alt.
bool IsModifier(uint8_t vk) {
    return (vk >= 16 && vk <= 18) || vk == 91 || vk == 92 || (vk >= 160 && vk <= 165);
}

// A code without a side counts as the left key: 17 and 162 both give kLCtrl, 163 gives kRCtrl.
// Other keys give 0, which changes nothing when it is or-ed into the result.
uint8_t ModifierBit(uint8_t vk) {
    switch (vk) {
        case 16:
        case 160:
            return CMsgDlg::kLShift;
        case 17:
        case 162:
            return CMsgDlg::kLCtrl;
        case 18:
        case 164:
            return CMsgDlg::kLAlt;
        case 91:
            return CMsgDlg::kLWin;
        case 92:
            return CMsgDlg::kRWin;
        case 161:
            return CMsgDlg::kRShift;
        case 163:
            return CMsgDlg::kRCtrl;
        case 165:
            return CMsgDlg::kRAlt;
        default:
            return 0;
    }
}

}  // namespace

// Besides the ASCII signs the set holds the full-width exclamation mark and yen sign. Space,
// hyphen and underscore are allowed.
bool IsForbiddenNameChar(char32_t c) {
    static const std::u32string kForbidden = U"&%$#@*!()+=<>[]{}|.,?;:\"'/\\\uFF01\uFFE5";
    return kForbidden.find(c) != std::u32string::npos;
}

// The buttons are members and Qt children at once. Members are destroyed before the QWidget base,
// so they leave the child list before the base deletes its children.
CMsgDlg::CMsgDlg(QWidget* owner)
    : CSkinDialog(owner), m_ok(this), m_cancel(this), m_hint(this), m_clock(SteadyMs) {}

// Places the buttons from the lower right corner, so the dialog must have its final size, extra
// height included, when this runs.
void CMsgDlg::Build() {
    m_icon = LoadFixedSkinImage("msgico.png");
    const int w = width(), h = height();
    MakeTextButton(m_cancel, w - 154, h - 42, Text("tc_cancel", "Cancel"));
    MakeTextButton(m_ok, w - 288, h - 42, Text("tc_ok", "OK"));
    m_ok.setObjectName("msgOk");
    m_cancel.setObjectName("msgCancel");
    connect(&m_ok, &CPngBtn::clicked, this, &CMsgDlg::OnOk);
    connect(&m_cancel, &CPngBtn::clicked, this, [this] {
        m_numberResult = 0;
        done(kCancel);
    });
    // A message has a single button: OK moves to the place of Cancel. Its background piece was cut
    // for the old place and must be cut again, or the picture behind it would not match.
    if (m_mode == kMessage) {
        m_ok.move(w - 154, h - 42);
        m_ok.SetBackgroundPiece(BackgroundPiece(Background(), m_ok.geometry()));
        m_cancel.hide();
    }
    if (m_mode == kText || m_mode == kNumber || m_mode == kKeyCapture) {
        m_edit = new QLineEdit(this);
        m_edit->setObjectName("edit513");
        m_edit->setGeometry((w - kEditWidth) / 2, kEditTop, kEditWidth, kEditHeight);
        StyleDialogEdit(m_edit, m_dialogFont);
        // Set before the initial text, so that text is cut to the limit too. A limit of 0 keeps
        // the line edit's own maximum.
        if (m_limit > 0) m_edit->setMaxLength(m_limit);
        // Digits without a sign; an empty edit is valid as well and OnOk turns it into 0.
        if (m_mode == kNumber)
            m_edit->setValidator(
                new QRegularExpressionValidator(QRegularExpression("[0-9]*"), m_edit));
        if (m_mode == kKeyCapture) m_edit->setReadOnly(true);
        // textEdited reports the user's edits and not setText, so OnTextEdited can replace the
        // text without calling itself.
        if (m_mode == kText) connect(m_edit, &QLineEdit::textEdited, this, &CMsgDlg::OnTextEdited);
        // Lets the dialog see Enter, Escape and the captured keys before the edit handles them.
        m_edit->installEventFilter(this);
        if (!m_initial.empty()) {
            m_edit->setText(QString::fromStdString(m_initial));
            m_edit->selectAll();
        }
        m_edit->setFocus();
        // The name hint ("Names cannot contain ...") runs as wide as the edit, right under it:
        // 120 pixels cut it after two words in every shipped language, and at its width it would
        // run into the OK and Cancel buttons lower down.
        const QRect hint = m_mode == kText
                               ? QRect(m_edit->x(), m_edit->geometry().bottom() + 7, kEditWidth, 16)
                               : QRect(m_edit->x(), 209, 120, 15);
        // The hint is a button used as a text line: its three pictures are the dialog's own
        // background cut at the hint's place, so just the caption is seen.
        m_hint.CreatePngBtnFromSheets(this, Background(), Background(), Background(), hint,
                                      CPngBtn::kPush, false, "");
        // Must follow the creation, which sets the colours from the skin. Equal colours keep the
        // text the same in each state.
        m_hint.SetTextColours(0x0000FF, 0x0000FF, 0x0000FF);
        m_hint.SetTextFormat(Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine);
        m_hint.setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    if (m_mode == kKeyCapture) {
        int x = m_edit->x() + 2;
        // QRect::bottom() is the last row inside the rectangle, hence the +1: the edit covers rows
        // 150 to 173 and the boxes start at 189, 15 rows lower.
        const int y = m_edit->geometry().bottom() + 1 + 15;
        for (CPngBtn& box : m_modifiers) {
            box.setObjectName(QString("msgModifier%1").arg(&box - m_modifiers.data()));
            box.CreatePngBtn(this, "Check_nr.png", "Check_nr.png", "Check_dn.png", x, y,
                             Background(), CPngBtn::kCheck, false, "");
            // The captured reference stays valid because the boxes are elements of a member array
            // and live as long as the dialog.
            connect(&box, &CPngBtn::clicked, this, [&box] { box.SetCheck(!box.GetCheck()); });
            // The boxes are created even when unused, and a box whose pictures failed to load
            // stays hidden.
            box.setVisible(m_useCheckBoxes && box.IsCreated());
            x += 90;
        }
        // Keys that reach the dialog itself, not the edit, are then captured by the same filter.
        installEventFilter(this);
    }
}

// Measuring in ExtraHeight and drawing in paintEvent both take the font from here; with different
// fonts the computed height would not fit the drawn text.
QFont CMsgDlg::MessageFont() const {
    return gAppFont ? *gAppFont : m_dialogFont;
}

bool CMsgDlg::MessageGrows() const {
    return m_mode == kMessage || m_mode == kQuestion;
}

// How much taller than its picture the dialog must be. With a picture 240 high the text area is 45
// high (rows 140 to 184); a text that needs 105 gives 60, and at height 300 the area is exactly
// 105. The huge rectangle height lets the text wrap by width alone.
int CMsgDlg::ExtraHeight(const QSize& picture) const {
    if (!MessageGrows() || m_message.empty()) return 0;
    const QRect area = MessageArea(picture.height());
    const int needed = QFontMetrics(MessageFont())
                           .boundingRect(QRect(area.topLeft(), QSize(area.width(), 1 << 20)),
                                         kMessageFlags, QString::fromStdString(m_message))
                           .height();
    // A message longer than the screen keeps the dialog on it (the rest is cut).
    const QScreen* screen =
        parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    // Leaves 80 pixels of the screen free; without a screen the growth stops at 600.
    const int most = screen ? screen->availableGeometry().height() - 80 - picture.height() : 600;
    // The inner max keeps the upper bound from falling below 0, since std::clamp is undefined when
    // its bounds are reversed.
    return std::clamp(needed - area.height(), 0, std::max(most, 0));
}

// Takes the height as a parameter because ExtraHeight asks before the dialog has its final one.
QRect CMsgDlg::MessageArea(int dialogHeight) const {
    // Longer texts grow downwards, as far as the buttons.
    QRect r(100, 140, 340, 30);
    r.setBottom(std::max(r.bottom(), dialogHeight - 56));
    return r;
}

// With an edit the prompt is a strip 20 high above it: for an edit at 150 it covers rows 118 to
// 137.
QRect CMsgDlg::MessageRect() const {
    if (MessageGrows()) return MessageArea(height());
    if (!m_edit) return QRect(100, 140, 340, 30);
    const QRect e = m_edit->geometry();
    return QRect(e.left() + 5, e.top() - 32, e.width() + 5, 20);
}

void CMsgDlg::paintEvent(QPaintEvent*) {
    QPainter p(this);
    PaintBackground(p);
    if (m_mode == kMessage && !m_icon.isNull()) p.drawImage(QPoint(45, 85), m_icon);
    PaintTitle(p);
    p.setFont(MessageFont());
    // A skin colour of 0 counts as not set and gives light grey.
    p.setPen(ToQColor(gVar.clrTxt == 0 ? 0xC8C8C8 : gVar.clrTxt));
    if (!m_message.empty())
        p.drawText(MessageRect(), kMessageFlags, QString::fromStdString(m_message));
    if (m_mode == kKeyCapture && m_useCheckBoxes) {
        // Same order as m_modifiers and as the bits in OnOk; change the three together.
        const char* labels[4] = {"Ctrl", "Shift", "Alt", "Win"};
        for (int i = 0; i < 4; ++i) {
            const QRect box = m_modifiers[size_t(i)].geometry();
            p.drawText(QRect(box.right() + 6, box.top(), 60, box.height()),
                       Qt::AlignLeft | Qt::AlignVCenter, labels[i]);
        }
    }
}

// Reached from the OK button and from Enter.
void CMsgDlg::OnOk() {
    switch (m_mode) {
        case kNumber: {
            bool ok = false;
            const int value = m_edit ? m_edit->text().toInt(&ok, 10) : 0;
            // An empty edit or a number too large for int, such as 99999999999, gives 0 and still
            // confirms.
            m_numberResult = ok ? value : 0;
            Confirm();
            return;
        }
        case kText:
            m_textResult = m_edit ? m_edit->text().toStdString() : std::string();
            // OK on an empty text ends as Cancel, so a confirmed text is not empty.
            if (m_textResult.empty())
                done(kCancel);
            else
                Confirm();
            return;
        case kKeyCapture:
            if (m_useCheckBoxes) {
                // The boxes have no side and are stored as the left modifiers. CaptureKey skips
                // modifier keys in this mode, so these bits come from the boxes alone.
                const uint8_t bits[4] = {kLCtrl, kLShift, kLAlt, kLWin};
                for (int i = 0; i < 4; ++i)
                    if (m_modifiers[size_t(i)].GetCheck()) m_key[0] |= bits[i];
            }
            Confirm();
            return;
        default:
            Confirm();
    }
}

// Cuts at the first forbidden character and drops what follows it: "ab/cd" becomes "ab" and the
// hint appears. The next edit without such a character clears the hint.
void CMsgDlg::OnTextEdited(const QString& text) {
    const std::u32string chars = text.left(50).toStdU32String();
    size_t cut = std::u32string::npos;
    for (size_t i = 0; i < chars.size(); ++i) {
        if (IsForbiddenNameChar(chars[i])) {
            cut = i;
            break;
        }
    }
    if (cut == std::u32string::npos) {
        m_hint.SetCaption("");
        return;
    }
    m_edit->setText(QString::fromStdU32String(chars.substr(0, cut)));
    m_edit->end(false);
    m_hint.SetCaption(Text("tc_tips2", "Not allowed"));
}

void CMsgDlg::FeedKey(int vk, bool release) {
    if (m_mode == kKeyCapture) CaptureKey(uint8_t(vk), release);
}

// Adds a press to the combination or starts a new one. Left Ctrl, A and B pressed in quick
// succession fill the modifier byte and both key slots; a further C clears all and stands alone.
void CMsgDlg::CaptureKey(uint8_t vk, bool release) {
    // The same key in the same state as last time is dropped, also when two routes report one
    // press. m_lastVk starts at -1, which no key code equals, so the first press passes.
    if (vk == m_lastVk && release == m_lastRelease) return;  // key repeat
    m_lastVk = vk;
    m_lastRelease = release;
    // A release is needed just to update the state above, so that the next press of the same key
    // counts.
    if (release || vk == 0) return;
    const int64_t now = m_clock();
    const bool modifier = IsModifier(vk);
    // Leaves before m_lastPress is set, so an ignored modifier doesn't extend the time window.
    if (modifier && m_useCheckBoxes) return;
    bool clear = false;
    // A new combination starts when a modifier is already in it, when both key slots are full,
    // after too long a pause, or at each press in single-key mode.
    if (modifier && (m_key[0] & ModifierBit(vk))) clear = true;
    if (!modifier && m_key[1] != 0 && m_key[2] != 0) clear = true;
    if ((m_hasPressed && now - m_lastPress > kComboWindowMs) || m_singleKey) clear = true;
    if (clear) m_key = {};
    // The pause counts from the latest press, not the first: presses at 0, 900 and 1800 ms form
    // one combination.
    m_lastPress = now;
    m_hasPressed = true;
    if (modifier) {
        m_key[0] |= ModifierBit(vk);
    } else {
        const uint8_t recorded = RecordKey(vk);
        if (m_key[1] == 0)
            m_key[1] = recorded;
        else
            m_key[2] = recorded;
    }
    ShowCombination();
}

// Writes modifiers in a fixed order and then the keys, whatever the order of the presses: bits
// 0x05 give "L-Ctrl + L-Alt". A key without a name is left out together with its plus sign.
void CMsgDlg::ShowCombination() {
    struct Named {
        uint8_t bit;
        const char* name;
    };
    static constexpr Named kOrder[] = {
        {kLCtrl, "L-Ctrl"}, {kLAlt, "L-Alt"}, {kLShift, "L-Shift"}, {kLWin, "L-Win"},
        {kRCtrl, "R-Ctrl"}, {kRAlt, "R-Alt"}, {kRShift, "R-Shift"}, {kRWin, "R-Win"}};
    std::string text;
    auto add = [&text](const std::string& part) {
        if (part.empty()) return;
        if (!text.empty()) text += " + ";
        text += part;
    };
    for (const Named& n : kOrder)
        if (m_key[0] & n.bit) add(n.name);
    if (m_key[1]) add(KeyName(m_key[1]));
    if (m_key[2]) add(KeyName(m_key[2]));
    if (m_edit) m_edit->setText(QString::fromStdString(text));
}

bool CMsgDlg::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
        return CSkinDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (m_mode == kKeyCapture) {
        if (type == QEvent::ShortcutOverride) {
            // Accepting tells Qt the key is wanted here, so it arrives as a normal key press
            // instead of firing a shortcut.
            event->accept();
            return true;
        }
        if (!key->isAutoRepeat()) CaptureKey(VirtualKeyOf(*key), type == QEvent::KeyRelease);
        // Capture swallows each key event, so Enter, Escape and Tab are recorded and don't
        // confirm, close or move the focus.
        return true;
    }
    if (type == QEvent::KeyPress && IsEnter(*key)) {
        // A held Enter (the repeat of a key pressed before this dialog) never answers it.
        if (!key->isAutoRepeat()) OnOk();
        return true;
    }
    // Escape and F1 do nothing while the edit has the focus.
    if (type == QEvent::KeyPress && (key->key() == Qt::Key_Escape || key->key() == Qt::Key_F1))
        return true;
    return CSkinDialog::eventFilter(watched, event);
}

// Serves keys sent to the dialog itself, as in messages and questions, which have no edit.
void CMsgDlg::keyPressEvent(QKeyEvent* event) {
    if (m_mode == kKeyCapture) {
        if (!event->isAutoRepeat()) CaptureKey(VirtualKeyOf(*event), false);
        return;
    }
    // As in the system's message boxes, Ctrl+C copies the message (the commands of a fix).
    if (MessageGrows() && event->matches(QKeySequence::Copy)) {
        QGuiApplication::clipboard()->setText(QString::fromStdString(m_message));
        return;
    }
    if (IsEnter(*event)) {
        if (!event->isAutoRepeat()) OnOk();
        return;
    }
    CSkinDialog::keyPressEvent(event);
}

void CMsgDlg::keyReleaseEvent(QKeyEvent* event) {
    // Without the release, CaptureKey would take a second press of the same key for a repeat.
    if (m_mode == kKeyCapture && !event->isAutoRepeat()) CaptureKey(VirtualKeyOf(*event), true);
}

int ShowMessage(const std::string& text, QWidget* owner) {
    CMsgDlg dlg(owner);
    dlg.SetMode(CMsgDlg::kMessage);
    dlg.SetMessage(text);
    return dlg.exec();
}

int AskQuestion(const std::string& text, QWidget* owner) {
    CMsgDlg dlg(owner);
    dlg.SetMode(CMsgDlg::kQuestion);
    dlg.SetMessage(text);
    // Anything but OK, closing the dialog included, counts as no.
    return dlg.exec() == CSkinDialog::kOk ? 1 : 0;
}

int AskText(const std::string& prompt, QWidget* owner, std::string& result, int limit) {
    return EditText({}, prompt, {}, owner, result, limit);
}

// result is written just before returning 1; on 0 the caller's string keeps its old value.
int EditText(const std::string& title, const std::string& prompt, const std::string& initial,
             QWidget* owner, std::string& result, int limit) {
    CMsgDlg dlg(owner);
    dlg.SetMode(CMsgDlg::kText);
    dlg.SetTitle(title);
    dlg.SetMessage(prompt);
    dlg.SetLimit(limit);
    dlg.SetInitialText(initial);
    if (dlg.exec() != CSkinDialog::kOk || dlg.TextResult().empty()) return 0;
    result = CutToBuffer(dlg.TextResult(), kResultChars);
    return 1;
}

// Uses Qt's plain message box without an owner, so it needs no skin pictures.
void ShowInfo(const std::string& text) {
    QMessageBox box(QMessageBox::Information, "Info",
                    QString::fromStdString(CutToBuffer(text, kResultChars)), QMessageBox::Ok);
    box.exec();
}
