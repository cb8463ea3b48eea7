#include "Commands.h"
#include "core/startup/VorlynApp.h"

bool StartCore(const CommandLine& cl) {
    // The command-line tools share the program's start-up up to the window; they never take the
    // single-instance lock, so they run beside the program.
    static CVorlynApp app;
    StartupOptions options;
    options.dataDir = cl.dataDir;
    options.userDir = cl.userDir;
    options.textsWhenUsed = true;  // most commands show no text of the catalogue
    return app.StartCore(options);
}
