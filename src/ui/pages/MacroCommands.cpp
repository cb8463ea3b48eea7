// The commands of the macro page: its menus, the macro list's file and folder commands, the
// insert menu, editing events, and the dialogs they open.
#include <QApplication>
#include <QCursor>
#include <QLineEdit>

#include "core/Folders.h"
#include "core/GlobalVar.h"
#include "core/TextUtil.h"
#include "profile/SafeNames.h"
#include "text/Catalogue.h"
#include "ui/controls/BusyGuard.h"
#include "ui/controls/MsgDlg.h"
#include "ui/controls/SkinMenu.h"
#include "ui/main/MainDialogs.h"
#include "ui/pages/MacroDlg.h"

namespace {

// The chosen handlers compare the tag they receive with the tag their own menu was opened with, so
// these three values must stay distinct.
constexpr int kMacroMenuTag = 261;
constexpr int kEventMenuTag = 262;
constexpr int kInsertMenuTag = 263;
constexpr int kMenuWidth = 170;
constexpr const char* kCapacityText = "The number of key has reached its maximum.";

// The key the key-capture dialog gives for a stroke: the captured key, or the left-hand key of
// the first held modifier in the order Ctrl, Shift, Alt, Windows.
std::optional<uint8_t> StrokeKey(const std::array<uint8_t, 4>& key) {
    // Ctrl is tested before Shift, so right Ctrl with left Shift gives 0xA2, the code of left
    // Ctrl. With neither a key nor a modifier the result is empty, and the caller then inserts or
    // changes nothing.
    if (key[1] != 0) return key[1];
    const uint8_t held = key[0];
    if (held & (CMsgDlg::kLCtrl | CMsgDlg::kRCtrl)) return uint8_t(0xA2);
    if (held & (CMsgDlg::kLShift | CMsgDlg::kRShift)) return uint8_t(0xA0);
    if (held & (CMsgDlg::kLAlt | CMsgDlg::kRAlt)) return uint8_t(0xA4);
    if (held & (CMsgDlg::kLWin | CMsgDlg::kRWin)) return uint8_t(0x5B);
    return std::nullopt;
}

// Digits typed into the value dialog; too many digits count as the largest value.
int64_t TypedNumber(const QString& text) {
    // The value is held at 2^40 after each digit, so a text of any length cannot overflow: the
    // largest step is 2^40 * 10 + 9. One character that is not a digit makes the whole result 0,
    // as does an empty text.
    int64_t value = 0;
    for (const QChar c : text) {
        if (!c.isDigit()) return 0;
        value = std::min<int64_t>(value * 10 + c.digitValue(), int64_t(1) << 40);
    }
    return value;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Menus

void CMacroDlg::OnMacroRightClick(int, TreeItem item) {
    // With nMacOperBtn set the page has operation buttons instead of this menu (see
    // CreateButtons).
    if (m_recording || gVar.nMacOperBtn != 0) return;
    // The menu acts on the item under the pointer, which is now the one shown (the macro shown
    // already keeps its unsaved edits).
    MacroNode* node = NodeOf(item);
    if (node != m_current) ShowMacro(node);
    const bool folders = gVar.nMacroDir != 0;
    std::vector<MenuItem> items;
    // n is the position of the next entry and, at the end, the count given to OpenSkinMenu, so
    // every entry has to go through add.
    size_t n = 0;
    auto add = [&](int id, const char* text) {
        AddMenuItem(items, kMenuTopLevel, n++, uint32_t(id), Tc(text));
    };
    if (!node) {
        add(kNewMacro, "tc_macro_msg5");
        add(kImport, "tc_macro_msg3");
        if (folders) {
            add(kNewFolder, "tc_macro_msg6");
            add(kImportFolder, "tc_macro_msg21");
            add(kImportIntoFolder, "tc_macro_msg22");
        }
    } else {
        add(kNewMacro, "tc_macro_msg5");
        if (folders) add(kNewFolder, "tc_macro_msg6");
        add(kDelete, "tc_macro_msg10");
        if (!node->folder) add(kExport, "tc_macro_msg4");
        add(kImport, "tc_macro_msg3");
        add(kRename, "tc_macro_msg20");
        if (folders) {
            add(kImportFolder, "tc_macro_msg21");
            add(kImportIntoFolder, "tc_macro_msg22");
        }
    }
    SkinMenu* menu = OpenSkinMenu(gAppFont, int(n), this, kMenuWidth, QCursor::pos(),
                                  ConfiguredMenuColours(), kMacroMenuTag, items);
    if (menu)
        connect(menu, &SkinMenu::chosen, this, [this](int id, int tag) {
            if (tag == kMacroMenuTag) PostChoice(&CMacroDlg::RunCommand, id);
        });
}

void CMacroDlg::OnEventRightClick(int, TreeItem item) {
    // Both commands need a row, and they act on the selected one, which they find through
    // SelectedRow.
    if (m_recording || gVar.nMacOperBtn != 0 || item == 0) return;
    std::vector<MenuItem> items;
    AddMenuItem(items, kMenuTopLevel, 0, kEditEvent, Tc("tc_macro_msg7"));
    AddMenuItem(items, kMenuTopLevel, 1, kDeleteEvent, Tc("tc_macro_msg10"));
    SkinMenu* menu = OpenSkinMenu(gAppFont, 2, this, kMenuWidth, QCursor::pos(),
                                  ConfiguredMenuColours(), kEventMenuTag, items);
    if (menu)
        connect(menu, &SkinMenu::chosen, this, [this](int id, int tag) {
            if (tag == kEventMenuTag) PostChoice(&CMacroDlg::RunCommand, id);
        });
}

// ---------------------------------------------------------------------------------------------
// Commands

void CMacroDlg::PostChoice(void (CMacroDlg::*run)(int), int id) {
    // The choice runs once the menu is gone: the commands open modal dialogs.
    DestroyPoplix();
    // The queued call starts from the event loop, after the menu's signal has returned. With this
    // page as its context, Qt drops the call if the page is destroyed first. The id of the menu
    // entry is passed on unchanged.
    QMetaObject::invokeMethod(
        this, [this, run, id] { (this->*run)(id); }, Qt::QueuedConnection);
}

// Choices from the menus, the operation buttons and a double click on an event row arrive here, so
// one refusal covers them all during a recording. The Delete key is the exception: the lists call
// DeleteSelected and DeleteEvent directly, after their own test of m_recording.
void CMacroDlg::RunCommand(int command) {
    DestroyPoplix();
    if (RefusedWhileRecording()) return;
    switch (command) {
        case kNewMacro:
            NewMacro();
            break;
        case kNewFolder:
            NewFolder();
            break;
        case kDelete:
            DeleteSelected();
            break;
        case kExport:
            ExportSelected();
            break;
        case kImport:
            ImportMacro();
            break;
        case kRename:
            RenameSelected();
            break;
        case kEditEvent:
            EditEvent();
            break;
        case kImportFolder:
            ImportFolder(true);
            break;
        case kImportIntoFolder:
            ImportFolder(false);
            break;
        case kDeleteEvent:
            DeleteEvent();
            break;
        default:
            break;
    }
}

// Runs the change under the profile lock and returns its result, which must not be void. Messages
// sent through ui.show are only collected meanwhile; they are shown after the inner lambda has
// returned and released the lock, since a dialog opened under the lock would hold it until the
// user answers. The return type is deduced, so this definition has to stand above its first use.
template <class F>
auto CMacroDlg::ChangeStore(F&& change) {
    std::vector<std::string> messages;
    UserDialogs ui;
    ui.show = [&messages](std::string_view text) { messages.emplace_back(text); };
    auto result = [&] {
        auto lock = LockProfile();
        return change(ui);
    }();
    for (const std::string& text : messages) Tell(text);
    return result;
}

void CMacroDlg::NewMacro() {
    if (!m_store) return;
    if (m_store->List(Kind()).Count() >= kMaxMacros) {
        Tell(m_policy->StoreFullText());
        return;
    }
    // A name prompt, or the recoil generator.
    std::optional<NewMacroRequest> request;
    {
        BusyGuard busy(this);
        request = m_policy->AskNewMacro(this, Ui());
    }
    if (!request) return;
    std::string name;
    const TypedName check = CheckTypedName(request->typedName, name);
    if (check == TypedName::Empty) return;
    if (check == TypedName::Invalid) {
        Tell("Invalid name.");
        return;
    }
    // Cut before the duplicate check below, so that the check compares the name that will be
    // stored and not the longer one typed.
    name = CutToBuffer(name, MacroRecord::kMaxNameChars + 1);
    // A folder comes back only when a folder row itself is selected. With a macro selected, even
    // one inside a folder, the new macro goes to the top level.
    MacroNode* folder = SelectedFolder();
    const MacroNode& target = folder ? *folder : m_store->Tree(Kind());
    const std::string dir = m_store->TreeItem_To_FilePath(Kind(), &target);
    // A name is taken if the target folder lists it or if its directory holds a file of that name,
    // so a file the tree does not list also blocks it. Without a directory path only the tree is
    // asked.
    if (target.FindChild(name) ||
        (!dir.empty() && FileExists(dir + name + MacroExtension(Kind())))) {
        Tell(CatalogueText("tc_macro_msg8"));
        return;
    }
    MacroNode* node = ChangeStore(
        [&](const UserDialogs&) { return m_store->AddMacro(Kind(), folder, request->make(name)); });
    const TreeItem item = AddNodeItem(folder ? ItemOf(folder) : 0, *node);
    if (folder) m_macroList->Expand(TreeExpand::Expand, ItemOf(folder));
    m_macroList->SelectItem(item);
    ShowMacro(node);
    // ShowMacro has to run first, as MarkMacroChanged works on the macro shown. With AutoSaveMacro
    // on, this writes the new macro at once; otherwise the save button appears.
    MarkMacroChanged(MacroRecord::kChangedBits);
}

void CMacroDlg::NewFolder() {
    if (!m_store || gVar.nMacroDir == 0) return;
    std::optional<std::string> typed;
    {
        BusyGuard busy(this);
        typed = Ui().AskText(this, CatalogueText("tc_macro_msg13"));
    }
    if (!typed) return;
    MacroNode* parent = SelectedFolder();
    MacroNode* folder = ChangeStore(
        [&](const UserDialogs& ui) { return m_store->NewFolder(Kind(), parent, *typed, ui); });
    if (!folder) return;
    const TreeItem parentItem = parent ? ItemOf(parent) : 0;
    const TreeItem item = AddNodeItem(parentItem, *folder);
    if (parentItem) m_macroList->Expand(TreeExpand::Expand, parentItem);
    m_macroList->SelectItem(item);
    ShowMacro(nullptr);
}

void CMacroDlg::RenameSelected() {
    MacroNode* node = SelectedNode();
    if (!m_store || !node) return;
    std::optional<std::string> typed;
    {
        BusyGuard busy(this);
        typed =
            Ui().AskText(this, CatalogueText(node->folder ? "tc_macro_msg13" : "tc_macro_msg11"));
    }
    if (!typed) return;
    const bool renamed = ChangeStore(
        [&](const UserDialogs& ui) { return m_store->Rename(Kind(), *node, *typed, ui); });
    if (!renamed) return;
    const TreeItem item = ItemOf(node);
    // The name is read back from the node, not from the typed text. The row keeps the value
    // AddNodeItem gave it: 0 for a folder, the id for a macro.
    m_macroList->SetItem(item, node->name, node->folder ? 0 : int32_t(node->macroId));
    emit macroRenamed();
}

// Asks the user, checks for use, then deletes in an order that keeps pointers valid. Whatever
// reads the node (the walk up the parents, ItemOf, ForgetItems) runs before the store deletes it,
// and the list row goes last, once the store has agreed.
void CMacroDlg::DeleteSelected() {
    MacroNode* node = SelectedNode();
    if (!m_store || !node) return;
    {
        BusyGuard busy(this);
        if (!Ui().AskQuestion(this, CatalogueText("tc_msg6"))) return;
    }
    // A macro that a button uses stays (the check tells the user).
    bool used = false;
    auto check = [&](MacroNode& macro) {
        // m_inUse returns 0 for a macro that is in use. Once one is found the rest are not asked,
        // so a folder with several used macros does not bring up several messages.
        if (!used && m_inUse && m_inUse(macro.macroId) == 0) used = true;
    };
    if (node->folder)
        node->ForEachMacro(check);
    else
        check(*node);
    if (used) return;
    const bool shownInside = [&] {
        for (const MacroNode* n = m_current; n; n = n->parent)
            if (n == node) return true;
        return false;
    }();
    const TreeItem item = ItemOf(node);
    ForgetItems(item);
    const bool deleted =
        ChangeStore([&](const UserDialogs& ui) { return m_store->Delete(Kind(), *node, ui); });
    if (!deleted) {
        // Whatever is left of the folder is listed again.
        FillMacroList();
        return;
    }
    m_macroList->DeleteItem(item);
    if (shownInside) ShowMacro(nullptr);
}

void CMacroDlg::ExportSelected() {
    MacroNode* node = SelectedNode();
    if (!m_store || !node || node->folder) return;
    std::optional<std::string> path;
    {
        BusyGuard busy(this);
        path = Ui().SaveFileName(this, m_policy->Files(), node->name + MacroExtension(Kind()));
    }
    if (!path) return;
    ChangeStore(
        [&](const UserDialogs& ui) { return m_store->ExportMacro(Kind(), *node, *path, ui); });
}

void CMacroDlg::ImportMacro() {
    if (!m_store) return;
    std::optional<std::string> path;
    {
        BusyGuard busy(this);
        path = Ui().OpenFileName(this, m_policy->Files());
    }
    if (!path) return;
    MacroNode* folder = SelectedFolder();
    MacroNode* node = ChangeStore(
        [&](const UserDialogs& ui) { return m_store->ImportMacro(Kind(), *path, folder, ui); });
    if (!node) return;
    const TreeItem item = AddNodeItem(folder ? ItemOf(folder) : 0, *node);
    if (folder) m_macroList->Expand(TreeExpand::Expand, ItemOf(folder));
    m_macroList->SelectItem(item);
    ShowMacro(node);
}

// Imports the macro files of a chosen directory. With asNewFolder a folder named after the
// directory is made under the selected folder, or at the top level, and becomes the target;
// otherwise the files go straight to the selected folder or the top level. The two store calls
// lock separately, and the new folder stays listed even if no file is imported.
void CMacroDlg::ImportFolder(bool asNewFolder) {
    if (!m_store || gVar.nMacroDir == 0) return;
    std::optional<std::string> dir;
    {
        BusyGuard busy(this);
        dir = Ui().OpenFolderName(this);
    }
    if (!dir) return;
    MacroNode* target = SelectedFolder();
    if (asNewFolder) {
        std::string title = *dir;
        while (!title.empty() && title.back() == '/') title.pop_back();
        // Macros/Games/ has lost its last slash by now and gives Games. Without any slash
        // find_last_of gives npos, npos + 1 is 0, and the whole text is kept.
        title = title.substr(title.find_last_of('/') + 1);
        MacroNode* folder = ChangeStore(
            [&](const UserDialogs& ui) { return m_store->NewFolder(Kind(), target, title, ui); });
        if (!folder) return;
        AddNodeItem(target ? ItemOf(target) : 0, *folder);
        target = folder;
    }
    const std::vector<MacroNode*> added = ChangeStore(
        [&](const UserDialogs& ui) { return m_store->ImportFiles(Kind(), *dir, target, ui); });
    const TreeItem targetItem = target ? ItemOf(target) : 0;
    for (MacroNode* node : added) AddNodeItem(targetItem, *node);
    if (targetItem) {
        m_macroList->Expand(TreeExpand::Expand, targetItem);
        m_macroList->SelectItem(targetItem);
        ShowMacro(nullptr);
    }
}

// Callers pass what they are about to add and stop on true, before a dialog opens, so the user
// does not fill one in for nothing. They pass 2 for a key or mouse stroke, 1 for a scroll or a
// step, and 0 for a delay.
bool CMacroDlg::Full(size_t adding) {
    if (!MacroIsFull(m_items, adding, m_limits)) return false;
    const std::string& text = Tc("tc_macro_msg36");
    Tell(text.empty() ? kCapacityText : text);
    return true;
}

void CMacroDlg::OpenInsertMenu() {
    if (RefusedWhileRecording()) return;
    if (!ShownRecord()) {
        Tell(CatalogueText("tc_macro_msg1"));
        return;
    }
    std::vector<MenuItem> items;
    size_t n = 0;
    auto add = [&](int id, const std::string& text) {
        AddMenuItem(items, kMenuTopLevel, n++, uint32_t(id), text);
    };
    add(kInsertStroke, Tc("tc_stroke"));
    add(kInsertDelay, Tc("tc_macro_msg16"));
    const char* mouse[7] = {"tc_click", "tc_menu",     "tc_middle",    "tc_forward",
                            "tc_back",  "tc_scrollup", "tc_scrolldown"};
    // Mouse codes run on from kMacroLeft in the order of this table. Entry i shows when bit i of
    // nMacroHasMsKey is set: 0x05 gives tc_click and tc_middle. Bits 5 and 6, the scroll entries,
    // count only if the policy offers scroll events.
    const int mouseEntries = m_policy->OffersScrollEvents() ? 7 : 5;
    for (int bit = 0; bit < mouseEntries; ++bit)
        if (gVar.nMacroHasMsKey & (1 << bit))
            add(MouseEntry(uint8_t(kMacroLeft + bit)), Tc(mouse[bit]));
    if (gVar.nShowMovingItem != 0) {
        add(kInsertScrollStep, Tc("tc_macro_msg23"));
        add(kInsertMoveStep, Tc("tc_macro_msg24"));
    }
    const QRect button = m_insert.geometry();
    const QPoint at = mapToGlobal(QPoint(button.left(), button.bottom() + 1));
    SkinMenu* menu = OpenSkinMenu(gAppFont, int(n), this, button.width(), at,
                                  ConfiguredMenuColours(), kInsertMenuTag, items);
    if (menu)
        connect(menu, &SkinMenu::chosen, this, [this](int id, int tag) {
            if (tag == kInsertMenuTag) PostChoice(&CMacroDlg::RunInsert, id);
        });
}

void CMacroDlg::RunInsert(int entry) {
    if (RefusedWhileRecording()) return;
    if (!ShownRecord()) {
        Tell(CatalogueText("tc_macro_msg1"));
        return;
    }
    // The low 16 bits hold the command and bits 16 to 23 the mouse code: an entry 0x00040007 would
    // be command 7 with code 4.
    const int what = entry & 0xFFFF;
    const uint8_t code = uint8_t((entry >> 16) & 0xFF);
    const bool autoDelay = m_autoDelay.GetCheck();
    switch (what) {
        case kInsertStroke: {
            if (Full(2)) return;
            if (const auto key = CaptureKey()) InsertRows(StrokeItems(*key, autoDelay));
            return;
        }
        case kInsertDelay: {
            if (Full(0)) return;
            if (const auto ms = AskDelay(std::nullopt)) InsertRows({Delay(*ms)});
            return;
        }
        case kInsertMouse:
            if (code >= kMacroLeft && code <= kMacroBack) {
                if (!Full(2)) InsertRows(StrokeItems(code, autoDelay));
            } else if (code == kMacroScrollUp || code == kMacroScrollDown) {
                // Scrolling has no pair of press and release: up is stored as a single release of
                // its code and down as a single press.
                if (!Full(1)) InsertRows({code == kMacroScrollUp ? Release(code) : Press(code)});
            }
            return;
        case kInsertScrollStep:
        case kInsertMoveStep: {
            if (Full(1)) return;
            const auto kind =
                what == kInsertScrollStep ? MacroItemKind::Scroll : MacroItemKind::Move;
            if (const auto step = AskStep(kind)) InsertRows({*step});
            return;
        }
        default:
            return;
    }
}

// Edits the selected row in place with the dialog for its kind. A cancelled dialog leaves edited
// empty, and then neither the row nor the change mark is touched.
void CMacroDlg::EditEvent() {
    const int row = SelectedRow();
    if (row < 0) return;
    MacroItem& item = m_items[size_t(row)];
    std::optional<MacroItem> edited;
    switch (item.kind) {
        case MacroItemKind::Delay:
            if (const auto ms = AskDelay(item.value)) edited = Delay(*ms);
            break;
        case MacroItemKind::Move:
        case MacroItemKind::Scroll:
            edited = AskStep(item.kind, &item);
            break;
        // For example value 0x0F41 with the captured key 0x42 becomes 0x0F42.
        case MacroItemKind::Press:
        case MacroItemKind::Release:
            // Only the key changes; what else the row carries (a recoil hold time) stays.
            if (const auto key = CaptureKey())
                edited = MacroItem{item.kind, (item.value & ~0xFFu) | *key};
            break;
    }
    if (!edited) return;
    item = *edited;
    RenderEvents(row);
    MarkMacroChanged(MacroRecord::kEventsChanged);
}

void CMacroDlg::DeleteEvent() {
    const int row = SelectedRow();
    if (row < 0) return;
    m_items.erase(m_items.begin() + row);
    // Selects the row that moved up into the gap, or the new last row: deleting row 4 of rows 0 to
    // 4 gives min(4, 3) = 3. An emptied list gives -1, which selects nothing.
    RenderEvents(std::min(row, int(m_items.size()) - 1));
    MarkMacroChanged(MacroRecord::kEventsChanged);
}

// ---------------------------------------------------------------------------------------------
// Dialogs

MainDialogs& CMacroDlg::Ui() const {
    static ProgramDialogs program;
    MainDialogs* dialogs = Dialogs();
    return dialogs ? *dialogs : program;
}

void CMacroDlg::Tell(const std::string& text) {
    BusyGuard busy(this);
    Ui().ShowMessage(this, text);
}

std::optional<uint8_t> CMacroDlg::CaptureKey() {
    CMsgDlg dlg(this);
    dlg.setObjectName(ControlName("KeyDialog"));
    dlg.SetMode(CMsgDlg::kKeyCapture);
    dlg.SetMessage(Tc("tc_msg10"));
    dlg.SetSingleKey(true);
    dlg.SetUseCheckBoxes(false);
    BusyGuard busy(this);
    if (dlg.exec() != CSkinDialog::kOk) return std::nullopt;
    return StrokeKey(dlg.KeyResult());
}

std::optional<uint32_t> CMacroDlg::AskDelay(std::optional<uint32_t> current) {
    CMsgDlg dlg(this);
    dlg.setObjectName(ControlName("DelayDialog"));
    dlg.SetMode(CMsgDlg::kNumber);
    dlg.SetMessage(Tc("tc_macro_msg12"));
    dlg.SetLimit(10);
    BusyGuard busy(this);
    if (current && dlg.Prepare() && dlg.Edit()) dlg.Edit()->setText(QString::number(*current));
    if (dlg.exec() != CSkinDialog::kOk) return std::nullopt;
    // The typed text, not the dialog's 32-bit number: a long number is large, not 0.
    const int64_t typed = dlg.Edit() ? TypedNumber(dlg.Edit()->text()) : dlg.NumberResult();
    return ClampDelay(typed, m_limits);
}

std::optional<MacroItem> CMacroDlg::AskStep(MacroItemKind kind, const MacroItem* current) {
    BusyGuard busy(this);
    if (kind == MacroItemKind::Move) return m_policy->AskMovement(this, current);
    return AskStepRow(this, kind, ControlName("ScrollDialog").toUtf8().constData());
}
