/*
 * Lets the user set up a fire key: a keyboard key or mouse button and two numbers that must each
 * fit a byte. The constructor unpacks an existing assignment, Build shows it, and the menu or the
 * capture dialog replaces m_key as soon as a key is chosen. The two numbers stay in their boxes
 * until OnOk has checked them, and only then reach m_first and m_second.
 */
#include "ui/pages/FirekeyDlg.h"

#include <QMessageBox>
#include <QPainter>
#include <QRegularExpressionValidator>

#include "core/GlobalVar.h"
#include "profile/KeyFunctions.h"
#include "profile/KeyNames.h"
#include "text/Catalogue.h"
#include "ui/controls/BusyGuard.h"
#include "ui/controls/DialogEdit.h"
#include "ui/controls/MsgDlg.h"
#include "ui/controls/SkinMenu.h"
#include "ui/main/MainDialogs.h"
#include "ui/pages/KeyAssign.h"
#include "ui/pages/PageDlg.h"

namespace {

// Layout over "msg_nr.png" (520 x 260).
constexpr QPoint kLogoAt(36, 64);
constexpr int kLabelLeft = 116;
constexpr int kFieldLeft = 290;
constexpr QRect kFirstBoxRect(kFieldLeft, 108, 90, 24);
constexpr QRect kSecondBoxRect(kFieldLeft, 148, 90, 24);
constexpr int kKeyTop = 64;

struct MouseTarget {
    const char* text;
    uint8_t code;
};
constexpr MouseTarget kMouseTargets[] = {{"tc_click", fun::kFireLeft},
                                         {"tc_menu", fun::kFireRight},
                                         {"tc_middle", fun::kFireMiddle},
                                         {"tc_forward", fun::kFireForward},
                                         {"tc_back", fun::kFireBack}};

// A number typed into a box; too many digits count as a large value, anything else as none.
std::optional<int> BoxNumber(const QString& text) {
    if (text.isEmpty()) return std::nullopt;
    int value = 0;
    for (const QChar c : text) {
        if (!c.isDigit()) return std::nullopt;
        // The cap keeps a long run of digits from overflowing int: the value stops at 100000, so
        // the next step reaches at most 1000009 before it is capped again.
        value = std::min(value * 10 + c.digitValue(), 100000);
    }
    return value;
}

// The key the capture dialog took: the key, or the left-hand key of a modifier held alone.
uint8_t CapturedKey(const std::array<uint8_t, 4>& key) {
    // An ordinary key wins over modifiers held with it. Among modifiers alone the order of the
    // tests decides: Ctrl with Shift gives 0xA2, the Ctrl code.
    if (key[1] != 0) return key[1];
    if (key[0] & (CMsgDlg::kLCtrl | CMsgDlg::kRCtrl)) return 0xA2;
    if (key[0] & (CMsgDlg::kLShift | CMsgDlg::kRShift)) return 0xA0;
    if (key[0] & (CMsgDlg::kLAlt | CMsgDlg::kRAlt)) return 0xA4;
    if (key[0] & (CMsgDlg::kLWin | CMsgDlg::kRWin)) return 0x5B;
    return 0;
}

}  // namespace

CFirekeyDlg::CFirekeyDlg(QWidget* owner, const KeyInfo& current, MainDialogs* dialogs)
    : CSkinDialog(owner), m_dialogs(dialogs), m_keyButton(this), m_ok(this) {
    setObjectName("fireKeyDialog");
    SetTitle(Tc("tc_fire"));
    // The parameter packs the key in bits 16 to 23, the first number in bits 8 to 15 and the
    // second in the low byte: 0x00410A03 gives key 0x41, first 10 and second 3. For another
    // function, or one of the three classes ruled out here, the members keep their initial values.
    if (current.FunIndex() == fun::kFire && current.FunClass() != 2 && current.FunClass() != 5 &&
        current.FunClass() != 12) {
        m_key = uint8_t(current.param >> 16);
        m_first = uint8_t(current.param >> 8);
        m_second = uint8_t(current.param);
    }
}

QLineEdit* CFirekeyDlg::MakeBox(const QRect& at, const QString& text) {
    auto* box = new QLineEdit(this);
    box->setGeometry(at);
    StyleDialogEdit(box, m_dialogFont);
    box->setMaxLength(5);
    box->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), box));
    box->setText(text);
    // While typing, a value above 255 shows as 255.
    connect(box, &QLineEdit::textEdited, this, [box](const QString& typed) {
        const auto value = BoxNumber(typed);
        // textEdited is emitted for the user's edits but not for setText, so this correction does
        // not call the handler again.
        if (value && *value > 255) box->setText("255");
    });
    return box;
}

void CFirekeyDlg::Build() {
    m_logo = LoadSkinImage("firekeylogo.png");
    CloseButton().setObjectName("fireKeyExit");
    m_keyButton.setObjectName("fireKeyMenu");
    m_keyButton.CreatePngBtn(this, "keymenu_nr.png", "keymenu_ov.png", "keymenu_ov.png", kFieldLeft,
                             kKeyTop, Background(), CPngBtn::kPush, false, "");
    m_keyButton.SetTextColours(gVar.clrBtnTxtNr, gVar.clrBtnTxtOv, gVar.clrBtnTxtDn);
    // The caption ends before the picture's drop-down arrow.
    m_keyButton.SetTextRect(QRect(0, 0, m_keyButton.width() - 26, m_keyButton.height()));
    connect(&m_keyButton, &CPngBtn::clicked, this, &CFirekeyDlg::OpenKeyMenu);
    m_firstBox = MakeBox(kFirstBoxRect, m_first ? QString::number(m_first) : QString());
    m_firstBox->setObjectName("fireKeyFirst");
    // This tests the first number, not the second: with an interval loaded, a second number of 0
    // is shown as "0", and without one both boxes start empty.
    m_secondBox = MakeBox(kSecondBoxRect, m_first ? QString::number(m_second) : QString());
    m_secondBox->setObjectName("fireKeySecond");
    m_ok.setObjectName("fireKeyOk");
    MakeTextButton(m_ok, width() - 154, height() - 42, Text("tc_ok", "OK"));
    connect(&m_ok, &CPngBtn::clicked, this, &CFirekeyDlg::OnOk);
    ShowKey();
}

// Mouse targets take their names from the catalogue, other codes from KeyName. With no key chosen
// the caption is empty.
void CFirekeyDlg::ShowKey() {
    if (!m_keyButton.IsCreated()) return;
    std::string name;
    for (const MouseTarget& t : kMouseTargets)
        if (t.code == m_key) name = Tc(t.text);
    if (name.empty() && m_key != 0) name = KeyName(m_key);
    m_keyButton.SetCaption(name, 10);
}

void CFirekeyDlg::OpenKeyMenu() {
    std::vector<MenuItem> items;
    // The target's code serves as the menu id, which ChooseKey relies on to find it again.
    // kCaptureEntry must therefore differ from all these codes.
    for (const MouseTarget& t : kMouseTargets)
        AddMenuItem(items, kMenuTopLevel, items.size(), t.code, Tc(t.text));
    AddMenuItem(items, kMenuTopLevel, items.size(), kCaptureEntry, Tc("tc_stroke"));
    const QPoint at = m_keyButton.mapToGlobal(QPoint(2, m_keyButton.height()));
    SkinMenu* menu = OpenSkinMenu(gAppFont, int(items.size()), this, kMenuWidth, at,
                                  ConfiguredMenuColours(), 0, items);
    if (menu)
        connect(menu, &SkinMenu::chosen, this, [this](int id, int) {
            // The menu closes first: the capture dialog must not open under it.
            QMetaObject::invokeMethod(
                this, [this, id] { ChooseKey(id); }, Qt::QueuedConnection);
        });
}

void CFirekeyDlg::ChooseKey(int id) {
    DestroyPoplix();
    if (id == kCaptureEntry) {
        CaptureKey();
        return;
    }
    for (const MouseTarget& t : kMouseTargets)
        if (t.code == id) m_key = t.code;
    ShowKey();
}

void CFirekeyDlg::CaptureKey() {
    CMsgDlg dlg(this);
    dlg.setObjectName("fireKeyCapture");
    dlg.SetMode(CMsgDlg::kKeyCapture);
    dlg.SetMessage(Tc("tc_msg10"));
    dlg.SetSingleKey(true);
    dlg.SetUseCheckBoxes(false);
    if (dlg.exec() != CSkinDialog::kOk) return;
    // A capture that yields no key leaves the previous choice in place, as does leaving the dialog
    // without OK.
    if (const uint8_t key = CapturedKey(dlg.KeyResult())) m_key = key;
    ShowKey();
}

void CFirekeyDlg::Tell(const std::string& text) {
    if (m_dialogs)
        m_dialogs->ShowMessage(this, text);
    else
        ShowMessage(text, this);
}

void CFirekeyDlg::OnOk() {
    DestroyPoplix();
    // The interval: none or below the least becomes the least; a value that does not fit a
    // byte keeps the dialog open.
    std::optional<int> first = BoxNumber(m_firstBox->text());
    if (!first || *first < kMinFirst) {
        first = kMinFirst;
        m_firstBox->setText(QString::number(kMinFirst));
    }
    if (*first > 255) return;
    const std::optional<int> second = BoxNumber(m_secondBox->text());
    // An empty second box is accepted and stored as 0; only a value above 255 stops here.
    if (second && *second > 255) return;
    if (m_key == 0) {
        Tell(kInvalidKey);
        return;
    }
    // Both numbers are stored only after every check has passed, so a refused OK leaves the old
    // ones intact and the casts cannot cut off a value.
    m_first = uint8_t(*first);
    m_second = uint8_t(second.value_or(0));
    Confirm();
}

void CFirekeyDlg::paintEvent(QPaintEvent*) {
    QPainter p(this);
    PaintBackground(p);
    PaintTitle(p);
    if (!m_logo.isNull()) p.drawImage(kLogoAt, m_logo);
    // The page font: the longer labels of some languages fit beside the fields.
    p.setFont(CPageDlg::PageFont());
    // A skin text colour of 0, which is black, is replaced by light grey.
    p.setPen(ToQColor(gVar.clrTxt == 0 ? 0xC8C8C8 : gVar.clrTxt));
    // The labels get 290 - 10 - 116 = 164 pixels, which leaves a gap of 10 before the fields;
    // longer texts end in an ellipsis.
    const int width = kFieldLeft - 10 - kLabelLeft;
    auto label = [&](int top, const char* id) {
        const QRect r(kLabelLeft, top, width, 24);
        p.drawText(
            r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
            p.fontMetrics().elidedText(QString::fromStdString(Tc(id)), Qt::ElideRight, r.width()));
    };
    label(kKeyTop, "tc_fire1");
    label(kFirstBoxRect.top(), "tc_fire2");
    label(kSecondBoxRect.top(), "tc_fire3");
}
