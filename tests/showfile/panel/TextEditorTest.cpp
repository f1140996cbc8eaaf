/*
 * Runs the show file text editor on a real ShowMemory, with a temporary folder as the program
 * folder and scripted prompts in place of dialogs. A test puts a file on disk or text in the
 * editor, queues the answers the command will ask for, runs the command, and then compares file
 * bytes, caption, text, prompt log and show memory. The hooks only record their names in one
 * shared list, so that list also shows the order in which the editor calls out. Answers and file
 * choices have to be queued before the command that uses them.
 */
#include "dmx/showfile/TextEditor.h"

#include "dmx/engine/FileUtil.h"
#include "dmx/engine/ShowMemory.h"
#include "dmx/showfile/ShowReader.h"
#include "dmx/showfile/ShowWriter.h"
#include "support/Fakes.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace stagora {
namespace {

std::string DemoShow()
{
    std::string show;
    ReadWholeFile(std::string(STAGORA_DATA) + "/demo.asc", show);
    return show;
}

// Replaces the first from in text by to.
std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    // Text that lacks from comes back unchanged, so an edit that no longer matches the demo show
    // is noticed only by the expectations that follow it.
    const std::size_t at = text.find(from);
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

// The editor is declared last and so destroyed first, while the memory, prompts, services and
// folder it was built with still exist. The hooks capture this, which ties them to the address of
// this one object.
struct Editor {
    test::TempFolder dir;
    std::unique_ptr<ShowMemory> mem = std::make_unique<ShowMemory>();
    test::FakePrompts prompts;
    ShowFileServices services;
    std::vector<std::string> calls;
    // What the WriteConfig hook returns; a test sets it to false to play a disk that refuses the
    // settings.
    bool configWritten = true;
    std::unique_ptr<frmEditor> editor;

    Editor()
    {
        // The editor looks for backup.asc in this folder, so pointing it at the temporary one
        // keeps each test to its own files.
        mem->AppFolder = dir.folder();
        mem->ChannelCount = 512;
        services.prompts = &prompts;
        services.edition.BrandTitle = "Orvalume DMX";
        editor = std::make_unique<frmEditor>(*mem, services, "Orvalume");
        // Builds a hook that appends the given name when it runs. Only the pointer is captured,
        // which is enough because the names are string literals and live as long as the program.
        auto log = [this](const char* name) { return [this, name] { calls.emplace_back(name); }; };
        editor->hooks.RefreshCueLists = log("RefreshCueLists");
        editor->hooks.RefreshFixtureList = log("RefreshFixtureList");
        // The call is recorded before the result is returned, so a failed write appears in the
        // list as well.
        editor->hooks.WriteConfig = [this] {
            calls.emplace_back("WriteConfig");
            return configWritten;
        };
        editor->hooks.Close = log("Close");
        editor->hooks.Print = [this](bool selection) {
            calls.push_back(selection ? "Print selection" : "Print all");
            return false; // cancelled
        };
    }
    // The demo show in memory and as backup.asc, as the toolbar leaves it.
    void loadDemo()
    {
        // The file has to be on disk first: the reader fills the memory from it and Load then
        // shows the same file, so text and memory start out equal.
        dir.write("backup.asc", DemoShow());
        ShowReader(*mem, services).ReadShowFile(dir.file("backup.asc"));
        editor->Load();
    }
    // Gives the bytes as they are on disk, so expectations can tell CR LF from the bare LF used in
    // the editor's text.
    std::string file(const std::string& name)
    {
        std::string bytes;
        ReadWholeFile(dir.file(name), bytes);
        return bytes;
    }
};

TEST(TextEditor, OpensTheBackupWithTheCaretOnTheCurrentCue)
{
    Editor t;
    // "CUE 1" is a prefix of "CUE 12" and stands before it, and cue 12 occurs twice, so a search
    // by prefix or from the end would land in the wrong place.
    t.dir.write("backup.asc", "CUE 1\r\nTEXT a\r\nCUE 12\r\nTEXT b\r\nCUE 12\r\n");
    t.mem->CueCount = 12;
    t.mem->CueNumbers[3] = 12;
    // CurrentCue is an index into CueNumbers, not a cue number: entry 3 holds cue 12.
    t.mem->CurrentCue = 3;
    t.editor->Load();
    EXPECT_EQ(t.editor->caption(), "Text Editor: " + t.dir.file("backup.asc"));
    EXPECT_TRUE(t.editor->printEnabled());
    EXPECT_EQ(t.editor->text(), "CUE 1\nTEXT a\nCUE 12\nTEXT b\nCUE 12\n"); // lines end as the window ends them
    t.editor->Activate();
    // The caret counts characters with one per line end: "CUE 1" and its LF are 6, "TEXT a" and
    // its LF are 7, together 13.
    EXPECT_EQ(t.editor->caret(), 13); // the first "CUE 12", not "CUE 1"
    // The text has no section for cue 7, and -1 reports that no place was found.
    t.mem->CueNumbers[3] = 7;
    t.editor->Activate();
    EXPECT_EQ(t.editor->caret(), -1);
}

TEST(TextEditor, TheCaretFindsANegativeCueAsTheShowFileWritesIt)
{
    Editor t;
    ShowMemory& m = *t.mem;
    m.CueCount = 2;
    m.CueNumbers[1] = -5;
    m.CueNumbers[2] = 1;
    m.CueFollowOn[1] = m.CueFollowOn[2] = -1;
    m.CurrentCue = 1;
    // The text comes from ShowWriter rather than a literal, so the caret search is held to the
    // number format the writer really produces.
    t.dir.write("backup.asc", ShowWriter(m, t.services).ShowFileText());
    t.editor->Load();
    t.editor->Activate();
    // The leading line feed ties the match to the start of a line; the expected caret is one
    // further on, at the C of CUE.
    const std::size_t head = t.editor->text().find("\nCUE -5\n");
    ASSERT_NE(head, std::string::npos);
    EXPECT_EQ(t.editor->caret(), long(head + 1));
}

TEST(TextEditor, NoBackupLeavesAnEmptyEditor)
{
    Editor t;
    t.editor->Load();
    EXPECT_EQ(t.editor->caption(), "Text Editor");
    EXPECT_EQ(t.editor->text(), "");
    EXPECT_FALSE(t.editor->printEnabled());
}

TEST(TextEditor, TheFileTheCaptionNamesIsNotReloaded)
{
    Editor t;
    t.dir.write("show.asc", "CUE 1\r\n");
    t.editor->OpenEditorFile(t.dir.file("show.asc"));
    t.editor->setText("edited");
    // The disk copy now differs from the editor, so a reload would show itself by replacing
    // "edited".
    t.dir.write("show.asc", "changed on disk\r\n");
    t.editor->OpenEditorFile(t.dir.file("show.asc"));
    EXPECT_EQ(t.editor->text(), "edited");
    // A missing file: the message, and the editor as it was.
    t.editor->OpenEditorFile(t.dir.file("missing.asc"));
    // One entry in all: the repeated open above raised no prompt either.
    ASSERT_EQ(t.prompts.log.size(), 1u);
    EXPECT_EQ(t.prompts.log[0].text, "Error encountered while trying to open file, please retry.");
    EXPECT_EQ(t.prompts.log[0].title, "Text Editor");
    EXPECT_EQ(t.editor->caption(), "Text Editor: " + t.dir.file("show.asc"));
    EXPECT_EQ(t.editor->text(), "edited");
}

TEST(TextEditor, SavingAsksOverAnExistingFile)
{
    Editor t;
    t.dir.write("old.asc", "old text\r\n");
    t.editor->setText("");
    t.prompts.answers = {MsgResult::No};
    // A refused overwrite returns false and has to leave the old bytes alone, which the next line
    // checks.
    EXPECT_FALSE(t.editor->SaveEditorFile(t.dir.file("old.asc")));
    EXPECT_EQ(t.file("old.asc"), "old text\r\n");
    EXPECT_EQ(t.prompts.log.back().text, "Overwrite existing file?");
    EXPECT_EQ(t.prompts.log.back().title, "Orvalume");
    t.prompts.answers = {MsgResult::Yes};
    EXPECT_TRUE(t.editor->SaveEditorFile(t.dir.file("old.asc")));
    EXPECT_EQ(t.file("old.asc"), "\r\n"); // an empty text leaves two bytes
    // Lines are written with CR LF, the text as Windows-1252.
    t.editor->setText("CUE 1\nTEXT caf\xC3\xA9 \xE2\x82\xAC");
    EXPECT_TRUE(t.editor->SaveEditorFile(t.dir.file("new.asc")));
    // The two UTF-8 bytes of the accented e become the single byte E9, and the three of the euro
    // sign become 80. The last line had no line end and gains one.
    EXPECT_EQ(t.file("new.asc"), "CUE 1\r\nTEXT caf\xE9 \x80\r\n");
}

// Save As asks once over an existing file (the dialog is told not to ask
// too), names the saved file in the caption, keeps the text as typed, and
// offers the macro files among its filters.
TEST(TextEditor, SaveAsAsksOnceAndNamesTheSavedFile)
{
    Editor t;
    t.editor->New();
    t.editor->setText("CUE 1");
    t.dir.write("taken.ovl", "old\r\n");
    // No comes first, while the file still holds its old text; the Yes pass then overwrites it, so
    // the checks after the loop see the result of that second pass.
    for (const MsgResult answer : {MsgResult::No, MsgResult::Yes}) {
        t.prompts.log.clear();
        t.prompts.files = {t.dir.file("taken.ovl")};
        t.prompts.answers = {answer};
        t.editor->SaveAs();
        // Entry 0 is the file dialog and entry 1 the overwrite question. The log is cleared in
        // each pass but the requests are not, hence back() below.
        ASSERT_EQ(t.prompts.log.size(), 2u);
        EXPECT_EQ(t.prompts.log[1].text, "Overwrite existing file?");
        ASSERT_FALSE(t.prompts.requests.empty());
        EXPECT_FALSE(t.prompts.requests.back().confirmOverwrite);
        EXPECT_NE(t.prompts.requests.back().filter.find("(*.ovl)|*.ovl"), std::string::npos);
    }
    EXPECT_EQ(t.file("taken.ovl"), "CUE 1\r\n");
    EXPECT_EQ(t.editor->caption(), "Text Editor: " + t.dir.file("taken.ovl"));
    EXPECT_EQ(t.editor->text(), "CUE 1");

    // Refused or new, the caption follows only what was written.
    t.editor->New();
    // The same existing file is chosen again and refused, so the caption must stay at Untitled
    // although a path was picked.
    t.prompts.files = {t.dir.file("taken.ovl")};
    t.prompts.answers = {MsgResult::No};
    t.editor->SaveAs();
    EXPECT_EQ(t.editor->caption(), "Text Editor: Untitled");
    t.editor->setText("CUE 2");
    t.prompts.files = {t.dir.file("fresh.asc")};
    // UpdateToFile also takes its target from the file dialog, and on success names it in the
    // caption as Save As does.
    t.editor->UpdateToFile();
    EXPECT_EQ(t.editor->caption(), "Text Editor: " + t.dir.file("fresh.asc"));
    EXPECT_EQ(t.file("fresh.asc"), "CUE 2\r\n");
}

TEST(TextEditor, TextAShowFileCannotKeepIsRefused)
{
    Editor t;
    t.dir.write("show.asc", "kept\r\n");
    t.editor->setText("TEXT \xE2\x86\x92 arrow"); // U+2192 has no Windows-1252 form
    // The overwrite question is answered Yes, so what stops the save is the character and not the
    // operator.
    t.prompts.answers = {MsgResult::Yes};
    EXPECT_FALSE(t.editor->SaveEditorFile(t.dir.file("show.asc")));
    EXPECT_EQ(t.file("show.asc"), "kept\r\n");
    // The overwrite question comes first, then the message about the text.
    ASSERT_EQ(t.prompts.log.size(), 2u);
    EXPECT_EQ(t.prompts.log[1].title, "Text Editor");
    // Nor does it reach the show memory.
    t.editor->UpdateToProgramMemory();
    // The update stops before it writes backup.asc and before it calls any hook, so the editor is
    // not closed either.
    EXPECT_FALSE(FileExists(t.dir.file("backup.asc")));
    EXPECT_TRUE(t.calls.empty());
}

TEST(TextEditor, AFailedSaveSaysSo)
{
    Editor t;
    t.editor->setText("CUE 1");
    // The folder does not exist, so the write itself fails. No file is there to overwrite, which
    // is why the error is the only prompt.
    EXPECT_FALSE(t.editor->SaveEditorFile(t.dir.file("no such folder/show.asc")));
    ASSERT_EQ(t.prompts.log.size(), 1u);
    EXPECT_NE(t.prompts.log[0].text.find("Error encountered while trying to save file"), std::string::npos);
}

TEST(TextEditor, CancelledDialogsDoNothing)
{
    Editor t;
    t.dir.write("show.asc", "CUE 1\r\n");
    t.editor->OpenEditorFile(t.dir.file("show.asc"));
    // A marker that matches no real path: a cancelled dialog that still assigned the name would
    // replace it.
    t.editor->EditorFileName = "before";
    // One cancelled choice for each of the three dialogs below; Print goes through its hook and
    // uses none.
    t.prompts.files = {std::nullopt, std::nullopt, std::nullopt};
    t.editor->Open();
    t.editor->SaveAs();
    t.editor->UpdateToFile();
    t.editor->Print(true);
    EXPECT_EQ(t.editor->EditorFileName, "before");
    EXPECT_EQ(t.editor->caption(), "Text Editor: " + t.dir.file("show.asc"));
    EXPECT_EQ(t.calls, std::vector<std::string>{"Print selection"});
    ASSERT_EQ(t.prompts.log.size(), 3u); // the three dialogs, no other box
    for (const auto& p : t.prompts.log) {
        EXPECT_EQ(p.kind, "file");
        EXPECT_TRUE(p.text == "Open" || p.text == "Save As") << p.text;
        // For a file dialog the fake logs the filter as the title and the dialog's name as the
        // text.
        EXPECT_EQ(p.title, frmEditor::kFilter);
    }
    // A chosen file is opened and named.
    t.prompts.files = {t.dir.file("show.asc")};
    // New also clears the way for the Open below: the caption still named show.asc, and a file the
    // caption names is not loaded again.
    t.editor->New();
    EXPECT_EQ(t.editor->caption(), "Text Editor: Untitled");
    EXPECT_EQ(t.editor->EditorFileName, "Untitled");
    t.editor->Open();
    EXPECT_EQ(t.editor->text(), "CUE 1\n");
    EXPECT_EQ(t.editor->EditorFileName, t.dir.file("show.asc"));
}

TEST(TextEditor, UpdateToProgramMemoryKeepsTheStageCueAndTheGroupLayer)
{
    Editor t;
    t.loadDemo();
    ShowMemory& m = *t.mem;
    ASSERT_EQ(m.CueCount, 5);
    ASSERT_EQ(m.CueNumbers[2], 2);
    m.CurrentCue = 2;
    m.GroupLayer[1] = 77;
    // Group 1's fader at 30 %: its scaled row and percent, which the text's
    // CLEAR ALL line would take from under the raised fader.
    const long mark = kGroupPercentColumn;
    // The percent shares the array with the levels, in column kGroupPercentColumn of row -1.
    m.GroupLevels(mark, -1) = 30;
    m.GroupLevels(1, -1) = 77;
    m.GroupLevels(1, 0) = 77;
    m.CurrentFixture = 3;
    // Channel 13 of cue 2 changes, and a cue 1.5 comes before it.
    std::string text = t.editor->text();
    text = Replace(text, "13@H64", "13@H10");
    // The new section goes in front of cue 2, which moves that cue from index 2 to index 3 once
    // the text is read back.
    text = Replace(text, "CUE 2\n", "CUE 1.5\nTEXT inserted\nCHAN  20@HFF\n\nCUE 2\n");
    t.editor->setText(text);
    t.editor->UpdateToProgramMemory();
    EXPECT_EQ(m.CueCount, 6);
    EXPECT_EQ(m.CueNumbers[m.CurrentCue], 2); // the same cue on stage, by number
    EXPECT_EQ(m.CurrentCue, 3);
    // The index is 3 because of the inserted cue, and H10 in the text is hexadecimal, so the level
    // is 16.
    EXPECT_EQ(m.CueLevels(13, 3), 0x10);
    EXPECT_EQ(m.GroupLayer[1], 77);
    EXPECT_EQ(m.GroupLevels(mark, -1), 30);
    EXPECT_EQ(m.GroupLevels(1, -1), 77);
    EXPECT_EQ(m.GroupLevels(1, 0), 77);
    EXPECT_EQ(m.CurrentFixture, 3);
    // The order matters as well as the names: the lists are refreshed first, the settings written
    // next, and Close comes last because it depends on that write.
    EXPECT_EQ(t.calls, (std::vector<std::string>{"RefreshCueLists", "RefreshFixtureList", "WriteConfig", "Close"}));
    EXPECT_NE(t.file("backup.asc").find("CUE 1.5\r\nTEXT inserted\r\n"), std::string::npos);
}

// An update whose settings and autosave could not be written says so and
// keeps the editor open with its text.
TEST(TextEditor, UpdateSaysWhenTheSettingsCouldNotBeWritten)
{
    Editor t;
    t.loadDemo();
    const std::string text = Replace(t.editor->text(), "CUE 2\n", "CUE 1.5\nTEXT inserted\n\nCUE 2\n");
    t.editor->setText(text);
    t.configWritten = false;
    // Drops whatever loading the demo logged, so the count below covers the update alone.
    t.prompts.log.clear();
    t.editor->UpdateToProgramMemory();
    // The failed settings do not undo the update: the memory has the new cue and, as checked at
    // the end, backup.asc has the new text. Only Close is held back.
    EXPECT_EQ(t.mem->CueCount, 6);
    EXPECT_EQ(t.calls, (std::vector<std::string>{"RefreshCueLists", "RefreshFixtureList", "WriteConfig"}));
    ASSERT_EQ(t.prompts.log.size(), 1u);
    EXPECT_EQ(t.prompts.log[0].title, "Orvalume DMX");
    EXPECT_NE(t.prompts.log[0].text.find("could not be saved in " + FolderForText(t.dir.folder()) + " (STAGORA.CFG"),
              std::string::npos)
        << t.prompts.log[0].text;
    EXPECT_EQ(t.editor->text(), text);
    EXPECT_NE(t.file("backup.asc").find("CUE 1.5\r\nTEXT inserted\r\n"), std::string::npos);
}

TEST(TextEditor, UpdateWithoutTheCurrentCuesSectionLeavesNoCueOnStage)
{
    Editor t;
    t.loadDemo();
    ShowMemory& m = *t.mem;
    m.CurrentCue = 2;
    std::string text = t.editor->text();
    const std::size_t from = text.find("CUE 2\n"), to = text.find("CUE 3\n");
    ASSERT_NE(from, std::string::npos);
    ASSERT_NE(to, std::string::npos);
    // Removes everything from the heading of cue 2 up to the heading of cue 3, so the cue's levels
    // go with it.
    text.erase(from, to - from);
    // A precondition for the count below: this line empties the show before the cues are read, so
    // the deleted cue does not linger from the first load.
    ASSERT_NE(text.find("CLEAR ALL"), std::string::npos);
    t.editor->setText(text);
    t.editor->UpdateToProgramMemory();
    EXPECT_EQ(m.CueCount, 4);
    // Index 0 stands for no cue on stage; cues are counted from 1.
    EXPECT_EQ(m.CurrentCue, 0);
}

TEST(TextEditor, ClosesOnlyForItsOwnCloseOrTheTaskManager)
{
    Editor t;
    // All five modes go through one editor, so the list gathers every Close: two modes lead to one
    // and the other three to none.
    for (int mode : {0, 1, 2, 3, 4})
        t.editor->UnloadEditor(mode);
    EXPECT_EQ(t.calls, (std::vector<std::string>{"Close", "Close"}));
}

// Exit lets typed text go only when the operator says so: unchanged text
// closes at once; changed text is asked about, Yes saving as Save As does.
TEST(TextEditor, ExitAsksAboutTextTypedSinceItWasOpenedOrSaved)
{
    // One run of Exit: whether text was typed, what is answered, and whether the editor then
    // closes, saved.asc exists and a question was asked.
    struct Case {
        const char* name;
        bool typed;
        std::vector<MsgResult> answers;
        std::vector<std::optional<std::string>> files; // the Save As dialog's choice
        bool closes, saved, asked;
    };
    const Case cases[] = {
        {"unchanged", false, {}, {}, true, false, false},
        {"No", true, {MsgResult::No}, {}, true, false, true},
        {"Cancel", true, {MsgResult::Cancel}, {}, false, false, true},
        {"Yes, saved", true, {MsgResult::Yes}, {std::string("saved.asc")}, true, true, true},
        {"Yes, dialog cancelled", true, {MsgResult::Yes}, {std::nullopt}, false, false, true},
    };
    for (const Case& c : cases) {
        Editor t;
        t.dir.write("show.asc", "CUE 1\r\n");
        t.editor->OpenEditorFile(t.dir.file("show.asc"));
        if (c.typed)
            t.editor->setText("CUE 1\nTEXT typed\n");
        t.prompts.answers.assign(c.answers.begin(), c.answers.end());
        // The table holds bare names because the folder exists only once the case's Editor does;
        // an empty choice stays empty and means the dialog was cancelled.
        for (const auto& f : c.files)
            t.prompts.files.push_back(f ? std::optional<std::string>(t.dir.file(*f)) : std::nullopt);
        t.editor->Exit();
        // The whole list is compared, so a case that closes must make exactly one call and no
        // other.
        EXPECT_EQ(t.calls == std::vector<std::string>{"Close"}, c.closes) << c.name;
        EXPECT_EQ(FileExists(t.dir.file("saved.asc")), c.saved) << c.name;
        if (c.saved) {
            // The typed text already ended in a line feed, and saving adds a line end after the
            // last line, so the file finishes with an empty line.
            EXPECT_EQ(t.file("saved.asc"), "CUE 1\r\nTEXT typed\r\n\r\n") << c.name;
        }
        // Looks at the first entry only: the question precedes the Save As dialog, whose kind is
        // "file".
        const bool asked = !t.prompts.log.empty() && t.prompts.log[0].kind != "file";
        EXPECT_EQ(asked, c.asked) << c.name;
        EXPECT_EQ(t.file("show.asc"), "CUE 1\r\n") << c.name << ": the open file is left as it was";
    }
    // Saved since it was typed: nothing to ask.
    Editor t;
    t.editor->setText("TEXT typed");
    t.prompts.files = {t.dir.file("kept.asc")};
    t.editor->SaveAs();
    t.editor->Exit();
    EXPECT_EQ(t.calls, std::vector<std::string>{"Close"});
    ASSERT_EQ(t.prompts.log.size(), 1u) << "the Save As dialog only";
}

} // namespace
} // namespace stagora
