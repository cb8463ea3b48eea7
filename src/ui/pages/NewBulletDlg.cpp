/*
 * Lays out a small form from a table of fields, corrects its text while the user types and turns
 * it into a name and a recipe on OK. Building creates the edits and also works out the label
 * rectangles, which painting later fills with text, so labels are drawn rather than being widgets.
 * The edit handlers and the check box rewrite box contents through shared limiting functions.
 * Results reach the members only when OK accepts the name; until then they keep their earlier
 * values.
 */
#include "ui/pages/NewBulletDlg.h"

#include <QPainter>
#include <QRegularExpressionValidator>

#include "core/GlobalVar.h"
#include "text/Catalogue.h"
#include "ui/controls/DialogEdit.h"

namespace {

constexpr int kLeft = 24;
constexpr int kRight = 496;
constexpr int kRowHeight = 24;
constexpr int kNameTop = 46;
constexpr int kGridTop = 100;
constexpr int kGridStep = 34;
constexpr int kCheckTop = 172;
// The grid of the four numbers: a label, then its box, in two columns.
constexpr int kColumnLeft[2] = {kLeft, 262};
// The second column ends at 424 + 72 = 496, which is kRight, so a wider box needs a smaller left
// edge here.
constexpr int kBoxLeft[2] = {170, 424};
constexpr int kBoxWidth = 72;
constexpr int kGap = 8;

struct FieldSpec {
    const char* label;
    const char* start;  // the box's text when the dialog opens
    const char* pattern;
    int maxLength;
    int column;
    // Grid row counted from 0; a negative row takes the field out of the grid and gives it the
    // wide name line.
    int row;
};
// The boxes in the order of CNewBulletDlg::Field (the name has its own row).
constexpr FieldSpec kFields[CNewBulletDlg::kFieldCount] = {
    {"tc_bullet3", "", "", int(MacroRecord::kMaxNameChars), 0, -1},
    {"tc_bullet5", "30", "[0-9]*", 3, 0, 0},
    {"tc_bullet6", "20", "[0-9]*", 5, 1, 0},
    {"tc_bullet7", "100", "[0-9]*", 5, 0, 1},
    {"tc_bullet8", "5", "-?[0-9]*", 4, 1, 1},
};

// Qt reports a pixel size of -1 for a font sized in points, so such a font gets 14 pixels here.
QFont LabelFont() {
    QFont font = gAppFont ? *gAppFont : QFont();
    if (font.pixelSize() <= 0) font.setPixelSize(14);
    return font;
}

// Text that is no number gives 0. Besides the empty box this covers a lone "-", which the pattern
// of the vertical box lets through.
int64_t Typed(const QLineEdit* edit) {
    bool ok = false;
    const qlonglong value = edit->text().toLongLong(&ok, 10);
    return ok ? int64_t(value) : 0;
}

}  // namespace

CNewBulletDlg::CNewBulletDlg(QWidget* owner)
    : CSkinDialog(owner), m_holdThrough(this), m_ok(this), m_cancel(this), m_hint(this) {
    setObjectName("recoilGenerator");
}

void CNewBulletDlg::Build() {
    const int w = width(), h = height();
    MakeTextButton(m_ok, w - 288, h - 42, Text("tc_ok", "OK"));
    MakeTextButton(m_cancel, w - 154, h - 42, Text("tc_cancel", "Cancel"));
    m_ok.setObjectName("recoilGeneratorOk");
    m_cancel.setObjectName("recoilGeneratorCancel");
    connect(&m_ok, &CPngBtn::clicked, this, &CNewBulletDlg::OnOk);
    connect(&m_cancel, &CPngBtn::clicked, this, [this] { done(kCancel); });
    BuildEdits();

    m_holdThrough.setObjectName("recoilHoldThrough");
    m_holdThrough.CreatePngBtn(this, "check_nr.png", "check_ov.png", "check_dn.png", kLeft,
                               kCheckTop, Background(), CPngBtn::kCheck, false, "");
    // The handler flips the check state itself, then limits the steps again: a count of 80 fits
    // with the box on but exceeds the 56 allowed once it is off.
    connect(&m_holdThrough, &CPngBtn::clicked, this, [this] {
        m_holdThrough.SetCheck(!m_holdThrough.GetCheck());
        LimitSteps();
    });
    // QRect::right() is the last pixel inside the rectangle, hence the + 1 before the gap.
    const QRect box = m_holdThrough.geometry();
    m_checkLabel = QRect(QPoint(box.right() + 1 + kGap, kCheckTop - 2),
                         QPoint(kRight, kCheckTop + std::max(box.height(), 18) + 1));
    // The step limits, under the check box and above the buttons.
    m_noteRect = QRect(QPoint(kLeft, m_checkLabel.bottom() + 4), QPoint(kRight, h - 46));
}

void CNewBulletDlg::BuildEdits() {
    for (int i = 0; i < kFieldCount; ++i) {
        const FieldSpec& spec = kFields[i];
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString("recoilGenerator%1").arg(i));
        QRect rect;
        if (spec.row < 0) {
            rect = QRect(QPoint(kBoxLeft[0], kNameTop), QPoint(kRight, kNameTop + kRowHeight - 1));
            m_labelRects[size_t(i)] =
                QRect(QPoint(kLeft, kNameTop), rect.bottomLeft() - QPoint(kGap, 0));
        } else {
            // Row 1 starts at 100 + 34 = 134 and its last pixel line is 157, which leaves the
            // check box at 172 clear.
            const int top = kGridTop + spec.row * kGridStep;
            rect = QRect(kBoxLeft[spec.column], top, kBoxWidth, kRowHeight);
            m_labelRects[size_t(i)] = QRect(QPoint(kColumnLeft[spec.column], top),
                                            QPoint(rect.left() - kGap, rect.bottom()));
        }
        edit->setGeometry(rect);
        StyleDialogEdit(edit, m_dialogFont);
        edit->setMaxLength(spec.maxLength);
        // An empty pattern means no validator; the name is cut in OnNameEdited instead, so that
        // the hint can appear.
        if (*spec.pattern)
            edit->setValidator(
                new QRegularExpressionValidator(QRegularExpression(spec.pattern), edit));
        edit->setText(spec.start);
        m_edits[size_t(i)] = edit;
    }
    // textEdited fires for user edits only, not for setText, so the handlers can rewrite their own
    // box without being called again.
    connect(m_edits[kName], &QLineEdit::textEdited, this, &CNewBulletDlg::OnNameEdited);
    connect(m_edits[kSteps], &QLineEdit::textEdited, this, &CNewBulletDlg::LimitSteps);
    m_edits[kName]->setFocus();

    const QRect name = m_edits[kName]->geometry();
    const QRect hint(name.left(), name.bottom() + 3, name.width(), 15);
    m_hint.setObjectName("recoilGeneratorHint");
    // The hint is a button used as a text line: every state shows the background, and mouse events
    // pass through it.
    m_hint.CreatePngBtnFromSheets(this, Background(), Background(), Background(), hint,
                                  CPngBtn::kPush, false, "");
    m_hint.SetTextColours(0x0000FF, 0x0000FF, 0x0000FF);
    m_hint.SetTextFormat(Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine);
    m_hint.setAttribute(Qt::WA_TransparentForMouseEvents);
}

// The hint stays until the next edit that needs no cut, since only that clears the caption. After
// a cut the cursor goes to the end of the shortened name.
void CNewBulletDlg::OnNameEdited(const QString& text) {
    const std::string typed = text.toStdString();
    const std::string cut = CutRecoilName(typed);
    if (cut == typed) {
        m_hint.SetCaption("");
        return;
    }
    m_edits[kName]->setText(QString::fromStdString(cut));
    m_edits[kName]->end(false);
    m_hint.SetCaption(Text("tc_tips2", "Not allowed"));
}

// Runs after typing in the step box and after a toggle of the check box. The text is replaced only
// when a limited value comes back, so otherwise the cursor stays where it is.
void CNewBulletDlg::LimitSteps() {
    QLineEdit* steps = m_edits[kSteps];
    if (const auto limited = LimitTypedSteps(steps->text().toStdString(), m_holdThrough.GetCheck()))
        steps->setText(QString::fromStdString(*limited));
}

// Cuts the name again, because text set by code through Edit() does not pass OnNameEdited. The
// members are filled before Confirm() so that they are ready when the dialog ends.
void CNewBulletDlg::OnOk() {
    const std::string name = CutRecoilName(m_edits[kName]->text().toStdString());
    if (name.empty()) {
        m_edits[kName]->setFocus();
        return;
    }
    m_name = name;
    m_recipe.steps = Typed(m_edits[kSteps]);
    m_recipe.holdMs = Typed(m_edits[kHold]);
    m_recipe.stepDelayMs = Typed(m_edits[kDelay]);
    m_recipe.vertical = Typed(m_edits[kVertical]);
    m_recipe.holdThrough = m_holdThrough.GetCheck();
    Confirm();
}

void CNewBulletDlg::paintEvent(QPaintEvent*) {
    QPainter p(this);
    PaintBackground(p);
    const QFont font = LabelFont();
    // A text colour of 0 counts as not set and is replaced by a light grey.
    p.setPen(ToQColor(gVar.clrTxt == 0 ? 0xC8C8C8 : gVar.clrTxt));
    // The title takes the width up to the close button.
    const QRect title(12, 9, width() - 60, 22);
    const QString titleText = QString::fromStdString(Tc("tc_bullet2"));
    p.setFont(FontFittingWidth(font, titleText, title.width()));
    p.drawText(title, Qt::AlignLeft | Qt::AlignVCenter, titleText);
    // Fits the font to each label separately, so a long translation shrinks alone and the other
    // labels keep their size.
    auto label = [&](const QRect& r, const std::string& text) {
        const QString q = QString::fromStdString(text);
        p.setFont(FontFittingWidth(font, q, r.width()));
        p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, q);
    };
    for (int i = 0; i < kFieldCount; ++i) label(m_labelRects[size_t(i)], Tc(kFields[i].label));
    label(m_checkLabel, Tc("tc_bullet9"));
    label(m_noteRect, Tc("tc_bullet15"));
}
