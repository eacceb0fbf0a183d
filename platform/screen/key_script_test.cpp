/*
 * Checks the script parser on its own, then the keyboard calls of a machine started headless with
 * a script. The parser tests compare keys, the loop flag and the messages for refused text. The
 * last two tests start and stop the machine themselves and follow a script to its end, once
 * without <loop> and once with it.
 */
#include "platform/screen/key_script.h"

#include <gtest/gtest.h>

#include "platform/machine/machine.h"
#include "platform/screen/screen.h"
#include "platform/screen/test_support.h"

using namespace std::string_literals;
using platform::detail::ParseKeyScript;

namespace {

TEST(KeyScript, TokensBecomeKeys) {
  struct Case {
    std::string script;
    // The s suffix keeps the zero byte in extended keys. The second character is the scan code as
    // text: "\0;" is F1, since ';' is 59, and "\0V" is Shift+F3, 84 + 2 = 86.
    std::vector<std::string> keys;
    bool loop;
  } cases[] = {
      {"Yn", {"Y", "n"}, false},
      {"<Esc><Enter><Tab><BS>", {"\x1b", "\r", "\t", "\x08"}, false},
      {"<F1><F10><A-F2><C-F1><S-F3>", {"\0;"s, "\0D"s, "\0i"s, "\0^"s, "\0V"s}, false},
      {"<Up><Down><Left><Right><Home><End><PgUp><PgDn><Ins><Del>",
       {"\0H"s, "\0P"s, "\0K"s, "\0M"s, "\0G"s, "\0O"s, "\0I"s, "\0Q"s, "\0R"s, "\0S"s}, false},
      {"<C-Home><C-End><S-Tab><C-J><C-N><C-Y>",
       {"\0w"s, "\0u"s, "\0\x0f"s, "\n", "\x0e", "\x19"}, false},
      {"a<<b", {"a", "<", "b"}, false},
      {"ก้<loop>", {"\xA1", "\xE9"}, true},
  };
  for (const auto& c : cases) {
    std::string error;
    const auto script = ParseKeyScript(c.script, &error);
    // Has to stop the test on failure, because the next lines read through the optional.
    ASSERT_TRUE(script) << c.script << ": " << error;
    EXPECT_EQ(script->keys, c.keys) << c.script;
    EXPECT_EQ(script->loop, c.loop) << c.script;
  }
}

TEST(KeyScript, MalformedScriptsAreRefusedWithTheirToken) {
  // Covers an unknown name, numbers on both sides of 1 to 10, a missing '>', text after <loop>, a
  // letter TIS-620 lacks, and a number too long for an int.
  for (const char* bad : {"<Foo>", "<F11>", "<F0>", "abc<Esc", "<loop>x", "é",
                          "<F99999999999999999999>"}) {
    std::string error;
    EXPECT_FALSE(ParseKeyScript(bad, &error)) << bad;
    EXPECT_NE(error.find("PAYROLL_KEYS"), std::string::npos) << bad;
  }
}

// Outside text is taken only as UTF-8 of characters that TIS-620 has; anything else is
// refused whole, naming the first bad byte, and never read as other keys.
TEST(KeyScript, TextThatIsNotUtf8OfTis620CharactersIsRefused) {
  struct Case {
    // The first row splits its literal so that the letters A and B are not read as further hex
    // digits of the escape.
    std::string script;
    // Compared whole, position included. Bytes are counted from 1: in "ab<Enter>\x81" the bad one
    // comes after 2 + 7 others, so it is byte 10.
    std::string error;
  } cases[] = {
      {"\xE0" "AB<F10>", "PAYROLL_KEYS: malformed UTF-8 at byte 1"},  // not the key "B"
      {"ab<Enter>\x81", "PAYROLL_KEYS: malformed UTF-8 at byte 10"},
      {"\xC1\x81", "PAYROLL_KEYS: malformed UTF-8 at byte 1"},               // overlong "A"
      {"\xF0\x80\xB8\x81", "PAYROLL_KEYS: malformed UTF-8 at byte 1"},       // overlong ก
      {"\xED\xA0\x80", "PAYROLL_KEYS: malformed UTF-8 at byte 1"},           // a surrogate
      {"\xF4\x90\x80\x80", "PAYROLL_KEYS: malformed UTF-8 at byte 1"},       // beyond U+10FFFF
      {"\xE0\xB8\x81\xE0\xB8", "PAYROLL_KEYS: UTF-8 cut short at byte 4"},
      {"x\xC3\xA9", "PAYROLL_KEYS: U+00E9 at byte 2 has no TIS-620 byte"},
      {"\xE0\xB8\xBB", "PAYROLL_KEYS: U+0E3B at byte 1 has no TIS-620 byte"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(ParseKeyScript(c.script, &error)) << ::testing::PrintToString(c.script);
    EXPECT_EQ(error, c.error) << ::testing::PrintToString(c.script);
  }
}

TEST(KeyScript, ARunOutScriptEndsTheProgramWithStatusThreeAtTheNextWait) {
  ASSERT_TRUE(platform::Start(platform::testing::Headless("ab")));
  // Looking does not take the key: it stays pending, and the InKey that follows returns the same
  // "a".
  EXPECT_TRUE(platform::KeyWaiting());
  EXPECT_EQ(platform::InKey(), "a");
  EXPECT_EQ(platform::WaitKey(), "b");
  // With the script used up, a few polls just report no key; it takes a long run of empty ones in
  // a row before polling counts as waiting.
  EXPECT_FALSE(platform::KeyWaiting());
  EXPECT_EQ(platform::InKey(), "");
  // The end of the program arrives as an exception, so it can be caught here and the machine still
  // stopped below.
  try {
    platform::WaitKey();
    ADD_FAILURE() << "WaitKey returned";
  } catch (const platform::ProgramEnd& end) {
    EXPECT_EQ(end.status, 3);
  }
  platform::Stop();
}

TEST(KeyScript, LoopStartsTheScriptOver) {
  ASSERT_TRUE(platform::Start(platform::testing::Headless("xy<loop>")));
  std::string seen;
  // Five keys from a script of two pass its end twice, so starting over is seen to work more than
  // once.
  for (int i = 0; i < 5; ++i) seen += platform::WaitKey();
  EXPECT_EQ(seen, "xyxyx");
  platform::Stop();
}

}  // namespace
