/*
 * Passes messages and questions to the installed callbacks, with a fallback for each, and looks up
 * message texts by their catalogue id.
 */
#include "profile/UserDialogs.h"

#include "core/Messages.h"
#include "text/Catalogue.h"

void UserDialogs::Show(std::string_view text) const {
    if (show)
        show(text);
    else
        ReportMessage("Message", text);
}

bool UserDialogs::Ask(std::string_view text) const {
    return ask ? ask(text) : false;
}

std::string CatalogueText(std::string_view id) {
    const std::string& text = Tc(id);
    return text.empty() ? std::string(id) : text;
}
