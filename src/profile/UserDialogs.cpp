#include "profile/UserDialogs.h"

#include "core/Messages.h"

void UserDialogs::Show(std::string_view text) const {
    if (show)
        show(text);
    else
        ReportMessage("Message", text);
}

bool UserDialogs::Ask(std::string_view text) const { return ask ? ask(text) : false; }
