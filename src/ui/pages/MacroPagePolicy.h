#pragma once
// What the macro editor page does differently for its two kinds of macros. The page
// (CMacroDlg) is one implementation; it holds one policy and asks it for the store it edits,
// how a record's events become rows of its event list and back, the rows' texts, how a new
// macro is asked for and how a movement row is asked for:
// - ordinary macros ("Mac", ".mcf", class 5) on the macro page: a new macro is asked for by
//   name, movement rows are the four pointer steps;
// - recoil macros ("BMac", ".mcb", class 12) on the trajectory page (CBulletDlg): a new macro
//   comes from the generator (CNewBulletDlg), movement rows carry a signed X and Y asked for
//   with two number prompts, hold times and movements have their own texts.
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "profile/MacroEdit.h"
#include "profile/MacroStore.h"
#include "ui/main/MainDialogs.h"

class QWidget;

// A new macro the user asked for: the name as typed (the page checks it) and how the record
// is made under the name the page settles on.
struct NewMacroRequest {
    std::string typedName;
    std::function<MacroRecord(std::string_view name)> make;
};

class MacroPagePolicy {
public:
    virtual ~MacroPagePolicy() = default;

    virtual MacroKind Kind() const = 0;
    virtual FileKind Files() const = 0;
    // The object names of the page's controls begin with this.
    virtual const char* NamePrefix() const = 0;
    // Catalogue ids of the labels above the macro list and the event list.
    virtual const char* ListLabel() const = 0;
    virtual const char* EventListLabel() const = 0;
    // The refusal of a new macro when the store holds the most macros of the kind.
    virtual const char* StoreFullText() const = 0;
    // Whether the insert menu offers scroll up and scroll down among the mouse events.
    virtual bool OffersScrollEvents() const = 0;

    virtual std::vector<MacroItem> LoadItems(const MacroRecord& record,
                                             size_t eventLimit) const = 0;
    virtual StoredMacroEvents Convert(std::span<const MacroItem> items,
                                      const MacroLimits& limits) const = 0;
    virtual std::string ItemText(const MacroItem& item) const = 0;
    // The longest text a row of the event list can have when it is longer than what the list
    // usually holds (the list's font is made to fit it); empty when the list's font fits.
    virtual std::string WidestRowText() const { return {}; }

    // Asks the user for a new macro; nothing when the user cancelled.
    virtual std::optional<NewMacroRequest> AskNewMacro(QWidget* owner, MainDialogs& ui) const = 0;
    // Asks for a movement row, editing `current` when given; nothing on cancel.
    virtual std::optional<MacroItem> AskMovement(QWidget* owner,
                                                 const MacroItem* current) const = 0;
};

std::unique_ptr<MacroPagePolicy> MakeOrdinaryMacroPolicy();
std::unique_ptr<MacroPagePolicy> MakeRecoilMacroPolicy();

// The step dialog (CTempDlg) for a scroll or pointer step row; nothing on cancel.
std::optional<MacroItem> AskStepRow(QWidget* owner, MacroItemKind kind, const char* objectName);

// The two number prompts of a recoil movement ("X  (-127 ~ 127)", "Y  (-127 ~ 127)"), started
// with the current amounts; amounts outside -127..127 are clamped.
std::optional<MacroItem> AskMoveXY(QWidget* owner, int x, int y);
