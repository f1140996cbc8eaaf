// The presentation editor: the player's command line written word for word,
// read back into the type and fields, the type layouts, the previews and the
// pointer, the file, font and colour dialogs, save, test and kill.

#include "dmx/engine/MediaDevices.h"
#include "dmx/plan/Presentation.h"
#include "support/Fakes.h"
#include "support/Mutation.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <random>

namespace stagora::test {
namespace {

// Drives a PresentationEditor against fake prompts, launcher and media devices, with a plain
// string in place of the recording panel's command text. The Editor fixture takes a stored
// command, wires the hooks and then loads, so a test starts either from the defaults or from a
// line read back. Tests set fields or choose a type, follow the words out through save or
// FillCommand, and may feed them into a second Editor. Counting Shell as word 0, field 0 travels
// as word 2, field 1 as word 3, the type as word 13 and field 12 as word 14.
class NamedChecks : public MediaDevices {
public:
    std::vector<std::string> midiOutputNames() override { return {}; }
    std::vector<std::string> waveOutputNames() override { return {}; }
    void CheckMciFileName(const std::string& name) override { checked.push_back(name); }
    void WarnMciUnsupported() override {}
    // Names in the order they were checked, so a test can also see that a cancelled search checked
    // nothing.
    std::vector<std::string> checked;
};

// The hooks capture this, so an Editor has to stay where it was built; the tests make each one as
// a local and never copy or move it.
struct Editor {
    explicit Editor(std::string command = {}, bool fades = true) : recordCommand(std::move(command))
    {
        // The flag and the hooks must be in place before Load at the end: the stored command is
        // read through RecordCommandText, and tests look at the type and fields straight after
        // construction.
        editor.PlayerFadesAndTransparency = fades;
        editor.hooks.RecordCommandText = [this] { return recordCommand; };
        editor.hooks.SetRecordCommandText = [this](const std::string& t) { recordCommand = t; };
        // Counts every attempt, refused or not; recordStored is the answer the editor acts on when
        // it decides whether to close.
        editor.hooks.RecordCue = [this] {
            ++recorded;
            return recordStored;
        };
        editor.hooks.Close = [this] { ++closed; };
        // The count goes up before the comparison, so this reports a closed window from the first
        // call on.
        editor.hooks.CloseLastPlayerWindow = [this] { return ++kills > 0; };
        editor.Load("Orvalume");
    }
    // For reading only. The cast drops the const of text(), and a write through it would go past
    // setText and with it the preview updates; changes go through set.
    std::string& field(int k) { return const_cast<std::string&>(editor.Text1[std::size_t(k)].text()); }
    void set(int k, const std::string& text) { editor.Text1[std::size_t(k)].setText(text); }
    // Returns whatever the panel holds afterwards: the new line, or the former text when the user
    // answers No to the warning.
    std::string save()
    {
        editor.SaveToRecordingPanel();
        return recordCommand;
    }

    // The editor is built on these three and uses them later, when tests queue answers or read
    // logs, so they are declared before it and outlive it.
    FakePrompts prompts;
    FakeLauncher launcher;
    NamedChecks devices;
    PresentationEditor editor{prompts, launcher, devices};
    std::string recordCommand;
    int recorded = 0, closed = 0, kills = 0;
    bool recordStored = true;
};

// A record the panel refuses (a slip in the cue number) keeps the editor
// and what was composed; a stored one closes it.
TEST(PresentationEditorWindow, ARefusedRecordKeepsTheEditorOpen)
{
    Editor e;
    e.set(0, "pic.jpg");
    e.recordStored = false;
    const std::string line = e.save();
    EXPECT_EQ(e.recorded, 1);
    EXPECT_EQ(e.closed, 0);
    EXPECT_EQ(e.field(0), "pic.jpg");
    e.recordStored = true;
    // The same line comes out again, so the refused attempt had already put the command text in
    // the panel and left the fields as they were.
    EXPECT_EQ(e.save(), line);
    EXPECT_EQ(e.recorded, 2);
    EXPECT_EQ(e.closed, 1);
}

// Numbers are written with a blank or a minus sign in front and a blank behind, which gives the
// double blanks. The spacing is compared exactly, so it must not be tidied.
const char* const kIntro = "Shell Screenola C:\\Show\\intro.avi  0  0  1024  768  30  0  0  0  0  0 0 0   0  0  0  0  0 "
                           " 0  0  0 0  0  0  0  0 ";

TEST(PresentationCommand, AVideoAtTheTopLeftSavesWordForWord)
{
    Editor e;
    e.set(0, "C:\\Show\\intro.avi");
    e.set(3, "1024");
    e.set(4, "768");
    e.set(5, "30");
    EXPECT_EQ(e.save(), kIntro);
    // Runs of blanks count as one separator: Shell, the player, the file, ten numbers, the type in
    // word 13 and fourteen more words.
    EXPECT_EQ(PresentationEditor::Words(e.recordCommand).size(), 28u);
    EXPECT_EQ(e.field(12), "0 ") << "field 12 shows the zero written for it";
    EXPECT_EQ(e.recorded, 1);
    EXPECT_EQ(e.closed, 1);
    EXPECT_TRUE(e.prompts.log.empty()) << "a whole command saves without a question";
}

TEST(PresentationCommand, SubtitleSpritesAndNumberForms)
{
    Editor sub;
    sub.editor.PresentationTypeClick(11);
    sub.set(0, "Hello, world");
    // FillCommand begins at the player's name; putting "Shell " in front gives the words the same
    // numbers as in a stored command.
    const std::vector<std::string> words = PresentationEditor::Words("Shell " + sub.editor.FillCommand());
    // The comma and the blank each become an underscore, hence two of them. The text must stay one
    // word, or all the words after it would move; the field itself is changed too.
    EXPECT_EQ(words[2], "Hello__world");
    EXPECT_EQ(sub.field(0), "Hello__world");
    EXPECT_EQ(words[13], "11");

    Editor sprite;
    sprite.editor.PresentationTypeClick(2);
    sprite.set(0, "back.bmp");
    sprite.set(12, "sprite.bmp");
    sprite.set(19, "4");
    sprite.set(20, "3");
    sprite.set(26, "7");
    sprite.set(27, "-2");
    const std::vector<std::string> w = PresentationEditor::Words("Shell " + sprite.editor.FillCommand());
    // Type 2 writes two words more than the 28 of type 0: fields 26 and 27 go out as words 28 and
    // 29.
    ASSERT_EQ(w.size(), 30u);
    EXPECT_EQ(w[14], "sprite.bmp");
    EXPECT_EQ(w[21], "4");
    EXPECT_EQ(w[22], "3");
    EXPECT_EQ(w[28], "7");
    EXPECT_EQ(w[29], "-2");

    Editor forms;
    forms.set(0, "a.jpg");
    forms.set(3, "-1");
    forms.set(5, "0.5");
    forms.set(6, "abc");
    forms.set(7, "-0.25");
    const std::string line = forms.editor.FillCommand();
    // Field 3 gives "-1", field 4 its default 768, field 5 ".5" without the leading zero, field 6
    // a 0 because "abc" is no number, and field 7 "-.25".
    EXPECT_NE(line.find(" -1  768  .5  0 -.25 "), std::string::npos) << line;
}

TEST(PresentationCommand, ReadBackMovesTheWordsOfEachFamily)
{
    Editor written;
    written.set(0, "clip.avi");
    written.set(21, "7");
    written.set(22, "9");
    written.set(26, "4");
    const std::string line = written.save();

    Editor ordinary(line);
    EXPECT_EQ(ordinary.editor.Type(), 0);
    EXPECT_EQ(ordinary.field(0), "clip.avi");
    // Writing and reading are not mirror images for type 0. Field 21's 7 goes out as word 24,
    // after the fixed 0 in word 23, and reading puts word 24 into field 22. Field 26 is not
    // written at all, so its 4 is lost.
    EXPECT_EQ(ordinary.field(21), "0") << "word 23 is always 0";
    EXPECT_EQ(ordinary.field(22), "7") << "field 22 takes field 21's word";
    EXPECT_EQ(ordinary.field(26), "");
    EXPECT_EQ(ordinary.field(27), "");

    Editor subtitleWriter;
    subtitleWriter.editor.PresentationTypeClick(7);
    subtitleWriter.set(0, "lines.txt");
    subtitleWriter.set(12, "end.ovl");
    for (int k = 13; k <= 18; ++k)
        subtitleWriter.set(k, "f" + std::to_string(k));
    Editor subtitle(subtitleWriter.save());
    EXPECT_EQ(subtitle.editor.Type(), 7);
    EXPECT_EQ(subtitle.field(12), "0") << "the subtitle family writes 0 for field 12";
    EXPECT_EQ(subtitle.field(13), "f13");

    // Any case of FSHELL and the player's name is read, and saved as ours.
    Editor lower("fshell screenola pic.jpg 10 20 300 200 0 1 0 0 0 0 4 0 0 0 0 0 0 0 0 0 0 0 0 0 0");
    // The eleven words after pic.jpg are 10 20 300 200 0 1 0 0 0 0 4, which puts the 4 in word 13,
    // the type.
    EXPECT_EQ(lower.editor.Type(), 4);
    EXPECT_EQ(lower.field(1), "10");
    EXPECT_EQ(lower.save().substr(0, 24), "Shell Screenola pic.jpg ");

    // A path's "/" stays inside its word.
    Editor path("Shell Screenola /home/op/show/a,b.avi 5 6 7 8 9 0 0 0 0 0 0");
    EXPECT_EQ(path.field(0), "/home/op/show/a,b.avi");
    EXPECT_EQ(path.field(1), "5");
}

TEST(PresentationCommand, ReadBackEdgeCases)
{
    // In the first three lines a.jpg is word 2 and 1 to 10 are words 3 to 12, so the next number
    // is the type. 12 and -1 lie outside the known types and fall back to 0. A line that is not
    // for the player leaves the opening defaults, and one that ends before word 13 gives type 0.
    const struct {
        const char* name;
        const char* line;
        int type;
        const char* field0;
        const char* field1;
    } cases[] = {
        {"type 12", "Shell Screenola a.jpg 1 2 3 4 5 6 7 8 9 10 12 x", 0, "a.jpg", "1"},
        {"type -1", "Shell Screenola a.jpg 1 2 3 4 5 6 7 8 9 10 -1 x", 0, "a.jpg", "1"},
        {"type 2.5 is 2", "Shell Screenola a.jpg 1 2 3 4 5 6 7 8 9 10 2.5 x", 2, "a.jpg", "1"},
        {"empty field 0 shifts", "Shell Screenola  0  0  1024  768  30  0  0  0  0  0 0 0 ", 0, "0", "0"},
        {"not a presentation", "Shell notepad a.txt", 0, "", "0"},
        {"a file name with a blank", "SHELL SCREENOLA my pic.jpg 1 2", 0, "my", "pic.jpg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Editor e(c.line);
        EXPECT_EQ(e.editor.Type(), c.type);
        EXPECT_EQ(e.field(0), c.field0);
        EXPECT_EQ(e.field(1), c.field1);
    }
    // With no file name the first 0 becomes word 2 and so field 0, and 1024 lands in word 4, which
    // is field 2 instead of field 3.
    Editor shifted("Shell Screenola  0  0  1024  768  30  0  0  0  0  0 0 0 ");
    EXPECT_EQ(shifted.field(2), "1024") << "every later word one place early";
}

TEST(PresentationEditorWindow, OpeningDefaultsAndTypeLayouts)
{
    Editor e;
    EXPECT_EQ(e.editor.Caption, "Orvalume Picture/Video Presentation Window");
    EXPECT_EQ(e.editor.Type(), 0);
    EXPECT_EQ(e.field(1), "0");
    EXPECT_EQ(e.field(2), "0");
    EXPECT_EQ(e.field(3), " 1024");
    EXPECT_EQ(e.field(4), " 768");
    EXPECT_EQ(e.field(23), "0");
    EXPECT_TRUE(e.editor.Check1.visible());
    EXPECT_FALSE(e.editor.Check1.value());
    EXPECT_FALSE(e.editor.Option1[3].visible());
    EXPECT_EQ(e.editor.Frame3.caption(), "Macro File to play at the end of the video");

    // A stored black frame ticks the box, whose click is then overwritten by word 2.
    Editor black("Shell Screenola frame.png 0 0 800 600 0 0 0 0 0 0 9 40 40 40 40 1 0 0 0 0 0 0 0 0 0");
    // Word 13 is 9, the type. Ticking Check1 writes "100.jpg" into field 0, so word 2 has to be
    // stored after the tick for frame.png to survive.
    EXPECT_EQ(black.editor.Type(), 9);
    EXPECT_TRUE(black.editor.Check1.value());
    EXPECT_EQ(black.field(0), "frame.png");
    EXPECT_FALSE(black.editor.Text1[17].visible());
    EXPECT_EQ(black.editor.Text1[12].caption(), "Top Thickness");

    // Type 0 keeps the captions an earlier type gave fields 0 to 10.
    e.editor.PresentationTypeClick(11);
    e.editor.PresentationTypeClick(0);
    EXPECT_EQ(e.editor.Text1[0].caption(), "Input text to display in the Subtitle Window");
    e.editor.PresentationTypeClick(1);
    EXPECT_EQ(e.editor.Text1[0].caption().substr(0, 10), "FILENAME :");

    // Without player fades: type 4 shows 24 and 25 with what they had, no Transparent boxes.
    Editor plain({}, false);
    plain.editor.PresentationTypeClick(4);
    EXPECT_TRUE(plain.editor.Text1[24].visible());
    EXPECT_EQ(plain.editor.Text1[24].caption(), "");
    EXPECT_FALSE(plain.editor.Text1[12].visible());
    plain.editor.PresentationTypeClick(7);
    EXPECT_FALSE(plain.editor.Check2.visible() || plain.editor.Check3.visible());
    EXPECT_TRUE(plain.editor.Text1[21].visible());
    Editor fades;
    fades.editor.PresentationTypeClick(7);
    EXPECT_TRUE(fades.editor.Check2.visible() && fades.editor.Check3.visible());
    EXPECT_EQ(fades.editor.Text1[24].caption(), "Number of seconds for the Fade-In");
}

TEST(PresentationEditorWindow, PreviewsFollowFieldsAndThePointer)
{
    TempFolder dir;
    // The content is no real picture, so the File state below cannot depend on the image being
    // readable.
    dir.write("stage.jpg", "x");
    Editor e;
    EXPECT_EQ(e.editor.Image2[0].shows, PreviewPicture::Shows::Nothing);
    e.set(2, "100");
    EXPECT_EQ(e.editor.Image2[0].left, 0) << "no file named yet: no preview";
    // Naming the file applies the position that was typed before it: the 100 in field 2 now shows
    // as the left edge.
    e.set(0, dir.file("stage.jpg"));
    EXPECT_EQ(e.editor.Image2[0].shows, PreviewPicture::Shows::File);
    EXPECT_EQ(e.editor.Image2[0].left, 100);
    // The two previews are neighbouring screens 1024 wide, so the second sees the same window 1024
    // further left.
    EXPECT_EQ(e.editor.Image2[1].left, 100 - 1024);
    e.set(3, "320");
    EXPECT_EQ(e.editor.Image2[1].width, 320);
    e.set(3, "-1");
    EXPECT_EQ(e.editor.Image2[0].width, 320) << "-1 keeps the preview's width";

    // Left drag in the second screen puts the window on the second monitor.
    e.editor.PresentationPreviewMouse(1, PresentationEditor::Buttons::Left, 40.5, 60);
    EXPECT_EQ(e.field(1), " 60");
    EXPECT_EQ(e.field(2), "1064") << "1024 + 40 (a half goes to the even neighbour)";
    // A right drag above the window's top sizes the width alone.
    e.editor.PresentationPreviewMouse(1, PresentationEditor::Buttons::Right, 100, 10);
    // The pointer is at 1024 + 100 = 1124 and the window's left edge at 1064, so the width is 60.
    // Its height 10 is above the top at 60, so field 4 keeps 768.
    EXPECT_EQ(e.field(3), " 60");
    EXPECT_EQ(e.field(4), " 768");
    e.editor.PresentationPreviewMouse(0, PresentationEditor::Buttons::Right, 1000, 560);
    // On the first screen 1000 - 1064 gives -64, a width that is written with its sign, and 560 -
    // 60 gives the height 500.
    EXPECT_EQ(e.field(3), "-64");
    EXPECT_EQ(e.field(4), " 500");
    e.editor.PresentationPreviewMouse(0, PresentationEditor::Buttons::Other, 1, 1);
    EXPECT_EQ(e.field(1), " 60");
    e.editor.PreviewPictureMouseDown(0);
    EXPECT_EQ(e.editor.Image2[0].left, 3000);

    // The name Check1 writes is "100.jpg"; it is recognised in capitals too, and needs no file on
    // the disk.
    e.set(0, "100.JPG");
    EXPECT_EQ(e.editor.Image2[1].shows, PreviewPicture::Shows::Placeholder) << "the black picture";
}

TEST(PresentationEditorWindow, SearchesFontsAndColours)
{
    TempFolder dir;
    dir.write("a b!.avi", "x");
    Editor e;
    e.set(0, "kept.avi");
    // An empty optional stands for a cancelled dialog; the request is still logged, so its filter
    // can be checked.
    e.prompts.files = {std::nullopt};
    e.editor.PresentationFileSearch(1);
    EXPECT_EQ(e.field(0), "kept.avi") << "a cancelled search keeps the field";
    EXPECT_EQ(e.prompts.requests.back().filter.substr(0, 20), "All Files (*.*)|*.*|");
    e.prompts.files = {dir.file("a b!.avi")};
    e.editor.PresentationFileSearch(1);
    EXPECT_EQ(e.field(0), dir.file("a b!.avi"));
    // One entry only: the cancelled search before it sent no name to be checked. The name goes
    // through with its blank and "!" unchanged.
    EXPECT_EQ(e.devices.checked, std::vector<std::string>{dir.file("a b!.avi")});
    e.set(12, "end.ovl");
    e.editor.PresentationTypeClick(2);
    e.prompts.files = {std::nullopt};
    // Argument 1 searches for field 0, argument 2 for field 12, and the filter follows the type
    // chosen.
    e.editor.PresentationFileSearch(2);
    EXPECT_EQ(e.field(12), "end.ovl");
    EXPECT_EQ(e.prompts.requests.back().filter, "BMP 8 bit depth files (*.bmp)|*.bmp|");

    // Capture devices: the player lists its video formats, no dialog.
    e.editor.PresentationTypeClick(6);
    const std::size_t dialogs = e.prompts.requests.size();
    e.editor.PresentationFileSearch(1);
    EXPECT_EQ(e.prompts.requests.size(), dialogs);
    ASSERT_EQ(e.launcher.started.size(), 1u);
    EXPECT_EQ(e.launcher.started[0].program, "Screenola");
    EXPECT_EQ(e.launcher.started[0].args, std::vector<std::string>{"VERSION"});

    e.editor.PresentationTypeClick(11);
    e.prompts.fonts = {FontChoice{"DejaVu Sans", 14, true, false, 255}};
    e.editor.PresentationFontChoice();
    // The font name's blank becomes an underscore so that it stays one word of the command; size,
    // the two flags and the colour fill fields 14 to 17.
    EXPECT_EQ(e.field(13), "DejaVu_Sans");
    EXPECT_EQ(e.field(14), "14");
    EXPECT_EQ(e.field(15), "True");
    EXPECT_EQ(e.field(16), "False");
    EXPECT_EQ(e.field(17), "255");
    e.editor.PresentationFontChoice(); // cancelled
    EXPECT_EQ(e.field(13), "DejaVu_Sans");

    e.editor.Check3.setValue(true);
    EXPECT_EQ(e.field(17), "16711935");
    e.editor.Check2.setValue(true);
    EXPECT_EQ(e.field(18), "-1");
    // True is the choice for field 17 and Check3, false the one for field 18 and Check2. The first
    // is cancelled and leaves the number; the second gives 0x00FF00, which is 65280.
    e.prompts.colors = {std::nullopt, 0x00FF00};
    e.editor.PresentationColourChoice(true);
    EXPECT_FALSE(e.editor.Check3.value()) << "unticked even when the dialog is cancelled";
    EXPECT_EQ(e.field(17), "16711935");
    e.editor.PresentationColourChoice(false);
    EXPECT_FALSE(e.editor.Check2.value());
    EXPECT_EQ(e.field(18), "65280");

    e.editor.Check1.setValue(true);
    EXPECT_EQ(e.field(0), "100.jpg");
    // Unticking does not bring back the name the tick replaced.
    e.editor.Check1.setValue(false);
    EXPECT_EQ(e.field(0), "100.jpg");
}

TEST(PresentationEditorWindow, SaveWarnsOfShiftedWordsTestAndKill)
{
    Editor e;
    e.set(3, "640");
    // No stops the save before anything is written or recorded, so the panel's text stays empty.
    e.prompts.answers = {MsgResult::No};
    e.editor.SaveToRecordingPanel();
    EXPECT_EQ(e.prompts.log.size(), 1u) << "an empty field 0 moves every later word";
    EXPECT_EQ(e.recorded, 0);
    EXPECT_EQ(e.recordCommand, "");
    e.set(0, "two words.jpg");
    e.prompts.answers = {MsgResult::Yes};
    e.editor.SaveToRecordingPanel();
    EXPECT_EQ(e.recorded, 1);
    // After Yes the blank is written as it is, unlike in a subtitle text, and the name takes up
    // two words.
    EXPECT_EQ(e.recordCommand.substr(0, 30), "Shell Screenola two words.jpg ");

    e.launcher.started.clear();
    e.set(0, "pic.jpg");
    e.editor.TestPresentation();
    ASSERT_EQ(e.launcher.started.size(), 1u);
    EXPECT_EQ(e.launcher.started[0].program, "Screenola");
    // The 28 words less Shell and the player's name; argument 3 is therefore word 5, which is
    // field 3.
    ASSERT_EQ(e.launcher.started[0].args.size(), 26u) << "words 2 to 27";
    EXPECT_EQ(e.launcher.started[0].args[0], "pic.jpg");
    EXPECT_EQ(e.launcher.started[0].args[3], "640");

    e.editor.KillPresentationWindow();
    EXPECT_EQ(e.kills, 1);
}

TEST(PresentationFuzz, AnyStoredCommandIsReadAndWrittenAgain)
{
    // The fixed seed gives the same random numbers in every run, so a failing round can be
    // repeated.
    std::mt19937 rng(53);
    const std::string good = std::string(kIntro);
    for (int round = 0; round < 300; ++round) {
        // Each round changes the good line afresh, so damage does not pile up. The result may no
        // longer be read as a presentation; the editor must still hold a valid type and write a
        // command that begins with the player's name.
        const std::string line = MutateBytes(good, rng);
        Editor e(line);
        const std::string again = e.editor.FillCommand();
        EXPECT_EQ(again.substr(0, 10), "Screenola ");
        EXPECT_GE(e.editor.Type(), 0);
    }
}

} // namespace
} // namespace stagora::test
