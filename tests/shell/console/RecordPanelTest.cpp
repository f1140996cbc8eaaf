// The recording panel as the running console wires it: the fader screen's
// record buttons and the record key open it on the target preset's cue
// (never during a crossfade), typing reaches the model, "&OK" stores and
// closes, and the command field's test runs through the interpreter.

#include "dmx/cues/Record.h"
#include "dmx/cues/ui/RecordWindow.h"
#include "dmx/desk/ui/FaderScreen.h"
#include "dmx/engine/CueStore.h"
#include "dmx/engine/TextUtil.h"
#include "dmx/engine/ui/WindowTools.h"
#include "dmx/shell/CommandInbox.h"
#include "dmx/shell/KeyShortcuts.h"
#include "dmx/plan/Presentation.h"
#include "dmx/plan/ui/FillerWindow.h"
#include "dmx/shell/MainMenus.h"
#include "WindowRig.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <utility>
#include <vector>

using namespace stagora;

namespace {

RecordWindow* OpenPanel()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* panel = qobject_cast<RecordWindow*>(w); panel && panel->isVisible())
            return panel;
    return nullptr;
}

// The demo show, and the recording panel opened by the record key.
RecordWindow* OpenWithRecordKey(test::WindowRig& w)
{
    w.showDemo();
    int key = 'M';
    w.rig.console.keys().HandleKeyDown(key, 0);
    return OpenPanel();
}

// Replaces the field's text as typing does.
void Type(QLineEdit* edit, const QString& text)
{
    edit->selectAll();
    QKeyEvent erase(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(edit, &erase);
    for (QChar ch : text) {
        QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(edit, &key);
    }
}

TEST(RecordPanelWindow, RecordButtonsOpenThePanelOnTheirPresetsCueAndOkStores)
{
    test::WindowRig w;
    const std::string show = test::ConsoleRig::CopyDemoShow(w.dir, "demo.asc");
    w.window.openFaderScreen(show);
    w.window.show();
    Console& console = w.rig.console;
    ShowMemory& mem = console.mem();
    FaderScreen* fader = w.window.faderScreen();
    ASSERT_NE(fader, nullptr);

    mem.CrossfadeState = 0;
    fader->recordButton(false)->click();
    EXPECT_EQ(OpenPanel(), nullptr);
    EXPECT_EQ(console.status().text(1), "You can't Record during crossfade");
    mem.CrossfadeState = -1;

    console.cues().SelectNextCueEntry(2);
    fader->recordButton(false)->click();
    RecordWindow* panel = OpenPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->windowTitle(), "Recording Panel");
    EXPECT_EQ(mem.RecordTarget, 0);
    EXPECT_EQ(panel->numberField()->text().toStdString(), console.recordPanel().Text4.text());
    EXPECT_EQ(console.recordPanel().Text4.text(), PlainForm(mem.CueNumbers[3])) << "the next cue from Preset B";

    Type(panel->numberField(), "77");
    Type(panel->descriptionField(), "Blue, wash");
    Type(panel->timeInField(), "4,5");
    EXPECT_EQ(panel->timeOutField()->text(), "4.5") << "the out time follows";
    const int count = mem.CueCount;
    const int current = mem.CurrentCue;
    panel->okButton()->click();
    QApplication::processEvents();
    EXPECT_EQ(OpenPanel(), nullptr) << "OK closes the panel";
    ASSERT_EQ(mem.CueCount, count + 1);
    EXPECT_EQ(mem.CueNumbers[mem.CueCount], 77);
    EXPECT_EQ(mem.CueTexts[mem.CueCount], "Blue; wash");
    EXPECT_EQ(mem.CueTimes(2, mem.CueCount), 4.5);
    EXPECT_EQ(mem.CurrentCue, current) << "from Preset B";
    EXPECT_EQ(mem.RecordTarget, -1);
    EXPECT_EQ(console.cues().Combo2().lines.size(), std::size_t(count + 1)) << "the cue lists show it";
}

TEST(RecordPanelWindow, TheRecordKeyOpensItFromPresetAAndTheTestButtonRunsTheCommand)
{
    test::WindowRig w;
    const std::string show = test::ConsoleRig::CopyDemoShow(w.dir, "demo.asc");
    w.window.openFaderScreen(show);
    w.window.show();
    Console& console = w.rig.console;
    console.cues().SelectPresetAEntry(1);
    console.mem().RecordTarget = 0;
    int key = 'M';
    console.keys().HandleKeyDown(key, 0);
    RecordWindow* panel = OpenPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(console.mem().RecordTarget, -1);
    EXPECT_EQ(console.recordPanel().Text4.text(), PlainForm(console.mem().CueNumbers[2])) << "the current cue";

    panel->commandField()->setPlainText("play cdaudio");
    EXPECT_EQ(console.recordPanel().Text6.text(), "play cdaudio");
    w.rig.media.sent.clear();
    panel->testCommandButton()->click();
    EXPECT_NE(std::find(w.rig.media.sent.begin(), w.rig.media.sent.end(), "play cdaudio"), w.rig.media.sent.end())
        << "a line no command word claims goes to the media interface";

    const int count = console.mem().CueCount;
    panel->exitButton()->click();
    QApplication::processEvents();
    EXPECT_EQ(OpenPanel(), nullptr);
    EXPECT_EQ(console.mem().CueCount, count);
    EXPECT_EQ(w.rig.media.sent.back(), "Close CDAudio");
}

// The panel keeps its designed width, 9975 twips, whatever its options
// show: OK and Exit stay where the operator found them.
TEST(RecordPanelWindow, ThePanelKeepsItsWidthAsItsOptionsShow)
{
    test::WindowRig w;
    RecordWindow* panel = OpenWithRecordKey(w);
    ASSERT_NE(panel, nullptr);
    const int designed = int(std::lround(9975.0 / TwipsPerPixelX(panel)));
    QApplication::processEvents();
    EXPECT_EQ(panel->width(), designed) << "opened";
    // What the panel shows as it opens, OK and Exit among it, stays put
    // and keeps its width (the option list gives up height to the choosers).
    std::vector<std::pair<QWidget*, QRect>> placed;
    for (QWidget* shown : panel->findChildren<QWidget*>())
        if (shown->isVisibleTo(panel) && shown->parentWidget() == panel)
            placed.emplace_back(shown, shown->geometry());
    QCheckBox* followOn = nullptr;
    for (QCheckBox* box : panel->findChildren<QCheckBox*>())
        if (box->text() == "&FollowOn for next Cue")
            followOn = box;
    ASSERT_NE(followOn, nullptr);
    const std::function<void()> steps[] = {
        [&] { followOn->click(); },
        [&] { followOn->click(); },
        [&] { followOn->click(); },
        // The time-of-day choosers.
        [&] { emit panel->optionList()->itemClicked(panel->optionList()->item(0)); },
    };
    int step = 0;
    for (const auto& run : steps) {
        SCOPED_TRACE("step " + std::to_string(++step));
        run();
        QApplication::processEvents();
        EXPECT_EQ(panel->width(), designed);
        for (const auto& [shown, at] : placed)
            EXPECT_TRUE(shown->pos() == at.topLeft() && shown->width() == at.width())
                << shown->metaObject()->className() << " " << shown->objectName().toStdString();
    }
    // Every control shows inside the panel, a button with its caption whole.
    for (QWidget* shown : panel->findChildren<QWidget*>()) {
        if (!shown->isVisibleTo(panel) || shown->parentWidget() != panel)
            continue;
        EXPECT_TRUE(panel->rect().contains(shown->geometry())) << shown->metaObject()->className();
        if (auto* button = qobject_cast<QPushButton*>(shown)) {
            EXPECT_LT(CaptionAdvance(button, button->text()), button->width()) << button->text().toStdString();
        }
    }
    panel->exitButton()->click();
}

TEST(RecordPanelWindow, TheOptionListComposesCommandsWithTheConsolesServices)
{
    test::WindowRig w;
    RecordWindow* panel = OpenWithRecordKey(w);
    ASSERT_NE(panel, nullptr);
    Console& console = w.rig.console;
    QListWidget* options = panel->optionList();
    ASSERT_EQ(options->count(), 28);
    test::FakePrompts& prompts = w.rig.prompts;
    auto click = [&](int row) {
        prompts.log.clear();
        emit options->itemClicked(options->item(row));
    };

    // The show player server's help comes from the server's own text.
    prompts.answers = {MsgResult::Yes, MsgResult::Ok};
    prompts.inputs = {"8"};
    click(21);
    ASSERT_GE(prompts.log.size(), 2u);
    EXPECT_EQ(prompts.log[1].title, "Relaydeck Fast Help (Read help on line for further Help)");
    EXPECT_EQ(panel->commandField()->toPlainText().toStdString(), "Shell Relaydeck.exe VIS  STORE ");

    // The synchronisation list is the console's.
    prompts.inputs = {"0"};
    click(18);
    ASSERT_EQ(prompts.log.size(), 1u);
    EXPECT_NE(prompts.log[0].text.find("0 = No Synchro"), std::string::npos);

    // A media file name with a blank draws the media commands' warning; the command is still written.
    w.dir.write("my song.wav", "x");
    const std::string song = w.dir.file("my song.wav");
    prompts.files = {song};
    click(2);
    ASSERT_EQ(prompts.log.size(), 2u);
    EXPECT_EQ(prompts.log[1].title, "Please move or rename MCI File: " + song);
    EXPECT_EQ(console.recordPanel().Text6.text(), "Play " + song);

    // A shut-down cue is offered once the helper is installed beside the
    // console, and its test starts that helper with the delay alone.
    const std::string bin = w.dir.path() + "/bin/";
    EnsureFolder(bin);
    console.menus().ProgramsFolder = bin;
    w.dir.write("bin/stagora-poweroff", "");
    prompts.answers = {MsgResult::Yes, MsgResult::Yes};
    prompts.inputs = {"30"};
    click(17);
    const std::string line = "SHELL " + console.mem().AppFolder + "shutdown.exe 30";
    EXPECT_EQ(console.recordPanel().Text6.text(), line);
    w.rig.launcher.started.clear();
    panel->testCommandButton()->click();
    ASSERT_EQ(w.rig.launcher.started.size(), 1u);
    EXPECT_EQ(w.rig.launcher.started[0].program, bin + "stagora-poweroff");
    EXPECT_EQ(w.rig.launcher.started[0].args, std::vector<std::string>{"30"});
    panel->exitButton()->click();
}

FillerWindow* OpenEditor()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* editor = qobject_cast<FillerWindow*>(w); editor && editor->isVisible())
            return editor;
    return nullptr;
}

TEST(RecordPanelWindow, ThePresentationEditorStartsFromTheCommandAndRecordsTheCue)
{
    test::WindowRig w;
    RecordWindow* panel = OpenWithRecordKey(w);
    ASSERT_NE(panel, nullptr);
    Console& console = w.rig.console;
    Type(panel->numberField(), "88");
    panel->commandField()->setPlainText("Shell Screenola old.jpg 5 6 7 8 9 0 0 0 0 0 9 1 2 3 4 1 0 0 0 0 0 0 0 0 0");
    emit panel->optionList()->itemClicked(panel->optionList()->item(20));
    FillerWindow* editor = OpenEditor();
    ASSERT_NE(editor, nullptr);
    PresentationEditor& model = console.presentationEditor();
    EXPECT_EQ(model.Type(), 9) << "opened on the panel's command";
    EXPECT_TRUE(editor->typeButton(9)->isChecked());
    EXPECT_EQ(editor->field(0)->text().toStdString(), "old.jpg");
    EXPECT_EQ(editor->windowTitle().toStdString(), console.brand.BrandFullName + " Picture/Video Presentation Window");

    editor->typeButton(0)->click();
    EXPECT_EQ(model.Type(), 0);
    editor->field(0)->setText("new.jpg");
    emit editor->field(0)->textEdited("new.jpg");
    EXPECT_EQ(model.Text1[0].text(), "new.jpg");

    // The kill finds no player window here, and nothing fails.
    editor->killButton()->click();
    const int count = console.mem().CueCount;
    editor->saveButton()->click();
    QApplication::processEvents();
    EXPECT_EQ(OpenEditor(), nullptr) << "saving closes the editor";
    EXPECT_EQ(OpenPanel(), nullptr) << "and records the cue through the panel";
    ASSERT_EQ(console.mem().CueCount, count + 1);
    int k = 1;
    while (k < console.mem().CueCount && console.mem().CueNumbers[k] != 88)
        ++k;
    EXPECT_EQ(console.mem().CueStrings(1, k).substr(0, 24), "Shell Screenola new.jpg ");
}

} // namespace

namespace {

int CueIndex(const ShowMemory& m, double number)
{
    for (int k = 1; k <= m.CueCount; ++k)
        if (m.CueNumbers[k] == number)
            return k;
    return 0;
}

} // namespace

// What the operator typed before the cue number stays when the number names
// no stored cue: typed last, after the out-of-range slip, and after the
// macro road (the command first, then the number).
TEST(RecordPanelWindow, ANumberTypedLastKeepsWhatWasTypedBeforeIt)
{
    enum class Road { TypedLast, Slip, MacroFirst };
    for (const Road road : {Road::TypedLast, Road::Slip, Road::MacroFirst}) {
        SCOPED_TRACE(int(road));
        test::WindowRig w;
        RecordWindow* panel = OpenWithRecordKey(w);
        ASSERT_NE(panel, nullptr);
        ShowMemory& mem = w.rig.console.mem();
        const double number = road == Road::Slip ? 20 : 16;
        ASSERT_EQ(CueIndex(mem, number), 0) << "a number the demo has no cue for";
        Type(panel->descriptionField(), "Front special");
        Type(panel->timeInField(), "2");
        Type(panel->timeOutField(), "2");
        const std::string command = road == Road::MacroFirst ? "MACRO start.ovl" : "CNL 9 50";
        panel->commandField()->setPlainText(QString::fromStdString(command));
        if (road == Road::Slip) {
            Type(panel->numberField(), "");
            panel->okButton()->click();
            ASSERT_FALSE(w.rig.prompts.log.empty());
            EXPECT_EQ(w.rig.prompts.log.back().text, "Memory No.  is out of range, input a valid Cue number");
            ASSERT_EQ(OpenPanel(), panel);
        }
        Type(panel->numberField(), QString::number(number));
        EXPECT_EQ(panel->descriptionField()->text().toStdString(), "Front special");
        panel->okButton()->click();
        QApplication::processEvents();
        const int k = CueIndex(mem, number);
        ASSERT_GT(k, 0);
        EXPECT_EQ(mem.CueTexts[k], "Front special");
        EXPECT_EQ(mem.CueTimes(1, k), 2);
        EXPECT_EQ(mem.CueTimes(2, k), 2);
        EXPECT_EQ(mem.CueStrings(1, k), command);
    }
}

// The same roads ending on the number of a stored cue: what the operator
// set in this opening of the panel is what OK stores, and only the fields
// left alone are the stored cue's ("Scene two: back light", UP 2, DOWN 4).
TEST(RecordPanelWindow, ANumberOfAStoredCueTypedLastKeepsWhatWasSetBeforeIt)
{
    {
        SCOPED_TRACE("description and times, then number 3");
        test::WindowRig w;
        RecordWindow* panel = OpenWithRecordKey(w);
        ASSERT_NE(panel, nullptr);
        ShowMemory& mem = w.rig.console.mem();
        const int k = CueIndex(mem, 3);
        ASSERT_EQ(mem.CueTexts[k], "Scene two: back light");
        Type(panel->descriptionField(), "New text for three");
        Type(panel->timeInField(), "7");
        Type(panel->timeOutField(), "7");
        Type(panel->numberField(), "3");
        panel->okButton()->click();
        QApplication::processEvents();
        EXPECT_EQ(OpenPanel(), nullptr) << "stored and closed";
        EXPECT_EQ(CueIndex(mem, 3), k) << "no second cue 3";
        EXPECT_EQ(mem.CueTexts[k], "New text for three");
        EXPECT_EQ(mem.CueTimes(1, k), 7);
        EXPECT_EQ(mem.CueTimes(2, k), 7);
    }
    {
        SCOPED_TRACE("the macro road: command, then number 4");
        test::WindowRig w;
        RecordWindow* panel = OpenWithRecordKey(w);
        ASSERT_NE(panel, nullptr);
        ShowMemory& mem = w.rig.console.mem();
        const int k = CueIndex(mem, 4);
        ASSERT_GT(k, 0);
        panel->commandField()->setPlainText("CNL 9 50");
        Type(panel->numberField(), "4");
        panel->okButton()->click();
        QApplication::processEvents();
        EXPECT_EQ(mem.CueStrings(1, k), "CNL 9 50");
        EXPECT_EQ(mem.CueTexts[k], "Scene three: full stage") << "the description left alone";
        EXPECT_EQ(mem.CueTimes(1, k), 8);
        EXPECT_EQ(mem.CueTimes(2, k), 2);
    }
}

// A presentation composed in the editor survives a record refused for a
// slip in the cue number: the editor stays, the panel's command holds it,
// and the number corrected records it.
TEST(RecordPanelWindow, ARefusedRecordKeepsThePresentationComposed)
{
    test::WindowRig w;
    RecordWindow* panel = OpenWithRecordKey(w);
    ASSERT_NE(panel, nullptr);
    Console& console = w.rig.console;
    Type(panel->numberField(), "abc");
    emit panel->optionList()->itemClicked(panel->optionList()->item(20));
    FillerWindow* editor = OpenEditor();
    ASSERT_NE(editor, nullptr);
    editor->typeButton(0)->click();
    editor->field(0)->setText("new.jpg");
    emit editor->field(0)->textEdited("new.jpg");
    const int count = console.mem().CueCount;
    editor->saveButton()->click();
    QApplication::processEvents();
    ASSERT_FALSE(w.rig.prompts.log.empty());
    EXPECT_EQ(w.rig.prompts.log.back().text, "Memory No. abc is out of range, input a valid Cue number");
    EXPECT_EQ(OpenEditor(), editor) << "the editor stays with what was composed";
    EXPECT_EQ(console.presentationEditor().Text1[0].text(), "new.jpg");
    EXPECT_EQ(console.mem().CueCount, count);
    const std::string composed = console.recordPanel().Text6.text();
    EXPECT_EQ(composed.substr(0, 24), "Shell Screenola new.jpg ");
    EXPECT_EQ(panel->commandField()->toPlainText().toStdString(), composed) << "the panel shows it";

    ASSERT_EQ(CueIndex(console.mem(), 14), 0);
    Type(panel->numberField(), "14");
    editor->saveButton()->click();
    QApplication::processEvents();
    EXPECT_EQ(OpenEditor(), nullptr) << "a stored record closes the editor";
    const int k = CueIndex(console.mem(), 14);
    ASSERT_GT(k, 0);
    EXPECT_EQ(console.mem().CueStrings(1, k), composed);
}

// The show replaced under the open panel (FILEOPEN from a companion) with
// number 3 entered: the list and the last cue named are the new show's,
// the fields the operator left take the new show's cue 3 ("Scene two: back
// light", UP 2 DOWN 4) or, where it has none, those of a new cue; a
// description typed stays. OK stores what the panel then shows.
TEST(RecordPanelWindow, TheShowReplacedUnderThePanelIsTheShowItStoresFrom)
{
    std::string demo;
    ASSERT_TRUE(ReadWholeFile(std::string(STAGORA_DATA) + "/demo.asc", demo));
    // The demo with its cue 3 numbered 7.
    std::string noThree = demo;
    const std::size_t three = noThree.find("\r\nCUE 3\r\n");
    ASSERT_NE(three, std::string::npos);
    noThree.replace(three, 9, "\r\nCUE 7\r\n");
    const struct {
        const char* name;
        bool threeFirst;     // the first show has cue 3, the second not
        const char* typed;   // a description typed before the show is replaced
        const char* stored;  // the description OK stores
        double in, out;      // and the times
        const char* last;    // the new show's last cue as the panel names it
    } cases[] = {
        {"no cue 3, then the demo", false, "", "Scene two: back light", 2, 4, " 5"},
        {"no cue 3, a description typed, then the demo", false, "Front special", "Front special", 2, 4, " 5"},
        {"the demo, then no cue 3", true, "", " ", 0, 0, " 7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::WindowRig w;
        w.dir.write("first.asc", c.threeFirst ? demo : noThree);
        w.dir.write("second.asc", c.threeFirst ? noThree : demo);
        w.window.resize(1280, 800);
        w.window.openFaderScreen(w.dir.file("first.asc"));
        w.window.show();
        QApplication::processEvents();
        Console& console = w.rig.console;
        ShowMemory& mem = console.mem();
        int key = 'M';
        console.keys().HandleKeyDown(key, 0);
        RecordWindow* panel = OpenPanel();
        ASSERT_NE(panel, nullptr);
        Type(panel->numberField(), "3");
        emit panel->numberField()->editingFinished();
        EXPECT_EQ(panel->timeInField()->text().toStdString(), c.threeFirst ? "2" : "0");
        if (*c.typed)
            Type(panel->descriptionField(), c.typed);

        console.inbox().SetText("FILEOPEN " + w.dir.file("second.asc"));
        for (int i = 0; i < 20; ++i) {
            w.rig.clock.advance(0.005);
            console.Pulse();
            QApplication::processEvents();
        }
        ASSERT_EQ(mem.ShowFileName, w.dir.file("second.asc"));
        ASSERT_EQ(OpenPanel(), panel);
        EXPECT_EQ(panel->lastCueLabel()->text().toStdString(),
                  std::string("(Last recorded Cue = Cue No. ") + c.last + ")");
        ASSERT_EQ(panel->cueList()->count(), mem.CueCount);
        EXPECT_EQ(panel->cueList()->itemText(mem.CueCount - 1).toStdString().substr(0, 2), c.last);
        EXPECT_EQ(panel->descriptionField()->text().toStdString(), *c.typed ? c.typed : TrimBlanks(c.stored));
        EXPECT_EQ(panel->timeInField()->text().toStdString(), PlainForm(c.in));
        EXPECT_EQ(panel->timeOutField()->text().toStdString(), PlainForm(c.out));

        panel->okButton()->click();
        QApplication::processEvents();
        EXPECT_EQ(OpenPanel(), nullptr) << "stored and closed";
        const int k = CueIndex(mem, 3);
        ASSERT_GT(k, 0);
        EXPECT_EQ(mem.CueTexts[k], c.stored);
        EXPECT_EQ(mem.CueTimes(1, k), c.in);
        EXPECT_EQ(mem.CueTimes(2, k), c.out);
    }
}
