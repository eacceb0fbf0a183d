// The console services every screen of the suite uses: the colour rule, saving and
// restoring runs of screen cells, clearing and scrolling rectangles, the two-tone signal,
// the flashed message line and the key-choice prompt. All are synchronous and keep no
// state between calls except the display mode the colour rule follows.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace console {

// The display mode of the colour rule: 0 (the report program's), 2 (monochrome), other.
void SetDisplayMode(std::int16_t mode);
std::int16_t DisplayMode();

// Sets the current colour pair after the display-mode rule (a foreground that would vanish
// on its background is moved by one; low-contrast pairs become black on light grey in
// mode 0; mode 2 forces light grey on black).
void SetColour(std::int16_t foreground, std::int16_t background);

// Saves (mode != 1) or restores (mode 1) the cells (row, column) .. (row, column + length
// rounded): 2 bytes per cell, character then attribute. The cursor is left at (row, column).
// Restoring from a buffer shorter than the run is error 5.
void ScreenRun(std::int16_t row, std::int16_t column, float length, float mode,
               std::string& buffer);

// Rectangles in 1-based rows and columns; blank lines get attribute 07h.
void ClearWindow(std::int16_t top, std::int16_t left, std::int16_t bottom, std::int16_t right);
void ScrollWindowUp(std::int16_t top, std::int16_t left, std::int16_t bottom, std::int16_t right);
void ScrollWindowDown(std::int16_t top, std::int16_t left, std::int16_t bottom,
                      std::int16_t right);

// 200 Hz for 2 ticks, a pause of half the given seconds on the clock, 300 Hz for 2 ticks.
void ToneSignal(float pauseSeconds);

// Shows " กรุณา KEY " + text + "ใหม่ " (or text + " ERROR " when the switch is 2) on the
// given row for half a second with the signal, restores the screen and sets the switch
// to 99.
void FlashMessage(std::string_view text, std::int16_t row, std::int16_t column,
                  float& languageSwitch);

// Waits for a key among `allowed` (compared upper-cased) or Esc, which follows the allowed
// keys. Function keys are accepted too when `key` holds "F" or "f" on entry (position 0).
// On return `position` is the 1-based position and `key` the key as typed.
void ChooseKey(std::string_view allowed, float& position, std::string& key);

}  // namespace console

// ---------------------------------------------------------------- further widgets
// Each draws in its own fixed colours and leaves the colour at 7 on 0 when it returns.
// Whatever a caller places off the screen is left out: they never write outside rows 1-25
// and columns 1-80 and never scroll the screen.

namespace console {

// Writes the bytes of `text` that fall on the screen, from (row, column) rightwards, in the
// current colour: whatever lies outside rows 1-25 and columns 1-80 is left out, so nothing
// wraps, scrolls the screen or is refused as an illegal function call.
void WriteOnScreen(long row, long column, std::string_view text);

// Clears the screen in a colour that changes with the time of day and shows the busy
// notice " โปรดรอสักครู่ " at column 34 of the row (rounded), between two blank bars.
void PleaseWait(float row);

// A table frame from (top, left) to (bottom, right) in the screen's line-drawing codes:
// black on light grey when `frameSwitch` is 1, else the current colour; a heading line
// `headingHeight` rows below the top when it is not 0; a column divider after each of the
// widths (widths[0] is the first column's), up to the first width of 0. Positions are
// rounded to whole cells; when one of them is not a number nothing is drawn.
void DrawGridBox(float left, float top, float right, float bottom, float frameSwitch,
                 float headingHeight, const std::array<std::int16_t, 10>& widths);

// Writes a blank, the text and a blank on the row, centred on column 39 by the text's
// display width (Thai marks above 0xD6 take no cell): 8 on 7 for style 0, the current
// colour for style 1, 15 on 4 otherwise.
void ShowCentredLabel(std::string_view text, std::int16_t row, float style);

// Blanks row 24 and writes " กด Esc = Exit " at column 65 of row 25.
void ShowEscHint();

// Shows a blank, the text and a blank at (row, column) in black on light grey for the
// length of the two-tone signal, then puts the screen back. The cursor is left at (row,
// column) when that is on the screen.
void FlashNotice(std::int16_t row, std::int16_t column, std::string_view text);

// The three-way question when an edited record is left, on row 25: 1 save, 2 do not
// save, 3 go on editing (also Esc). Left and Right move the choice round; Enter takes it.
// Row 25 is put back afterwards. Keys are told by the code of their last character, so a
// plain K or M moves the choice too.
void ChooseSaveAction(float& choice);

// A one-line choice among options[0 .. count-1] (option k is options[k-1]) at (row,
// column), moved round with Left and Right, starting at `start` (option 1 when 0 or not an
// option). Ends on Enter, Esc, Tab, Shift-Tab, Ctrl-N, Ctrl-Y, Up, Down, F1-F10 and
// Ctrl-F1-Ctrl-F10, told like ChooseSaveAction's keys; `key` is the code of the ending key,
// 300 + the scan code for the function keys. With `frameSwitch` 1 on entry the choice is
// shown between "<" and ">"; on return it is 1 when the operator moved the choice, else 0.
// Returns the chosen option's number. A count beyond the options given counts only those;
// with none at all the choice returns 0 on its ending key.
std::int16_t SpinChoice(std::span<const std::string> options, std::int16_t count,
                        std::int16_t start, std::int16_t row, std::int16_t column, float& key,
                        std::int16_t& frameSwitch);

}  // namespace console
