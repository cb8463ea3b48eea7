/*
 * Two stateless policies give the page its behaviour for each kind of macro, and a factory
 * function hands out each one as a new object owned by the caller. Loading, converting and
 * describing rows are passed straight on to free functions of the matching kind. Questions to the
 * user run a dialog to its end and turn the answer into a row or a request. An empty optional
 * means there is nothing to add or change, so callers test it before use. The step and X/Y prompts
 * are free functions that need no policy object.
 */
#include "ui/pages/MacroPagePolicy.h"

#include <QLineEdit>
#include <climits>

#include "profile/RecoilEdit.h"
#include "text/Catalogue.h"
#include "ui/controls/QueryDlg.h"
#include "ui/controls/TempDlg.h"
#include "ui/pages/NewBulletDlg.h"

namespace {

// A typed whole number; one too long for the box's number counts as the largest of its sign.
int64_t TypedAmount(const QLineEdit* edit, int32_t parsed) {
    // Without an edit there is no text to check, so the dialog's own number stands.
    if (!edit) return parsed;
    const QString text = edit->text();
    bool ok = false;
    text.toInt(&ok, 10);
    // An empty box or a lone minus fails toInt too, but that is not an overflow, so the parsed
    // value is kept. "3000000000" does not fit an int and gives INT32_MAX, which AskMoveXY then
    // clamps to 127.
    if (ok || text.isEmpty() || text == "-") return parsed;
    return text.startsWith('-') ? INT32_MIN : INT32_MAX;
}

class OrdinaryMacroPolicy : public MacroPagePolicy {
public:
    MacroKind Kind() const override { return MacroKind::Ordinary; }
    FileKind Files() const override { return FileKind::Macro; }
    const char* NamePrefix() const override { return "macro"; }
    const char* ListLabel() const override { return "tc_macro_list"; }
    const char* EventListLabel() const override { return "tc_macro_key_list"; }
    const char* StoreFullText() const override {
        return "The number of macro is up to the maximum";
    }
    bool OffersScrollEvents() const override { return true; }

    std::vector<MacroItem> LoadItems(const MacroRecord& record, size_t limit) const override {
        return LoadMacroItems(record, limit);
    }
    StoredMacroEvents Convert(std::span<const MacroItem> items,
                              const MacroLimits& limits) const override {
        return ConvertForStorage(items, limits);
    }
    std::string ItemText(const MacroItem& item) const override { return MacroItemText(item); }

    std::optional<NewMacroRequest> AskNewMacro(QWidget* owner, MainDialogs& ui) const override {
        std::optional<std::string> typed = ui.AskText(owner, CatalogueText("tc_macro_msg11"));
        if (!typed) return std::nullopt;
        // The typed name is not captured: the function uses the name it is called with, which may
        // differ from what was typed.
        return NewMacroRequest{*typed, [](std::string_view name) { return MakeMacroRecord(name); }};
    }
    // The current row is ignored, so an edit does not start from the row's old direction and
    // count; the answer is a complete new row.
    std::optional<MacroItem> AskMovement(QWidget* owner, const MacroItem*) const override {
        return AskStepRow(owner, MacroItemKind::Move, "macroMoveDialog");
    }
};

class RecoilMacroPolicy : public MacroPagePolicy {
public:
    MacroKind Kind() const override { return MacroKind::Recoil; }
    FileKind Files() const override { return FileKind::RecoilMacro; }
    const char* NamePrefix() const override { return "recoil"; }
    const char* ListLabel() const override { return "tc_bullet20"; }
    const char* EventListLabel() const override { return "tc_bullet18"; }
    const char* StoreFullText() const override {
        return "The number of bullet is up to the maximum";
    }
    // A recoil macro's wheel events carry their amount: the scroll step stands for them.
    bool OffersScrollEvents() const override { return false; }

    std::vector<MacroItem> LoadItems(const MacroRecord& record, size_t limit) const override {
        return LoadRecoilItems(record, limit);
    }
    StoredMacroEvents Convert(std::span<const MacroItem> items,
                              const MacroLimits& limits) const override {
        return ConvertRecoilForStorage(items, limits);
    }
    std::string ItemText(const MacroItem& item) const override { return RecoilItemText(item); }
    // Both amounts are at the negative limit, because the minus sign adds a character to the full
    // number of digits.
    std::string WidestRowText() const override {
        return RecoilItemText(MoveXY(-kMaxMoveAmount, -kMaxMoveAmount));
    }

    std::optional<NewMacroRequest> AskNewMacro(QWidget* owner, MainDialogs& ui) const override {
        CNewBulletDlg dlg(owner);
        // A failed Prepare ends like a cancel for the caller; the message box is what tells the
        // user the difference.
        if (!dlg.Prepare()) {
            ui.MessageBox(owner, "msg_nr.png missed", "Error");
            return std::nullopt;
        }
        if (dlg.exec() != CSkinDialog::kOk) return std::nullopt;
        // The recipe is copied out and captured by value because the dialog is destroyed on
        // return, while the function runs later.
        const RecoilRecipe recipe = dlg.Recipe();
        return NewMacroRequest{dlg.Name(), [recipe](std::string_view name) {
                                   return MakeRecoilMacroFrom(recipe, name);
                               }};
    }
    std::optional<MacroItem> AskMovement(QWidget* owner, const MacroItem* current) const override {
        // A null row, or one that is not an X/Y movement, has no amounts to read, so the prompts
        // start at 0 and 0.
        const bool xy = current && IsMoveXY(*current);
        return AskMoveXY(owner, xy ? MoveX(*current) : 0, xy ? MoveY(*current) : 0);
    }
};

}  // namespace

std::unique_ptr<MacroPagePolicy> MakeOrdinaryMacroPolicy() {
    return std::make_unique<OrdinaryMacroPolicy>();
}

std::unique_ptr<MacroPagePolicy> MakeRecoilMacroPolicy() {
    return std::make_unique<RecoilMacroPolicy>();
}

std::optional<MacroItem> AskStepRow(QWidget* owner, MacroItemKind kind, const char* objectName) {
    // The dialog's form depends on the kind: 6 for scroll rows, 7 for any other kind.
    CTempDlg dlg(owner, kind == MacroItemKind::Scroll ? 6 : 7);
    dlg.setObjectName(objectName);
    if (dlg.exec() != CSkinDialog::kOk) return std::nullopt;
    return Step(kind, uint8_t(dlg.Action()), uint8_t(dlg.Count()));
}

std::optional<MacroItem> AskMoveXY(QWidget* owner, int x, int y) {
    CQueryDlg dlg(owner, {"X  (-127 ~ 127)", "Y  (-127 ~ 127)"}, 2, {x, y});
    dlg.setObjectName("recoilMoveDialog");
    if (dlg.exec() != CSkinDialog::kOk) return std::nullopt;
    // The boxes are read after exec has returned, which works because the dialog object lives
    // until the end of this function. A typed 200 is parsed as 200 and stored as 127;
    // "-99999999999" becomes INT32_MIN and is stored as -127.
    return MoveXY(ClampMoveAmount(TypedAmount(dlg.Edit(0), dlg.Values()[0])),
                  ClampMoveAmount(TypedAmount(dlg.Edit(1), dlg.Values()[1])));
}
