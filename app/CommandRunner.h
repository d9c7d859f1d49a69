// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

// Runs every menu and button command. An error that escapes the command ends it: the arithmetic
// environment is set up again and the error's message goes to ShowErrorBox. An AppError shows its
// Message() with its Meaning(), std::bad_alloc the out-of-memory error's, and any other std::exception its
// what() text alone, so that none reaches Qt's event loop. What the command did before the error stays
// done.
//
// The busy cursor shows only while a command does its own work: the command starts it with StartBusy()
// once its dialog has closed, and it ends before any error box opens.
class CommandRunner {
  public:
    CommandRunner() = default;
    ~CommandRunner();
    CommandRunner(const CommandRunner&) = delete;
    CommandRunner& operator=(const CommandRunner&) = delete;

    // Runs after every command, failed ones included, before the error box: the owner reloads the grid
    // view here, so the box never opens over a view that shows an outdated grid.
    std::function<void()> AfterCommand;

    // Runs `command`; returns false when an error escaped it (after the error box has been closed).
    bool Run(const std::function<void()>& command);

    // Shows the busy cursor until the running command ends; a second call changes nothing.
    void StartBusy();

    // StartBusy as a plain callback, for commands that know nothing of the runner.
    std::function<void()> BusyHook();

  private:
    void EndBusy();

    bool busy = false;
};
