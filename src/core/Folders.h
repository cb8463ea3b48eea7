#pragma once
// The program's folders. Paths end with '/'.
#include <string>

extern std::string gExeDir;   // product data: cfg.ini, catalogues, skins (the program folder)
extern std::string gUserDir;  // per-user data: profiles, macros, lang.ini

// Active skin folder: gExeDir + the selected skin's folder + '/', or gExeDir + "skins/". Once
// fixed for the run, the folder fixed then.
std::string GetSkinDir();
// Fixes the skin folder for the rest of the run (start-up, after lang.ini was read), so that
// every picture of the run comes from one skin whatever is chosen afterwards.
void FixSkinDirForRun();
// The selected language's catalogue: gExeDir + "Text/<folder>/text.xml", or gExeDir + "text.xml".
std::string TextCataloguePath();

// Product data comes from a file system where case does not matter: finds dir + name whatever
// the case of each path element. Returns the path as given when nothing matches.
std::string FindFileNoCase(const std::string& dir, const std::string& relative);

bool FileExists(const std::string& path);

// The lock file of the per-user folder (gUserDir + "vorlyn.lock"): a program that changes the
// folder's files holds it exclusively for the whole change (platform/FileLock.h).
std::string UserDirLockPath();
// Creates the last level of the folder; true when it exists afterwards.
bool MakeFolder(const std::string& path);
