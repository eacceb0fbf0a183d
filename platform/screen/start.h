// What the machine does with the screen and keys when it starts and stops: the screen, the
// keyboard and the Thai kit back to their start, and the screen dump written at the end.
// The consoles themselves are made from platform/screen/console_backend.h. Nothing outside
// platform/ includes this.
#pragma once

namespace platform::detail {

// Resets the text screen to blanks in 7 on 0 with the cursor at 1,1.
void ResetScreen();
// Writes the screen dump to the settings' file, if one was asked for.
void WriteScreenDumpFile();
void ResetKeyboard();
void ResetKit();

}  // namespace platform::detail
