#pragma once
// CPickMacroDlg: the modal macro picker of the button page. It lists the macro files of the
// user's macro folder ("Mac", with its sub-folders when MacroDir is set) by name and answers the
// identifier of the macro chosen. OK without a macro shows a "Tips" box with tc_macro_msg1; the
// exit button cancels; dragging the background moves the dialog.
//
//   CPickMacroDlg picker(this, Dialogs());
//   picker.SelectMacro(key.MacroID);           // optional: the button's macro
//   if (picker.exec() == CSkinDialog::kOk) key.MacroID = picker.MacroId();
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "profile/MacroStore.h"
#include "ui/controls/SkinDialog.h"
#include "ui/controls/TreeCtrlEx.h"

class MainDialogs;

class CPickMacroDlg : public CSkinDialog {
    Q_OBJECT
public:
    // The window title by which the exit command finds an open picker.
    static constexpr const char* kPickerRole = "VorlynMacroTopWindow";

    // dialogs: where the "Tips" box goes (null: the platform's message box); dir: the folder
    // to list (the user's "Mac" folder when empty).
    explicit CPickMacroDlg(QWidget* owner, MainDialogs* dialogs = nullptr, std::string dir = {});

    // Selects the macro with the identifier when the list holds it (call before exec).
    void SelectMacro(uint32_t macroId);
    // After exec() returned kOk: the identifier of the macro chosen.
    uint32_t MacroId() const { return m_macroId; }

    CTreeCtrlEx& List() { return *m_list; }
    CPngBtn& OkButton() { return m_ok; }

protected:
    void Build() override;
    void paintEvent(QPaintEvent* event) override;

private:
    void Fill(TreeItem parent, const MacroNode& folder);
    void OnOk();

    MainDialogs* m_dialogs;
    std::string m_dir;
    MacroNode m_root;
    std::map<TreeItem, const MacroNode*> m_nodeOf;
    CTreeCtrlEx* m_list = nullptr;
    CPngBtn m_ok;
    uint32_t m_preselect = 0;
    uint32_t m_macroId = 0;
};

// Runs the picker over the user's macro folder with the macro `current` selected: the
// identifier of the macro chosen, nothing when the picker was cancelled.
std::optional<uint32_t> PickMacro(QWidget* owner, MainDialogs* dialogs, uint32_t current = 0);
