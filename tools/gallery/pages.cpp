// vorlyn-page-gallery OUTDIR [FORM...]: screenshots of every page, of the dialogs the pages and
// the profile commands open, the profile menu, the progress window and the on-screen notice at
// four resolutions, in each shipped skin and language, rendered offscreen from the real main
// window over the product data next to the program (against an in-process simulated mouse), so
// what users see can be reviewed without a device.
//
// Files: OUTDIR/<form>/<skin>-<language>-<stop>.png, where form is a configuration form of the
// product data ("product" as shipped, then the mouse families, one-value DPI, lift-off bar, the
// pad), skin and language the list folders of cfg.ini. The dialogs are taken in the first form
// only (they do not change with the form). Without FORM every form is taken.
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "config/IniFile.h"
#include "ui/main/PageTour.h"

namespace {

// The folders of the list entries Skins1.. or Lang1.. of cfg.ini.
std::vector<std::string> ListedFolders(const std::string& productDir, const char* stem) {
    const IniFile cfg = IniFile::Load(productDir + "cfg.ini");
    std::vector<std::string> folders;
    for (int i = 1; i <= 10; ++i) {
        const std::string entry = cfg.GetString("OPT", stem + std::to_string(i), "");
        const size_t comma = entry.find(',');
        if (comma != std::string::npos) folders.push_back(entry.substr(comma + 1));
    }
    return folders;
}

bool Wanted(const TourForm& form, int argc, char** argv) {
    if (argc <= 2) return true;
    for (int i = 2; i < argc; ++i)
        if (std::string(argv[i]) == form.name) return true;
    return false;
}

// One form in one skin: every language, switched as the driver options do.
int TakeForm(const std::string& product, const QString& out, const TourForm& form, int skin,
             const std::vector<std::string>& skins, const std::vector<std::string>& languages,
             bool dialogs) {
    QTemporaryDir data, user;
    if (!WriteTourData(product, data.path().toStdString() + "/", form)) return 0;
    PageTour tour;
    if (!tour.Start(data.path().toStdString() + "/", user.path().toStdString() + "/", skin, 0)) {
        std::fprintf(stderr, "page-gallery: %s did not start in %s\n", form.name,
                     skins[size_t(skin)].c_str());
        return 0;
    }
    int written = 0;
    for (size_t language = 0; language < languages.size(); ++language) {
        if (language > 0) tour.SwitchLanguage(int(language));
        tour.Visit([&](const TourStop& stop) {
            if (!stop.widget) {
                std::fprintf(stderr, "page-gallery: %s not opened\n", stop.name.c_str());
                return;
            }
            if (!dialogs && stop.name.starts_with("dialog-")) return;
            const QString file =
                QString("%1/%2/%3-%4-%5.png")
                    .arg(out, form.name, QString::fromStdString(skins[size_t(skin)]),
                         QString::fromStdString(languages[language]),
                         QString::fromStdString(stop.name));
            if (stop.widget->grab().toImage().save(file)) ++written;
        });
    }
    return written;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: vorlyn-page-gallery OUTDIR [FORM...]\n");
        return 2;
    }
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    const std::string product = QCoreApplication::applicationDirPath().toStdString() + "/";
    const QString out = QString::fromLocal8Bit(argv[1]);
    const std::vector<std::string> skins = ListedFolders(product, "Skins");
    const std::vector<std::string> languages = ListedFolders(product, "Lang");
    if (skins.empty() || languages.empty()) {
        std::fprintf(stderr, "page-gallery: no skin or language list in %scfg.ini\n",
                     product.c_str());
        return 1;
    }
    int written = 0;
    bool first = true;
    for (const TourForm& form : TourForms()) {
        if (!Wanted(form, argc, argv)) continue;
        QDir().mkpath(out + "/" + form.name);
        for (int skin = 0; skin < int(skins.size()); ++skin)
            written += TakeForm(product, out, form, skin, skins, languages, first);
        first = false;
    }
    std::printf("%d pictures in %s\n", written, argv[1]);
    return written > 0 ? 0 : 1;
}
