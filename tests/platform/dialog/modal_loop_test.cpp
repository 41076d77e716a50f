// The headless modal loop: order of events, responders for nested dialogs, the
// message queue, and the system menu.
#include <gtest/gtest.h>

#include "test_dialog.h"

namespace rm::test {
namespace {

using Strings = std::vector<std::string>;

TEST_F(DialogLayerTest, InitialisationComesBeforeTheFirstPaintThenTheResponder) {
  // The responder is registered for template id 900 and runs once the dialog has been initialised
  // and painted once.
  backend_.Respond(900, [&](HeadlessDialog& open) {
    dialog_.log.push_back("responder");
    EXPECT_EQ(open.Paints(), 1);
    open.Click(kIdOk);
  });
  EXPECT_EQ(dialog_.DoModal(), kIdOk);
  // "command 1 0" is the OK click; destroy comes last, after which no dialog is innermost.
  EXPECT_EQ(dialog_.log, (Strings{"init", "paint", "responder", "command 1 0", "destroy"}));
  EXPECT_EQ(backend_.Opened(), (std::vector<int>{900}));
  EXPECT_EQ(backend_.Abandoned(), 0);
  EXPECT_FALSE(dialog_.IsOpen());
  EXPECT_EQ(backend_.Innermost(), nullptr);
}

TEST_F(DialogLayerTest, EnterChoosesTheDefaultButtonEscapeAndCloseCancel) {
  // Template 902 makes Cancel the default button, so Enter ends that dialog with kIdCancel.
  const DialogTemplate default_cancel = MakeTestTemplate(902, 0, kIdCancel);
  struct Case {
    const DialogTemplate* dialog;
    std::function<bool(HeadlessDialog&)> act;
    int result;
  } cases[] = {
      {&TestTemplate(), [](HeadlessDialog& d) { return d.PressEnter(); }, kIdOk},
      {&default_cancel, [](HeadlessDialog& d) { return d.PressEnter(); }, kIdCancel},
      {&TestTemplate(), [](HeadlessDialog& d) { return d.PressEscape(); }, kIdCancel},
      {&TestTemplate(), [](HeadlessDialog& d) { return d.Close(); }, kIdCancel},
      {&TestTemplate(), [](HeadlessDialog& d) { return d.ChooseSystemMenuItem(kSysCommandClose); }, kIdCancel},
  };
  for (const Case& c : cases) {
    TestDialog dialog(backend_, *c.dialog);
    // Each case registers a responder for its own template id, which acts once while the dialog is
    // open.
    backend_.Respond(c.dialog->id, [&](HeadlessDialog& open) { EXPECT_TRUE(c.act(open)); });
    EXPECT_EQ(dialog.DoModal(), c.result);
  }
  // Abandoned stays 0 because every case ended its dialog itself.
  EXPECT_EQ(backend_.Abandoned(), 0);
}

TEST_F(DialogLayerTest, SystemMenuItemsReachTheDialog) {
  dialog_.on_init = [](TestDialog& d) {
    // An id of 0 with empty text adds a separator, and id 16 adds an item that OnSysCommand
    // handles without ending the dialog.
    EXPECT_TRUE(d.AppendSystemMenuItem(0, ""));
    EXPECT_TRUE(d.AppendSystemMenuItem(16, "&About..."));
  };
  auto open = backend_.Open(dialog_);
  EXPECT_EQ(open->SystemMenu(), (std::vector<std::pair<int, std::string>>{{0, ""}, {16, "&About..."}}));
  EXPECT_TRUE(open->ChooseSystemMenuItem(16));
  EXPECT_EQ(dialog_.log.back(), "sys 16");
  EXPECT_FALSE(open->Ended());
  EXPECT_FALSE(open->ChooseSystemMenuItem(17)) << "not in the menu";
  EXPECT_FALSE(open->ChooseSystemMenuItem(0)) << "a separator is not an item";

  // Template 903 has a caption but no dlg::kSystemMenu, so appending fails and the close system
  // command is refused.
  const DialogTemplate no_menu = MakeTestTemplate(903, dlg::kCaption, kIdOk);
  TestDialog plain(backend_, no_menu);
  plain.on_init = [](TestDialog& d) { EXPECT_FALSE(d.AppendSystemMenuItem(16, "&About...")); };
  auto plain_open = backend_.Open(plain);
  EXPECT_FALSE(plain_open->ChooseSystemMenuItem(kSysCommandClose));
}

TEST_F(DialogLayerTest, NestedModalDialogIsAnsweredByItsResponder) {
  const DialogTemplate inner_template = MakeTestTemplate(901, 0, kIdOk);
  TestDialog inner(backend_, inner_template);
  int inner_result = 0;
  // The inner DoModal runs inside the outer kGo handler, so the inner loop nests within the outer
  // one.
  dialog_.on_go = [&](TestDialog&) { inner_result = inner.DoModal(); };
  backend_.Respond(901, [&](HeadlessDialog& open) {
    // While the nested loop runs, the inner dialog is the innermost one.
    EXPECT_EQ(backend_.Innermost(), &open);
    open.Type(kName, "answered");
    open.Click(kIdOk);
  });
  backend_.Respond(900, [](HeadlessDialog& open) {
    open.Click(kGo);
    open.Click(kIdOk);
  });
  EXPECT_EQ(dialog_.DoModal(), kIdOk);
  EXPECT_EQ(inner_result, kIdOk);
  EXPECT_EQ(inner.name, "answered");
  EXPECT_EQ(backend_.Opened(), (std::vector<int>{900, 901}));
}

TEST_F(DialogLayerTest, DialogThatNothingEndsIsClosedWithEscape) {
  // No responder is registered, so the loop finds nothing to do, ends the dialog with Escape
  // (kIdCancel) and counts it as abandoned; destroy still runs.
  EXPECT_EQ(dialog_.DoModal(), kIdCancel);
  EXPECT_EQ(backend_.Abandoned(), 1);
  EXPECT_EQ(dialog_.log.back(), "destroy");
}

TEST_F(DialogLayerTest, ModalLoopRunsPostedEvents) {
  dialog_.on_go = [](TestDialog& d) { d.EndDialog(5); };
  // The click is posted before DoModal; the loop dispatches it, and on_go ends the dialog with 5,
  // leaving the queue empty.
  backend_.PostClick(kGo);
  EXPECT_EQ(dialog_.DoModal(), 5);
  EXPECT_EQ(backend_.Abandoned(), 0);
  EXPECT_EQ(backend_.Pending(), 0u);
}

TEST_F(DialogLayerTest, PostedClickRunsInTheMiddleOfALongOperation) {
  std::vector<QueueMessage> steps;
  dialog_.on_go = [&](TestDialog& d) {
    // The loop pumps at most 5 times and stops once the tick is set; the posted tick click is
    // dispatched in the first pump, so only one step is recorded.
    for (int i = 0; i < 5 && !d.GetCheckBox(kTick).GetCheck(); ++i) steps.push_back(d.PumpOneMessage());
    d.log.push_back("operation ended");
  };
  auto open = backend_.Open(dialog_);
  backend_.PostClick(kTick);
  dialog_.log.clear();
  ASSERT_TRUE(open->Click(kGo));
  EXPECT_EQ(steps, (std::vector<QueueMessage>{QueueMessage::kDispatched}));
  // The tick's command is logged between Go's command and the end of Go's handler.
  EXPECT_EQ(dialog_.log, (Strings{"command 10 0", "command 12 0", "operation ended"}));
}

TEST_F(DialogLayerTest, QueueStepAnswersCloseQuitPaintAndThenTheEnv) {
  auto open = backend_.Open(dialog_);
  // Order of answers: the dialog's own pending paint, then the Env's queue when nothing is pending
  // (counted in pumps), a quit from either queue without ending the dialog, then a close that ends
  // it with kIdCancel.
  dialog_.Invalidate();
  EXPECT_EQ(dialog_.PumpOneMessage(), QueueMessage::kDispatched);
  EXPECT_EQ(dialog_.log.back(), "paint");
  EXPECT_EQ(dialog_.PumpOneMessage(), QueueMessage::kNone) << "empty: the Env's queue answers";
  EXPECT_EQ(env_.pumps, 1);
  env_.queue.push_back({QueueMessage::kQuit, nullptr});
  EXPECT_EQ(dialog_.PumpOneMessage(), QueueMessage::kQuit);
  backend_.PostQuit();
  EXPECT_EQ(dialog_.PumpOneMessage(), QueueMessage::kQuit);
  EXPECT_FALSE(open->Ended()) << "a quit request is no window's message";
  backend_.PostClose();
  EXPECT_EQ(dialog_.PumpOneMessage(), QueueMessage::kClose);
  EXPECT_TRUE(open->Ended());
  EXPECT_EQ(open->Result(), kIdCancel);
}

TEST_F(DialogLayerTest, QuitRequestEndsTheModalLoop) {
  // The quit is queued before the click, so the loop ends with kIdCancel before the click runs,
  // and the click stays pending.
  backend_.PostQuit();
  backend_.PostClick(kGo);
  bool went = false;
  dialog_.on_go = [&](TestDialog&) { went = true; };
  EXPECT_EQ(dialog_.DoModal(), kIdCancel);
  EXPECT_FALSE(went);
  EXPECT_EQ(backend_.Pending(), 1u);
}

TEST_F(DialogLayerTest, InvalidatedDialogIsPaintedAfterTheHandler) {
  dialog_.on_go = [](TestDialog& d) { d.Invalidate(); };
  auto open = backend_.Open(dialog_);
  ASSERT_TRUE(open->Click(kGo));
  // The paint when the dialog opens plus one more after the handler that invalidated it.
  EXPECT_EQ(open->Paints(), 2);
  EXPECT_EQ(dialog_.log.back(), "paint");
}

TEST_F(DialogLayerTest, MinimisedDialogPaintsItsIcon) {
  dialog_.on_init = [](TestDialog& d) { d.SetIcon(128); };
  auto open = backend_.Open(dialog_);
  EXPECT_EQ(open->Icon(), 128);
  // The icon is set in init but only drawn once the dialog is minimised and painted.
  EXPECT_TRUE(open->window().drawn_icons().empty());
  open->SetMinimised(true);
  open->Paint();
  EXPECT_EQ(open->window().drawn_icons(), (std::vector<int>{128}));
}

TEST_F(DialogLayerTest, MessageBoxesAndFileDialogGoToTheEnv) {
  // The Env's answer is queued before the request, and ShowFileDialog returns it unchanged.
  env_.file_dialog_answers.push_back({true, "/srv/accts/x.fl"});
  auto open = backend_.Open(dialog_);
  dialog_.ShowMessage("Hello");
  FileDialogRequest request;
  request.title = "Find MP files";
  FileDialogResult answer = dialog_.ShowFileDialog(request);
  EXPECT_EQ(env_.messages, (Strings{"Hello"}));
  ASSERT_EQ(env_.file_dialogs.size(), 1u);
  EXPECT_EQ(env_.file_dialogs[0].title, "Find MP files");
  EXPECT_TRUE(answer.confirmed);
  EXPECT_EQ(answer.path, "/srv/accts/x.fl");
}

}  // namespace
}  // namespace rm::test
