// Every page finds every picture and every text it asks for, in every shipped skin and
// language, and every text fits where it is drawn. The program itself tells which: while the tour
// opens each page and the dialogs the pages open (in every configuration form of the product data,
// in each skin, switching through the languages as the driver options do), the skin loader and the
// catalogue report every picture name and text id they are asked for. The shipped skins and
// catalogues are then checked for each: present, decodable, of one size per state set and across
// skins, masks the size of their pictures, texts not empty.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>

#include "config/IniFile.h"
#include "core/Folders.h"
#include "core/TextUtil.h"
#include "support/TestSupport.h"
#include "text/Catalogue.h"
#include "ui/controls/TextFit.h"
#include "ui/main/PageTour.h"
#include "ui/main/VorlynDlg.h"
#include "ui/main/WindowFixture.h"
#include "ui/pages/MacroDlg.h"
#include "ui/skin/SkinImage.h"

namespace {

namespace fs = std::filesystem;

// What the program asked for while installed.
class UseLog : public TextUseRecorder, public PictureUseRecorder {
public:
    UseLog() {
        SetTextUseRecorder(this);
        SetPictureUseRecorder(this);
    }
    ~UseLog() override {
        SetTextUseRecorder(nullptr);
        SetPictureUseRecorder(nullptr);
    }
    void TextUsed(std::string_view id) override {
        std::lock_guard lock(m_mutex);
        m_ids.emplace(id);
    }
    void PictureUsed(PictureFolder folder, const std::string& name, const std::string&) override {
        std::lock_guard lock(m_mutex);
        m_pictures.emplace(folder, name);
    }
    std::set<std::string> Ids() const {
        std::lock_guard lock(m_mutex);
        return m_ids;
    }
    std::set<std::pair<PictureFolder, std::string>> Pictures() const {
        std::lock_guard lock(m_mutex);
        return m_pictures;
    }

private:
    mutable std::mutex m_mutex;
    std::set<std::string> m_ids;
    std::set<std::pair<PictureFolder, std::string>> m_pictures;
};

// The texts drawn too long for their place while installed.
class CutLog : public TextFitRecorder {
public:
    CutLog() { SetTextFitRecorder(this); }
    ~CutLog() override { SetTextFitRecorder(nullptr); }
    void TextElided(const std::string& where, const QString& text, int needed, int available,
                    bool tooltip) override {
        (tooltip ? m_withTip : m_cut)
            .insert(Format("%s: \"%s\" needs %d of %d pixels", where.c_str(),
                           text.toStdString().c_str(), needed, available));
    }
    // Cut without the whole text anywhere to read.
    const std::set<std::string>& Cut() const { return m_cut; }
    const std::set<std::string>& WithTip() const { return m_withTip; }

private:
    std::set<std::string> m_cut, m_withTip;
};

// The skin and language folders a product lists in cfg.ini (Skins1.., Lang1..).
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

struct Findings {
    std::vector<std::string> problems;
    std::vector<std::string> casePairs;  // "asked -> found" where only the case differs
};

std::string Lower(std::string text) {
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string Join(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += "\n  " + line;
    return out;
}

// "radio_ov.png" -> "radio" for the members of a state set.
std::optional<std::string> StateBase(const std::string& name) {
    for (const char* suffix : {"_nr.", "_ov.", "_dn."}) {
        const size_t at = name.rfind(suffix);
        if (at != std::string::npos) return name.substr(0, at) + name.substr(at + 3);
    }
    return std::nullopt;
}

void CheckPictures(const std::string& productDir,
                   const std::set<std::pair<PictureFolder, std::string>>& used, Findings& out) {
    const std::vector<std::string> skins = ListedFolders(productDir, "Skins");
    std::map<std::string, QSize> firstSkin;  // sizes in the first skin, by lower-case name
    for (size_t s = 0; s < skins.size(); ++s) {
        std::map<std::string, std::pair<std::string, QSize>> sets;  // base -> first member
        std::map<std::string, QSize> sizes;
        for (const auto& [folder, name] : used) {
            // The fixed folders do not follow the skin: checked with the first one only.
            if (folder != PictureFolder::Skin && s > 0) continue;
            const std::string dir = productDir +
                                    (folder == PictureFolder::Skin    ? skins[s]
                                     : folder == PictureFolder::Fixed ? "skins"
                                                                      : "skins/mouse") +
                                    "/";
            const std::string where = fs::path(dir).parent_path().filename().string() + "/" + name;
            const std::string found = FindFileNoCase(dir, name);
            if (!FileExists(found)) {
                out.problems.push_back("missing " + where);
                continue;
            }
            if (!FileExists(dir + name))
                out.casePairs.push_back(where + " -> " + fs::path(found).filename().string());
            const QImage image = LoadImageFile(found);
            if (image.isNull()) {
                out.problems.push_back("undecodable " + where);
                continue;
            }
            const std::string key = Lower(name);
            sizes[key] = image.size();
            if (folder == PictureFolder::Skin) {
                if (s == 0)
                    firstSkin[key] = image.size();
                else if (auto it = firstSkin.find(key);
                         it != firstSkin.end() && it->second != image.size())
                    out.problems.push_back(Format("size of %s is %dx%d, %dx%d in %s", where.c_str(),
                                                  image.width(), image.height(), it->second.width(),
                                                  it->second.height(), skins[0].c_str()));
            }
            if (auto base = StateBase(key)) {
                auto [it, first] = sets.emplace(*base, std::pair(where, image.size()));
                if (!first && it->second.second != image.size())
                    out.problems.push_back("state pictures of unequal size: " + where + " and " +
                                           it->second.first);
            }
        }
        if (s > 0) continue;
        // Light masks have the size of the pictures they light.
        for (const auto& [mask, picture] :
             {std::pair<std::string, std::string>{"ms_mk.skn", "mouse_nr.png"},
              {"pd_mk.skn", "pad_nr.png"}})
            if (sizes.count(mask) && sizes.count(picture) && sizes[mask] != sizes[picture])
                out.problems.push_back(mask + " is not the size of " + picture);
    }
}

void CheckTexts(const std::string& productDir, const std::set<std::string>& used, Findings& out) {
    std::vector<std::string> catalogues = {"text.xml"};
    for (const std::string& folder : ListedFolders(productDir, "Lang"))
        catalogues.push_back("Text/" + folder + "/text.xml");
    for (const std::string& file : catalogues) {
        TextCatalogue catalogue;
        if (!catalogue.Load(FindFileNoCase(productDir, file))) {
            out.problems.push_back("cannot read " + file);
            continue;
        }
        for (const std::string& id : used) {
            const auto slot = CatalogueSlotOf(id);
            if (!slot)
                out.problems.push_back("asked for " + id + ", which no catalogue has");
            else if (!IsUnloadedSlot(*slot) && catalogue.Slot(*slot).empty())
                out.problems.push_back(file + " has no text for " + id);
        }
    }
}

Findings Check(const std::string& productDir, const UseLog& log) {
    Findings findings;
    CheckPictures(productDir, log.Pictures(), findings);
    CheckTexts(productDir, log.Ids(), findings);
    return findings;
}

// Tours one form in one skin; starts in `language` and switches through the others.
void Tour(const std::string& productDir, const TourForm& form, int skin, int language,
          int languages) {
    SCOPED_TRACE(std::string(form.name) + " skin " + std::to_string(skin));
    test::TempDir data, user;
    ASSERT_TRUE(WriteTourData(productDir, data.path(), form));
    PageTour tour;
    ASSERT_TRUE(tour.Start(data.path(), user.path(), skin, language));
    for (int i = 0; i < languages; ++i) {
        if (i > 0) tour.SwitchLanguage((language + i) % languages);
        tour.Visit([](const TourStop& stop) {
            // Painting asks for the texts drawn on the face.
            if (stop.widget)
                stop.widget->grab();
            else
                ADD_FAILURE() << stop.name << " could not be opened";
        });
    }
    EXPECT_EQ(tour.Messages(), std::vector<std::string>()) << form.name;
}

std::string ShippedProduct() {
    return (fs::path(test::BinDir()) / "").string();
}

// A product folder of real copies, so that a test may take something away.
void CopyProduct(const std::string& to) {
    const fs::path from(test::BinDir());
    for (const char* entry : {"cfg.ini", "skins", "skins_ember", "Text", "text.xml", "examples"})
        fs::copy(from / entry, fs::path(to) / entry,
                 fs::copy_options::recursive | fs::copy_options::copy_symlinks);
}

class Completeness : public ::testing::Test {
protected:
    void SetUp() override { test::App(); }
};

TEST_F(Completeness, EveryPageFindsItsPicturesAndTextsInEveryShippedSkinAndLanguage) {
    const std::string product = ShippedProduct();
    const int skins = int(ListedFolders(product, "Skins").size());
    const int languages = int(ListedFolders(product, "Lang").size());
    ASSERT_EQ(skins, 2);
    ASSERT_EQ(languages, 3);
    test::MessageCapture messages;
    UseLog log;
    CutLog cuts;
    for (const TourForm& form : TourForms())
        for (int skin = 0; skin < skins; ++skin)
            Tour(product, form, skin, skin % languages, languages);
    // The tour reached what every page uses.
    const auto pictures = log.Pictures();
    for (const char* name : {"pickfundlg.png", "dot_nr.png", "combo_nr.png", "Ledmenu_nr.png",
                             "dpigrid_nr.png", "DpiGridXY_nr.png", "chiji_nr.png", "pad_nr.png"}) {
        bool seen = false;
        for (const auto& [folder, used] : pictures) seen |= used == name;
        EXPECT_TRUE(seen) << name << " was never asked for";
    }
    for (const char* id : {"tc_msg27", "tc_msg30", "tc_ms_led1", "tc_ms2_led1", "tc_ms2_led11",
                           "tc_pad_led1", "tc_macro_list", "tc_chiji2", "tc_fire1", "tc_adv_str9"})
        EXPECT_TRUE(log.Ids().count(id)) << id << " was never asked for";

    const Findings findings = Check(product, log);
    EXPECT_TRUE(findings.problems.empty()) << Join(findings.problems);
    EXPECT_TRUE(messages.texts().empty()) << Join(messages.texts());
    // Every text fits its place in the skin's own font, set smaller where needed; what is
    // still cut shows whole as its control's tooltip.
    const std::vector<std::string> cut(cuts.Cut().begin(), cuts.Cut().end());
    EXPECT_TRUE(cut.empty()) << Join(cut);
    std::cout << "Texts elided with the whole text as tooltip:"
              << Join({cuts.WithTip().begin(), cuts.WithTip().end()}) << "\n";
    // Names asked for in another case than the file has: found all the same, listed for the
    // skin authors.
    std::cout << "Pictures found under another case:" << Join(findings.casePairs) << "\n";
    RecordProperty("casePairs", Join(findings.casePairs));
}

// Removes the element of an id from a UTF-16LE catalogue, or gives it another text.
void EditIdUtf16(const std::string& path, const std::string& id,
                 const std::optional<std::string>& replacement = std::nullopt) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    std::u16string text;
    for (size_t i = 2; i + 1 < bytes.size(); i += 2)
        text += char16_t(uint8_t(bytes[i]) | (uint8_t(bytes[i + 1]) << 8));
    const std::u16string open = Utf8ToUtf16("<" + id + ">"), close = Utf8ToUtf16("</" + id + ">");
    const size_t from = text.find(open), to = text.find(close);
    ASSERT_NE(from, std::u16string::npos);
    text.erase(from, to + close.size() - from);
    if (replacement) text.insert(from, open + Utf8ToUtf16(*replacement) + close);
    std::string out = bytes.substr(0, 2);
    for (char16_t c : text) out += {char(c & 0xFF), char(c >> 8)};
    std::ofstream(path, std::ios::binary | std::ios::trunc) << out;
}

TEST_F(Completeness, APictureDeletedFromASkinOrAnIdFromACatalogueIsFound) {
    test::TempDir product;
    CopyProduct(product.path());
    fs::remove(fs::path(product.path()) / "skins_ember" / "dot_nr.png");
    EditIdUtf16(product.path() + "Text/German/text.xml", "tc_msg29");
    UseLog log;
    Tour(product.path(), TourForms().front(), 1, 1, 1);
    const Findings findings = Check(product.path(), log);
    EXPECT_EQ(findings.problems,
              (std::vector<std::string>{"missing skins_ember/dot_nr.png",
                                        "Text/German/text.xml has no text for tc_msg29"}))
        << Join(findings.problems);
}

TEST_F(Completeness, ACaptionTooLongForItsPlaceIsFound) {
    test::TempDir product;
    CopyProduct(product.path());
    const std::string longer = "Helligkeit der Beleuchtung aller Zonen";
    EditIdUtf16(product.path() + "Text/German/text.xml", "tc_brightness", longer);
    CutLog cuts;
    Tour(product.path(), TourForms().front(), 0, 1, 1);
    ASSERT_EQ(cuts.Cut().size(), 1u) << Join({cuts.Cut().begin(), cuts.Cut().end()});
    EXPECT_NE(cuts.Cut().begin()->find("\"" + longer + "\" needs"), std::string::npos)
        << *cuts.Cut().begin();
}

TEST_F(Completeness, ANameAskedInAnotherCaseIsFoundAndReported) {
    // The shipped skins name the save button's picture "button_nr.png"; the macro page asks
    // for "Button_nr.png".
    const std::string product = ShippedProduct();
    ASSERT_FALSE(FileExists(product + "skins/Button_nr.png"));
    UseLog log;
    test::TempDir data, user;
    ASSERT_TRUE(WriteTourData(product, data.path(), TourForms().front()));
    PageTour tour;
    ASSERT_TRUE(tour.Start(data.path(), user.path(), 0, 0));
    ASSERT_NE(tour.Window().MacroPage(), nullptr);
    EXPECT_TRUE(tour.Window().MacroPage()->SaveButton().IsCreated());
    const Findings findings = Check(product, log);
    EXPECT_NE(std::find(findings.casePairs.begin(), findings.casePairs.end(),
                        "skins/Button_nr.png -> button_nr.png"),
              findings.casePairs.end())
        << Join(findings.casePairs);
}

}  // namespace
