/*
 * Runs the small dialogs against a headless backend: each test registers a scripted response for a
 * template with Respond, then opens the dialog, and checks the DoModal or AskYesNo result against
 * the button or key that response used.
 */
#include "ui/small_dialogs.h"

#include <gtest/gtest.h>

#include <memory>
#include <functional>

#include "platform/dialog/headless/headless_backend.h"
#include "platform/fault_injecting_env.h"
#include "tests/support/test_env.h"
#include "platform/env.h"
#include "ui/dialog_templates.h"

namespace rm {
namespace {

class SmallDialogsTest : public ::testing::Test {
 protected:
  test::TestEnv env_;
  HeadlessBackend backend_{env_};
};

// Only the Yes button counts: Enter, Escape and closing the window all give false, like No.
TEST_F(SmallDialogsTest, AskYesNoIsTrueOnlyForYes) {
  struct Case {
    const char* how;
    std::function<bool(HeadlessDialog&)> answer;
    bool yes;
  } cases[] = {
      {"Yes", [](HeadlessDialog& d) { return d.Click(kIdOk); }, true},
      {"No", [](HeadlessDialog& d) { return d.Click(kIdCancel); }, false},
      {"Enter", [](HeadlessDialog& d) { return d.PressEnter(); }, false},
      {"Escape", [](HeadlessDialog& d) { return d.PressEscape(); }, false},
      {"close", [](HeadlessDialog& d) { return d.Close(); }, false},
  };
  for (const Case& c : cases) {
    backend_.Respond(kYesOrNoTemplate, [&](HeadlessDialog& d) {
      EXPECT_EQ(d.Caption(), "");
      EXPECT_TRUE(c.answer(d)) << c.how;
    });
    // Each loop run registers its response before AskYesNo opens the dialog, so the lambda's
    // reference to c holds only for that run.
    EXPECT_EQ(AskYesNo(backend_), c.yes) << c.how;
  }
  EXPECT_EQ(backend_.Abandoned(), 0);
}

TEST_F(SmallDialogsTest, TextBoxShowsItsTextReadOnly) {
  std::string text;
  // 5000 CRLF-ended lines, so the text box must carry a long text unchanged in both directions.
  for (int i = 0; i < 5000; ++i) text += "Line " + std::to_string(i) + "\r\n";
  DLG_Text_Box box(backend_);
  box.m_Text = text;
  backend_.Respond(kTextBoxTemplate, [&](HeadlessDialog& d) {
    EXPECT_EQ(d.Text(text_box_ids::kText), text);
    // Type fails because the text box takes no typing.
    EXPECT_FALSE(d.Type(text_box_ids::kText, "changed"));
    EXPECT_TRUE(d.Click(kIdOk));
  });
  EXPECT_EQ(box.DoModal(), kIdOk);
  EXPECT_EQ(box.m_Text, text);
}

TEST_F(SmallDialogsTest, SplashAndAboutBoxEndWithAnyButtonOrKey) {
  for (int how = 0; how < 3; ++how) {
    backend_.Respond(kSplashTemplate, [how](HeadlessDialog& d) {
      if (how == 0) d.Click(kIdOk);
      if (how == 1) d.PressEscape();
      if (how == 2) d.Close();
    });
    DLG_Splash_Scrn splash(backend_);
    // Only a click on OK ends the splash with kIdOk; Escape and closing both give kIdCancel.
    EXPECT_EQ(splash.DoModal(), how == 0 ? kIdOk : kIdCancel);
  }
  backend_.Respond(kAboutBoxTemplate, [](HeadlessDialog& d) {
    EXPECT_EQ(d.Caption(), "About Rostermill");
    d.PressEnter();
  });
  CAboutDlg about(backend_);
  EXPECT_EQ(about.DoModal(), kIdOk);
  EXPECT_EQ(backend_.Abandoned(), 0);
  EXPECT_EQ(backend_.Opened(), (std::vector<int>{133, 133, 133, 100}));
}

}  // namespace
}  // namespace rm
