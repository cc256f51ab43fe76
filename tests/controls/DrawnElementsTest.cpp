// The drawn elements: text defaults, button states and notices, outlines, hidden elements.
#include <gtest/gtest.h>

#include <QPainter>
#include <QTemporaryDir>

#include "CButtonDUI.h"
#include "CImageDUI.h"
#include "CTextDUI.h"
#include "ControlMessages.h"
#include "Window.h"
#include "WindowTestKit.h"

using namespace zavo;
namespace tk = zavo::testkit;

namespace {

// An owner window as the push window is: it keeps the list and records notices.
class Owner : public Window {
public:
    // The handler only records. It never resets a button, so a pressed button stays pressed until
    // a test calls SetState itself. The 200 by 100 size is also the size of the image that Render
    // draws into.
    Owner() {
        MoveWindow(0, 0, 200, 100);
        On(UM_DUI_NOTICE, [this](WParam w, LParam l) {
            // w carries a pointer to the notice, whose fields are copied out before the handler
            // returns. The four vectors grow together, so one index describes the same notice in
            // all of them.
            const DuiNotice* n = PointerFrom<DuiNotice>(w);
            names.push_back(n->name);
            ids.push_back(n->id);
            extras.push_back(n->extra);
            sources.push_back(n->element);
            EXPECT_EQ(l, 0);
        });
    }
    // The list owns its elements, so each must appear in it once and no test may delete one. This
    // body runs before the Window base is torn down, so the elements still have a live owner while
    // they are deleted.
    ~Owner() override {
        for (CControlDUI* e : elements) delete e;
    }
    // Hands the message straight to the elements without passing through the window's own input
    // handling, so the owner need not be shown. Coordinates are those of the owner, the same as in
    // SetRect.
    void Send(unsigned message, int x, int y) {
        ForwardDuiMouse(elements, message, 0, MakeLParam(x, y));
    }
    // Every call starts from a fresh white image and passes the whole window as the dirty region.
    // A white pixel in the result therefore means that no element painted there, unless it painted
    // white.
    QImage Render() {
        QImage image(size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        DrawDuiElements(p, elements, QRegion(rect()));
        return image;
    }
    std::vector<CControlDUI*> elements;
    std::vector<std::string> names;
    std::vector<int> ids, extras;
    std::vector<CControlDUI*> sources;
};

// Appending hands ownership to the owner and puts the button last, which makes it the topmost
// element so far.
CButtonDUI* AddButton(Owner& owner, int id, QRect rect) {
    auto* b = new CButtonDUI(&owner, id);
    b->SetRect(rect);
    owner.elements.push_back(b);
    return b;
}

TEST(DrawnText, DefaultsAreRightAlignedGreyEightPointArial) {
    Owner owner;
    auto* text = new CTextDUI(&owner, 1);
    text->SetRect(QRect(0, 0, 200, 30));
    owner.elements.push_back(text);
    EXPECT_EQ(text->TextColor(), QColor(112, 112, 117));
    EXPECT_EQ(text->Font().family(), "Arial");
    EXPECT_DOUBLE_EQ(text->Font().pointSizeF(), 8);
    EXPECT_FALSE(text->Font().bold());
    EXPECT_EQ(text->Alignment(), Qt::AlignRight | Qt::AlignVCenter);
    text->SetText("abc");
    const QImage image = owner.Render();
    // Both bounds start at the opposite extreme and are narrowed by each pixel that is not white.
    // If nothing were drawn, left would stay 200 and pass its check, but right would stay 0 and
    // fail the one after it.
    int left = 200, right = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 200; ++x)
            if (image.pixelColor(x, y) != QColor(Qt::white)) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    EXPECT_GT(left, 150) << "right-aligned";
    EXPECT_GE(right, 190);
    // An empty family and a zero size are each refused with false, and neither may disturb the
    // font already set.
    EXPECT_FALSE(text->SetTextFont("", 10, 0));
    EXPECT_FALSE(text->SetTextFont("Arial", 0, 0));
    EXPECT_EQ(text->Font().family(), "Arial") << "a failed font keeps the old one";
    // Only the return value and the weight are checked here, not the family that the font ends up
    // with.
    EXPECT_TRUE(text->SetTextFont("宋体", 12, 1));
    EXPECT_TRUE(text->Font().bold());
}

TEST(DrawnText, AnEmptyTextDrawsNothing) {
    Owner owner;
    auto* text = new CTextDUI(&owner, 1);
    text->SetRect(QRect(0, 0, 200, 30));
    owner.elements.push_back(text);
    const QImage image = owner.Render();
    // The assertion ends the test at the first painted pixel; otherwise a fault could report up to
    // 200 * 30 = 6000 failures.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 200; ++x) ASSERT_EQ(image.pixelColor(x, y), QColor(Qt::white));
}

TEST(DrawnButton, HoverPressAndTheNoticeOfThePress) {
    Owner owner;
    CButtonDUI* b = AddButton(owner, 7, QRect(10, 10, 50, 20));
    // The button covers x 10 to 59 and y 10 to 29, so (20, 20) is inside it and (100, 20) is to
    // its right.
    owner.Send(WM_MOUSEMOVE, 20, 20);
    EXPECT_EQ(b->GetState(), CButtonDUI::kHovered);
    owner.Send(WM_MOUSEMOVE, 100, 20);
    EXPECT_EQ(b->GetState(), CButtonDUI::kNormal);
    owner.Send(WM_LBUTTONDOWN, 20, 20);
    EXPECT_EQ(b->GetState(), CButtonDUI::kPressed);
    // Comparing the whole vector proves there was exactly one notice. It is an assertion because
    // sources[0] is read below and needs an entry.
    ASSERT_EQ(owner.names, std::vector<std::string>{"ButtonClick"}) << "the press is the click";
    EXPECT_EQ(owner.ids, std::vector<int>{7});
    EXPECT_EQ(owner.extras, std::vector<int>{0});
    EXPECT_EQ(owner.sources[0], b);
    owner.Send(WM_LBUTTONDOWN, 20, 20);
    EXPECT_EQ(owner.names.size(), 1u) << "an already pressed button sends nothing";
    owner.Send(WM_LBUTTONUP, 20, 20);
    EXPECT_EQ(b->GetState(), CButtonDUI::kPressed) << "a release takes the held state";
    b->SetState(CButtonDUI::kNormal);  // what the owner does when it handles the notice
    // The reset above matters for this step: a button still pressed sends nothing anyway, so only
    // from the normal state does the silence show that x = 200 is outside.
    owner.Send(WM_LBUTTONDOWN, 200, 20);
    EXPECT_EQ(owner.names.size(), 1u) << "presses outside do nothing";
}

TEST(DrawnButton, APressedButtonLeftWithTheButtonDownKeepsItsLook) {
    Owner owner;
    CButtonDUI* b = AddButton(owner, 1, QRect(10, 10, 50, 20));
    owner.Send(WM_LBUTTONDOWN, 20, 20);
    owner.Send(WM_MOUSEMOVE, 150, 80);
    EXPECT_EQ(b->GetState(), CButtonDUI::kPressed);
    owner.Send(WM_MOUSEMOVE, 20, 20);
    EXPECT_EQ(b->GetState(), CButtonDUI::kPressed) << "moving back in changes nothing";
    // The held state is the one that survives the pointer leaving, and the first half shows it is
    // kPressed by default. With kFourth held instead, the same move that kept the pressed look
    // before now drops the button to normal.
    b->SetHeldState(CButtonDUI::kFourth);
    owner.Send(WM_MOUSEMOVE, 150, 80);
    EXPECT_EQ(b->GetState(), CButtonDUI::kNormal) << "a state that is not held falls back";
}

TEST(DrawnButton, WithoutImagesAnOutlineIsDrawnOnePixelInside) {
    Owner owner;
    CButtonDUI* b = AddButton(owner, 1, QRect(10, 10, 40, 20));
    // The pixels below show the roles of the first two colours: blue fills the rectangle and red
    // draws the outline.
    b->SetStateColors(CButtonDUI::kNormal, QColor(0, 0, 200), QColor(255, 0, 0), QColor(0, 0, 0));
    b->SetBorder(true);
    // The rectangle covers x 10 to 49 and y 10 to 29. The outline starts at 11 on the left and
    // top, but ends on the last column, 10 + 40 - 1 = 49, and the last row, 10 + 20 - 1 = 29.
    const QImage image = owner.Render();
    EXPECT_EQ(image.pixelColor(10, 10), QColor(0, 0, 200)) << "the rectangle's corner is fill";
    EXPECT_EQ(image.pixelColor(11, 11), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(30, 11), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(49, 20), QColor(255, 0, 0)) << "right edge at left + width - 1";
    EXPECT_EQ(image.pixelColor(30, 29), QColor(255, 0, 0)) << "bottom edge at top + height - 1";
    EXPECT_EQ(image.pixelColor(30, 20), QColor(0, 0, 200));
    EXPECT_EQ(image.pixelColor(9, 9), QColor(Qt::white));
    b->SetBorder(false);
    EXPECT_EQ(owner.Render().pixelColor(11, 11), QColor(0, 0, 200));
}

TEST(DrawnButton, StateImagesAreStretchedOverTheRectangle) {
    QTemporaryDir dir;
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow};
    QString paths[4];
    // Each image is one plain colour, so a single pixel tells which one was drawn. At 4 by 4 it
    // would not reach (35, 35) unless stretched over the 40 by 40 button.
    for (int i = 0; i < 4; ++i) {
        QImage image(4, 4, QImage::Format_ARGB32);
        image.fill(colours[i]);
        paths[i] = dir.filePath(QString("s%1.png").arg(i));
        ASSERT_TRUE(image.save(paths[i]));
    }
    Owner owner;
    CButtonDUI* b = AddButton(owner, 1, QRect(0, 0, 40, 40));
    b->SetButtonImages(paths[0], paths[1], paths[2], "/missing.png");
    for (int state = 0; state < 3; ++state) {
        b->SetState(state);
        EXPECT_EQ(owner.Render().pixelColor(35, 35), colours[state]) << state;
    }
    b->SetState(CButtonDUI::kFourth);
    EXPECT_EQ(owner.Render().pixelColor(35, 35), QColor(0, 0, 0)) << "no image: the state's colour";
}

TEST(DrawnElements, HiddenElementsAreNeitherDrawnNorNotified) {
    Owner owner;
    CButtonDUI* b = AddButton(owner, 1, QRect(0, 0, 40, 40));
    b->SetVisible(false);
    // Both points lie inside the rectangle, so being hidden is the only reason for the silence.
    // Showing the button again then paints black at the very pixel that was white, which confirms
    // the earlier check looked in the right place.
    owner.Send(WM_LBUTTONDOWN, 10, 10);
    owner.Send(WM_MOUSEMOVE, 10, 10);
    EXPECT_EQ(b->GetState(), CButtonDUI::kNormal);
    EXPECT_TRUE(owner.names.empty());
    EXPECT_EQ(owner.Render().pixelColor(10, 10), QColor(Qt::white));
    b->SetVisible(true);
    EXPECT_EQ(owner.Render().pixelColor(10, 10), QColor(0, 0, 0));
}

TEST(DrawnElements, ElementsAreDrawnInListOrderAndOnlyWhereDirty) {
    Owner owner;
    CButtonDUI* under = AddButton(owner, 1, QRect(0, 0, 40, 40));
    CButtonDUI* over = AddButton(owner, 2, QRect(20, 0, 40, 40));
    under->SetStateColors(0, Qt::red, Qt::red, Qt::red);
    over->SetStateColors(0, Qt::green, Qt::green, Qt::green);
    // The buttons cover x 0 to 39 and x 20 to 59, so x = 30 belongs to both and shows which was
    // painted last.
    QImage image = owner.Render();
    EXPECT_EQ(image.pixelColor(30, 10), QColor(Qt::green)) << "later elements draw over earlier";
    image.fill(Qt::white);
    QPainter p(&image);
    // The region covers x 0 to 9 and y 50 to 59, below both buttons. The image was wiped to white
    // first, so any drawing at (10, 10) would show.
    DrawDuiElements(p, owner.elements, QRegion(0, 50, 10, 10));
    p.end();
    EXPECT_EQ(image.pixelColor(10, 10), QColor(Qt::white)) << "outside the dirty region";
}

TEST(DrawnImage, AnUndecodableFileLeavesNoImage) {
    QTemporaryDir dir;
    const QString good = dir.filePath("g.png");
    QImage image(2, 2, QImage::Format_ARGB32);
    image.fill(Qt::magenta);
    ASSERT_TRUE(image.save(good));
    Owner owner;
    auto* element = new CImageDUI(&owner, 1);
    element->SetRect(QRect(0, 0, 30, 30));
    owner.elements.push_back(element);
    // A good image is loaded first so that the failed load has something to clear. The element
    // ends up with no image rather than keeping the old one, and its place stays white.
    element->SetImageFile(good);
    EXPECT_EQ(owner.Render().pixelColor(15, 15), QColor(Qt::magenta));
    element->SetImageFile(dir.filePath("missing.png"));
    EXPECT_TRUE(element->Image().isNull());
    EXPECT_EQ(owner.Render().pixelColor(15, 15), QColor(Qt::white));
}

}  // namespace
