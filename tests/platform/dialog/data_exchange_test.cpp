/*
 * Tests how the bound members of TestDialog travel to and from its controls. It checks which texts
 * ParseUInt accepts, that members fill the controls when the dialog opens, and that OK reads the
 * controls back while Cancel does not. It also checks that a number that does not fit keeps the
 * dialog open with a message, with only the bindings before it read.
 */
#include "platform/dialog/data_exchange.h"

#include <gtest/gtest.h>

#include "test_dialog.h"

namespace rm::test {
namespace {

// Surrounding spaces are allowed, but signs, inner spaces, trailing letters and 4294967296 (one
// past the uint32_t maximum) are not.
TEST(ParseUIntTest, AcceptsOnlyDecimalNumbersThatFit) {
  struct Case {
    const char* text;
    bool ok;
    uint32_t value;
  } cases[] = {
      {"0", true, 0},           {"4294967295", true, 4294967295u}, {" 42 ", true, 42},
      {"4294967296", false, 0}, {"", false, 0},                    {"  ", false, 0},
      {"-1", false, 0},         {"+1", false, 0},                  {"12a", false, 0},
      {"1 2", false, 0},
  };
  for (const Case& c : cases) {
    // The output starts at 99, so the test can see that a failed parse leaves it untouched.
    uint32_t value = 99;
    EXPECT_EQ(ParseUInt(c.text, value), c.ok) << c.text;
    EXPECT_EQ(value, c.ok ? c.value : 99u) << c.text;
  }
}

TEST_F(DialogLayerTest, InitialisationShowsMembersInControls) {
  dialog_.name = "Hello";
  dialog_.tick = 1;
  dialog_.number = 1234;
  dialog_.track = 30;
  auto open = backend_.Open(dialog_);
  EXPECT_EQ(open->Text(kName), "Hello");
  EXPECT_TRUE(open->Checked(kTick));
  EXPECT_EQ(open->Text(kNumber), "1234");
  EXPECT_EQ(open->Position(kTrack), 30);
}

TEST_F(DialogLayerTest, OkReadsControlsIntoMembersAndCancelDoesNot) {
  for (bool ok : {true, false}) {
    TestDialog dialog(backend_);
    auto open = backend_.Open(dialog);
    ASSERT_TRUE(open->Type(kName, "typed"));
    ASSERT_TRUE(open->Click(kTick));
    ASSERT_TRUE(open->Type(kNumber, "4294967295"));
    ASSERT_TRUE(open->ReleaseTrackBar(kTrack, 64));
    ASSERT_TRUE(ok ? open->Click(kIdOk) : open->PressEscape());
    EXPECT_TRUE(open->Ended());
    EXPECT_EQ(open->Result(), ok ? kIdOk : kIdCancel);
    EXPECT_EQ(dialog.name, ok ? "typed" : "");
    EXPECT_EQ(dialog.tick, ok ? 1 : 0);
    // After Cancel, each member keeps its default, such as the 7 that number starts with.
    EXPECT_EQ(dialog.number, ok ? 4294967295u : 7u);
    EXPECT_EQ(dialog.track, ok ? 64 : 0);
  }
}

TEST_F(DialogLayerTest, NumberThatDoesNotFitKeepsDialogOpenWithAMessage) {
  auto open = backend_.Open(dialog_);
  ASSERT_TRUE(open->Type(kName, "kept?"));
  // The field takes this text because it is all digits; the overflow is only found when OK reads
  // it.
  ASSERT_TRUE(open->Type(kNumber, "99999999999"));
  EXPECT_FALSE(open->Type(kNumber, "12x")) << "a number field takes digits only";
  ASSERT_TRUE(open->Click(kIdOk));
  EXPECT_FALSE(open->Ended());
  ASSERT_EQ(env_.messages.size(), 1u);
  EXPECT_EQ(env_.messages[0], "Please enter a whole number from 0 to 4294967295.");
  // number keeps its default 7 because its binding failed.
  EXPECT_EQ(dialog_.number, 7u);
  // Bindings before the failing one were read; none after it.
  EXPECT_EQ(dialog_.name, "kept?");
  EXPECT_EQ(dialog_.track, 0);
}

TEST_F(DialogLayerTest, UpdateDataOnAClosedDialogFails) {
  // The dialog was never opened, so UpdateData has no controls to read and returns false.
  EXPECT_FALSE(dialog_.UpdateData(true));
  EXPECT_FALSE(dialog_.IsOpen());
}

}  // namespace
}  // namespace rm::test
