#pragma once
// One-line texts in a given width: the font is made smaller, down to a size that stays readable,
// until the text fits; what still does not fit is elided ("…"). A watch (installed by tests and
// the page gallery, none in the program) hears of every text that had to be elided.
#include <QFont>
#include <QString>
#include <string>

class QWidget;

struct FittedText {
    QFont font;
    QString text;  // the text as shown: whole, or elided
    bool elided = false;
};

// The smallest pixel size a text of `font` is set in to make it fit: three quarters of its
// size, and never below 9 pixels.
int SmallestFittingPixels(const QFont& font);

// Whether the control shows the whole text as its tooltip when the text is elided.
enum class WholeTextTip { No, Yes };

// `text` fitted into `width` pixels with `font`; `where` names the control for the watch.
FittedText FitTextToWidth(const QFont& font, const QString& text, int width, const QWidget* where,
                          WholeTextTip tip = WholeTextTip::No);

class TextFitRecorder {
public:
    virtual ~TextFitRecorder() = default;
    // `where`: the object names from the window down to the control; `needed`: the text's
    // width at the smallest size; `tooltip`: the control shows the whole text as its tooltip.
    virtual void TextElided(const std::string& where, const QString& text, int needed,
                            int available, bool tooltip) = 0;
};
// Installs a watch (null: none, the program's normal state). Called on the window's thread.
void SetTextFitRecorder(TextFitRecorder* recorder);
