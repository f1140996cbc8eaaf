/*
 * The tests drive a SharedPaletteStyle by rendering widgets into an image and by handing it
 * palettes directly. For the render tests a recording style sits beneath it and notes the palette
 * that reaches each button face and slider, so that the colours drawn and the number of distinct
 * cache keys can be compared with what was set. The direct tests ask shared() for equal, slightly
 * different and ever new palettes. Each test makes the one QApplication first, since widgets and
 * the application palette need it.
 */
#include "dmx/common/ui/SharedPaletteStyle.h"

#include <QApplication>
#include <QGroupBox>
#include <QImage>
#include <QPushButton>
#include <QSlider>
#include <QStyleFactory>
#include <QStyleOption>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace stagora {
namespace {

QApplication& App()
{
    // QApplication keeps a reference to argc and the pointer to argv for its whole life, so these
    // are static, not locals of the first call.
    static int argc = 1;
    static char name[] = "common_ui_test";
    static char* argv[] = {name, nullptr};
    // Never destroyed: Qt's own globals may be gone when statics end.
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// Beneath the shared style: notes the palette of each face and slider the
// style would cache, then draws as the platform's style does.
class NotingStyle final : public QProxyStyle {
public:
    NotingStyle() : QProxyStyle(QStyleFactory::create("Fusion")) {}
    struct Drawn {
        qint64 key;
        QColor button;
    };
    // The draw functions are const overrides, so the records they append to must be mutable.
    mutable std::vector<Drawn> faces, sliders;

    void drawPrimitive(PrimitiveElement e, const QStyleOption* o, QPainter* p, const QWidget* w) const override
    {
        // The note is taken before the base draws, from the option as the style above passed it
        // on. One record stands for one face drawn, which lets the tests count draws as well as
        // colours.
        if (e == PE_PanelButtonCommand)
            faces.push_back({o->palette.cacheKey(), o->palette.color(QPalette::Button)});
        QProxyStyle::drawPrimitive(e, o, p, w);
    }
    void drawComplexControl(ComplexControl c, const QStyleOptionComplex* o, QPainter* p,
                            const QWidget* w) const override
    {
        if (c == CC_Slider)
            sliders.push_back({o->palette.cacheKey(), o->palette.color(QPalette::Button)});
        QProxyStyle::drawComplexControl(c, o, p, w);
    }
};

// Changes a copy of the widget's palette and sets it back. Without a colour group, setColor writes
// all three groups, and every change gives the palette a fresh cache key even when the colour was
// used before.
void Colour(QWidget* w, const QColor& c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Button, c);
    p.setColor(QPalette::Window, c);
    w->setPalette(p);
}

std::set<qint64> Keys(const std::vector<NotingStyle::Drawn>& drawn)
{
    std::set<qint64> keys;
    for (const auto& d : drawn)
        keys.insert(d.key);
    return keys;
}

// A blackout toggled again and again: the button and the fader in the master
// frame are drawn through two palettes only, each in the colours of its turn.
TEST(SharedPaletteStyle, ToggledColoursDrawThroughOnePalettePerColour)
{
    App();
    auto* noting = new NotingStyle;
    SharedPaletteStyle style(noting);
    QGroupBox frame("Master");
    auto* layout = new QVBoxLayout(&frame);
    auto* slider = new QSlider(Qt::Vertical);
    auto* button = new QPushButton("Black Out");
    layout->addWidget(slider);
    layout->addWidget(button);
    // A style set on a parent is not handed down to its children, so each widget gets it itself.
    for (QWidget* w : std::initializer_list<QWidget*>{&frame, slider, button})
        w->setStyle(&style);
    frame.resize(80, 200);
    QImage image(frame.size(), QImage::Format_ARGB32);

    const QColor red(255, 0, 0), grey(192, 192, 192);
    std::vector<QColor> expected;
    for (int i = 0; i < 20; ++i) {
        const bool out = i % 2 == 0;
        // The slider is given no palette of its own and takes this one from the frame, whereas the
        // button's own colours override it. Hence faces turn red and grey, sliders red and the
        // application's button colour.
        Colour(&frame, out ? red : QApplication::palette().color(QPalette::Button));
        Colour(button, out ? red : grey);
        frame.render(&image);
        expected.push_back(out ? red : grey);
    }
    ASSERT_EQ(noting->faces.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(noting->faces[i].button, expected[i]) << "draw " << i;
    // Twenty draws, ten in each colour, with a fresh key behind every change: only sharing brings
    // them down to two.
    EXPECT_EQ(Keys(noting->faces).size(), 2u);
    ASSERT_EQ(noting->sliders.size(), expected.size());
    EXPECT_EQ(noting->sliders[0].button, red);
    EXPECT_EQ(noting->sliders[1].button, QApplication::palette().color(QPalette::Button));
    EXPECT_EQ(Keys(noting->sliders).size(), 2u);
    // setStyle takes no ownership, so the widgets leave the local style while it still exists.
    for (QWidget* w : std::initializer_list<QWidget*>{button, slider, &frame})
        w->setStyle(nullptr);
}

// The analyser's buttons take their colours from style sheets.
TEST(SharedPaletteStyle, StyleSheetColoursShareToo)
{
    App();
    auto* noting = new NotingStyle;
    SharedPaletteStyle style(noting);
    QPushButton button("Bass");
    button.setStyle(&style);
    button.resize(60, 24);
    QImage image(button.size(), QImage::Format_ARGB32);
    for (int i = 0; i < 10; ++i) {
        button.setStyleSheet(i % 2 ? "QPushButton { background-color: #00ff00; color: black; }"
                                   : "QPushButton { background-color: #808080; color: black; }");
        button.render(&image);
        // Guards back(), which has no meaning on an empty vector.
        ASSERT_FALSE(noting->faces.empty());
        EXPECT_EQ(noting->faces.back().button, i % 2 ? QColor(0, 255, 0) : QColor(128, 128, 128)) << "draw " << i;
    }
    EXPECT_EQ(Keys(noting->faces).size(), 2u);
    button.setStyle(nullptr);
}

TEST(SharedPaletteStyle, PalettesShareOnlyWhenEveryBrushIsEqual)
{
    App();
    SharedPaletteStyle style;
    QPalette base = QApplication::palette();
    base.setColor(QPalette::Button, Qt::red);
    QPalette same = QApplication::palette();
    same.setColor(QPalette::Button, QColor(255, 0, 0));
    // Shows that the two equal palettes start with different keys; otherwise the next check would
    // prove nothing.
    ASSERT_NE(same.cacheKey(), base.cacheKey());
    EXPECT_EQ(style.shared(same).cacheKey(), style.shared(base).cacheKey());

    QPalette disabled = base;
    disabled.setColor(QPalette::Disabled, QPalette::Button, Qt::darkRed);
    QPalette text = base;
    text.setColor(QPalette::Inactive, QPalette::ButtonText, Qt::white);
    QPalette pattern = base;
    pattern.setBrush(QPalette::Window, QBrush(Qt::red, Qt::Dense4Pattern));
    for (const QPalette& other : {disabled, text, pattern}) {
        // The reference is read again after a further shared() call, so a lookup of a palette
        // already held must leave it valid.
        const QPalette& shared = style.shared(other);
        EXPECT_NE(shared.cacheKey(), style.shared(base).cacheKey());
        EXPECT_TRUE(shared == other);
    }
}

// A panel that paints ever new colours keeps a bounded set.
TEST(SharedPaletteStyle, KeepsABoundedSetOfPalettes)
{
    App();
    SharedPaletteStyle style;
    QPalette p = QApplication::palette();
    for (int i = 0; i < 3000; ++i) {
        // The counter fills the low bits of an opaque colour, giving 3000 distinct ones; 2999, for
        // instance, is green 11, blue 183.
        p.setColor(QPalette::Button, QColor::fromRgb(QRgb(0xff000000u | unsigned(i))));
        EXPECT_EQ(style.shared(p).color(QPalette::Button), p.color(QPalette::Button));
    }
    EXPECT_LE(style.sharedCount(), SharedPaletteStyle::kMaxShared);
    // A style that kept no palette at all would also stay under the limit; this rules it out.
    EXPECT_GT(style.sharedCount(), 0u);
}

} // namespace
} // namespace stagora
