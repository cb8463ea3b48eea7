// vorlyn-devsim: hosts one simulated device until "quit", SIGINT or SIGTERM.
//
//   vorlyn-devsim [--dir DIR] [--name NAME] [--cfg FILE | --no-cfg] [--set KEY=VALUE]...
//                 [--fault COMMAND]... [--latency MS] [--transcript FILE]
//   vorlyn-devsim --ctl [--dir DIR] [--name NAME] COMMAND...
//
// Control commands (from standard input, the control socket "<name>.ctl", or --ctl):
//   plug | unplug | quit | status
//   fail [N] | late MS [N] | disconnect          fault injection for the next transfers
//   latency MS                                   every answer this late (--latency: from the
//                                                start; 1 to 2 ms is like full-speed USB)
//   transcript | clear | dump                    what reached the device, and its state
//   set KEY=VALUE                                change a device setting
//   press dpi|rate|lod|mode N | input HEX        the mouse sends an event report
//   press POS                                    the keyboard's key at matrix position POS
// --kind mouse (default) | keyboard | keyboard-b | pad chooses the simulated device.
// Mouse settings: vid, pid (hex), product, psd (8 hex digits), sensor (number the device
// reports), mode, debounce, variant, dpi, dpicount, lod, lodcount, refuse-psd (0/1),
// interfaces (any of cmd,data,event).
// The mouse takes its identity (USB ids, access code, sensor) from a product's cfg.ini: --cfg
// FILE, by default the cfg.ini in the simulator's own folder (the shipped product's) when there
// is one; --no-cfg keeps the built-in mouse (258A:1007, access code 11223344, sensor 0x3050).
// The --set settings come after it.

#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "config/IniFile.h"
#include "device/sim/SimCfgIdentity.h"
#include "device/sim/SimDevice.h"
#include "device/sim/SimDirectory.h"
#include "device/sim/SimModels.h"
#include "device/sim/SimMouseModel.h"
#include "device/sim/SimServer.h"
#include "platform/UserFolders.h"

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: vorlyn-devsim [--dir DIR] [--name NAME] [--cfg FILE | --no-cfg] [--set "
                 "KEY=VALUE]...\n"
                 "                     [--fault COMMAND]... [--latency MS] [--transcript FILE]\n"
                 "       vorlyn-devsim --ctl [--dir DIR] [--name NAME] COMMAND...\n");
    return 2;
}

// The identity settings of the cfg.ini (--cfg), or of the shipped one beside the simulator; an
// empty list for the built-in mouse. False when a named file cannot serve.
bool CfgSettings(const std::string& path, bool named, std::vector<std::string>& settings) {
    std::string error;
    const auto read = SimMouseSettingsFromCfg(IniFile::Load(path), error);
    if (read) {
        settings = *read;
        return true;
    }
    if (named) {
        std::fprintf(stderr, "vorlyn-devsim: --cfg %s: %s\n", path.c_str(), error.c_str());
        return false;
    }
    std::fprintf(stderr, "vorlyn-devsim: %s: %s; the built-in mouse is simulated\n", path.c_str(),
                 error.c_str());
    return true;
}

std::string Join(const std::vector<std::string>& words) {
    std::string line;
    for (const auto& w : words) line += (line.empty() ? "" : " ") + w;
    return line;
}

}  // namespace

int main(int argc, char** argv) {
    std::string problem;
    std::string dir = SimRuntimeDir(&problem);
    std::string name = "mouse1";
    std::string transcriptPath;
    std::string kind = "mouse";
    std::vector<std::string> sets, faults, rest;
    std::string cfgPath;
    bool noCfg = false;
    bool control = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--dir" && hasValue) {
            dir = argv[++i];
            if (dir.back() != '/') dir += '/';
        } else if (arg == "--name" && hasValue) {
            name = argv[++i];
        } else if (arg == "--kind" && hasValue) {
            kind = argv[++i];
        } else if (arg == "--cfg" && hasValue) {  // the last of --cfg and --no-cfg counts
            cfgPath = argv[++i];
            noCfg = false;
        } else if (arg == "--no-cfg") {
            cfgPath.clear();
            noCfg = true;
        } else if (arg == "--set" && hasValue) {
            sets.push_back(argv[++i]);
        } else if (arg == "--fault" && hasValue) {
            faults.push_back(argv[++i]);
        } else if (arg == "--latency" && hasValue) {
            faults.push_back(std::string("latency ") + argv[++i]);
        } else if (arg == "--transcript" && hasValue) {
            transcriptPath = argv[++i];
        } else if (arg == "--ctl") {
            control = true;
        } else if (control) {
            rest.push_back(arg);
        } else {
            return Usage();
        }
    }
    if (name.empty() || name.find('/') != std::string::npos) return Usage();
    if (dir.empty()) {
        std::fprintf(stderr, "vorlyn-devsim: %s; set VORLYN_SIM_DIR or use --dir\n",
                     problem.c_str());
        return 1;
    }

    if (control) {
        if (rest.empty()) return Usage();
        const auto reply = SimControl(dir, name, Join(rest));
        if (!reply) {
            std::fprintf(stderr, "vorlyn-devsim: no simulated device %s in %s\n", name.c_str(),
                         dir.c_str());
            return 1;
        }
        std::fputs(reply->c_str(), stdout);
        return reply->rfind("error:", 0) == 0 ? 1 : 0;
    }

    auto model = MakeSimModel(kind);
    if (!model) return Usage();
    auto device = std::make_shared<SimDevice>(std::move(model));
    std::vector<std::string> identity;
    if (kind == "mouse" && !noCfg) {
        const bool named = !cfgPath.empty();
        if (!CfgSettings(named ? cfgPath : platform::ExecutableDir() + "cfg.ini", named, identity))
            return 2;
    }
    sets.insert(sets.begin(), identity.begin(), identity.end());
    for (const std::string& s : sets) {
        const auto eq = s.find('=');
        std::string error;
        if (eq == std::string::npos || !device->Set(s.substr(0, eq), s.substr(eq + 1), error)) {
            std::fprintf(stderr, "vorlyn-devsim: --set %s: %s\n", s.c_str(),
                         error.empty() ? "expected KEY=VALUE" : error.c_str());
            return 2;
        }
    }
    for (const std::string& f : faults) {
        std::string reply;
        if (!device->Control(f, reply)) {
            std::fprintf(stderr, "vorlyn-devsim: --fault %s: %s\n", f.c_str(), reply.c_str());
            return 2;
        }
    }
    std::ofstream transcript;
    std::mutex transcriptMutex;
    if (!transcriptPath.empty()) {
        transcript.open(transcriptPath, std::ios::app);
        if (!transcript) {
            std::fprintf(stderr, "vorlyn-devsim: cannot write %s\n", transcriptPath.c_str());
            return 1;
        }
        device->SetTranscriptSink([&](const std::string& line) {
            std::lock_guard lock(transcriptMutex);
            transcript << line << std::endl;
        });
    }

    // Signals are taken by one thread, which asks the server to quit.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    SimServer server(device, dir, name);
    std::string error;
    if (!server.Start(error)) {
        std::fprintf(stderr, "vorlyn-devsim: %s\n", error.c_str());
        return 1;
    }
    std::printf("ready %s%s\n", dir.c_str(), name.c_str());
    std::fflush(stdout);

    std::thread([signals, dir, name] {
        int signal = 0;
        sigwait(&signals, &signal);
        // The control socket may be gone with its folder: then leave without the goodbye.
        if (!SimControl(dir, name, "quit")) std::_Exit(0);
    }).detach();
    // Commands typed on standard input; its end leaves the simulator running.
    std::thread([dir, name] {
        for (std::string line; std::getline(std::cin, line);) {
            if (line.empty()) continue;
            const auto reply = SimControl(dir, name, line);
            std::fputs(reply ? reply->c_str() : "error: no answer\n", stdout);
            std::fflush(stdout);
        }
    }).detach();

    server.Wait();
    server.Stop();
    return 0;
}
