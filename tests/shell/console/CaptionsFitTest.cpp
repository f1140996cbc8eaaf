// Every window of the console opened at once (offscreen) on the demo show:
// no button, check box or label shows less than its whole caption at the
// font it is drawn in.

#include "dmx/desk/FaderDesk.h"
#include "dmx/engine/ui/WindowTools.h"
#include "dmx/shell/MainMenus.h"
#include "dmx/shell/ui/ToolWindows.h"
#include "dmx/movinglight/ToolbarFixtureSelector.h"
#include "dmx/movinglight/Vozad.h"
#include "shell/console/WindowRig.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QToolButton>

#include <gtest/gtest.h>

namespace stagora::test {
namespace {

// What of w's caption is cut off, or empty when all of it shows. The room
// counted is only what the style really leaves for the text: the frame of a
// button, the indicator and its spacing of a check box, the frame, margin
// and indent of a label.
std::string Cut(QWidget* w)
{
    QStyle* style = w->style();
    int need = 0;
    QString text;
    if (auto* label = qobject_cast<QLabel*>(w)) {
        text = label->text();
        if (text.isEmpty() || label->pixmap().cacheKey() != 0)
            return {};
        const QMargins m = label->contentsMargins();
        const int room = label->width() - m.left() - m.right() - 2 * label->margin() - std::max(0, label->indent());
        if (label->wordWrap() || Qt::mightBeRichText(text)) {
            // Wrapped or formatted text: every line must fit in the height.
            if (label->heightForWidth(label->width()) <= label->height() + 1)
                return {};
            return "needs " + std::to_string(label->heightForWidth(label->width())) + " px high, has " +
                   std::to_string(label->height());
        }
        need = CaptionAdvance(label, text);
        if (need <= room)
            return {};
        return "needs " + std::to_string(need) + " px for the text, has " + std::to_string(room);
    }
    auto* button = qobject_cast<QAbstractButton*>(w);
    if (!button)
        return {};
    text = button->text();
    if (text.isEmpty())
        return {};
    need = CaptionAdvance(button, text);
    if (!button->icon().isNull())
        need += button->iconSize().width() + 4;
    if (qobject_cast<QCheckBox*>(w)) {
        need += style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, w) +
                style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, w);
    } else if (qobject_cast<QRadioButton*>(w)) {
        need += style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, w) +
                style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, w);
    } else {
        auto* tool = qobject_cast<QToolButton*>(w);
        if (tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly && !tool->icon().isNull())
            return {}; // the caption is only its tooltip
        need += 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, w);
    }
    if (need <= w->width())
        return {};
    return "needs " + std::to_string(need) + " px, has " + std::to_string(w->width());
}

TEST(CaptionsFit, NoWindowCutsItsOwnCaptions)
{
    WindowRig w;
    w.showDemo();
    Console& console = w.rig.console;
    // The windows the Window menu, the toolbar, the Help menu and the
    // moving light tools open.
    for (const char* name : {"Configurazione", "gruppi", "CueEdit", "SpotLibrary", "FilterLibrary", "Vozad", "Cdpl",
                             "graf", "Dmxtester", "frmEditor", "chas", "delet", "Sun", "FrmMxr", "infor10", "Record",
                             "Filler", "Frame", "Gener", "frmAbout"}) {
        EXPECT_TRUE(w.window.showWindowNamed(name)) << name;
        QApplication::processEvents();
    }
    w.window.tools()->showWheel(false);
    w.window.tools()->showColourPicker();
    w.window.tools()->showCopyWizard();
    console.desk().NumberLabelDown(1, FaderDesk::Button::Right); // Channel Options
    console.lightWindow().Check1.setValue(true);                 // the fixture selection window
    QApplication::processEvents();
    QApplication::processEvents();

    int controls = 0;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        QList<QWidget*> all = top->findChildren<QWidget*>();
        for (QWidget* c : all) {
            if (c->window() != top || !c->isVisible() ||
                !(qobject_cast<QAbstractButton*>(c) || qobject_cast<QLabel*>(c)))
                continue;
            ++controls;
            const std::string cut = Cut(c);
            EXPECT_EQ(cut, "") << cut << ": " << top->windowTitle().toStdString() << " / " << c->metaObject()->className() << " "
                               << c->objectName().toStdString() << " \""
                               << (qobject_cast<QLabel*>(c) ? qobject_cast<QLabel*>(c)->text()
                                                            : qobject_cast<QAbstractButton*>(c)->text())
                                      .toStdString()
                               << "\"";
        }
    }
    EXPECT_GT(controls, 300) << "the windows opened";
}

} // namespace
} // namespace stagora::test
