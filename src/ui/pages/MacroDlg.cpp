/*
 * Runs the macro page: a tree of macros and folders, and the events and options of the macro
 * shown. m_nodeOf ties tree rows to store nodes; m_rows runs parallel to m_items, the editable
 * copy of the events. ShowMacro loads that copy from the record. Edits go through
 * MarkMacroChanged, which flags the record and then calls SaveShown or shows the save button;
 * SaveShown converts the copy and writes it under the profile lock. A recording takes the window's
 * keys through an application event filter and appends rows until StopRecording marks the macro
 * changed.
 */
#include "ui/pages/MacroDlg.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <algorithm>
#include <chrono>

#include "config/AppSettings.h"
#include "core/GlobalVar.h"
#include "core/Log.h"
#include "core/TextUtil.h"
#include "profile/ProfileCommands.h"
#include "text/Catalogue.h"
#include "ui/controls/BusyGuard.h"
#include "ui/controls/QtVirtualKey.h"
#include "ui/controls/SkinMenu.h"
#include "ui/main/MainDialogs.h"
#include "ui/skin/SkinImage.h"

namespace {

constexpr QRect kRecordRect = Rc(789, 560, 1020, 618);
// The lists' font size, and the part of a list's width a row's text cannot use (indent, icon,
// spacing, scroll bar).
constexpr int kListFontPixels = 15;
constexpr int kRowTextInset = 48;
constexpr QSize kOperationSize(115, 52);
constexpr int kOperationGap = 4;
constexpr int kIconLeft = 25;
constexpr int kRecordIconLeft = 60;
// The corner the page leaves to the main window (its profile list).
constexpr QSize kCorner(280, 310);

// Steady time does not jump when the system clock is set, so differences between key times stay
// usable. RecordKey reads it through m_clock when a key comes without a time of its own.
int64_t SteadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Turns a 0x00BBGGRR colour into an opaque 0xAARRGGBB one by swapping red and blue: 0x0003C6FA
// becomes 0xFFFAC603.
uint32_t OpaqueArgb(Colour colour) {
    return 0xFF000000u | (colour & 0xFFu) << 16 | (colour & 0xFF00u) | (colour >> 16 & 0xFFu);
}

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// A picture stretched to another size with its corners kept: the border pixels at each edge
// keep their size, the middle parts are stretched.
QImage StretchFramed(const QImage& source, QSize size, int border) {
    if (source.isNull()) return {};
    QImage out(size, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const int sw = source.width(), sh = source.height(), w = size.width(), h = size.height();
    // The border is held to half of each side of both pictures, so the corner pieces cannot
    // overlap.
    const int b = std::min({border, sw / 2, sh / 2, w / 2, h / 2});
    const int xs[4] = {0, b, sw - b, sw}, ys[4] = {0, b, sh - b, sh};
    // For 115 x 52 with border 8 the cuts are 0, 8, 107, 115 across and 0, 8, 44, 52 down: the
    // corners stay 8 x 8 and the parts between them are stretched.
    const int xd[4] = {0, b, w - b, w}, yd[4] = {0, b, h - b, h};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            // QRect's two-point form includes both points, hence the - 1. A middle part without
            // width or height gives an invalid rectangle and is skipped.
            const QRect from(QPoint(xs[col], ys[row]), QPoint(xs[col + 1] - 1, ys[row + 1] - 1));
            const QRect to(QPoint(xd[col], yd[row]), QPoint(xd[col + 1] - 1, yd[row + 1] - 1));
            if (from.isValid() && to.isValid()) p.drawImage(to, source, from);
        }
    return out;
}

// A font made smaller from `font` until each piece of the text fits the width (9 pixels at
// least): every word for a caption that may wrap, the whole text for one that may not.
QFont FittingFont(QFont font, const QString& text, int width, bool wraps) {
    const QStringList pieces = wraps ? text.split(' ', Qt::SkipEmptyParts) : QStringList{text};
    // Starts at the font's own pixel size and stops at the first size that fits; 10 is the last
    // one tried and stays even if the text is still too wide. A font sized in points has
    // pixelSize() -1, so the loop does not run and the font comes back unchanged.
    for (int size = font.pixelSize(); size > 9; --size) {
        font.setPixelSize(size);
        const QFontMetrics metrics(font);
        const bool fits = std::all_of(pieces.begin(), pieces.end(), [&](const QString& piece) {
            return metrics.horizontalAdvance(piece) <= width;
        });
        if (fits) break;
    }
    return font;
}

const char* KindWord(MacroItemKind kind) {
    switch (kind) {
        case MacroItemKind::Release:
            return "release";
        case MacroItemKind::Press:
            return "press";
        case MacroItemKind::Delay:
            return "delay";
        case MacroItemKind::Move:
            return "move";
        case MacroItemKind::Scroll:
            return "scroll";
    }
    return "";
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The lists

std::optional<QString> CMacroTree::UiCaption() const {
    if (!m_describe) return std::nullopt;
    return m_describe();
}

void CMacroTree::keyReleaseEvent(QKeyEvent* event) {
    // The step is taken on release, once for each press: repeats of a held key go to the base
    // class. The signal carries -1 for up and 1 for down, and OnStep tells the lists apart by the
    // control id.
    if (!event->isAutoRepeat() && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) {
        emit stepReleased(ControlId(), event->key() == Qt::Key_Up ? -1 : 1);
        event->accept();
        return;
    }
    CTreeCtrlEx::keyReleaseEvent(event);
}

// ---------------------------------------------------------------------------------------------
// Building

CMacroDlg::CMacroDlg(QWidget* parent) : CMacroDlg(parent, MakeOrdinaryMacroPolicy()) {}

// The policy supplies what differs between macro pages: the name prefix, labels and row texts, and
// how events are loaded, converted and asked for. The controls get their pictures and places
// later, in Create.
CMacroDlg::CMacroDlg(QWidget* parent, std::unique_ptr<MacroPagePolicy> policy)
    : CPageDlg(parent),
      m_policy(std::move(policy)),
      m_clock(SteadyMs),
      m_autoDelay(this),
      m_insert(this),
      m_save(this),
      m_record(this) {
    for (CPngBtn& radio : m_loop) radio.setParent(this);
    for (CPngBtn& op : m_ops) op.setParent(this);
    m_pendingRelease.setSingleShot(true);
    // A release that the recorder holds back is written by FlushPendingRelease if no further key
    // arrives within 60 ms; RecordKey starts and stops this timer.
    m_pendingRelease.setInterval(60);
    connect(&m_pendingRelease, &QTimer::timeout, this, &CMacroDlg::FlushPendingRelease);
}

CMacroDlg::~CMacroDlg() {
    // A page destroyed during a recording takes its filter off the application and does not save
    // the recorded rows.
    if (m_recording) qApp->removeEventFilter(this);
}

QString CMacroDlg::ControlName(const char* part) const {
    return QString(m_policy->NamePrefix()) + part;
}

// Builds the page once; later calls return at once. ApplyTexts needs the buttons made before it,
// and m_created is set last because FillMacroList and ReloadTexts use it to tell whether the lists
// exist.
void CMacroDlg::Create() {
    if (m_created) return;
    m_limits = CurrentMacroLimits();
    // RenderEvents uses the number of the event kind as an index into m_icons, so this order has
    // to match MacroItemKind.
    const char* icons[5] = {"mac_keyup.png", "mac_keydn.png", "mac_delay.png", "MV_N.png",
                            "SR_N.png"};
    for (size_t i = 0; i < m_icons.size(); ++i) m_icons[i] = LoadSkinImage(icons[i]);
    CreateLists();
    CreateOptions();
    CreateButtons();
    ApplyTexts();
    m_created = true;
}

void CMacroDlg::CreateLists() {
    auto make = [this](const char* name, const QRect& rect, int id, bool folders,
                       const QFont* font) {
        auto* list = new CMacroTree(this);
        list->setObjectName(ControlName(name));
        const bool transparent = gVar.nListTrans != 0;
        const std::string expanded = folders ? SkinFilePath("tree_expanded.png") : "";
        const std::string collapsed = folders ? SkinFilePath("tree_collapsed.png") : "";
        list->CreateTree(transparent ? PageBackground() : QImage(), expanded, collapsed, rect,
                         transparent ? rect : QRect(), this, id, font);
        // With ListTrans the lists show the page under them, veiled by its low byte.
        if (transparent) list->SetVeilAlpha(gVar.nListTrans & 0xFF);
        // A selection colour equal to the background would hide which row is selected, so a button
        // text colour takes its place.
        const Colour selection =
            gVar.clrLstBoxItem == gVar.clrLstBoxBkg ? gVar.clrBtnTxtDn : gVar.clrLstBoxItem;
        list->SetColours(OpaqueArgb(gVar.clrLstBoxBkg), OpaqueArgb(selection), gVar.clrLstBoxTxtNr,
                         gVar.clrLstBoxTxtDn);
        list->SetIconSize(16, 16);
        connect(list, &CMacroTree::stepReleased, this, &CMacroDlg::OnStep);
        return list;
    };
    const QRect list = ToQRect(gVar.rcMacroList), events = ToQRect(gVar.rcKeyList);
    // The labels stand centred 28 to 10 pixels above their lists.
    m_rcMacroLabel =
        QRect(QPoint(list.left(), list.top() - 28), QPoint(list.right(), list.top() - 11));
    m_rcEventLabel =
        QRect(QPoint(events.left(), events.top() - 28), QPoint(events.right(), events.top() - 11));
    m_macroList = make("List", list, kMacroListId, gVar.nMacroDir != 0, nullptr);
    m_macroList->SetGroupLimit(int(CMacroStore::kMaxDepth));
    // Rows longer than the list holds get a font they fit in (the list's own font at most).
    const std::string widest = m_policy->WidestRowText();
    QFont eventFont;
    eventFont.setPixelSize(kListFontPixels);
    eventFont.setWeight(QFont::DemiBold);
    eventFont = FittingFont(eventFont, Q(widest), events.width() - kRowTextInset, false);
    m_eventList =
        make("Events", events, kEventListId, false, widest.empty() ? nullptr : &eventFont);
    connect(m_macroList, &CTreeCtrlEx::itemPressed, this, &CMacroDlg::OnMacroPressed);
    connect(m_macroList, &CTreeCtrlEx::rightReleased, this, &CMacroDlg::OnMacroRightClick);
    connect(m_macroList, &CTreeCtrlEx::deleteReleased, this, [this] {
        if (!m_recording) DeleteSelected();
    });
    connect(m_eventList, &CTreeCtrlEx::itemDoubleClicked, this, [this](int, TreeItem item) {
        if (item != 0) RunCommand(kEditEvent);
    });
    connect(m_eventList, &CTreeCtrlEx::rightReleased, this, &CMacroDlg::OnEventRightClick);
    connect(m_eventList, &CTreeCtrlEx::deleteReleased, this, [this] {
        if (!m_recording) DeleteEvent();
    });
    // Describes the whole tree, collapsed folders included, one path to a line: a folder A holding
    // a macro m gives A/ and then A/m. It reads the store when called, not the rows of the list.
    m_macroList->SetDescription([this] {
        QStringList lines;
        std::function<void(const MacroNode&, const QString&)> walk = [&](const MacroNode& folder,
                                                                         const QString& path) {
            for (const auto& child : folder.children) {
                const QString name = path + Q(child->name);
                lines << (child->folder ? name + "/" : name);
                if (child->folder) walk(*child, name + "/");
            }
        };
        if (m_store) walk(m_store->Tree(Kind()), QString());
        return lines.join('\n');
    });
    m_eventList->SetDescription([this] {
        QStringList lines;
        for (const MacroItem& item : m_items)
            lines << QString("%1 %2").arg(KindWord(item.kind), Q(m_policy->ItemText(item)));
        return lines.join('\n');
    });
}

// Lays the controls out downwards from the top E of the event list. The check box stands at E, the
// radios at E + 28, E + 82 and E + 109 (the count box takes the room after the first), and the
// insert button at E + 206. Each position is worked out from the one before, so a changed size
// moves all that follows.
void CMacroDlg::CreateOptions() {
    const QRect events = ToQRect(gVar.rcKeyList);
    const int x = gVar.nMacro_Opt_X;
    const bool tips = gVar.nBtnTips != 0;
    m_autoDelay.setObjectName(ControlName("AutoDelay"));
    m_autoDelay.CreatePngBtn(this, "check_nr.png", "check_ov.png", "check_dn.png", x, events.top(),
                             PageBackground(), CPngBtn::kCheck, tips, "");
    m_autoDelay.SetCheck(true);
    connect(&m_autoDelay, &CPngBtn::clicked, this, &CMacroDlg::OnAutoDelay);
    const int labelRight = width() - 8;
    const QRect check(x, events.top(), 18, 18);
    m_rcAutoLabel = QRect(QPoint(check.right() + 1 + 8, check.top() - 2),
                          QPoint(labelRight, check.bottom() + 2));

    int top = check.bottom() + 1 + 10;
    for (int mode = 0; mode < 3; ++mode) {
        CPngBtn& radio = m_loop[size_t(mode)];
        radio.setObjectName(ControlName("Loop") + QString::number(mode));
        radio.CreatePngBtn(this, "radio_nr.png", "radio_ov.png", "radio_dn.png", x, top,
                           PageBackground(), CPngBtn::kCheck, tips, "");
        connect(&radio, &CPngBtn::clicked, this, [this, mode] { OnLoop(mode); });
        const QRect r(x, top, 17, 17);
        m_rcLoopLabel[size_t(mode)] =
            QRect(QPoint(r.right() + 1 + 8, r.top() - 2), QPoint(labelRight, r.bottom() + 2));
        top = r.bottom() + 1 + 10;
        if (mode != 0) continue;
        // The count box sits under the first radio's label; the other radios follow it.
        const QRect box(QPoint(r.right() + 1 + 8, r.bottom() + 1 + 5),
                        QPoint(r.right() + 88, r.bottom() + 27));
        m_repeat = new QLineEdit(this);
        m_repeat->setObjectName(ControlName("Repeat"));
        m_repeat->setGeometry(box);
        m_repeat->setFont(PageFont());
        // The empty text is allowed too, so that the box can be cleared while typing. The real
        // upper limit is applied in OnRepeatEdited.
        m_repeat->setValidator(
            new QRegularExpressionValidator(QRegularExpression("[0-9]{0,5}"), m_repeat));
        m_repeat->setStyleSheet(
            "QLineEdit { background: rgb(20, 20, 20); color: rgb(200, 200, 200); "
            "border: 1px solid #2b313d; padding: 0 4px; }");
        m_repeat->setText("1");
        // textEdited fires for typing and not for setText, so showing a macro's count does not
        // mark the macro changed.
        connect(m_repeat, &QLineEdit::textEdited, this, &CMacroDlg::OnRepeatEdited);
        m_rcRange =
            QRect(QPoint(box.right() + 1 + 10, box.top()), QPoint(labelRight, box.bottom()));
        top = box.bottom() + 1 + 10;
    }
    // SetLoopMode writes to m_repeat, so it cannot run before the loop above has made the box.
    SetLoopMode(0);

    const int insertTop = top - 10 + 80;
    m_insert.setObjectName(ControlName("Insert"));
    m_insert.CreatePngBtnEx(this, "keymenu_nr.png", "keymenu_ov.png", "keymenu_ov.png",
                            QRect(x, insertTop, 205, 24), CPngBtn::kPush, false, false, "");
    m_insert.SetBackgroundPiece(BackgroundPieceAt(m_insert.geometry()));
    connect(&m_insert, &CPngBtn::clicked, this, &CMacroDlg::OpenInsertMenu);
    m_rcInsertLabel = QRect(QPoint(x, insertTop - 24), QPoint(labelRight, insertTop - 4));

    m_save.setObjectName(ControlName("Save"));
    m_save.CreatePngBtn(this, "Button_nr.png", "Button_ov.png", "Button_nr.png", x,
                        m_insert.geometry().bottom() + 1 + 50, PageBackground(), CPngBtn::kPush,
                        false, "");
    m_save.hide();
    connect(&m_save, &CPngBtn::clicked, this, [this] {
        if (!RefusedWhileRecording()) SaveShown();
    });
}

void CMacroDlg::CreateButtons() {
    const QImage normal = LoadSkinImage("btn_nr.png");
    const QImage hover = LoadSkinImage("btn_ov.png");
    constexpr int kBorder = 8;
    m_record.setObjectName(ControlName("Record"));
    const QImage recNormal = StretchFramed(normal, kRecordRect.size(), kBorder);
    const QImage recHover = StretchFramed(hover, kRecordRect.size(), kBorder);
    if (m_record.CreatePngBtnFromImages(this, recNormal, recHover, recHover, kRecordRect,
                                        std::nullopt, CPngBtn::kPush)) {
        m_record.SetBackgroundPiece(BackgroundPieceAt(kRecordRect));
        m_record.SetIcon(LoadSkinImage("mac_rec_nr.png"), kRecordIconLeft);
        m_record.SetTextColours(gVar.clrBtnTxtNr, gVar.clrBtnTxtOv, gVar.clrBtnTxtDn);
    }
    connect(&m_record, &CPngBtn::clicked, this, &CMacroDlg::OnRecordButton);

    const QRect list = ToQRect(gVar.rcMacroList);
    m_rcHint = QRect(QPoint(list.left(), list.bottom() + 1 + 10),
                     QPoint(list.left() + 400 - 1, list.bottom() + 30));
    // Without operation buttons the strip under the list shows the hint text, and the right-click
    // menus offer the commands.
    if (gVar.nMacOperBtn == 0) return;
    const char* icons[4] = {"mac_add_nr.png", "mac_del_nr.png", "mac_edit_nr.png",
                            "mac_del_nr.png"};
    const int commands[4] = {kNewMacro, kDelete, kEditEvent, kDeleteEvent};
    const char* names[4] = {"OpNew", "OpDelete", "OpEdit", "OpDeleteEvent"};
    const QImage opNormal = StretchFramed(normal, kOperationSize, kBorder);
    const QImage opHover = StretchFramed(hover, kOperationSize, kBorder);
    // The buttons stand 119 pixels apart (115 wide, gap 4), so the fourth starts 357 pixels from
    // the list's left edge. Their order has to match the captions in ApplyTexts.
    for (int i = 0; i < 4; ++i) {
        CPngBtn& op = m_ops[size_t(i)];
        op.setObjectName(ControlName(names[i]));
        const QRect rect(QPoint(list.left() + i * (kOperationSize.width() + kOperationGap),
                                list.bottom() + 1 + 8),
                         kOperationSize);
        if (!op.CreatePngBtnFromImages(this, opNormal, opHover, opHover, rect, std::nullopt,
                                       CPngBtn::kPush))
            continue;
        op.SetBackgroundPiece(BackgroundPieceAt(rect));
        op.SetIcon(LoadSkinImage(icons[i]), kIconLeft);
        op.SetTextColours(gVar.clrBtnTxtNr, gVar.clrBtnTxtOv, gVar.clrBtnTxtDn);
        const int command = commands[i];
        connect(&op, &CPngBtn::clicked, this, [this, command] { RunCommand(command); });
    }
}

void CMacroDlg::ApplyTexts() {
    const std::string record = Tc(m_recording ? "tc_macro_stop" : "tc_macro_start");
    constexpr int kRecordCaptionLeft = kRecordIconLeft + 24 + 10;
    QFont recordFont = gAppFont ? *gAppFont : PageFont();
    // FittingFont works on pixel sizes, so a font given in points is set to 14 pixels first.
    if (recordFont.pixelSize() <= 0) recordFont.setPixelSize(14);
    m_record.SetCaptionFont(
        FittingFont(recordFont, Q(record), kRecordRect.width() - kRecordCaptionLeft - 8, false));
    m_record.SetCaption(record, kRecordCaptionLeft);
    m_record.SetTooltip(record);
    m_save.SetCaption(Tc("tc_macro_msg32"));
    m_save.SetTooltip(Tc("tc_macro_msg19"));
    const char* ops[4] = {"tc_macro_msg5", "tc_macro_msg10", "tc_macro_msg7", "tc_macro_msg10"};
    // Captions beside the icon take two lines when they need them.
    constexpr int kCaptionLeft = kIconLeft + 24 + 6;
    // The text begins at 25 + 24 + 6 = 55, which leaves 115 - 55 - 4 = 56 pixels for the longest
    // word.
    const int room = kOperationSize.width() - kCaptionLeft - 4;
    // One font for the row: the one the longest word needs.
    QFont font = PageFont();
    for (const char* id : ops) {
        const QFont fitting = FittingFont(PageFont(), Q(Tc(id)), room, true);
        if (fitting.pixelSize() < font.pixelSize()) font = fitting;
    }
    for (size_t i = 0; i < m_ops.size(); ++i) {
        if (!m_ops[i].IsCreated()) continue;
        const std::string& caption = Tc(ops[i]);
        m_ops[i].SetCaptionFont(font);
        m_ops[i].SetTextFormat(Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap);
        m_ops[i].SetCaption(caption, kCaptionLeft);
        m_ops[i].SetTooltip(caption);
    }
}

void CMacroDlg::ReloadTexts() {
    ApplyTexts();
    // SelectedRow is read before RenderEvents empties the list, so the same row is selected again.
    // The rows are rebuilt because their texts were made when they were added.
    if (m_created) RenderEvents(SelectedRow());
    update();
}

void CMacroDlg::resizeEvent(QResizeEvent* event) {
    CPageDlg::resizeEvent(event);
    // The mask cuts the upper left 280 x 310 pixels out of the page: nothing is painted there and
    // mouse events reach what lies beneath. It depends on the page's size, so it is made again at
    // each resize.
    QRegion shape(rect());
    shape -= QRegion(QRect(QPoint(0, 0), kCorner));
    setMask(shape);
}

void CMacroDlg::paintEvent(QPaintEvent* event) {
    CPageDlg::paintEvent(event);
    QPainter p(this);
    p.setFont(PageFont());
    DrawLabel(p, m_rcMacroLabel, Tc(m_policy->ListLabel()), Qt::AlignHCenter);
    DrawLabel(p, m_rcEventLabel, Tc(m_policy->EventListLabel()), Qt::AlignHCenter);
    DrawLabel(p, m_rcAutoLabel, Tc("tc_macro_auto"));
    // Indexed by loop mode, not by the digits in the ids: mode 1 takes tc_macro_loop3.
    const char* loops[3] = {"tc_macro_loop1", "tc_macro_loop3", "tc_macro_loop2"};
    for (size_t i = 0; i < m_rcLoopLabel.size(); ++i) DrawLabel(p, m_rcLoopLabel[i], Tc(loops[i]));
    if (m_repeat && m_repeat->isVisibleTo(this))
        DrawLabel(p, m_rcRange, Format("1 ~ %u", m_limits.maxRepeat));
    DrawLabel(p, m_rcInsertLabel, Tc("tc_macro_loop"));
    if (gVar.nMacOperBtn == 0) DrawLabel(p, m_rcHint, Tc("tc_macro_msg9"));
}

// ---------------------------------------------------------------------------------------------
// The macro list

void CMacroDlg::FillMacroList() {
    if (!m_created || !m_store) return;
    // Stopping marks the recorded rows on the macro shown, so it has to come before m_current is
    // cleared.
    if (m_recording) StopRecording();
    m_macroList->DeleteAll();
    m_nodeOf.clear();
    m_current = nullptr;
    AddNodeItems(0, m_store->Tree(Kind()));
    // The macro shown before (its node may have been replaced) is shown again from its record.
    MacroNode* shown = m_shownId ? m_store->Tree(Kind()).FindMacro(m_shownId) : nullptr;
    if (shown) m_macroList->SelectItem(ItemOf(shown));
    ShowMacro(shown);
}

// Adds the children depth first, so a folder's row exists before the rows under it. If a folder's
// row could not be made, its children are left out as well.
void CMacroDlg::AddNodeItems(TreeItem parentItem, const MacroNode& folder) {
    for (const auto& child : folder.children) {
        const TreeItem item = AddNodeItem(parentItem, *child);
        if (item && child->folder) AddNodeItems(item, *child);
    }
}

// Parent item 0 is the top level. A folder's row carries the value 0 and a macro's row its id.
// Only a row that was really made goes into m_nodeOf, and code that removes rows must drop them
// there too.
TreeItem CMacroDlg::AddNodeItem(TreeItem parentItem, MacroNode& node) {
    TreeItem item = 0;
    if (node.folder) {
        item =
            node.iconPath.empty()
                ? m_macroList->AddItem(true, parentItem, false, QImage(), false, node.name, 0, 0, 0)
                : m_macroList->AddItemWithIconFile(true, parentItem, false, node.iconPath,
                                                   node.name, 0, 0, 0);
    } else {
        item = m_macroList->AddItem(false, parentItem, false, QImage(), false, node.name,
                                    int32_t(node.macroId), 0, 0);
    }
    if (item) m_nodeOf[item] = &node;
    return item;
}

MacroNode* CMacroDlg::NodeOf(TreeItem item) const {
    const auto it = m_nodeOf.find(item);
    return it == m_nodeOf.end() ? nullptr : it->second;
}

// Searches the whole map, because it is keyed by item. 0 means that the node has no row; passed on
// as a parent, it would stand for the top level.
TreeItem CMacroDlg::ItemOf(const MacroNode* node) const {
    for (const auto& [item, n] : m_nodeOf)
        if (n == node) return item;
    return 0;
}

MacroNode* CMacroDlg::SelectedFolder() const {
    MacroNode* node = SelectedNode();
    return node && node->folder ? node : nullptr;
}

// Drops a row and the rows under it from m_nodeOf. It has to run while the tree still holds them
// and before the store deletes the nodes, so that no lookup can return a pointer to a deleted
// node.
void CMacroDlg::ForgetItems(TreeItem item) {
    m_macroList->ForEachChild(
        item,
        [this](TreeItem child, TreeItemRecord*, const std::string&) {
            m_nodeOf.erase(child);
            return 0;
        },
        true);
    m_nodeOf.erase(item);
}

// Lists the rows in the order the user sees them, a folder before its contents, and leaves out
// what lies in collapsed folders. OnStep moves through this list, so a step does not land on a
// hidden row.
std::vector<TreeItem> CMacroDlg::VisibleMacroRows() const {
    std::vector<TreeItem> rows;
    std::function<void(const MacroNode&)> walk = [&](const MacroNode& folder) {
        for (const auto& child : folder.children) {
            const TreeItem item = ItemOf(child.get());
            if (!item) continue;
            rows.push_back(item);
            const TreeItemRecord* record = m_macroList->FindRecord(item);
            if (child->folder && record && record->expanded) walk(*child);
        }
    };
    if (m_store) walk(m_store->Tree(Kind()));
    return rows;
}

void CMacroDlg::OnMacroPressed(int, TreeItem item) {
    if (m_recording) return;
    ShowMacro(NodeOf(item));
}

void CMacroDlg::OnStep(int controlId, int delta) {
    if (m_recording) return;
    if (controlId == kEventListId) {
        const int row = SelectedRow();
        // With nothing selected a step down takes row 0 and a step up the last row. There is no
        // wrap: from row 4 of five, down gives 5 and is ignored. In an empty list the result is 0
        // or -1, and both fail the range test.
        const int next = row < 0 ? (delta > 0 ? 0 : int(m_rows.size()) - 1) : row + delta;
        if (next >= 0 && next < int(m_rows.size())) m_eventList->SelectItem(m_rows[size_t(next)]);
        return;
    }
    const std::vector<TreeItem> rows = VisibleMacroRows();
    const auto at = std::find(rows.begin(), rows.end(), m_macroList->Selected());
    const int row = at == rows.end() ? -1 : int(at - rows.begin());
    const int next = row < 0 ? (delta > 0 ? 0 : int(rows.size()) - 1) : row + delta;
    if (next < 0 || next >= int(rows.size())) return;
    m_macroList->SelectItem(rows[size_t(next)]);
    ShowMacro(NodeOf(rows[size_t(next)]));
}

// Loads a macro into the event list and the options. Null, a folder or a macro without a record
// empties the event list and leaves the option controls as they were. m_items is replaced, so row
// edits not saved yet are not carried over. m_shownId keeps the macro's id, by which FillMacroList
// finds the macro again when its node has been replaced.
void CMacroDlg::ShowMacro(MacroNode* node) {
    m_save.hide();
    // Set before ShownRecord is called, which looks the record up through m_current.
    m_current = node && !node->folder ? node : nullptr;
    const MacroRecord* record = ShownRecord();
    if (!record) m_current = nullptr;
    m_shownId = m_current ? m_current->macroId : 0;
    m_items = record ? m_policy->LoadItems(*record, m_limits.eventLimit) : std::vector<MacroItem>{};
    if (record) ShowOptions(*record);
    RenderEvents(-1);
}

MacroRecord* CMacroDlg::ShownRecord() const {
    if (!m_current || !m_store) return nullptr;
    return m_store->List(Kind()).Find(m_current->macroId);
}

// ---------------------------------------------------------------------------------------------
// The event list

void CMacroDlg::RenderEvents(int selectRow) {
    // All rows are rebuilt so that m_rows[i] is the row of m_items[i]; SelectedRow and the edits
    // rely on that. An index outside the list, such as -1, selects nothing.
    m_eventList->DeleteAll();
    m_rows.clear();
    for (const MacroItem& item : m_items) {
        const QImage& icon = m_icons[size_t(item.kind)];
        m_rows.push_back(m_eventList->AddItem(false, 0, false, icon, false,
                                              m_policy->ItemText(item), int32_t(item.value),
                                              int32_t(item.kind), 0));
    }
    if (selectRow >= 0 && selectRow < int(m_rows.size()))
        m_eventList->SelectItem(m_rows[size_t(selectRow)]);
}

// Adds rows at the end without rebuilding the list, while keys come in, and scrolls to the last
// one. It does not mark the macro changed: StopRecording does that once for the whole recording.
void CMacroDlg::AppendRows(const std::vector<MacroItem>& rows) {
    for (const MacroItem& item : rows) {
        m_items.push_back(item);
        const QImage& icon = m_icons[size_t(item.kind)];
        m_rows.push_back(m_eventList->AddItem(false, 0, false, icon, false,
                                              m_policy->ItemText(item), int32_t(item.value),
                                              int32_t(item.kind), 0));
    }
    if (!rows.empty()) {
        QScrollBar* bar = m_eventList->verticalScrollBar();
        bar->setValue(bar->maximum());
    }
}

int CMacroDlg::SelectedRow() const {
    const auto at = std::find(m_rows.begin(), m_rows.end(), m_eventList->Selected());
    return at == m_rows.end() ? -1 : int(at - m_rows.begin());
}

void CMacroDlg::InsertRows(const std::vector<MacroItem>& rows) {
    if (rows.empty()) return;
    const int selected = SelectedRow();
    // New rows go after the selected one, or at the end. With row 1 selected, two new rows become
    // rows 2 and 3 and row 3 is selected, so a further insert continues after them.
    const size_t at = selected < 0 ? m_items.size() : size_t(selected) + 1;
    m_items.insert(m_items.begin() + ptrdiff_t(at), rows.begin(), rows.end());
    RenderEvents(int(at + rows.size()) - 1);
    MarkMacroChanged(MacroRecord::kEventsChanged);
}

// ---------------------------------------------------------------------------------------------
// Options

void CMacroDlg::ShowOptions(const MacroRecord& record) {
    m_autoDelay.SetCheck(record.AutoDelay() != 0);
    SetLoopMode(std::clamp(record.LoopMode(), 0, 2));
    // LoopMode reads the radios that SetLoopMode has just set. A stored count of 0 is shown as 1,
    // and the other modes leave the box empty.
    if (LoopMode() == 0) m_repeat->setText(QString::number(std::max<int>(record.Repeat(), 1)));
}

void CMacroDlg::SetLoopMode(int mode) {
    for (int i = 0; i < 3; ++i) m_loop[size_t(i)].SetCheck(i == mode);
    if (mode == 0) {
        if (m_repeat->text().isEmpty()) m_repeat->setText("1");
    } else {
        m_repeat->clear();
    }
    // The box belongs to mode 0 and stays hidden during a recording.
    m_repeat->setVisible(mode == 0 && !m_recording);
    update(m_rcRange);
}

int CMacroDlg::LoopMode() const {
    for (int i = 0; i < 3; ++i)
        if (m_loop[size_t(i)].GetCheck()) return i;
    return 0;
}

void CMacroDlg::OnAutoDelay() {
    if (RefusedWhileRecording()) return;
    m_autoDelay.SetCheck(!m_autoDelay.GetCheck());
    MarkMacroChanged(MacroRecord::kSettingsChanged);
}

void CMacroDlg::OnLoop(int mode) {
    if (RefusedWhileRecording()) return;
    if (mode == 0) m_repeat->setText("1");
    SetLoopMode(mode);
    MarkMacroChanged(MacroRecord::kSettingsChanged);
}

void CMacroDlg::OnRepeatEdited(const QString& text) {
    const auto value = RepeatFromText(text.toStdString(), m_limits.maxRepeat);
    if (!value) return;
    const QString shown = QString::number(*value);
    // A text with a leading zero, for instance, differs from the plain number and is replaced; an
    // equal text is left alone, which keeps the cursor where it is. setText does not emit
    // textEdited, so this handler does not call itself.
    if (shown != text) m_repeat->setText(shown);
    MarkMacroChanged(MacroRecord::kSettingsChanged);
}

void CMacroDlg::CopyOptions(MacroRecord& record) const {
    const int mode = LoopMode();
    record.SetLoopMode(mode);
    // A checked box keeps the value the record has (generated recoil macros hold 240 there).
    const int32_t on = record.AutoDelay() != 0 ? record.AutoDelay() : 1;
    // Checked with 240 stored writes 240, checked with 0 stored writes 1, and unchecked writes 0.
    record.SetAutoDelay(m_autoDelay.GetCheck() ? on : 0);
    if (mode == 0)
        record.SetRepeat(uint8_t(
            RepeatFromText(m_repeat->text().toStdString(), m_limits.maxRepeat).value_or(1)));
}

// ---------------------------------------------------------------------------------------------
// Changes and saving

void CMacroDlg::MarkMacroChanged(uint32_t flags) {
    MacroRecord* record = ShownRecord();
    if (!record) return;
    {
        // The lock ends with this block, before SaveShown takes it for itself.
        auto lock = LockProfile();
        record->MarkChanged(flags);
    }
    if (gVar.nAutoSaveMacro != 0)
        SaveShown();
    else
        m_save.show();
}

void CMacroDlg::SaveShown() {
    m_save.hide();
    MacroRecord* record = ShownRecord();
    if (!record) return;
    // Read once: the flags choose what is copied into the record and, after Flush, whether the
    // macro may have to be sent again. That later test does not depend on what Flush leaves in the
    // record.
    const uint32_t flags = record->Flags();
    std::optional<StoredMacroEvents> stored;
    if (flags & MacroRecord::kEventsChanged) stored = m_policy->Convert(m_items, m_limits);
    std::string failure;
    bool written = false;
    {
        auto lock = LockProfile();
        if (flags & MacroRecord::kSettingsChanged) CopyOptions(*record);
        if (stored) SetMacroEvents(*record, stored->events);
        written = m_store->Flush(Kind(), m_current, failure);
    }
    if (stored) {
        if (stored->items != m_items) {
            // The rows before the first event are gone: the list shows what was stored.
            const int removed = int(m_items.size() - stored->items.size());
            // If 6 rows became 4, the first two are gone and selected row 4 becomes row 2. A row
            // that was cut, or no selection at all, gives a negative index, and nothing is
            // selected.
            const int selected = SelectedRow();
            m_items = std::move(stored->items);
            RenderEvents(selected - removed);
        }
        for (size_t i = 0; i < stored->zeroCodes; ++i) DebugLog("Capture keycode=0");
        if (stored->zeroCodes > 0 && gDebugLevel != 0) {
            BusyGuard busy(this);
            Ui().MessageBox(this, "Capture keycode=0", "Warning");
        }
    }
    // The message waits until here so that no dialog opens under the lock.
    if (!failure.empty()) Tell(failure);
    if (written && (flags & MacroRecord::kChangedBits)) ApplyIfAssigned(record->Id());
}

void CMacroDlg::ApplyIfAssigned(uint32_t macroId) {
    // With ApplyNow an edit reaches the mouse at once: a saved macro that a button of the
    // current profile uses is sent again.
    if (gVar.nApplyNow == 0) return;
    const ProfileRecord* profile = CurrentProfile();
    if (profile && IsMacroAssigned(*profile, Kind(), macroId, gVar.nKbFw != 0)) QuickApply(0x01);
}

void CMacroDlg::SaveAll() {
    if (!m_store) return;
    // This call and SaveShown take the lock themselves and may open dialogs, so both come before
    // the lock below.
    if (m_recording) StopRecording();
    // Edits not saved yet (AutoSaveMacro 0) are written too.
    SaveShown();
    std::string failure;
    auto lock = LockProfile();
    m_store->Tree(Kind()).ForEachMacro(
        [&](MacroNode& item) { m_store->Flush(Kind(), &item, failure); });
}

// ---------------------------------------------------------------------------------------------
// Recording

bool CMacroDlg::RefusedWhileRecording() {
    // Handlers that must not act during a recording begin with this call and return when it gives
    // true; the user has then been told why.
    if (!m_recording) return false;
    Tell(CatalogueText("tc_macro_msg17"));
    return true;
}

void CMacroDlg::OnRecordButton() {
    if (m_recording)
        StopRecording();
    else
        StartRecording();
}

void CMacroDlg::StartRecording() {
    DestroyPoplix();
    if (!ShownRecord()) {
        Tell(CatalogueText("tc_macro_msg1"));
        return;
    }
    // A recording replaces the shown events instead of adding to them. The record itself keeps its
    // events until StopRecording marks the change and they are saved.
    m_items.clear();
    RenderEvents(-1);
    m_recorder.Start(m_limits.eventLimit);
    m_recording = true;
    m_record.SetCheck(true);
    ApplyTexts();
    m_macroList->SetClicksEnabled(false);
    m_eventList->SetClicksEnabled(false);
    m_repeat->hide();
    update(m_rcRange);
    // Keys reach the page before any control of the window sees them.
    qApp->installEventFilter(this);
    DebugLog("Macro record start");
}

// Writes out a release the recorder still holds. The timer calls it, and so does StopRecording, so
// that the last release is not lost; the timer is stopped for that second case.
void CMacroDlg::FlushPendingRelease() {
    m_pendingRelease.stop();
    AppendRows(m_recorder.Flush(m_autoDelay.GetCheck(), m_limits.maxDelay));
}

// The filter goes first, so no key comes in while the recording is being closed. The held release
// is flushed next, and m_recording is cleared before ApplyTexts, which would otherwise keep the
// stop caption. Marking the change comes last: it may save at once and then needs all rows in
// m_items.
void CMacroDlg::StopRecording() {
    qApp->removeEventFilter(this);
    FlushPendingRelease();
    m_recording = false;
    m_record.SetCheck(false);
    ApplyTexts();
    m_macroList->SetClicksEnabled(true);
    m_eventList->SetClicksEnabled(true);
    m_repeat->setVisible(LoopMode() == 0);
    update(m_rcRange);
    DebugLog("Macro record stop: %u keys", unsigned(m_recorder.Count()));
    MarkMacroChanged(MacroRecord::kChangedBits);
}

// Adds one key to the recording; without a time in ms the page's clock is read. The recorder gets
// both the code received and the code to store for this keyboard type. Outside a recording it does
// nothing and returns false.
bool CMacroDlg::RecordKey(int virtualKey, bool release, std::optional<int64_t> ms) {
    if (!m_recording) return false;
    const uint8_t received = uint8_t(virtualKey & 0xFF);
    const uint8_t stored = RecordedMacroCode(received, gVar.nKbType);
    AppendRows(m_recorder.Key(received, stored, release, ms ? *ms : m_clock(),
                              m_autoDelay.GetCheck(), m_limits.maxDelay));
    // Starting a running timer begins its 60 ms again, so a held release waits from the latest key
    // on.
    if (m_recorder.HasPending())
        m_pendingRelease.start();
    else
        m_pendingRelease.stop();
    return true;
}

// Installed on the application, it sees the events of all its objects and has to pass on what does
// not belong to the recording. Returning true ends an event here, so a recorded key neither types
// into a control nor moves a list's selection.
bool CMacroDlg::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (!m_recording || (type != QEvent::KeyPress && type != QEvent::KeyRelease &&
                         type != QEvent::ShortcutOverride))
        return CPageDlg::eventFilter(watched, event);
    auto* widget = qobject_cast<QWidget*>(watched);
    // Keys for another window, such as an open dialog, are passed on and not recorded.
    if (!widget || widget->window() != window()) return CPageDlg::eventFilter(watched, event);
    if (type == QEvent::ShortcutOverride) {
        // No shortcut acts on a key that is being recorded.
        event->accept();
        return true;
    }
    auto* key = static_cast<QKeyEvent*>(event);
    // The system repeats a held key: one press and one release are recorded. Key events carry
    // the time the window system saw the key.
    const auto time =
        key->timestamp() != 0 ? std::optional<int64_t>(key->timestamp()) : std::nullopt;
    // A repeat is not recorded, but it is still swallowed by the return below.
    if (!key->isAutoRepeat()) RecordKey(VirtualKeyOf(*key), type == QEvent::KeyRelease, time);
    return true;
}
