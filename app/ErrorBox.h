// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>

// The error box: how a failed command tells the user what went wrong.

// Shows `message` with the period rule of ErrorBoxText in a modal box captioned ErrorBoxCaption(), with
// the critical icon and one OK button, and returns when the user has closed it. Under the message, as the
// box's informative text, goes the error's English `meaning` as ErrorMeaningLine makes it for the user's
// language (ReadsJapanese of MessageLocaleFromEnvironment()): nothing for a reader of Japanese, for a
// message shown without a meaning, or for a meaning equal to the message. The texts can be selected, and
// Ctrl+C copies the whole box (see ErrorBoxClipboardText) unless part of a text is selected.
// While a hook is set (SetErrorBoxHook) the hook receives `message` instead and nothing is shown.
void ShowErrorBox(const std::string& message, const std::string& meaning = {});

// The caption of the box: ApplicationTitle(), or when that is still empty the title made from the running
// executable's name.
std::string ErrorBoxCaption();

// What Ctrl+C in the box puts on the clipboard: the caption, the text and the button, each between lines
// of 27 "-", every line ended by "\n". The informative line, when there is one, follows the text in the
// same section.
//   ("Absinhib", "x.", "")        -> "-----...\nAbsinhib\n-----...\nx.\n-----...\nOK\n-----...\n"
//   ("Absinhib", "x.", "Y.")      -> "-----...\nAbsinhib\n-----...\nx.\nY.\n-----...\nOK\n-----...\n"
std::string ErrorBoxClipboardText(const std::string& caption, const std::string& text,
                                  const std::string& informative = {});

// Replaces the box by `hook` (an empty hook brings the box back); returns the hook set before. For tests,
// which cannot answer a modal box.
using ErrorBoxHook = std::function<void(const std::string& message)>;
ErrorBoxHook SetErrorBoxHook(ErrorBoxHook hook);
