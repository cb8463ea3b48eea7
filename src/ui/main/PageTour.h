#pragma once
// A tour of every page: the main window over the product data in each configuration form that
// changes what the pages build (mouse families, X/Y or one-value DPI, level or bar lift-off,
// the pad), against an in-process simulated mouse, in a chosen skin and language. At every
// page and at every dialog the pages open, the tour shows it and calls back. Used by the check
// of the shipped skins and catalogues and by the page gallery.
#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QWidget;
class CVorlynDlg;

struct TourForm {
    struct Edit {
        const char* section;
        const char* key;
        const char* value;
    };
    const char* name;
    std::vector<Edit> edits;  // changes to the product's cfg.ini
    bool pad = false;         // a mouse and pad product (PadFw 40, the example's pad section)
};

// The forms, the product as shipped first.
const std::vector<TourForm>& TourForms();

// Lays out a program folder at dataDir: the product's cfg.ini (from productDir) with the form's
// edits, and links to the product's skins, catalogues and icon. False when cfg.ini is missing.
bool WriteTourData(const std::string& productDir, const std::string& dataDir, const TourForm& form);

// One stop of the tour: a page or dialog, shown.
struct TourStop {
    std::string name;  // "mouse-lighting", "macro", "dialog-driver-options", ...
    QWidget* widget;   // what to look at (a page shows inside the main window: the window)
};

class PageTour {
public:
    PageTour();
    ~PageTour();
    PageTour(const PageTour&) = delete;
    PageTour& operator=(const PageTour&) = delete;

    // Starts the program core and the window over dataDir with a fresh user folder whose
    // lang.ini selects the skin and language (list indices). False when the window did not
    // start.
    bool Start(const std::string& dataDir, const std::string& userDir, int skin, int language);
    CVorlynDlg& Window();
    // Every page of every device, then the dialogs the pages open.
    void Visit(const std::function<void(const TourStop&)>& stop);
    // The language as the driver options switch it (catalogue reload and re-text).
    void SwitchLanguage(int language);
    // The messages the window and pages would have shown.
    const std::vector<std::string>& Messages() const;

private:
    struct Parts;
    std::unique_ptr<Parts> m_parts;
};
