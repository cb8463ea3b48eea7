/*
 * Collects one game-aid assignment from the user and keeps it as a result once OK accepts it. The
 * constructor decodes the current assignment into per-weapon slots and reads the macro tree; Build
 * creates the controls and loads the chosen slot into them. One set of scope, value and colour
 * controls serves all weapons, so a weapon click saves the controls into the old slot before the
 * new slot is loaded. OnOk reads the controls themselves rather than the slots, and paintEvent
 * draws the labels that match the kind on show.
 */
#include "ui/pages/ChijiDlg.h"

#include <QMessageBox>
#include <QPainter>
#include <QRegularExpressionValidator>

#include "core/GlobalVar.h"
#include "profile/KeyFunctions.h"
#include "profile/UserDialogs.h"
#include "text/Catalogue.h"
#include "ui/colour/ColorBtnDlg.h"
#include "ui/controls/DialogEdit.h"
#include "ui/controls/MsgDlg.h"
#include "ui/main/MainDialogs.h"
#include "ui/pages/PageDlg.h"
#include "ui/skin/SkinImage.h"

namespace {

// Layout over "chiji_nr.png" (560 x 400): a title bar of 38 px, the controls inside the frame
// from (20, 58) to (540, 328), the option row and OK under it.
constexpr QRect kTitleRect(14, 9, 400, 20);
constexpr int kLeft = 36;
constexpr int kKindTop = 48;
constexpr int kWeaponLabelTop = 84;
constexpr int kWeaponTop = 104;
// Seven buttons in four columns make rows of four and three. The second row ends at 104 + 32 + 28
// = 164, above the scope label at 176.
constexpr int kWeaponColumns = 4;
constexpr int kButtonWidth = 120;
constexpr int kButtonHeight = 28;
constexpr int kScopeLabelTop = 176;
constexpr int kScopeTop = 199;
constexpr int kScopeSpacing = 160;
// The tree takes the same area as the scope row and the value boxes (y 176 to 288). They fit only
// because SelectKind shows one group and hides the other.
constexpr QRect kTreeRect(kLeft, kScopeLabelTop, 488, 112);
constexpr int kBoxTop = 232;
constexpr int kValueLeft = 200;
constexpr int kSpeedLabelLeft = 290;
constexpr int kSpeedBoxLeft = 460;
constexpr int kBoxWidth = 64;
constexpr int kColourTop = 296;
constexpr int kOptionTop = 360;
constexpr int kOptionRadioLeft = 170;
constexpr int kOptionSpacing = 130;
constexpr int kRadioSize = 17;

// Swaps red and blue and sets full alpha, because a Colour is stored as 0x00BBGGRR and the tree's
// first two colours are passed as 0xAARRGGBB. For example 0x00FF8040 becomes 0xFF4080FF.
uint32_t OpaqueArgb(Colour colour) {
    return 0xFF000000u | (colour & 0xFFu) << 16 | (colour & 0xFF00u) | (colour >> 16 & 0xFFu);
}

QString TextOf(const char* id) {
    return QString::fromStdString(Tc(id));
}

// The text of scope s: the catalogue's for 0 and 2, "4X" for 1.
QString ScopeText(int s) {
    return QString::fromStdString(ScopeName(uint32_t(s)));
}

}  // namespace

// No control exists yet, so only members are filled here and Build shows them later. The macro
// tree is read into m_root, which must stay unchanged afterwards because m_nodeOf keeps pointers
// to its nodes.
ChijiDlg::ChijiDlg(QWidget* owner, const KeyInfo& current, int option, MainDialogs* dialogs,
                   std::string dir)
    : CSkinDialog(owner), m_dialogs(dialogs), m_ok(this) {
    setObjectName("gameAidDialog");
    m_root.folder = true;
    // The recoil macros of the folder as they are now (no list is changed).
    MacroLoadOptions options;
    options.addToList = false;
    // The same setting decides in BuildTree whether the tree gets its expand and collapse
    // pictures, so both places must agree.
    options.recurse = gVar.nMacroDir != 0;
    CMacroStore walker;
    walker.LoadFolder(MacroKind::Recoil,
                      dir.empty() ? CMacroStore::RootDir(MacroKind::Recoil) : std::move(dir),
                      &m_root, options);
    for (int w = 0; w < kWeapons; ++w) {
        Slot& slot = m_slots[size_t(w)];
        // aGunValue holds three entries per weapon, one for each scope. Weapon 2 starts at index
        // 6, its scope 0; SelectScope uses the same layout.
        slot.gunValue = gVar.ms.aGunValue[size_t(3 * w)];
        slot.colour = kSlotColours[size_t(w)];
    }
    // Any value other than 0 counts as option 1, so m_option can index the two radios.
    m_option = option != 0 ? 1 : 0;
    const bool fireKey = current.FunID == keyassign::kRecoilAid;
    const bool recoilMacro = current.FunClass() == 12;
    if (fireKey || recoilMacro) {
        const keyassign::GameAid aid = keyassign::DecodeGameAid(current);
        // An assignment with a weapon outside the slots changes none of them, and the dialog opens
        // on weapon 0 with the default values.
        if (aid.weapon < kWeapons) {
            m_weapon = aid.weapon;
            Slot& slot = m_slots[size_t(aid.weapon)];
            slot.scope = aid.scope < kScopes ? aid.scope : 0;
            slot.gunValue = aid.gunValue;
            slot.speed = aid.speed;
            slot.colour = aid.colour;
            slot.macroId = aid.macroId;
        }
        if (recoilMacro) {
            // Set even if the weapon was out of range, so that a recoil macro still opens on the
            // tree with its entry selected.
            m_kind = 1;
            m_macroId = current.MacroID;
        }
    }
}

// The inverse of kButtonWeapons, which swaps the first two: weapon 0 sits on button 1 and weapon 1
// on button 0. An unknown weapon gives button 0.
int ChijiDlg::ButtonOf(int weapon) {
    for (int b = 0; b < kWeapons; ++b)
        if (kButtonWeapons[size_t(b)] == weapon) return b;
    return 0;
}

// With a largest value of 255, "300" becomes "255" and "000" becomes "1", while "007" stays as
// typed. Text with anything but digits is returned unchanged.
QString ChijiDlg::BoundedText(const QString& typed, int largest) {
    qint64 value = 0;
    for (const QChar c : typed) {
        if (!c.isDigit()) return typed;
        // The cap keeps a long run of digits from overflowing: the next step reaches at most ten
        // times 2^40 plus 9, which fits in 64 bits, and the capped value is still above any int
        // limit.
        value = std::min<qint64>(value * 10 + c.digitValue(), qint64(1) << 40);
    }
    if (value > largest) return QString::number(largest);
    if (value == 0) return "1";
    return typed;
}

// Does not apply the box limits. A "0" put there by LoadSlot is read as 0, and only text that is
// no number, such as an empty box, gives kUnreadable.
int ChijiDlg::BoxValue(const QString& text) {
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? value : kUnreadable;
}

QLineEdit* ChijiDlg::MakeBox(const QRect& at, int largest, const char* name) {
    auto* box = new QLineEdit(this);
    box->setObjectName(name);
    box->setGeometry(at);
    StyleDialogEdit(box, m_dialogFont);
    // Three digits are enough for both limits, 127 and 255; BoundedText then handles values such
    // as 999 that still fit the length.
    box->setMaxLength(3);
    box->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), box));
    // Each box is judged by its own text.
    connect(box, &QLineEdit::textEdited, this, [box, largest](const QString& typed) {
        const QString bounded = BoundedText(typed, largest);
        // setText does not emit textEdited, so the correction does not call this handler again.
        // For the same reason values set by LoadSlot and SelectScope are not bounded here.
        if (bounded != typed) box->setText(bounded);
    });
    return box;
}

// Every control must exist before the Select calls at the end, because SelectWeapon runs LoadSlot
// and SelectKind, which touch the scopes, boxes, swatch and tree.
void ChijiDlg::Build() {
    CloseButton().setObjectName("gameAidExit");
    const bool tips = gVar.nBtnTips != 0;
    const char* kindTexts[2] = {"tc_chiji9", "tc_chiji11"};
    for (int k = 0; k < 2; ++k) {
        CPngBtn& kind = m_kinds[size_t(k)];
        kind.setParent(this);
        kind.setObjectName(QString("gameAidKind%1").arg(k));
        kind.CreatePngBtn(this, "button_nr.png", "button_ov.png", "button_ov.png",
                          kLeft + k * (kButtonWidth + 8), kKindTop, Background(), CPngBtn::kCheck,
                          tips, Tc(kindTexts[k]));
        // Some languages' names need the smaller page font to fit the button.
        kind.SetCaptionFont(CPageDlg::PageFont());
        connect(&kind, &CPngBtn::clicked, this, [this, k] { SelectKind(k); });
    }
    BuildWeapons();
    BuildScopes();
    BuildBoxes();
    BuildTree();
    m_swatch = new CColorBtnDlg(this);
    m_swatch->setObjectName("gameAidColour");
    m_swatch->setGeometry(kValueLeft, kColourTop, 48, 22);
    m_swatch->SetClickMode(CColorBtnDlg::ClickMode::SingleClick);
    m_swatch->SetUseColourDialog(true);
    m_swatch->SetDialogs(m_dialogs);
    const char* optionTexts[2] = {"tc_chiji16", "tc_chiji18"};
    for (int o = 0; o < 2; ++o) {
        CPngBtn& radio = m_options[size_t(o)];
        radio.setParent(this);
        radio.setObjectName(QString("gameAidOption%1").arg(o));
        radio.CreatePngBtn(this, "radio_nr.png", "radio_nr.png", "radio_dn.png",
                           kOptionRadioLeft + o * kOptionSpacing, kOptionTop + 3, Background(),
                           CPngBtn::kCheck, false, "");
        // The button has no caption of its own, as paintEvent draws the text beside it. The
        // accessible name tells assistive tools what the radio stands for.
        radio.setAccessibleName(TextOf(optionTexts[o]));
        connect(&radio, &CPngBtn::clicked, this, [this, o] { SelectOption(o); });
    }
    m_ok.setObjectName("gameAidOk");
    MakeTextButton(m_ok, width() - 140, height() - 46, Text("tc_ok", "OK"));
    connect(&m_ok, &CPngBtn::clicked, this, &ChijiDlg::OnOk);
    // These calls put the constructor's choices into the controls. The macro is selected last,
    // once the tree is filled, and an id of 0 means there is none to select.
    SelectOption(m_option);
    SelectWeapon(m_weapon);
    SelectKind(m_kind);
    if (m_kind == 1 && m_macroId) m_tree->SelectByValue(int32_t(m_macroId));
}

void ChijiDlg::BuildWeapons() {
    const bool tips = gVar.nBtnTips != 0;
    for (int b = 0; b < kWeapons; ++b) {
        const int weapon = kButtonWeapons[size_t(b)];
        CPngBtn& button = m_weapons[size_t(b)];
        button.setParent(this);
        button.setObjectName(QString("gameAidWeapon%1").arg(weapon));
        // Button 5 lands in column 1 of row 1: x = 36 + 124 = 160 and y = 104 + 32 = 136.
        const int x = kLeft + (b % kWeaponColumns) * (kButtonWidth + 4);
        const int y = kWeaponTop + (b / kWeaponColumns) * (kButtonHeight + 4);
        button.CreatePngBtn(this, "button_nr.png", "button_ov.png", "button_ov.png", x, y,
                            Background(), CPngBtn::kCheck, tips,
                            std::string(WeaponName(uint32_t(weapon))));
        connect(&button, &CPngBtn::clicked, this, [this, weapon] {
            // Must come first: SaveSlot writes to the slot of m_weapon, which SelectWeapon changes
            // before it overwrites the controls. In the other order the edits of the old weapon
            // would be lost.
            SaveSlot();
            SelectWeapon(weapon);
        });
    }
}

void ChijiDlg::BuildScopes() {
    for (int s = 0; s < kScopes; ++s) {
        CPngBtn& radio = m_scopes[size_t(s)];
        radio.setParent(this);
        radio.setObjectName(QString("gameAidScope%1").arg(s));
        radio.CreatePngBtn(this, "radio_nr.png", "radio_nr.png", "radio_dn.png",
                           kLeft + s * kScopeSpacing, kScopeTop, Background(), CPngBtn::kCheck,
                           false, "");
        radio.setAccessibleName(ScopeText(s));
        // The handler checks one radio and unchecks the others, which makes the group exclusive.
        // It also replaces a typed gun value with the stored one for that scope.
        connect(&radio, &CPngBtn::clicked, this, [this, s] { SelectScope(s); });
    }
}

void ChijiDlg::BuildBoxes() {
    m_gunBox = MakeBox(QRect(kValueLeft, kBoxTop, kBoxWidth, 24), kMaxGunValue, "gameAidGunValue");
    m_speedBox = MakeBox(QRect(kSpeedBoxLeft, kBoxTop, kBoxWidth, 24), kMaxSpeed, "gameAidSpeed");
}

void ChijiDlg::BuildTree() {
    m_tree = new CTreeCtrlEx(this);
    m_tree->setObjectName("gameAidMacros");
    const bool folders = gVar.nMacroDir != 0;
    m_tree->CreateTree(QImage(), folders ? SkinFilePath("tree_expanded.png") : "",
                       folders ? SkinFilePath("tree_collapsed.png") : "", kTreeRect, QRect(), this,
                       0, nullptr);
    // If the selected row's colour equals the dialog's tree background, the selection would not
    // show, so the pressed button's text colour is used instead.
    const Colour selection =
        gVar.clrLstBoxItem == gVar.ms.clrChijiBkg ? gVar.clrBtnTxtDn : gVar.clrLstBoxItem;
    m_tree->SetColours(OpaqueArgb(gVar.ms.clrChijiBkg), OpaqueArgb(selection), gVar.clrLstBoxTxtNr,
                       gVar.clrLstBoxTxtDn);
    m_tree->SetGroupLimit(int(CMacroStore::kMaxDepth));
    FillTree(0, m_root);
}

// Adds the folder's children in their order and descends into subfolders. Folders carry the value
// 0 and macros their id, which is what Build searches for with SelectByValue.
void ChijiDlg::FillTree(TreeItem parent, const MacroNode& folder) {
    for (const auto& child : folder.children) {
        const TreeItem item =
            child->folder
                ? m_tree->AddItem(true, parent, false, QImage(), false, child->name, 0, 0, 0)
                : m_tree->AddItem(false, parent, false, QImage(), false, child->name,
                                  int32_t(child->macroId), 0, 0);
        // An entry the tree refuses gets no node in the map, and for a folder its whole content is
        // left out as well.
        if (!item) continue;
        m_nodeOf[item] = child.get();
        if (child->folder) FillTree(item, *child);
    }
}

// Goes by the check marks, not by visibility, so it still gives the last choice while the radios
// are hidden for a recoil macro. With none checked it returns 0.
int ChijiDlg::Scope() const {
    for (int s = 0; s < kScopes; ++s)
        if (m_scopes[size_t(s)].GetCheck()) return s;
    return 0;
}

void ChijiDlg::SelectWeapon(int weapon) {
    m_weapon = std::clamp(weapon, 0, kWeapons - 1);
    for (int b = 0; b < kWeapons; ++b)
        m_weapons[size_t(b)].SetCheck(kButtonWeapons[size_t(b)] == m_weapon);
    LoadSlot();
}

// Fills the controls from the slot of m_weapon, which must already be set. The slot itself is not
// changed, even when the scope falls back; SaveSlot stores that later.
void ChijiDlg::LoadSlot() {
    const Slot& slot = m_slots[size_t(m_weapon)];
    for (int s = 0; s < kScopes; ++s) m_scopes[size_t(s)].SetCheck(s == slot.scope);
    m_gunBox->setText(QString::number(slot.gunValue));
    m_speedBox->setText(QString::number(slot.speed));
    m_swatch->SetColour(slot.colour);
    // UMP9, TOMPSON and UZI have no 4X scope: a slot that holds it falls back to the first
    // scope and its gun value.
    const bool no4x = m_weapon == 3 || m_weapon == 5 || m_weapon == 6;
    if (no4x && slot.scope == 1) SelectScope(0);
    // Called with the unchanged kind to refresh visibility, since whether the 4X radio shows
    // depends on the weapon as well.
    SelectKind(m_kind);
}

void ChijiDlg::SaveSlot() {
    Slot& slot = m_slots[size_t(m_weapon)];
    slot.scope = Scope();
    slot.gunValue = BoxValue(m_gunBox->text());
    slot.speed = BoxValue(m_speedBox->text());
    slot.colour = m_swatch->GetColour();
}

void ChijiDlg::SelectScope(int scope) {
    for (int s = 0; s < kScopes; ++s) m_scopes[size_t(s)].SetCheck(s == scope);
    // Weapon 4 with scope 2 reads entry 4 * 3 + 2 = 14. The scope must be 0 to 2, or the index
    // runs into another weapon's entries.
    m_gunBox->setText(QString::number(gVar.ms.aGunValue[size_t(m_weapon * 3 + scope)]));
}

// Hiding does not clear anything: the scope, values and tree selection remain, so switching the
// kind back and forth loses no input.
void ChijiDlg::SelectKind(int kind) {
    m_kind = kind == 1 ? 1 : 0;
    for (int k = 0; k < 2; ++k) m_kinds[size_t(k)].SetCheck(k == m_kind);
    const bool fireKey = m_kind == 0;
    const bool no4x = m_weapon == 3 || m_weapon == 5 || m_weapon == 6;
    for (int s = 0; s < kScopes; ++s) m_scopes[size_t(s)].setVisible(fireKey && !(s == 1 && no4x));
    m_gunBox->setVisible(fireKey && gVar.ms.nShootFudu != 0);
    m_speedBox->setVisible(fireKey && gVar.ms.nShootSpeed != 0);
    m_tree->setVisible(!fireKey);
    // The scope and value labels are painted by paintEvent according to m_kind, so the dialog must
    // be redrawn and not just its child controls.
    update();
}

void ChijiDlg::SelectOption(int option) {
    m_option = option == 1 ? 1 : 0;
    for (int o = 0; o < 2; ++o) m_options[size_t(o)].SetCheck(o == m_option);
}

void ChijiDlg::Tell(const std::string& text) {
    if (m_dialogs)
        m_dialogs->ShowMessage(this, text);
    else
        ShowMessage(text, this);
}

// The gun value, speed and scope are taken even when their controls are hidden, so a recoil macro
// carries them too.
void ChijiDlg::OnOk() {
    keyassign::GameAid aid;
    aid.kind = m_kind;
    aid.weapon = m_weapon;
    aid.scope = Scope();
    aid.option = m_option;
    aid.gunValue = BoxValue(m_gunBox->text());
    aid.speed = BoxValue(m_speedBox->text());
    aid.colour = m_swatch->GetColour();
    if (m_kind == 1) {
        const auto it = m_nodeOf.find(m_tree->Selected());
        const MacroNode* node = it == m_nodeOf.end() ? nullptr : it->second;
        // Nothing selected, or a folder, is no macro: the user is told, the dialog stays open and
        // m_result keeps its former value.
        if (!node || node->folder) {
            Tell(CatalogueText("tc_macro_msg1"));
            return;
        }
        aid.macroId = node->macroId;
    }
    // Stored before Confirm, as the caller reads Result() once the dialog has closed.
    m_result = aid;
    Confirm();
}

void ChijiDlg::paintEvent(QPaintEvent*) {
    QPainter p(this);
    PaintBackground(p);
    p.setFont(gAppFont ? *gAppFont : m_dialogFont);
    p.setPen(ToQColor(gVar.clrTxt == 0 ? 0xC8C8C8 : gVar.clrTxt));
    // Shortens text that is too long with an ellipsis, so translations stay inside their space,
    // and skips rectangles without width.
    auto draw = [&p](const QRect& r, const QString& text) {
        if (r.width() <= 0) return;
        p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   p.fontMetrics().elidedText(text, Qt::ElideRight, r.width()));
    };
    draw(kTitleRect, TextOf("tc_chiji1"));
    draw(QRect(kLeft, kWeaponLabelTop, 300, 18), TextOf("tc_chiji2"));
    if (m_kind == 0) {
        draw(QRect(kLeft, kScopeLabelTop, 300, 18), TextOf("tc_chiji4"));
        for (int s = 0; s < kScopes; ++s) {
            const CPngBtn& radio = m_scopes[size_t(s)];
            if (!radio.isVisible()) continue;
            const QRect g = radio.geometry();
            // QRect::right() is the last pixel inside, so adding 7 leaves a gap of 6. The width is
            // 160 - 17 - 12 = 131, which ends short of the next radio.
            draw(QRect(g.right() + 7, g.top() - 2, kScopeSpacing - kRadioSize - 12, g.height() + 4),
                 ScopeText(s));
        }
        if (m_gunBox->isVisible())
            draw(QRect(kLeft, kBoxTop, kValueLeft - kLeft - 8, 24), TextOf("tc_chiji5"));
        if (m_speedBox->isVisible())
            draw(QRect(kSpeedLabelLeft, kBoxTop, kSpeedBoxLeft - kSpeedLabelLeft - 8, 24),
                 TextOf("tc_chiji8"));
    }
    draw(QRect(kLeft, kColourTop - 1, kValueLeft - kLeft - 8, 24), TextOf("tc_chiji10"));
    draw(QRect(kLeft, kOptionTop, kOptionRadioLeft - kLeft - 8, 24), TextOf("tc_chiji13"));
    const char* optionTexts[2] = {"tc_chiji16", "tc_chiji18"};
    for (int o = 0; o < 2; ++o) {
        const QRect g = m_options[size_t(o)].geometry();
        // The first option's text may run up to the second radio and the second's up to the OK
        // button, each less 6 px.
        const int right = o == 0 ? m_options[1].geometry().left() - 6 : m_ok.geometry().left() - 6;
        draw(QRect(g.right() + 7, g.top() - 2, right - g.right() - 7, g.height() + 4),
             TextOf(optionTexts[o]));
    }
}
