/*
 * Shows a folder's macro files as a tree and hands back the identifier of the one confirmed. The
 * constructor reads the files into m_root, Build turns those nodes into rows, and m_nodeOf leads
 * from a row back to its node when OK is pressed. The map holds bare pointers into m_root, so that
 * tree must not change once the rows exist. PickMacro wraps a whole run, from preselection to
 * result.
 */
#include "ui/pages/PickMacroDlg.h"

#include <QMessageBox>
#include <QPainter>

#include "core/GlobalVar.h"
#include "profile/UserDialogs.h"
#include "ui/controls/BusyGuard.h"
#include "ui/main/MainDialogs.h"
#include "ui/skin/SkinImage.h"

namespace {

constexpr QRect kLabelRect(40, 40, 440, 20);
constexpr QRect kListRect(40, 62, 440, 144);

// Swaps the red and blue bytes, as a Colour keeps red lowest and ARGB keeps blue lowest, and sets
// full alpha: 0x000080FF becomes 0xFFFF8000.
uint32_t OpaqueArgb(Colour colour) {
    return 0xFF000000u | (colour & 0xFFu) << 16 | (colour & 0xFF00u) | (colour >> 16 & 0xFFu);
}

}  // namespace

CPickMacroDlg::CPickMacroDlg(QWidget* owner, MainDialogs* dialogs, std::string dir)
    : CSkinDialog(owner),
      m_dialogs(dialogs),
      m_dir(dir.empty() ? CMacroStore::RootDir(MacroKind::Ordinary) : std::move(dir)),
      m_ok(this) {
    NameWindow(*this, kPickerRole);
    setObjectName("pickMacroDialog");
    m_root.folder = true;
    // The files as they are now: the walk takes no links (a link to a parent folder would never
    // end) and goes 20 levels deep at most.
    MacroLoadOptions options;
    // The nodes are wanted in m_root only; the local store ends with this constructor.
    options.addToList = false;
    options.recurse = gVar.nMacroDir != 0;
    CMacroStore walker;
    walker.LoadFolder(MacroKind::Ordinary, m_dir, &m_root, options);
}

void CPickMacroDlg::Build() {
    m_list = new CTreeCtrlEx(this);
    m_list->setObjectName("pickMacroList");
    const bool folders = gVar.nMacroDir != 0;
    m_list->CreateTree(QImage(), folders ? SkinFilePath("tree_expanded.png") : "",
                       folders ? SkinFilePath("tree_collapsed.png") : "", kListRect, QRect(), this,
                       0, nullptr);
    // A selection in the background's own colour could not be seen, so the pressed button text
    // colour stands in when the two are equal.
    const Colour selection =
        gVar.clrLstBoxItem == gVar.clrLstBoxBkg ? gVar.clrBtnTxtDn : gVar.clrLstBoxItem;
    m_list->SetColours(OpaqueArgb(gVar.clrLstBoxBkg), OpaqueArgb(selection), gVar.clrLstBoxTxtNr,
                       gVar.clrLstBoxTxtDn);
    m_list->SetGroupLimit(int(CMacroStore::kMaxDepth));
    Fill(0, m_root);
    // Rows must exist before one can be selected, so an identifier given earlier waits in
    // m_preselect until Fill is done; 0 means none.
    if (m_preselect) m_list->SelectByValue(int32_t(m_preselect));
    CloseButton().setObjectName("pickMacroExit");
    m_ok.setObjectName("pickMacroOk");
    MakeTextButton(m_ok, width() - 154, height() - 42, Text("tc_ok", "OK"));
    connect(&m_ok, &CPngBtn::clicked, this, &CPickMacroDlg::OnOk);
}

void CPickMacroDlg::Fill(TreeItem parent, const MacroNode& folder) {
    for (const auto& child : folder.children) {
        if (child->folder) {
            const TreeItem item =
                child->iconPath.empty()
                    ? m_list->AddItem(true, parent, false, QImage(), false, child->name, 0, 0, 0)
                    : m_list->AddItemWithIconFile(true, parent, false, child->iconPath, child->name,
                                                  0, 0, 0);
            // Without a row the folder's contents are skipped too: 0 is also the parent of the top
            // level, so going on would list them there.
            if (!item) continue;
            m_nodeOf[item] = child.get();
            Fill(item, *child);
        } else {
            // The identifier is cast to int32_t here and in both selection calls, so large ones
            // still match: 0x80000001 is -2147483647 each time.
            const TreeItem item = m_list->AddItem(false, parent, false, QImage(), false,
                                                  child->name, int32_t(child->macroId), 0, 0);
            if (item) m_nodeOf[item] = child.get();
        }
    }
}

void CPickMacroDlg::SelectMacro(uint32_t macroId) {
    m_preselect = macroId;
    if (m_list && macroId) m_list->SelectByValue(int32_t(macroId));
}

void CPickMacroDlg::OnOk() {
    const auto it = m_nodeOf.find(m_list->Selected());
    const MacroNode* node = it == m_nodeOf.end() ? nullptr : it->second;
    // With no row selected, or a folder, the dialog stays open after the message and m_macroId
    // keeps its value.
    if (!node || node->folder) {
        const std::string text = CatalogueText("tc_macro_msg1");
        if (m_dialogs)
            m_dialogs->MessageBox(this, text, "Tips");
        else
            QMessageBox::information(this, "Tips", QString::fromStdString(text));
        return;
    }
    m_macroId = node->macroId;
    Confirm();
}

void CPickMacroDlg::paintEvent(QPaintEvent*) {
    QPainter p(this);
    PaintBackground(p);
    PaintTitle(p);
    p.setFont(gAppFont ? *gAppFont : m_dialogFont);
    // A text colour of 0 counts as not set and is drawn in light grey.
    p.setPen(ToQColor(gVar.clrTxt == 0 ? 0xC8C8C8 : gVar.clrTxt));
    const QString label = QString::fromStdString(Text("tc_macro_list", "Macro list"));
    p.drawText(kLabelRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               p.fontMetrics().elidedText(label, Qt::ElideRight, kLabelRect.width()));
}

std::optional<uint32_t> PickMacro(QWidget* owner, MainDialogs* dialogs, uint32_t current) {
    CPickMacroDlg picker(owner, dialogs);
    picker.SelectMacro(current);
    // The guard is made after the picker and so released before it, on the cancelled path as well
    // as on the confirmed one.
    BusyGuard busy(owner);
    if (picker.exec() != CSkinDialog::kOk) return std::nullopt;
    return picker.MacroId();
}
