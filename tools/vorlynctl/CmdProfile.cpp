#include <cstdio>

#include "CmdProfileSession.h"
#include "JsonWriter.h"
#include "config/ButtonTable.h"
#include "profile/ProfileCommands.h"
#include "profile/ProfileFiles.h"

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: vorlynctl profiles\n"
                 "       vorlynctl profile add NAME\n"
                 "       vorlynctl profile delete NAME [--yes]\n"
                 "       vorlynctl profile rename NAME NEW-NAME\n"
                 "       vorlynctl profile select NAME\n"
                 "       vorlynctl profile show [NAME] [--mode 0|1|2]\n"
                 "       vorlynctl profile export FILE.bkm [NAME] [--yes]\n"
                 "       vorlynctl profile import FILE.bkm [--yes|--no]\n");
    return 2;
}

ProfileRecord* Named(ProfileSession& s, const std::string& name) {
    ProfileRecord* p = s.store.FindByName(name);
    if (!p) PrintError("no profile is named \"" + name + "\"");
    return p;
}

}  // namespace

// Lists the profiles as the program would show them after start-up.
int CmdProfiles(const CommandLine& cl) {
    const SessionOptions o = ParseSessionOptions(cl.args);
    if (!o.words.empty()) return Usage();
    ProfileSession s;
    if (!s.Open(cl, o)) return 2;
    JsonWriter w;
    w.BeginObject();
    w.Value("current", s.store.Current() ? s.store.Current()->Id() : 0u);
    w.BeginArray("profiles");
    for (size_t i = 0; i < s.store.Count(); ++i) {
        const ProfileRecord* p = s.store.At(i);
        w.BeginObject();
        w.Value("id", p->Id());
        w.Value("name", p->Name());
        w.Value("current", p == s.store.Current());
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();
    std::printf("%s\n", w.str().c_str());
    return 0;
}

int CmdProfile(const CommandLine& cl) {
    const SessionOptions o = ParseSessionOptions(cl.args);
    const auto& a = o.words;
    if (a.empty()) return Usage();
    const std::string& verb = a[0];
    if (verb == "show") return ShowProfile(cl, o);
    ProfileSession s;
    if (verb == "add" && a.size() == 2) {
        if (!s.Open(cl, o)) return 2;
        return AddProfile(s.store, a[1], s.ui) ? 0 : 1;
    }
    if (verb == "delete" && a.size() == 2) {
        if (!s.Open(cl, o)) return 2;
        ProfileRecord* p = Named(s, a[1]);
        return p && DeleteProfile(s.store, *p, s.ui) ? 0 : 1;
    }
    if (verb == "rename" && a.size() == 3) {
        if (!s.Open(cl, o)) return 2;
        ProfileRecord* p = Named(s, a[1]);
        if (!p || !RenameProfile(s.store, *p, a[2], s.ui)) return 1;
        return s.store.Save() ? 0 : 1;
    }
    if (verb == "select" && a.size() == 2) {
        if (!s.Open(cl, o)) return 2;
        ProfileRecord* p = Named(s, a[1]);
        if (!p) return 1;
        s.store.SetCurrent(p);
        return s.store.Save() ? 0 : 1;
    }
    if (verb == "export" && (a.size() == 2 || a.size() == 3)) {
        if (!s.Open(cl, o)) return 2;
        if (a.size() == 3) {
            ProfileRecord* p = Named(s, a[2]);
            if (!p) return 1;
            s.store.SetCurrent(p);  // only for the export; curid.dct is not written
        }
        if (!MayWrite(a[1], o)) return 1;
        return ExportProfile(s.store, *s.macros, a[1], s.ui) ? 0 : 1;
    }
    if (verb == "import" && a.size() == 2) {
        if (!s.Open(cl, o)) return 2;
        const ProfileRecord* p = ImportProfile(s.store, *s.macros, gButtonTable, a[1], s.ui);
        if (!p) return 1;
        std::printf("%s\n", p->Name().c_str());
        return 0;
    }
    return Usage();
}
