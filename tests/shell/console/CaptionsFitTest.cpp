// Every window of the console opened at once (offscreen) on the demo show:
// no button, check box, label, frame title or tab shows less than its whole
// caption at the font it is drawn in, and the windows of a fixed design
// hold their controls inside themselves. CMake runs it again under each of
// the faces a desktop's "Arial" and "MS Sans Serif" come out as.

#include "dmx/desk/FaderDesk.h"
#include "dmx/engine/FileUtil.h"
#include "dmx/engine/ui/WindowTools.h"
#include "dmx/shell/MainMenus.h"
#include "dmx/shell/ui/ToolWindows.h"
#include "dmx/movinglight/ToolbarFixtureSelector.h"
#include "dmx/movinglight/Vozad.h"
#include "shell/console/WindowRig.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QHeaderView>
#include <QTableView>
#include <QTextLayout>
#include <QTreeView>
#include <QCheckBox>
#include <QGroupBox>
#include <QTabBar>
#include <QAbstractScrollArea>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>

namespace stagora::test {
namespace {

// A line of a word-wrapped label that holds no letter or digit (a "!" the
// wrap has parted from its sentence), or empty when there is none.
QString StrayWrappedLine(QLabel* label)
{
    const QMargins m = label->contentsMargins();
    const int width = label->width() - m.left() - m.right() - 2 * label->margin();
    if (width <= 0)
        return {};
    for (const QString& paragraph : label->text().split('\n')) {
        QTextLayout layout(paragraph, label->font());
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            const QString text = paragraph.mid(line.textStart(), line.textLength()).trimmed();
            if (!text.isEmpty() && std::none_of(text.begin(), text.end(), [](QChar c) { return c.isLetterOrNumber(); })) {
                layout.endLayout();
                return text;
            }
        }
        layout.endLayout();
    }
    return {};
}

// The first header caption or cell text of a grid or list that its column
// cuts, or empty when every one shows whole.
std::string CutColumn(QAbstractItemView* view)
{
    QHeaderView* header = nullptr;
    if (auto* table = qobject_cast<QTableView*>(view))
        header = table->horizontalHeader();
    else if (auto* tree = qobject_cast<QTreeView*>(view))
        header = tree->header();
    if (!header || !view->model())
        return {};
    for (int c = 0; c < header->count(); ++c) {
        if (header->isSectionHidden(c))
            continue;
        const QString caption = view->model()->headerData(c, Qt::Horizontal).toString();
        if (!header->isHidden() && header->sectionSizeHint(c) > header->sectionSize(c))
            return "header \"" + caption.toStdString() + "\" needs " + std::to_string(header->sectionSizeHint(c)) +
                   " px, has " + std::to_string(header->sectionSize(c));
        if (view->sizeHintForColumn(c) > header->sectionSize(c))
            return "a cell of column \"" + caption.toStdString() + "\" needs " + std::to_string(view->sizeHintForColumn(c)) +
                   " px, has " + std::to_string(header->sectionSize(c));
    }
    return {};
}

// A frame whose title runs past its right edge, or empty.
std::string CutTitle(QGroupBox* box)
{
    if (box->title().isEmpty())
        return {};
    const QRect label = GroupBoxTitleRect(box);
    const int need = CaptionAdvance(box, box->title());
    if (label.left() >= 0 && label.left() + need <= box->width())
        return {};
    return "title needs " + std::to_string(need) + " px from " + std::to_string(label.left()) + ", frame has " +
           std::to_string(box->width());
}

// A tab bar that hides tabs behind its scroll arrows or cuts a tab's
// caption, or empty when every tab shows whole.
std::string CutTab(QTabBar* bar)
{
    for (QToolButton* arrow : bar->findChildren<QToolButton*>())
        if (arrow->isVisible())
            return "tabs scroll behind arrows";
    for (int i = 0; i < bar->count(); ++i) {
        const QRect tab = bar->tabRect(i);
        if (tab.left() < 0 || tab.right() >= bar->width())
            return "tab \"" + bar->tabText(i).toStdString() + "\" lies outside the bar";
        const int need = CaptionAdvance(bar, bar->tabText(i));
        if (need > TabCaptionRect(bar, i).width())
            return "tab \"" + bar->tabText(i).toStdString() + "\" needs " + std::to_string(need) + " px, has " +
                   std::to_string(TabCaptionRect(bar, i).width());
    }
    return {};
}

// A control that a window of fixed design places partly outside itself (a
// control in a scrolled view excepted), or empty.
std::string OutsideWindow(QWidget* c, QWidget* top)
{
    for (QWidget* p = c->parentWidget(); p && p != top; p = p->parentWidget())
        if (qobject_cast<QAbstractScrollArea*>(p))
            return {};
    const QRect place(c->mapTo(top, QPoint(0, 0)), c->size());
    if (top->rect().contains(place))
        return {};
    return "reaches " + std::to_string(place.right()) + "," + std::to_string(place.bottom()) + " in a window of " +
           std::to_string(top->width()) + "x" + std::to_string(top->height());
}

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
            // Wrapped or formatted text: every line must fit in the height,
            // and no line may be left with a stray mark of the one before.
            if (label->wordWrap() && !Qt::mightBeRichText(text)) {
                if (const QString stray = StrayWrappedLine(label); !stray.isEmpty())
                    return "wraps \"" + stray.toStdString() + "\" onto a line of its own";
            }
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
    // The libraries as shipped, so that their lists hold the shipped entries.
    for (const char* name : {"spotlist.dbt", "filtlist.dbt"}) {
        std::string bytes;
        ASSERT_TRUE(ReadWholeFile(std::string(STAGORA_DATA) + "/" + name, bytes));
        w.dir.write(std::string("app/") + name, bytes);
    }
    w.showDemo();
    Console& console = w.rig.console;
    // The channel use grid as Channels > "&Utilisation of channels in Cues
    // and Groups" opens it first thing: its heading over the report's columns.
    console.menus().Click("menuchannelitem", 5);
    QApplication::processEvents();
    // The windows the Window menu, the toolbar, the Help menu and the
    // moving light tools open.
    for (const char* name : {"Configurazione", "gruppi", "CueEdit", "SpotLibrary", "FilterLibrary", "Vozad", "Cdpl",
                             "graf", "Dmxtester", "frmEditor", "chas", "delet", "Sun", "FrmMxr", "Record",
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

    // Windows the operator cannot size, and the Moving Light Window, which
    // keeps its designed size: what they show lies inside them.
    const auto fixedDesign = [](QWidget* top) {
        return top->minimumSize() == top->maximumSize() || top->objectName() == "Vozad" ||
               top->objectName() == "scann20";
    };
    int controls = 0;
    // Every visible window, or only `only`.
    const auto checkAll = [&controls, &fixedDesign](QWidget* only = nullptr) {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible() || (only && top != only))
            continue;
        QList<QWidget*> all = top->findChildren<QWidget*>();
        for (QWidget* c : all) {
            if (auto* view = qobject_cast<QAbstractItemView*>(c); view && c->window() == top && c->isVisible()) {
                ++controls;
                const std::string cut = CutColumn(view);
                EXPECT_EQ(cut, "") << cut << ": " << top->windowTitle().toStdString() << " / "
                                   << c->objectName().toStdString();
                continue;
            }
            if (c->window() != top || !c->isVisible())
                continue;
            const std::string where = top->windowTitle().toStdString() + " / " + c->metaObject()->className() + " " +
                                      c->objectName().toStdString();
            if (qobject_cast<QAbstractButton*>(c) || qobject_cast<QLabel*>(c) || qobject_cast<QGroupBox*>(c) ||
                qobject_cast<QTabBar*>(c) || qobject_cast<QAbstractItemView*>(c)) {
                if (fixedDesign(top)) {
                    const std::string outside = OutsideWindow(c, top);
                    EXPECT_EQ(outside, "") << outside << ": " << where;
                }
            }
            if (auto* box = qobject_cast<QGroupBox*>(c)) {
                ++controls;
                const std::string cut = CutTitle(box);
                EXPECT_EQ(cut, "") << cut << ": " << where << " \"" << box->title().toStdString() << "\"";
                continue;
            }
            if (auto* bar = qobject_cast<QTabBar*>(c)) {
                ++controls;
                const std::string cut = CutTab(bar);
                EXPECT_EQ(cut, "") << cut << ": " << where;
                continue;
            }
            if (!(qobject_cast<QAbstractButton*>(c) || qobject_cast<QLabel*>(c)))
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
    };
    checkAll();
    EXPECT_GT(controls, 300) << "the windows opened";
    // Controls that only some tabs show: each tab of every window, clicked
    // as the operator does (dialogs a tab opens are cancelled).
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        for (QTabBar* bar : top->findChildren<QTabBar*>()) {
            if (!bar->isVisible())
                continue;
            for (int i = 0; i < bar->count(); ++i) {
                const QPointF at = bar->tabRect(i).center();
                for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
                    QMouseEvent e(type, at, bar->mapToGlobal(at), Qt::LeftButton,
                                  type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
                    QApplication::sendEvent(bar, &e);
                }
                QApplication::processEvents();
                SCOPED_TRACE(top->windowTitle().toStdString() + ", tab \"" + bar->tabText(i).toStdString() + "\"");
                checkAll(top);
            }
        }
    }
    // The spot and filter libraries share one list window: the spots' turn.
    EXPECT_TRUE(w.window.showWindowNamed("SpotLibrary"));
    QApplication::processEvents();
    checkAll();
}

} // namespace
} // namespace stagora::test
