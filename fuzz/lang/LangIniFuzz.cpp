// Random bytes as lang.ini in the per-user folder, read as the start-up reads it beside the
// shipped product data (cfg.ini's skin and language lists), then rewritten as the driver options
// write it. Whatever the bytes: the chosen skin folder and catalogue are entries of the lists
// (the first one for an index outside them) inside the product folder, the keys written read
// back as written, and nothing outside the user folder changes.
#include <cstdint>
#include <string>
#include <string_view>

#include "common/Quiet.h"
#include "common/Scratch.h"
#include "config/AppSettings.h"
#include "config/IniFile.h"
#include "core/AtomicFile.h"
#include "core/Folders.h"
#include "core/GlobalVar.h"
#include "core/Log.h"
#include "core/Messages.h"
#include "core/TextUtil.h"

namespace {

constexpr const char* kDataDir = VORLYN_DATA_SOURCE_DIR;

// The settings of a product data file as the start-up leaves them before lang.ini is read.
struct Product {
    IniFile cfg;
    GlobalVar settings;
};

Product Settle(const std::string& cfgPath) {
    Product p{IniFile::Load(cfgPath), {}};
    fuzz::Check(p.cfg.Exists());
    ReadSettings(p.cfg, fuzz::Scratch::Get().Path("home/Desktop/"));
    gDebugLevel = 0;  // never write a log file from the fuzzer
    p.settings = gVar;
    return p;
}

bool IsListFolder(const std::string& path, const std::string& prefix, std::string_view suffix,
                  const std::array<ListEntry, kMaxListEntries>& list, int count) {
    for (int i = 0; i < count; ++i)
        if (EqualsNoCase(path, prefix + list[size_t(i)].folder + std::string(suffix))) return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    if (size < 1) return 0;
    const fuzz::Scratch& scratch = fuzz::Scratch::Get();
    gExeDir = kDataDir;
    // The shipped cfg.ini offers skins and languages; the combination example hides the lists.
    static const Product products[2] = {Settle(std::string(kDataDir) + "cfg.ini"),
                                        Settle(std::string(kDataDir) + "examples/cfg-combo.ini")};
    const Product& product = products[data[0] & 1];
    gVar = product.settings;
    gDebugLevel = 0;

    scratch.EmptyUserDir();
    gUserDir = scratch.UserDir();
    const std::string path = LangIniPath();
    fuzz::Check(WriteFileAtomically(path, std::span<const uint8_t>(data + 1, size - 1)));
    fuzz::OutsideGuard guard;

    ReadLists(product.cfg, IniFile::Load(path));
    fuzz::Check(gVar.nSkinsCount >= 0 && gVar.nSkinsCount <= kMaxListEntries);
    fuzz::Check(gVar.nLangCount >= 0 && gVar.nLangCount <= kMaxListEntries);
    FixSkinDirForRun();
    const std::string skinDir = GetSkinDir();
    if (gVar.nSkinsCount > 0)
        fuzz::Check(IsListFolder(skinDir, gExeDir, "/", gVar.aSkins, gVar.nSkinsCount));
    else
        fuzz::Check(EqualsNoCase(skinDir, gExeDir + "skins/"));
    const std::string catalogue = TextCataloguePath();
    if (gVar.nLangCount > 0) {
        fuzz::Check(
            IsListFolder(catalogue, gExeDir + "Text/", "/text.xml", gVar.aLang, gVar.nLangCount));
        fuzz::Check(FileExists(catalogue));  // every shipped language has its catalogue
    } else {
        fuzz::Check(catalogue == gExeDir + "text.xml");
    }

    // The driver options' rewrite: three keys replaced, every other byte kept.
    IniFile ini = IniFile::Load(path);
    const int32_t lang = gVar.nLangIndex, skins = gVar.nSkinsIndex;
    const int32_t sound = gVar.nPlaySound ? 0 : 1;
    ini.Set("OPT", "LangIndex", std::to_string(lang));
    ini.Set("OPT", "SkinsIndex", std::to_string(skins));
    ini.Set("OPT", "PlaySound", std::to_string(sound));
    fuzz::Check(ini.Save(path));
    const IniFile again = IniFile::Load(path);
    fuzz::Check(again.GetInt("OPT", "LangIndex", -7) == lang);
    fuzz::Check(again.GetInt("OPT", "SkinsIndex", -7) == skins);
    fuzz::Check(again.GetInt("opt", "playsound", -7) == sound);
    guard.Check();
    return 0;
}
