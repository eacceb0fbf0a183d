// The screen and keys: the display adapter's text memory and the BIOS video services the
// suite's routines use, the cursor and the colours, the screen dump, the keyboard, and the
// Thai display kit with its text windows. Where the screen is shown and the keys come from
// (a real terminal, or the headless console and its key script) stays inside this room.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// ---------------------------------------------------------------- text screen

inline constexpr int kRows = 25;
inline constexpr int kCols = 80;
inline constexpr int kTextMemorySize = kRows * kCols * 2;

// Page 0 of the text memory of the colour adapter (B800h) or the monochrome one (B000h):
// cell (r, c) at ((r-1)*80 + (c-1))*2, character byte then attribute byte. What is shown
// is the memory of the adapter chosen by the BIOS video mode.
std::uint8_t* TextMemory(bool monochrome);
// The BIOS data the routines read to choose an adapter: the video mode byte at 0040h:0049h
// (3 colour text, 7 monochrome) and the display controller port word at 0040h:0063h
// (3D4h colour, 3B4h monochrome). SetVideoMode keeps both consistent.
int BiosVideoMode();
int BiosCrtcPort();
void SetVideoMode(int mode);

// The current colour pair for text output: foreground 0-31 (16-31 blink), background 0-15
// (shown modulo 8). Out of range: error 5.
void Color(int foreground, int background);
std::uint8_t CurrentAttribute();
// Moves the cursor (1-based). Out of range: error 5.
void Locate(int row, int column);
int CursorRow();
int CursorColumn();
// Writes the bytes at the cursor in the current colour, one cell per byte; a line end
// moves to column 1 of the next row. Output past the bottom row scrolls the screen up.
void Print(std::string_view text, bool lineEnd = false);
// Blanks every cell in the current colour and homes the cursor.
void ClearScreen();
// BIOS video services 06h (scroll up) and 07h (scroll down) on a rectangle given in
// 0-based rows and columns; lines = 0 blanks the whole rectangle with `attribute`.
void VideoScroll(int service, int lines, int top, int left, int bottom, int right,
                 std::uint8_t attribute);

// The screen dump of the interface contract (52 lines of UTF-8).
std::string ScreenDumpText();
// The Unicode character that stands for a screen byte (ASCII, TIS-620, renderer table).
char32_t ScreenCharacter(std::uint8_t byte);
// Screen bytes as UTF-8 by the screen dump's table, one character per byte.
std::string DumpText(std::string_view bytes);

// ---------------------------------------------------------------- keyboard

// The next key without waiting: one byte, or a zero byte and the scan code; "" when none.
std::string InKey();
// Waits for the next key. With a headless script that ran out the program ends, status 3.
std::string WaitKey();
bool KeyWaiting();

// ---------------------------------------------------------------- Thai display kit

// The kit's initialisation (argument 1 by the report program).
void KitInit(int argument);
// Whether the resident Thai display driver answers; the terminal front end and the
// headless console both are the driver.
bool DriverPresent();
// Sets driver setting `number` to `value` and returns the previous value. Setting 2 starts
// at 0; with setting 2 at 0 every key reaches the program unchanged.
int DriverSetting(int number, int value);

// The kit's text-window operations, straight on the text memory chosen at KitInit (the
// monochrome adapter's in BIOS video mode 7). Frame styles: 0 blank cells, 1 single lines,
// 2 double lines, 3 double horizontal with single vertical lines (code page 437 box
// codes), 4 and 5 the Thai font's box codes 87h-9Fh (4 its single pieces 87h-8Ch, 5 its
// double pieces 92h-97h).
//
// OpenWindow takes 1-based rows and columns; KeepBlock, DrawFrame, BlankBlock and
// PaintRow take 0-based ones (row - 1, column - 1), as the kit's callers pass them.
inline constexpr int kWindowStackDepth = 16;

// Style and attribute of the frame the next OpenWindow draws (at the start style 1 in 07h;
// a style outside 0-5 is ignored).
void SetFrameStyle(int style);
void SetFrameColour(std::uint8_t attribute);
// Keeps the covered cells and the cursor on the window stack, draws the frame, blanks the
// inside in 07h and centres the title on the top edge in 70h. A rectangle that leaves the
// screen, is empty, or does not fit the keeping area (the stack is full) is refused: false,
// nothing drawn or kept.
bool OpenWindow(int top, int left, int bottom, int right, std::string_view title);
// Puts back the most recently kept rectangle, removes it from the stack and gives back the
// cursor kept with it (which becomes the cursor again); nothing when the stack is empty.
void CloseWindow(int& row, int& column);
// Keeps a rectangle for a later CloseWindow without drawing; false when refused as above.
bool KeepBlock(int top, int left, int bottom, int right);
// Draws a frame of the style round the rectangle's edge cells; cells off the screen are
// left out, and a style outside 0-5 or an empty rectangle draws nothing.
void DrawFrame(int top, int left, int bottom, int right, int style, std::uint8_t attribute);
// Fills the rectangle with blanks in 07h (clipped to the screen).
void BlankBlock(int top, int left, int bottom, int right);
// Sets the attribute bytes of the cells from `first` to `last` of the row (clipped).
void PaintRow(int row, int first, int last, std::uint8_t attribute);

}  // namespace platform
