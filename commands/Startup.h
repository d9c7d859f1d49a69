// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

// The program's title, made at start-up from the executable's name ("Absinhib" for .../absinhib); the
// caption of the error box. Empty until set.
const std::string& ApplicationTitle();
void SetApplicationTitle(std::string title);

// The caption of the error box, from the running executable's file name: the name without its folder and
// without everything from its first "." on, the first character in upper case and the rest in lower case.
//   "/usr/bin/absinhib" -> "Absinhib"   "C/DATA.tool.EXE" -> "Data"
std::string ApplicationTitleFromPath(std::string_view executablePath);

// Whether the window system can be reached: a platform named in QT_QPA_PLATFORM, or an X11 or Wayland
// display. Checked before any Qt object exists, so that a start without a display ends with one clear line
// rather than Qt's own abort.
bool DisplayAvailable();

// The line printed when there is no display.
extern const char* const NoDisplayMessage;
