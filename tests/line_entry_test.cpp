/*
 * Checks typed line input from the single key up to the finished prompt. LineEditor is first fed
 * key bytes directly and parse_text_item is given whole lines, both without a screen. The
 * InputLine tests then run input_line on a headless platform whose keys come from a tape, and
 * compare the returned item, the pixels of page 0, the screen's cursor and the typing cursor told
 * to the platform. A tape without a final Enter ends the program in mid-line, which lets a test
 * look at a line still being edited.
 */
#include "devices/line_entry.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "devices/devices.h"
#include "platform/forwarding_platform.h"
#include "platform/headless/headless_platform.h"
#include "written_page.h"

namespace {

using devices::LineEditor;
using platform::parse_tape;

// Keys fed to a fresh editor and the state they must leave. The cursor is an offset into the line
// from 0, so it equals the length when it stands after the last character.
struct Editing {
  const char* name;
  std::string keys;  // in the tape's notation
  std::string line;
  std::size_t cursor;
  int bells = 0;
};

TEST(LineEditor, KeysEditTheLine) {
  const std::string full(255, 'x');
  // Two traces. In "a move ends insert mode", x goes in before A, right steps over A and returns
  // to overtype, and y replaces B: xAyC, cursor 3. In "Tab to the next multiple of 8", the cursor
  // goes from 2 to 8 by writing six spaces, and x lands at offset 8.
  const Editing cases[] = {
      {"typing", "\"ABC\"", "ABC", 3},
      {"overtype is the default", "\"ABC\" home \"x\"", "xBC", 1},
      {"insert mode", "\"ABC\" home ins \"x\"", "xABC", 1},
      {"Ins again ends insert mode", "\"ABC\" home ins ins \"x\"", "xBC", 1},
      {"a move ends insert mode", "\"ABC\" home ins \"x\" right \"y\"", "xAyC", 3},
      {"Backspace keeps insert mode", "\"ABC\" home ins \"x\" backspace \"y\"", "yABC", 1},
      {"Backspace", "\"ABC\" left backspace", "AC", 1},
      {"Backspace at the start", "\"ABC\" home backspace", "BC", 0},
      {"Backspace on an empty line", "backspace", "", 0},
      {"Del", "\"ABC\" home del", "BC", 0},
      {"Del at the end", "\"ABC\" del", "ABC", 3},
      {"left at the start", "left \"A\"", "A", 1},
      {"right at the end appends a space", "\"AB\" right \"C\"", "AB C", 4},
      {"Home and End", "\"ABC\" home \"x\" end \"y\"", "xBCy", 4},
      {"word left from the end", "\"ab cd ef\" ctrl-left \"X\"", "ab cd Xf", 7},
      {"word left twice", "\"ab cd ef\" ctrl-left ctrl-left \"X\"", "ab Xd ef", 4},
      {"word left over punctuation", "\"ab, cd\" left left left ctrl-left \"X\"", "Xb, cd", 1},
      {"word right", "\"ab cd ef\" home ctrl-right \"X\"", "ab Xd ef", 4},
      {"word right from the last word", "\"ab\" home ctrl-right \"X\"", "abX", 3},
      {"Ctrl+End", "\"ABCD\" left left ctrl-end", "AB", 2},
      {"Esc", "\"ABC\" esc \"D\"", "D", 1},
      {"Tab from the start", "tab \"x\"", "        x", 9},
      {"Tab to the next multiple of 8", "\"ab\" tab \"x\"", "ab      x", 9},
      {"Tab from a multiple of 8", "\"abcdefgh\" tab", "abcdefgh        ", 16},
      {"Tab overtypes", "\"ABCDEFGHIJ\" home tab", "        IJ", 8},
      {"Ctrl+R Ctrl+K Ctrl+N", "\"ABC\" char:11 char:18 \"x\" char:14 \"y\"", "xABCy", 5},
      {"Ctrl+B Ctrl+F", "\"ab cd\" char:2 char:2 char:6 \"X\"", "ab Xd", 4},
      {"Ctrl+E Ctrl+U", "\"ABC\" left char:5 \"x\" char:21 \"y\"", "y", 1},
      {"function keys are ignored", "\"A\" f1 f10", "A", 1},
      {"other keys beep", "\"A\" up down char:1 char:10", "A", 1, 4},
      {"the 256th character beeps", "\"" + full + "\" \"y\"", full, 255, 1},
  };
  for (const Editing& c : cases) {
    SCOPED_TRACE(c.name);
    LineEditor editor;
    int bells = 0;
    // The tape serves only as a notation here: its entries go straight to the editor, with no
    // keyboard queue between that could drop strokes of the 255-character line.
    for (const auto& entry : parse_tape("0 " + c.keys)) {
      const LineEditor::Effect effect = editor.apply(entry.bytes);
      // No case contains Enter. Should one end the editing, the assertion leaves the whole test,
      // so the later cases do not run.
      ASSERT_NE(effect, LineEditor::Effect::enter);
      if (effect == LineEditor::Effect::bell) ++bells;
    }
    EXPECT_EQ(editor.line(), c.line);
    EXPECT_EQ(editor.cursor(), c.cursor);
    EXPECT_EQ(bells, c.bells);
  }
}

TEST(LineEditor, AFullLineRefusesGrowthButNotOvertype) {
  LineEditor editor;
  for (int i = 0; i < 255; ++i) editor.apply("x");
  // At the end of the line, right would append a space as the 256th character, so it is refused
  // like a typed one.
  EXPECT_EQ(editor.apply(devices::keys::right), LineEditor::Effect::bell);
  // The length is given because these keys start with a zero byte; built from the bare literal,
  // the string would be empty.
  editor.apply(std::string("\0G", 2));  // Home
  editor.apply(std::string("\0R", 2));  // Ins
  EXPECT_EQ(editor.apply("y"), LineEditor::Effect::bell);
  // Ins toggles, so this gets back to overtype only if the refused "y" left insert mode on. The
  // next "y" then replaces the first x and the length stays 255.
  editor.apply(std::string("\0R", 2));
  EXPECT_EQ(editor.apply("y"), LineEditor::Effect::edited);
  EXPECT_EQ(editor.line(), "y" + std::string(254, 'x'));
}

TEST(LineEditor, EnterAndCtrlCEndTheEditing) {
  LineEditor editor;
  editor.apply(std::string("\0R", 2));
  EXPECT_EQ(editor.apply("\r"), LineEditor::Effect::enter);
  // Insert mode was switched on above, so this shows that Enter itself ends it.
  EXPECT_FALSE(editor.insert_mode());
  EXPECT_EQ(editor.apply("\x03"), LineEditor::Effect::stop);
}

// No value means that the line is not exactly one item, which is different from an empty item: ""
// and a pair of quotes both give an empty text. Spaces around an unquoted item go, those inside
// quotes stay.
TEST(ParseTextItem, OneItemOrNone) {
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"  ABC  ", "ABC"},
      {"A B", "A B"},
      {"\"A,B\"", "A,B"},
      {"\" x \"  ", " x "},
      {"\"AB", "AB"},
      {"\"\"", ""},
      {"", ""},
      {"   ", ""},
      {"A,B", std::nullopt},
      {"\"A\"B", std::nullopt},
      {"\"A\",", std::nullopt},
  };
  for (const auto& [line, item] : cases) {
    SCOPED_TRACE(line);
    EXPECT_EQ(devices::parse_text_item(line), item);
  }
}

// The name prompt as the title screen has it: mode 7, row 24, column 1.
struct Prompt {
  explicit Prompt(const std::string& tape) : platform(parse_tape(tape)), d(platform) {
    d.screen.set_screen_mode(7);
    d.text.locate_cursor(24, 1);
  }
  // Copies the page into a vector, the form in which the expected pages are built and compared.
  std::vector<std::uint8_t> page() const {
    const auto p = d.screen.page(0);
    return {p.begin(), p.end()};
  }
  // Runs input_line until the tape has no key left.
  void type_until_tape_end() { EXPECT_THROW(d.line_entry.input_line("Name"), devices::ProgramEnd); }

  // Must stay declared before d: members are constructed in this order, and d is built on the
  // platform.
  platform::headless::HeadlessPlatform platform;
  devices::Devices d;
};

TEST(InputLine, ReturnsTheItemAndEndsTheLine) {
  Prompt p("0 \"  ABC  \" enter");
  EXPECT_EQ(p.d.line_entry.input_line("Name"), "ABC");
  // Only the returned item is trimmed; the page keeps the spaces as typed. Enter on row 24 scrolls
  // the line up to row 23.
  EXPECT_EQ(p.page(), page_with({{23, "Name?   ABC  "}}));
  EXPECT_EQ(p.d.screen.cursor().row, 24);
  EXPECT_EQ(p.d.screen.cursor().column, 1);
}

TEST(InputLine, AsksAgainAfterRedoFromStart) {
  Prompt p("0 \"A,B\" enter \"C\" enter");
  EXPECT_EQ(p.d.line_entry.input_line("Name"), "C");
  // The refused line climbs from row 24 to row 20, four scrolls in all, with a blank row between
  // it and the message.
  EXPECT_EQ(p.page(), page_with({{20, "Name? A,B"}, {22, "Redo from start"}, {23, "Name? C"}}));
}

TEST(InputLine, TheLineIsRedrawnAsItIsEdited) {
  Prompt p("0 \"ABCD\" home del ctrl-right \"x\"");
  p.type_until_tape_end();
  EXPECT_EQ(p.page(), page_with({{24, "Name? BCDx"}}));
  // The prompt takes columns 1 to 6 and BCDx columns 7 to 10, so the cursor stands in column 11.
  EXPECT_EQ(p.d.screen.cursor().column, 11);
}

TEST(InputLine, TypingPastTheLastColumnScrollsAndDeletingLeavesBlankCells) {
  // With the six columns of the prompt, 34 characters fill the 40-column row exactly, so B is the
  // first to wrap.
  const std::string first_row(34, 'A');
  Prompt p("0 \"" + first_row + "BC\"");
  p.d.screen.fill_box(0, 192, 319, 199, 4);  // row 25 never moves
  p.type_until_tape_end();
  std::vector<std::uint8_t> expected = page_with({{23, "Name? " + first_row}, {24, "BC"}});
  std::fill(expected.begin() + 192 * 320, expected.end(), 4);
  EXPECT_EQ(p.page(), expected);

  // The third Backspace crosses back over the row's edge and removes an A, leaving 33 on row 23.
  // The page does not scroll back, and row 24 must be blank again.
  Prompt q("0 \"" + first_row + "BC\" backspace backspace backspace");
  q.type_until_tape_end();
  EXPECT_EQ(q.page(), page_with({{23, "Name? " + first_row.substr(1)}}));
}

// The wrap scrolled the start of the line from row 24 to row 23, so the redraw after Home must
// begin one row higher than where the prompt was printed.
TEST(InputLine, EditingAWrappedLineAfterTheScrollRedrawsInPlace) {
  const std::string first_row(34, 'A');
  Prompt p("0 \"" + first_row + "BC\" home \"x\" end \"D\"");
  p.type_until_tape_end();
  EXPECT_EQ(p.page(), page_with({{23, "Name? x" + first_row.substr(1)}, {24, "BCD"}}));
}

TEST(InputLine, EnterEndsTheLineFromItsEndEvenAtTheLastColumn) {
  const std::string name(34, 'A');  // fills row 24 to column 40
  // After the 34th character the wrap is still pending at column 40. Enter must not carry out that
  // wrap and then end the line as well, though Home has moved the cursor away in between.
  Prompt p("0 \"" + name + "\" home enter");
  EXPECT_EQ(p.d.line_entry.input_line("Name"), name);
  EXPECT_EQ(p.page(), page_with({{23, "Name? " + name}}));  // one scroll, not two
  EXPECT_EQ(p.d.screen.cursor().row, 24);
  EXPECT_EQ(p.d.screen.cursor().column, 1);
}

TEST(InputLine, TheBellRingsForARefusedKey) {
  Prompt p("0 up enter");
  EXPECT_EQ(p.d.line_entry.input_line("Name"), "");
  const std::vector<platform::Note> notes = p.platform.take_notes();
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].divisor, devices::bell_note.divisor);
}

TEST(InputLine, CtrlCAndCtrlBreakEndTheProgram) {
  // The two tapes take different ways to the same exception: char:3 is a stroke, which the editor
  // answers with its stop effect, while ctrl-break is a break request that ends the keyboard's
  // waiting read.
  for (const char* tape : {"0 \"A\" char:3", "0 \"A\" ctrl-break \"B\""}) {
    SCOPED_TRACE(tape);
    Prompt p(tape);
    EXPECT_THROW(p.d.line_entry.input_line("Name"), devices::BreakRequest);
  }
}

// Every typing cursor that the devices give the platform, in order.
class CursorLog final : public platform::ForwardingPlatform {
 public:
  using ForwardingPlatform::ForwardingPlatform;
  // Records the cursor without passing it on; the other calls are left to the base class.
  void set_typing_cursor(const platform::TypingCursor& cursor) override {
    cursors.push_back(cursor);
  }
  std::vector<platform::TypingCursor> cursors;
};

TEST(InputLine, ThePlatformKnowsWhereTheCursorStandsAndInWhichMode) {
  // Before each key: the cell the next character goes to and the mode; at the end, none.
  // The line then fills row 24 up to the last column, where the cursor is pending and
  // shown in the last column; one more character wraps the line onto a fresh row 24.
  using platform::TypingMode;
  const std::string rest(31, 'A');
  platform::headless::HeadlessPlatform headless(
      parse_tape("0 \"ab\" ins \"c\" left end \"" + rest + "\" \"d\" enter"));
  CursorLog log(headless);
  devices::Devices d(log);
  d.screen.set_screen_mode(7);
  d.text.locate_cursor(24, 1);
  EXPECT_EQ(d.line_entry.input_line("Name"), "abc" + rest + "d");
  // Turns a text column of row 24 into the pixel cell of the typing cursor: column 7, the first
  // after the prompt, is x = 48, y = 184.
  auto at = [](TypingMode mode, int column) {
    return platform::TypingCursor{mode, (column - 1) * 8, 23 * 8, 8, 8};
  };
  std::vector<platform::TypingCursor> expected = {
      at(TypingMode::overtype, 7), at(TypingMode::overtype, 8), at(TypingMode::overtype, 9),
      at(TypingMode::insert, 9),   at(TypingMode::insert, 10),  at(TypingMode::overtype, 9)};
  // One cursor for each of the 31 characters of rest, as it stands before that character is typed:
  // columns 10 to 40.
  for (int column = 10; column <= 40; ++column)
    expected.push_back(at(TypingMode::overtype, column));
  expected.push_back(at(TypingMode::overtype, 40));  // pending after column 40
  expected.push_back(at(TypingMode::overtype, 2));   // "d" wrapped onto the new row 24
  expected.push_back({});
  // The loop below indexes the log by the expected count, so a different length has to stop the
  // test here.
  ASSERT_EQ(log.cursors.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const platform::TypingCursor& c = log.cursors[i];
    EXPECT_EQ(c, expected[i]) << "key " << i << ": mode " << int(c.mode) << " at " << c.x << ", "
                              << c.y << " (" << c.width << " x " << c.height << ")";
  }
}

TEST(InputLine, TheCursorGoesAwayWhenTheProgramEndsWhileTyping) {
  platform::headless::HeadlessPlatform headless(parse_tape("0 \"A\""));
  CursorLog log(headless);
  devices::Devices d(log);
  d.screen.set_screen_mode(7);
  // The tape runs out after "A", so the exception leaves input_line while a cursor is showing. The
  // last one logged must still be the empty cursor, or the platform would go on marking a line
  // nobody types.
  EXPECT_THROW(d.line_entry.input_line("Name"), devices::ProgramEnd);
  ASSERT_FALSE(log.cursors.empty());
  EXPECT_EQ(log.cursors.back(), platform::TypingCursor{});
}

}  // namespace
