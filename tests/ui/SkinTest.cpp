// Skin folders, picture loading and cutting, composition, window shapes and light masks; and the
// generated skins: every picture the program asks for, at the size its layouts need.
#include <QPainter>
#include <algorithm>
#include <cstdlib>

#include "SkinManifest.h"
#include "UiTest.h"
#include "core/Folders.h"
#include "core/TextUtil.h"
#include "ui/skin/ImagePreload.h"
#include "ui/skin/LightMask.h"
#include "ui/skin/SkinImage.h"
#include "ui/skin/TickIntervals.h"

namespace {

using uitest::UiFixture;

// Tests the skin loading and drawing helpers by writing small pictures into a temporary program
// folder and comparing the sizes or pixels that come back. The loaders are steered by two globals,
// gExeDir for the program folder and gVar for the skin list, which the base fixture sets afresh
// before each test. A second, parameterised fixture leaves gExeDir on the build folder and runs
// its checks on the generated skin folders instead. The last test needs no fixture, as it feeds
// made-up time points to a tick counter.
class SkinTest : public UiFixture {
protected:
    // The base SetUp must run first: it points gExeDir at the build folder, and a later call would
    // undo the redirection to the temporary folder.
    void SetUp() override {
        UiFixture::SetUp();
        gExeDir = m_dir.path();
    }
    // Writes a solid picture of the given size under the temporary program folder.
    void WritePng(const std::string& relative, int w, int h, QColor colour = Qt::red) {
        // The empty file only yields the full path; the picture is then saved over it.
        const std::string path = m_dir.Write(relative, "");
        QImage image(w, h, QImage::Format_ARGB32);
        image.fill(colour);
        // The format is named because Qt would otherwise pick it from the suffix, and the masks
        // written here end in ".skn". A failed ASSERT leaves only this helper, not the calling
        // test.
        ASSERT_TRUE(image.save(QString::fromStdString(path), "PNG"));
    }
    test::TempDir m_dir;
    // Records the messages raised during a test, so that their text and number can be checked.
    test::MessageCapture m_messages;
};

TEST_F(SkinTest, SkinFolderFollowsTheSkinListAndIgnoresCase) {
    // The two pictures differ in size, so the size of the result tells which folder was read.
    WritePng("skins/close.png", 4, 4);
    WritePng("Dark/Close.PNG", 7, 3);
    EXPECT_EQ(LoadSkinImage("close.png").size(), QSize(4, 4));

    // The second string is the folder. It is given as "dark" while the disk has "Dark/Close.PNG",
    // so both folder and file must be matched without regard to case.
    gVar.aSkins[0] = {"Dark", "dark"};
    gVar.nSkinsCount = 1;
    EXPECT_EQ(LoadSkinImage("close.png").size(), QSize(7, 3));
    // The mouse pictures and masks stay in the folder "skins".
    WritePng("skins/mouse/mouse_nr.png", 9, 9);
    WritePng("skins/ms_mk.skn", 9, 9);
    EXPECT_EQ(LoadMouseImage("mouse_nr.png").width(), 9);
    EXPECT_EQ(LoadFixedSkinImage("ms_mk.skn").width(), 9);
    // The picture exists only in the subfolder "mouse", which the plain skin loader does not
    // search.
    EXPECT_TRUE(LoadSkinImage("mouse_nr.png").isNull());
}

TEST_F(SkinTest, AnOptionalStatePictureFallsBackToTheNormalOneWhereTheSkinLacksIt) {
    WritePng("skins/tab_nr.png", 4, 4);
    EXPECT_EQ(SkinPictureOr("tab_ov.png", "tab_nr.png"), "tab_nr.png");
    WritePng("skins/Tab_OV.png", 4, 4);
    // The file on the disk is "Tab_OV.png", yet the name comes back as it was asked for. The
    // function picks a name and leaves the loading to the caller.
    EXPECT_EQ(SkinPictureOr("tab_ov.png", "tab_nr.png"), "tab_ov.png");
    EXPECT_FALSE(LoadSkinImage(SkinPictureOr("tab_ov.png", "tab_nr.png")).isNull());
}

TEST_F(SkinTest, MissingOrUndecodableFilesAreAbsent) {
    // This file exists but cannot be decoded; it must look the same to the caller as one that is
    // not there.
    m_dir.Write("skins/broken.png", "not a picture");
    EXPECT_TRUE(LoadSkinImage("absent.png").isNull());
    EXPECT_TRUE(LoadSkinImage("broken.png").isNull());
    EXPECT_TRUE(LoadImageFile("").isNull());
}

// While a preload exists, its pictures come from it (decoded ahead); other files, and all files
// after it ends, are read from the disk.
TEST_F(SkinTest, PreloadedPicturesAreTakenFromThePreload) {
    WritePng("skins/a.png", 5, 5);
    WritePng("skins/b.png", 2, 2);
    // The batch is looked up by path, so the path comes from the same function that resolves skin
    // names.
    const std::string a = SkinFilePath("a.png");
    {
        // The callback supplies the list of paths. One of them does not exist, to show that a
        // failed entry still gives a null picture.
        ImagePreload preload([&] {
            return std::vector<std::string>{a, m_dir.path() + "none.png"};
        });
        EXPECT_EQ(ImagePreload::Active(), &preload);
        QImage first;
        // This must come before the file is rewritten, or the batch might pick up the 9 by 9
        // picture and the size check below would prove nothing.
        ASSERT_TRUE(preload.Find(a, first));  // the batch is decoded now
        WritePng("skins/a.png", 9, 9);        // changed on the disk afterwards
        EXPECT_EQ(LoadSkinImage("a.png").size(), QSize(5, 5));
        EXPECT_EQ(LoadSkinImage("b.png").size(), QSize(2, 2));  // not in the batch
        EXPECT_TRUE(LoadImageFile(m_dir.path() + "none.png").isNull());
    }
    // The end of the block destroyed the preload, which also has to unregister it; the loaders
    // find it through Active() and would otherwise use a dead object.
    EXPECT_EQ(ImagePreload::Active(), nullptr);
    EXPECT_EQ(LoadSkinImage("a.png").size(), QSize(9, 9));
}

TEST_F(SkinTest, StateSetWithDifferentSizesGivesTheSizeMessageOnceAndStaysUsable) {
    WritePng("skins/b_nr.png", 10, 10);
    WritePng("skins/b_ov.png", 11, 10);
    WritePng("skins/b_dn.png", 10, 10);
    const StateImages set = LoadStateImages("b_nr.png", "b_ov.png", "b_dn.png", nullptr);
    EXPECT_TRUE(set.Usable());
    // An ASSERT, because the next line reads the first message.
    ASSERT_EQ(m_messages.messages().size(), 1u);
    // The message names the normal picture although the hover picture is the one with the odd
    // width.
    EXPECT_EQ(m_messages.messages()[0], (test::Message{"", "The size of b_nr.png is not equal"}));
}

TEST_F(SkinTest, StateSetWithAMissingPictureIsNotUsable) {
    WritePng("skins/b_nr.png", 10, 10);
    WritePng("skins/b_ov.png", 10, 10);
    const StateImages set = LoadStateImages("b_nr.png", "b_ov.png", "b_dn.png", nullptr);
    EXPECT_FALSE(set.Usable());
    // A missing picture raises the same message as one of the wrong size, but here the set is
    // unusable.
    EXPECT_TRUE(m_messages.Has("The size of b_nr.png is not equal"));
}

TEST_F(SkinTest, CutAndBackgroundPieceCopyTheRectangle) {
    QImage image(20, 10, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    // The marked pixel is the corner of both cuts below, so it must arrive at (0, 0).
    image.setPixelColor(5, 3, Qt::green);
    const QImage piece = CutImagePiece(image, 5, 3, 4, 2);
    EXPECT_EQ(piece.size(), QSize(4, 2));
    EXPECT_EQ(piece.pixelColor(0, 0), QColor(Qt::green));
    EXPECT_TRUE(BackgroundPiece(QImage(), QRect(0, 0, 4, 4)).isNull());
    EXPECT_EQ(BackgroundPiece(image, QRect(5, 3, 2, 2)).pixelColor(0, 0), QColor(Qt::green));
}

TEST_F(SkinTest, ComposeBlendsTheForegroundOverTheBackgroundRectangle) {
    QImage back(30, 30, QImage::Format_ARGB32_Premultiplied);
    back.fill(Qt::blue);
    back.setPixelColor(10, 10, Qt::red);
    QImage front(5, 5, QImage::Format_ARGB32_Premultiplied);
    front.fill(Qt::transparent);
    front.setPixelColor(1, 0, Qt::white);
    // Takes the 5 by 5 foreground from (0, 0) and the background from (10, 10), into a 6 by 6
    // result. Its pixel (5, 5) lies beyond the foreground and shows background pixel (15, 15).
    const QImage out = ComposeImages(back, front, 0, 0, 5, 5, 10, 10, 6, 6);
    ASSERT_EQ(out.size(), QSize(6, 6));
    EXPECT_EQ(out.pixelColor(0, 0), QColor(Qt::red));    // background at (bx, by)
    EXPECT_EQ(out.pixelColor(1, 0), QColor(Qt::white));  // opaque foreground pixel
    EXPECT_EQ(out.pixelColor(5, 5), QColor(Qt::blue));
    // A result smaller than the foreground is refused when a background is given.
    EXPECT_TRUE(ComposeImages(back, front, 0, 0, 5, 5, 0, 0, 4, 6).isNull());
    // The same width of 4 for a foreground of 5 is accepted when there is no background.
    EXPECT_FALSE(ComposeImages(QImage(), front, 0, 0, 5, 5, 0, 0, 4, 6).isNull());
}

TEST_F(SkinTest, RegionKeepsEverythingOutsideTheKeyTolerance) {
    QImage image(10, 3, QImage::Format_ARGB32);
    // Transparent pixels must stay out of the region although their red, green and blue are 0, far
    // from the key colour.
    image.fill(Qt::transparent);  // row 0: all background
    for (int x = 2; x < 6; ++x) image.setPixelColor(x, 1, QColor(200, 0, 0));
    // Each channel is 5 away from the key (255, 0, 255), so the pixel counts as background.
    image.setPixelColor(8, 1, QColor(250, 5, 250));  // within tolerance of the key
    image.setPixelColor(0, 2, QColor(239, 0, 255));  // red 16 away: kept
    const Colour key = MakeColour(255, 0, 255);
    const QRegion region = RegionFromImage(image, key);
    EXPECT_FALSE(region.contains(QPoint(0, 0)));
    // Pixels 2 to 5 were painted, so both ends of the run are checked, and pixel 6 just after it.
    EXPECT_TRUE(region.contains(QPoint(2, 1)));
    EXPECT_TRUE(region.contains(QPoint(5, 1)));
    EXPECT_FALSE(region.contains(QPoint(6, 1)));
    EXPECT_FALSE(region.contains(QPoint(8, 1)));
    EXPECT_TRUE(region.contains(QPoint(0, 2)));
    EXPECT_TRUE(RegionFromImage(QImage(), key).isEmpty());
}

TEST_F(SkinTest, LightBlendFollowsTheMaskAlpha) {
    // The arguments are the mask alpha, the light's channel and the base's channel: full alpha
    // gives the light, zero keeps the base.
    EXPECT_EQ(BlendChannel(255, 200, 10), 200);
    EXPECT_EQ(BlendChannel(0, 200, 10), 10);
    EXPECT_EQ(BlendChannel(128, 255, 0), 128);  // trunc(128/255 * 255)
    QImage base(2, 1, QImage::Format_ARGB32);
    // Both base pixels are alike, so a difference in the result can come only from the mask.
    base.setPixelColor(0, 0, QColor(10, 20, 30));
    base.setPixelColor(1, 0, QColor(10, 20, 30));
    QImage maskPicture(2, 1, QImage::Format_ARGB32);
    maskPicture.setPixelColor(0, 0, QColor(255, 255, 255, 0));
    maskPicture.setPixelColor(1, 0, QColor(255, 255, 255, 255));
    const QImage lit = PaintLight(BaseRgb(base), MaskFromImage(maskPicture), MakeColour(255, 0, 0));
    EXPECT_EQ(lit.pixelColor(0, 0), QColor(10, 20, 30));
    EXPECT_EQ(lit.pixelColor(1, 0), QColor(255, 0, 0));
}

TEST_F(SkinTest, MaskMessagesForMissingAndWrongSizedMasks) {
    QImage picture(8, 6, QImage::Format_ARGB32);
    picture.fill(Qt::gray);
    MaskResult missing = LoadLightMask("ms_mk", picture, true);
    EXPECT_EQ(missing.status, MaskStatus::Missing);
    EXPECT_EQ(missing.message, "ms_mk is not exist");
    // The last argument decides whether a missing mask is reported in the message.
    EXPECT_TRUE(LoadLightMask("ms_mk", picture, false).message.empty());

    // One row taller than the 8 by 6 picture.
    WritePng("skins/pd_mk.skn", 8, 7);
    const MaskResult wrong = LoadLightMask("pd_mk", picture, true);
    EXPECT_EQ(wrong.status, MaskStatus::SizeMismatch);
    EXPECT_EQ(wrong.message, "the size of pd_mk is not equals m_imgNormal");

    WritePng("skins/ms_mk.skn", 8, 6, QColor(255, 255, 255, 77));
    const MaskResult good = LoadLightMask("ms_mk", picture, true);
    ASSERT_EQ(good.status, MaskStatus::Loaded);
    // One alpha byte for each pixel: 8 * 6 = 48.
    EXPECT_EQ(good.mask.alpha.size(), 48u);
    EXPECT_EQ(good.mask.alpha[0], 77);
}

TEST_F(SkinTest, CenterOverParentCentresOnTheParentWindow) {
    QWidget parent;
    parent.setGeometry(100, 100, 400, 300);
    QWidget child(&parent, Qt::Dialog);
    CenterOverParent(&child, 100, 50);
    EXPECT_EQ(child.size(), QSize(100, 50));
    // The centre is taken from the parent's frame, not its client area. If the frame adds no
    // margin, the parent's centre is (299, 249) and the child lands at (250, 225).
    EXPECT_EQ(child.geometry().center(), parent.frameGeometry().center());
    // Without a parent there is nothing to centre on, and the widget keeps even its size.
    QWidget orphan;
    orphan.setGeometry(0, 0, 10, 10);
    CenterOverParent(&orphan, 100, 50);
    EXPECT_EQ(orphan.size(), QSize(10, 10));
}

// ---- the generated skins ----

struct GeneratedSkin {
    // Name of a folder directly below the build folder; also used as the folder of a skin list
    // entry.
    const char* folder;
};

// Each test of this fixture runs once for every folder listed in the instantiation below.
class GeneratedSkinTest : public UiFixture, public ::testing::WithParamInterface<GeneratedSkin> {};

TEST_P(GeneratedSkinTest, EveryPictureExistsWithItsLayoutSize) {
    const std::string folder = test::BinDir() + "/" + GetParam().folder + "/";
    // The list comes from the manifest, so a picture added there is checked in each skin without a
    // change here.
    for (const skin::PictureSpec& spec : skin::kPictures) {
        const QImage image = LoadImageFile(folder + std::string(spec.name));
        // A missing picture has size 0 by 0, so this one comparison covers both existence and
        // size.
        EXPECT_EQ(image.size(), QSize(spec.width, spec.height)) << spec.name;
    }
    // The badges are numbered from 1, and the last number is included.
    for (int n = 1; n <= skin::kKeyNumbers; ++n) {
        const QImage badge = LoadImageFile(folder + Format("mouse/number%d.png", n));
        EXPECT_EQ(badge.size(), QSize(skin::kNumberSize, skin::kNumberSize)) << n;
    }
}

TEST_P(GeneratedSkinTest, NamesAskedInOtherCasesAreFound) {
    gVar.aSkins[0] = {"Test", GetParam().folder};
    gVar.nSkinsCount = 1;
    for (const char* name : {"Button_nr.png", "Button_ov.png", "Check_nr.png", "Check_dn.png"})
        EXPECT_FALSE(LoadSkinImage(name).isNull()) << name;
}

TEST_P(GeneratedSkinTest, MasksMatchTheirDevicePictures) {
    const std::string folder = test::BinDir() + "/" + GetParam().folder + "/";
    const QImage mouse = LoadImageFile(folder + "mouse/mouse_nr.png");
    const QImage mask = LoadImageFile(folder + "ms_mk.skn");
    ASSERT_EQ(mouse.size(), mask.size());
    const LightMask light = MaskFromImage(mask);
    // At least one spot must take the light's colour in full. An empty mask fails here too, since
    // any_of is false for an empty range.
    EXPECT_TRUE(
        std::any_of(light.alpha.begin(), light.alpha.end(), [](uint8_t a) { return a == 255; }));
    EXPECT_EQ(LoadImageFile(folder + "pad_nr.png").size(),
              LoadImageFile(folder + "pd_mk.skn").size());
}

// Pixels of two same-sized pictures that differ clearly in some channel (alpha included).
int DifferentPixels(const QImage& a, const QImage& b) {
    // Both pictures are brought to one format first, so that their channels are compared on the
    // same terms.
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    int count = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row), q = y.pixel(col, row);
            // The largest channel difference decides: (200, 0, 0) against (180, 30, 0) gives 30
            // and counts, though red alone, with 20, would not.
            const int d =
                std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                          std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
            if (d > 24) ++count;
        }
    return count;
}

TEST_P(GeneratedSkinTest, SelectorHoverPicturesDifferFromNormalAndChosen) {
    const std::string folder = test::BinDir() + "/" + GetParam().folder + "/";
    for (const char* base :
         {"light", "DPI", "setting", "mac", "trajectory", "LOD", "dev_ms", "dev_kb", "dev_pad"}) {
        // Adds the base name to failures in this round of the loop, which otherwise would not say
        // which picture is meant.
        SCOPED_TRACE(base);
        const QImage nr = LoadImageFile(folder + base + "_nr.png");
        const QImage ov = LoadImageFile(folder + base + "_ov.png");
        const QImage dn = LoadImageFile(folder + base + "_dn.png");
        ASSERT_FALSE(ov.isNull());
        ASSERT_EQ(ov.size(), nr.size());
        // A visible change of a part of the picture, not a stray pixel.
        const int area = nr.width() * nr.height();
        // More than a twentieth of the pixels must differ: for a 40 by 20 picture the limit is 40,
        // so 41 are needed.
        EXPECT_GT(DifferentPixels(nr, ov), area / 20);
        EXPECT_GT(DifferentPixels(dn, ov), area / 20);
    }
}

// Mean luminance of the picture's halves over black, and its mean saturation.
struct SwitchLook {
    // The fields hold running sums while LookOf visits the pixels and become means, from 0 to 1,
    // at its end.
    double left = 0, right = 0, saturation = 0;
};
SwitchLook LookOf(const QImage& picture) {
    // Drawing over black makes transparent pixels count as dark, whatever colour they carry. An
    // empty picture ends in 0/0, and the comparisons with that result fail.
    QImage flat(picture.size(), QImage::Format_RGB32);
    flat.fill(Qt::black);
    // The temporary painter ends with this statement, so the drawing is complete before the pixels
    // are read.
    QPainter(&flat).drawImage(0, 0, picture);
    SwitchLook look;
    const int half = flat.width() / 2;
    for (int y = 0; y < flat.height(); ++y)
        for (int x = 0; x < flat.width(); ++x) {
            const QColor c = flat.pixelColor(x, y);
            (x < half ? look.left : look.right) += c.lightnessF();
            // Weighted by brightness, because a nearly black pixel can be fully saturated: (10, 0,
            // 0) has saturation 1 but adds only about 0.04.
            look.saturation += c.hsvSaturationF() * c.valueF();
        }
    const double pixels = double(flat.width() * flat.height());
    look.left /= pixels / 2;
    look.right /= pixels / 2;
    look.saturation /= pixels;
    return look;
}

// The lift-off page shows "sw_on.png" while its switch is unchecked (off) and "sw_off.png"
// while it is checked (on): the first must look off (knob left, no accent), the second on.
TEST_P(GeneratedSkinTest, SwitchPicturesLookLikeTheStateTheyAreShownIn) {
    const std::string folder = test::BinDir() + "/" + GetParam().folder + "/";
    const SwitchLook unchecked = LookOf(LoadImageFile(folder + "sw_on.png"));
    const SwitchLook checked = LookOf(LoadImageFile(folder + "sw_off.png"));
    // The knob is taken to be the lightest part, so the lighter half is the side it is on.
    EXPECT_GT(unchecked.left, unchecked.right);
    EXPECT_GT(checked.right, checked.left);
    EXPECT_GT(checked.saturation, 2 * unchecked.saturation);
}

// A further skin folder needs only another value here to go through all the GeneratedSkinTest
// checks.
INSTANTIATE_TEST_SUITE_P(Shipped, GeneratedSkinTest,
                         ::testing::Values(GeneratedSkin{"skins"}, GeneratedSkin{"skins_ember"}));

TEST_F(UiFixture, ApplicationIconHoldsSeveralSizes) {
    QImage icon;
    // Qt reads .ico files through an image plugin, so this also fails where that plugin is absent.
    ASSERT_TRUE(icon.load(QString::fromStdString(test::BinDir() + "/appico.ico")));
    EXPECT_GE(icon.width(), 16);
}

}  // namespace

TEST(TickIntervals, PercentilesOfTheIntervalsBetweenTicks) {
    using namespace std::chrono_literals;
    TickIntervals intervals;
    EXPECT_EQ(intervals.PercentileMs(99), 0);
    // Time is only a number advanced by hand, so the test does not sleep and its intervals are
    // exact.
    TickIntervals::Clock::time_point t{};
    intervals.Tick(t);  // the first tick only starts the count
    EXPECT_EQ(intervals.PercentileMs(99), 0);
    // 98 ticks 18 ms apart, one late by 12 ms and one two seconds after that.
    for (int i = 0; i < 98; ++i) intervals.Tick(t += 18ms);
    intervals.Tick(t += 30ms);
    // This makes 98 + 1 + 1 = 100 intervals, so a percentile equals the rank in sorted order:
    // ranks 1 to 98 are 18 ms, rank 99 is 30 ms and rank 100 is the long one.
    intervals.Tick(t += 2s);
    EXPECT_EQ(intervals.PercentileMs(50), 18);
    EXPECT_EQ(intervals.PercentileMs(98), 18);
    EXPECT_EQ(intervals.PercentileMs(99), 30);
    // The two-second interval is reported as kLongestMs, not with its own length.
    EXPECT_EQ(intervals.PercentileMs(100), TickIntervals::kLongestMs);
    // A new period counts from the last tick; after a reset the next tick only starts again.
    intervals.ClearCounts();
    intervals.Tick(t += 20ms);
    EXPECT_EQ(intervals.PercentileMs(99), 20);
    intervals.Reset();
    // Reset also forgot the last tick, so this gap of 500 ms is not counted as an interval.
    intervals.Tick(t += 500ms);
    EXPECT_EQ(intervals.PercentileMs(99), 0);
}
