// The mouse container: panels in the lower band, the mouse picture with its marks and mask, the
// shape, the busy flag of modal dialogs, and missing or wrong pictures.
#include <QImage>

#include "PageFixture.h"
#include "config/SensorCfg.h"
#include "ui/controls/BusyGuard.h"

namespace {

using namespace pagetest;
namespace fs = std::filesystem;

class MouseContainer : public PageTest {
protected:
    // Replaces the shared skin folder by a private copy in which the test changes files.
    fs::path PrivateSkins() {
        // remove() deletes one entry and doesn't recurse: a link goes while its target stays, and
        // a real folder with files in it would make it throw. The path must be free before the
        // recursive copy recreates it.
        const fs::path skins = fs::path(m_data.path()) / "skins";
        fs::remove(skins);
        fs::copy(fs::path(test::BinDir()) / "skins", skins, fs::copy_options::recursive);
        return skins;
    }
    // The container's own picture at a point (container coordinates).
    QRgb Pixel(QPoint at) { return Container().grab().toImage().pixel(at); }
};

TEST_F(MouseContainer, PanelsShareTheLowerBandAndLiftOffHidesThePicture) {
    Open();
    struct Case {
        B button;
        int subPage;
        bool picture;
    } cases[] = {
        {B::Dpi, 2, true}, {B::LiftOff, 4, false}, {B::Settings, 3, true}, {B::Dpi, 2, true}};
    // Dpi comes first and last, so the final round checks that the picture returns after LiftOff
    // has hidden it.
    for (const Case& c : cases) {
        ShowPage(c.button);
        EXPECT_EQ(Container().SubPageShown(), c.subPage);
        EXPECT_EQ(Dpi().isVisible(), c.subPage == 2);
        EXPECT_EQ(Sys().isVisible(), c.subPage == 3);
        EXPECT_EQ(Lod().isVisible(), c.subPage == 4);
        EXPECT_EQ(Container().MousePicture()->isVisible(), c.picture);
        // All three panels are checked in each round, so a hidden panel must keep the band's
        // geometry too.
        for (CPageDlg* panel : {static_cast<CPageDlg*>(&Dpi()), static_cast<CPageDlg*>(&Sys()),
                                static_cast<CPageDlg*>(&Lod())})
            EXPECT_EQ(panel->geometry(), CMsSettingDlg::kLowerBand);
    }
    // The profile list shows through the container's top-left corner.
    EXPECT_FALSE(Container().mask().contains(QPoint(10, 10)));
    EXPECT_TRUE(Container().mask().contains(QPoint(300, 10)));
}

TEST_F(MouseContainer, LiftOffPanelHasItsOwnBackground) {
    Open();
    // The height picture differs from the main picture somewhere above the band.
    const QImage main = LoadFixedSkinImage("main_nr.png");
    const QImage height = LoadFixedSkinImage("height_nr.png");
    const QRect area = Container().BackgroundArea();
    QPoint differs(-1, -1);
    // The break leaves only the inner loop; the differs.x() test in this condition ends the outer
    // one. Sampling every third pixel is enough to find one difference.
    for (int y = 0; y < CMsSettingDlg::kLowerBand.top() && differs.x() < 0; y += 3)
        for (int x = 300; x < area.width(); x += 3)
            if (main.pixel(x + area.x(), y + area.y()) !=
                height.pixel(x + area.x(), y + area.y())) {
                differs = QPoint(x, y);
                break;
            }
    // Without a differing pixel the two colour checks below could not tell the backgrounds apart,
    // so the test stops here.
    ASSERT_GE(differs.x(), 0);
    ShowPage(B::LiftOff);
    // Pixel() takes container coordinates, while the skin image covers a larger frame, so the
    // area's top-left is added for the lookup.
    EXPECT_EQ(Pixel(differs), height.pixel(differs + area.topLeft()));
    ShowPage(B::Settings);
    EXPECT_EQ(Pixel(differs), main.pixel(differs + area.topLeft()));
}

TEST_F(MouseContainer, MarksSitOnTheSensorsRectanglesAndLightOneAtATime) {
    Open();
    CKeyMarkDlg& picture = *Container().MousePicture();
    EXPECT_EQ(picture.pos(), QPoint(gVar.ptMsMarkDlg.x, gVar.ptMsMarkDlg.y));
    const SensorCfg& sensor = *CurrentSensorCfg();
    for (int i = 0; i < CKeyMarkDlg::kMarks; ++i) {
        const QRect want = ToQRect(sensor.aMark[size_t(i)]);
        // A mark shows only if its index is below nKM and its rectangle is not empty. With nKM at
        // 6, marks 0 to 5 can show and mark 6 must be hidden.
        const bool shown = i < sensor.nKM && !want.isEmpty();
        EXPECT_EQ(picture.Mark(i).isVisible(), shown) << i;
        if (shown) EXPECT_EQ(picture.Mark(i).geometry(), want) << i;
    }
    picture.HighlightMark(1);
    for (int i = 0; i < CKeyMarkDlg::kMarks; ++i) EXPECT_EQ(picture.Mark(i).GetCheck(), i == 1);
    // Valid indexes end at nKM - 1, so this is the first one out of range. It must also clear mark
    // 1, lit above.
    picture.HighlightMark(sensor.nKM);  // past the buttons: none
    EXPECT_EQ(picture.HighlightedMark(), -1);
    for (int i = 0; i < CKeyMarkDlg::kMarks; ++i) EXPECT_FALSE(picture.Mark(i).GetCheck());
    EXPECT_TRUE(picture.HasMask());
    EXPECT_EQ(picture.Mask().width, picture.NormalImage().width());
}

TEST_F(MouseContainer, ModalDialogsOfAPageMakeThePictureBusy) {
    Open();
    ShowPage(B::Dpi);
    {
        // The guard gets the panel, not the container, so the busy state has to travel from the
        // page to the picture. It ends with this scope, before the last check.
        BusyGuard busy(&Dpi());
        EXPECT_TRUE(Container().MousePicture()->IsBusy());
    }
    EXPECT_FALSE(Container().MousePicture()->IsBusy());
}

TEST_F(MouseContainer, AMaskOfAnotherSizeIsReportedOnceAndThePagesWork) {
    // The skin files are changed before Open(), so the dialog starts with the altered set.
    const fs::path skins = PrivateSkins();
    QImage small(10, 10, QImage::Format_ARGB32);
    small.fill(Qt::white);
    fs::remove(skins / "ms_mk.skn");
    // The format is named because save() otherwise derives it from the suffix, and .skn is not an
    // image suffix.
    ASSERT_TRUE(small.save(QString::fromStdString((skins / "ms_mk.skn").string()), "PNG"));
    gVar.nApplyNow = 1;
    Open();
    // An exact count fails both when the message is missing and when it is repeated.
    EXPECT_EQ(std::count(m_dialogs.messages.begin(), m_dialogs.messages.end(),
                         "the size of ms_mk is not equals m_imgNormal"),
              1);
    ASSERT_NE(Container().MousePicture(), nullptr);
    EXPECT_FALSE(Container().MousePicture()->HasMask());
    EXPECT_TRUE(Container().MousePicture()->Mark(0).isVisible());
    ShowPage(B::Dpi);
    // The box click selects the stage that the slider then edits, so 1200 must arrive in Dpi(1).
    Click(Dpi().Box(1));
    ClickValue(Dpi().XSlider(), 1200);
    EXPECT_EQ(Mode().Dpi(1).x, 1200);
}

TEST_F(MouseContainer, WithoutTheMousePictureThePagesWork) {
    const fs::path skins = PrivateSkins();
    fs::remove(skins / "mouse" / "mouse_nr.png");
    Open();
    EXPECT_EQ(Container().MousePicture(), nullptr);
    // The pages are switched with a null picture, including LiftOff, which normally hides it. Dpi
    // comes last because the clicks below need its panel.
    ShowPage(B::Settings);
    ShowPage(B::LiftOff);
    ShowPage(B::Dpi);
    Click(Dpi().Box(2));
    ClickValue(Dpi().XSlider(), 2100);
    EXPECT_EQ(Mode().Dpi(2).x, 2100);
    // Nothing is asserted here: both busy changes only have to run through without a picture.
    Dlg().SetBusy(true);
    Dlg().SetBusy(false);
}

}  // namespace
