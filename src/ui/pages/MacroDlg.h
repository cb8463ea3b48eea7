#pragma once
// CMacroDlg: the macro editor (page 5). On the left the macro list (with folders when MacroDir
// is set), beside it the event list of the macro shown, on the right the macro's options
// (automatic delays, loop mode and repeat count), the insert menu, the save button and the
// record button. Macros live in the macro store (profile/MacroStore.h); the page edits the
// rows of one macro (profile/MacroEdit.h) and writes them back into its record when it saves:
// at once after every change with AutoSaveMacro, else with the save button.
//
// The same page edits recoil macros on the trajectory page (CBulletDlg, BulletDlg.h): a policy
// object (MacroPagePolicy.h) names the store it edits and holds what differs between the two
// kinds; everything else is this one implementation.
//
// While the page records, it takes every key of the window through an application-wide event
// filter; the main window asks IsRecording() and refuses page switches, Apply and closing.
// Changes to macro records and to the macro list happen under the profile lock, because the
// apply worker copies the macro list under that lock.
#include <QLineEdit>
#include <QTimer>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "profile/MacroEdit.h"
#include "profile/MacroStore.h"
#include "ui/controls/PngBtn.h"
#include "ui/controls/TreeCtrlEx.h"
#include "ui/controls/UiMapInfo.h"
#include "ui/pages/MacroPagePolicy.h"
#include "ui/pages/PageDlg.h"

class MainDialogs;
struct UserDialogs;

// The page's two lists. Up and Down (released) step the selection; the UI map reads the rows
// as the caption, one line each.
class CMacroTree : public CTreeCtrlEx, public UiMapInfo {
    Q_OBJECT
public:
    using CTreeCtrlEx::CTreeCtrlEx;
    void SetDescription(std::function<QString()> describe) { m_describe = std::move(describe); }
    std::optional<QString> UiCaption() const override;

signals:
    // Up (-1) or Down (+1) was released while the list had the focus.
    void stepReleased(int controlId, int delta);

protected:
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    std::function<QString()> m_describe;
};

class CMacroDlg : public CPageDlg {
    Q_OBJECT
public:
    // Answers 1 when the macro is free, 0 when a button uses it (after telling the user).
    using InUseCheck = std::function<int(uint32_t macroId)>;

    static constexpr int kMacroListId = 261;
    static constexpr int kEventListId = 262;
    static constexpr int kRepeatBoxId = 263;
    static constexpr size_t kMaxMacros = 2000;
    // Entries of the context menus and operation buttons.
    enum Command : int {
        kNewMacro = 1,
        kNewFolder = 2,
        kDelete = 4,
        kExport = 8,
        kImport = 16,
        kRename = 32,
        kEditEvent = 64,
        kImportFolder = 256,
        kImportIntoFolder = 512,
        kDeleteEvent = 1024
    };
    // Entries of the insert menu; the mouse entries carry their event code in bits 16 to 23.
    enum InsertEntry : int {
        kInsertStroke = 1,
        kInsertDelay = 2,
        kInsertMouse = 3,
        kInsertScrollStep = 4,
        kInsertMoveStep = 5
    };
    static constexpr int MouseEntry(uint8_t code) { return kInsertMouse | int(code) << 16; }

    // The macro page: ordinary macros.
    explicit CMacroDlg(QWidget* parent = nullptr);
    // The page for the kind of macros the policy edits.
    CMacroDlg(QWidget* parent, std::unique_ptr<MacroPagePolicy> policy);
    ~CMacroDlg() override;

    const MacroPagePolicy& Policy() const { return *m_policy; }
    MacroKind Kind() const { return m_policy->Kind(); }

    void SetInUseCheck(InUseCheck check) { m_inUse = std::move(check); }
    const InUseCheck& InUse() const { return m_inUse; }
    void SetStore(CMacroStore* store) { m_store = store; }
    // Builds the controls (after the geometry, background and services are set).
    void Create();
    // Fills the macro list from the store (after the store loaded or changed on its own); the
    // macro shown before is shown again from its record.
    void FillMacroList();
    // The exit path: stops a recording, saves the macro shown (its unsaved edits too) and
    // writes every macro whose record changed.
    void SaveAll();
    // Milliseconds of a monotonic clock for the automatic delays; tests replace it.
    void SetClock(std::function<int64_t()> clock) { m_clock = std::move(clock); }

    bool IsRecording() const { return m_recording; }
    // A key while recording, as the virtual key the key table gives (right-hand modifiers
    // told apart), at a time in milliseconds (the page's clock when not given); false when the
    // page does not record.
    bool RecordKey(int virtualKey, bool release, std::optional<int64_t> ms = std::nullopt);

    void ReloadTexts() override;

    // The commands of the menus and buttons.
    void RunCommand(int command);
    void RunInsert(int entry);

    // What tests and the UI map look at.
    CMacroTree& MacroList() { return *m_macroList; }
    CMacroTree& EventList() { return *m_eventList; }
    CPngBtn& RecordButton() { return m_record; }
    CPngBtn& InsertButton() { return m_insert; }
    CPngBtn& SaveButton() { return m_save; }
    CPngBtn& AutoDelayBox() { return m_autoDelay; }
    CPngBtn& LoopRadio(int mode) { return m_loop[size_t(mode)]; }
    CPngBtn& OperationButton(int i) { return m_ops[size_t(i)]; }
    QLineEdit* RepeatBox() const { return m_repeat; }
    const std::vector<MacroItem>& Items() const { return m_items; }
    // The macro whose events the list shows (null: none).
    const MacroNode* ShownMacro() const { return m_current; }
    // The list item of a macro or folder (0 when it has none).
    TreeItem ItemOf(const MacroNode* node) const;

signals:
    // A macro or folder was renamed: captions that name macros are read again.
    void macroRenamed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Building.
    void CreateLists();
    void CreateOptions();
    void CreateButtons();
    void ApplyTexts();

    // The macro list.
    void AddNodeItems(TreeItem parentItem, const MacroNode& folder);
    TreeItem AddNodeItem(TreeItem parentItem, MacroNode& node);
    MacroNode* NodeOf(TreeItem item) const;
    MacroNode* SelectedNode() const { return NodeOf(m_macroList->Selected()); }
    // The selected folder, or null for the top level (a selected macro counts as none).
    MacroNode* SelectedFolder() const;
    void ForgetItems(TreeItem item);
    std::vector<TreeItem> VisibleMacroRows() const;
    void OnMacroPressed(int controlId, TreeItem item);
    void OnMacroRightClick(int controlId, TreeItem item);
    void OnStep(int controlId, int delta);
    void ShowMacro(MacroNode* node);
    MacroRecord* ShownRecord() const;

    // The event list.
    void RenderEvents(int selectRow);
    void AppendRows(const std::vector<MacroItem>& rows);
    int SelectedRow() const;
    void InsertRows(const std::vector<MacroItem>& rows);
    void OnEventRightClick(int controlId, TreeItem item);

    // Options.
    void ShowOptions(const MacroRecord& record);
    void SetLoopMode(int mode);
    int LoopMode() const;
    void OnAutoDelay();
    void OnLoop(int mode);
    void OnRepeatEdited(const QString& text);
    void CopyOptions(MacroRecord& record) const;

    // Changes and saving.
    void MarkMacroChanged(uint32_t flags);
    void SaveShown();
    void ApplyIfAssigned(uint32_t macroId);

    // Recording.
    void OnRecordButton();
    void StartRecording();
    void StopRecording();
    void FlushPendingRelease();
    // True (after telling the user) while recording.
    bool RefusedWhileRecording();

    // Commands.
    void PostChoice(void (CMacroDlg::*run)(int), int id);
    void OpenInsertMenu();
    void NewMacro();
    void NewFolder();
    void RenameSelected();
    void DeleteSelected();
    void ExportSelected();
    void ImportMacro();
    void ImportFolder(bool asNewFolder);
    void EditEvent();
    void DeleteEvent();
    bool Full(size_t adding);

    // Dialogs.
    MainDialogs& Ui() const;
    void Tell(const std::string& text);
    std::optional<uint8_t> CaptureKey();
    std::optional<uint32_t> AskDelay(std::optional<uint32_t> current);
    // A scroll or movement row (editing `current` when given).
    std::optional<MacroItem> AskStep(MacroItemKind kind, const MacroItem* current = nullptr);
    // The object name of a control: the policy's prefix and the part given.
    QString ControlName(const char* part) const;
    // Runs a change of the store under the profile lock; its messages are shown afterwards.
    template <class F>
    auto ChangeStore(F&& change);

    std::unique_ptr<MacroPagePolicy> m_policy;
    CMacroStore* m_store = nullptr;
    InUseCheck m_inUse;
    std::function<int64_t()> m_clock;
    MacroLimits m_limits;

    CMacroTree* m_macroList = nullptr;
    CMacroTree* m_eventList = nullptr;
    std::map<TreeItem, MacroNode*> m_nodeOf;
    MacroNode* m_current = nullptr;
    uint32_t m_shownId = 0;

    std::vector<MacroItem> m_items;
    std::vector<TreeItem> m_rows;
    std::array<QImage, 5> m_icons;

    CPngBtn m_autoDelay;
    std::array<CPngBtn, 3> m_loop;
    QLineEdit* m_repeat = nullptr;
    CPngBtn m_insert;
    CPngBtn m_save;
    CPngBtn m_record;
    std::array<CPngBtn, 4> m_ops;

    // Painted texts.
    QRect m_rcMacroLabel, m_rcEventLabel, m_rcAutoLabel, m_rcRange, m_rcInsertLabel, m_rcHint;
    std::array<QRect, 3> m_rcLoopLabel{};

    MacroRecorder m_recorder;
    // A recorded release waits this long for a press of the same key (the system's repeat).
    QTimer m_pendingRelease;
    bool m_recording = false;
    bool m_created = false;
};
