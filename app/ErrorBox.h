// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>

// The error box: how a failed command tells the user what went wrong.

// Shows `message` with the period rule of ErrorBoxText in a modal box captioned ErrorBoxCaption(), with
// the critical icon and one OK button, and returns when the user has closed it. The text can be selected,
// and Ctrl+C copies the whole box (see ErrorBoxClipboardText) unless part of the text is selected.
// While a hook is set (SetErrorBoxHook) the hook receives `message` instead and nothing is shown.
void ShowErrorBox(const std::string& message);

// The caption of the box: ApplicationTitle(), or when that is still empty the title made from the running
// executable's name.
std::string ErrorBoxCaption();

// What Ctrl+C in the box puts on the clipboard: the caption, the text and the button, each between lines
// of 27 "-", every line ended by "\n".
//   ("Absinhib", "x.") -> "-----...\nAbsinhib\n-----...\nx.\n-----...\nOK\n-----...\n"
std::string ErrorBoxClipboardText(const std::string& caption, const std::string& text);

// Replaces the box by `hook` (an empty hook brings the box back); returns the hook set before. For tests,
// which cannot answer a modal box.
using ErrorBoxHook = std::function<void(const std::string& message)>;
ErrorBoxHook SetErrorBoxHook(ErrorBoxHook hook);
