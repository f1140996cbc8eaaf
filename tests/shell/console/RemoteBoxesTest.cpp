// Lines of remote panels that would open a box on the console: nobody at
// the panel can answer it, so the console says it in its status panel and
// goes on; the operator's own lines still get their box.

#include "StartedConsole.h"

#include "dmx/shell/RemoteLinePrompts.h"

#include <gtest/gtest.h>

using namespace stagora;

namespace {

TEST(RemoteBoxes, ARemoteLineSaysInTheStatusPanelWhatALocalLineAsksInABox)
{
    for (const char* line : {"PRE 999999999", "PRE PP7"}) {
        SCOPED_TRACE(line);
        test::StartedConsole c;
        auto& prompts = c.rig->prompts;
        c.console().status().setText(1, "");
        c.console().interpreter().RunCommand(line, CommandOrigin::Remote);
        EXPECT_TRUE(prompts.log.empty()) << prompts.log.front().text;
        const std::string said = c.console().status().text(1);
        EXPECT_FALSE(said.empty());

        // The same line of the operator's still opens its box, with the same text.
        c.run(line);
        ASSERT_EQ(prompts.log.size(), 1u);
        EXPECT_EQ(prompts.log[0].kind, "message");
        EXPECT_NE(prompts.log[0].text.find(said.substr(0, 10)), std::string::npos) << said;
    }
}

// A remote line's question is answered by the button that does nothing.
TEST(RemoteBoxes, QuestionsOfARemoteLineTakeTheSafeAnswer)
{
    test::FakePrompts inner;
    inner.answers = {MsgResult::Yes, MsgResult::Yes};
    StatusTexts status;
    bool remote = true;
    RemoteLinePrompts prompts(inner, status, [&] { return remote; });
    const std::pair<MsgButtons, MsgResult> cases[] = {{MsgButtons::Ok, MsgResult::Ok},
                                                      {MsgButtons::OkCancel, MsgResult::Cancel},
                                                      {MsgButtons::YesNo, MsgResult::No},
                                                      {MsgButtons::YesNoCancel, MsgResult::Cancel},
                                                      {MsgButtons::RetryCancel, MsgResult::Cancel}};
    for (const auto& [buttons, answer] : cases)
        EXPECT_EQ(prompts.messageBox("Store it?\rSure?", "T", buttons, MsgIcon::Question), answer);
    EXPECT_EQ(status.text(1), "Store it? Sure?");
    EXPECT_EQ(prompts.inputBox("Name?", "T", "x"), std::nullopt);
    EXPECT_EQ(prompts.fileDialog({"Open show", "", "", "", false, 0}), std::nullopt);
    EXPECT_TRUE(inner.log.empty());

    remote = false;
    EXPECT_EQ(prompts.messageBox("Store it?", "T", MsgButtons::YesNo, MsgIcon::Question), MsgResult::Yes);
    EXPECT_EQ(inner.log.size(), 1u);
}

} // namespace
