#pragma once
// Message boxes and the debugger log of the readers go nowhere in a fuzz run: a target calls
// Quiet() first in every input; the sinks are set once.
#include <string_view>

#include "core/Log.h"
#include "core/Messages.h"

namespace fuzz {

inline void Quiet() {
    static const bool once = [] {
        SetMessageReporter([](std::string_view, std::string_view) {});
        SetDebuggerSink([](std::string_view) {});
        return true;
    }();
    (void)once;
}

}  // namespace fuzz
