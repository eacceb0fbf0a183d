// The console services every screen of the suite uses: the colour rule, saving and
// restoring runs of screen cells, clearing and scrolling rectangles, the two-tone signal,
// the flashed message line and the key-choice prompt. All are synchronous and keep no
// state between calls except the display mode the colour rule follows.
#pragma once

#include <cstdint>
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
