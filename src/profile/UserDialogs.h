#pragma once
// How profile and macro operations talk to the user: a message (the skinned message dialog in
// the program, standard error in vorlynctl, a list in tests) and a yes/no question.
#include <functional>
#include <string>
#include <string_view>

struct UserDialogs {
    std::function<void(std::string_view text)> show;
    std::function<bool(std::string_view text)> ask;

    // Without a `show`, the text goes to the message reporter (core/Messages.h).
    void Show(std::string_view text) const;
    // Without an `ask`, the answer is no: nothing is replaced unasked.
    bool Ask(std::string_view text) const;
};

// The catalogue text of an id for a message; the id itself when the catalogue lacks it, so
// that no message is ever empty.
std::string CatalogueText(std::string_view id);
