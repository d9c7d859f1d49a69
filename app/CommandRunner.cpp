// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CommandRunner.h"

#include "analysis/Errors.h"
#include "analysis/FloatEnv.h"
#include "app/ErrorBox.h"

#include <QApplication>

#include <exception>
#include <optional>
#include <string>
#include <utility>

// The override cursor belongs to the whole application, so it must not outlast the runner that set
// it.
CommandRunner::~CommandRunner() {
    EndBusy();
}

bool CommandRunner::Run(const std::function<void()>& command) {
    std::optional<std::string> failure;
    std::string meaning;
    try {
        command();
    } catch (const std::exception& error) {
        // Both texts are kept beyond the handler, because the box opens only after the cursor,
        // arithmetic and view are restored.
        FailureText text = DescribeFailure(error);
        failure = std::move(text.message);
        meaning = std::move(text.meaning);
    }
    EndBusy();
    if (failure) {
        // A fault may have left the floating-point status or control words changed.
        SetupArithmetic();
    }
    if (AfterCommand) {
        AfterCommand();
    }
    if (failure) {
        ShowErrorBox(*failure, meaning);
    }
    return !failure;
}

void CommandRunner::StartBusy() {
    // Qt stacks override cursors: a second one would survive the single restore in EndBusy.
    if (!busy) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        busy = true;
    }
}

std::function<void()> CommandRunner::BusyHook() {
    // Captures the bare pointer, so the callback must not be called after the runner is destroyed.
    return [this] { StartBusy(); };
}

void CommandRunner::EndBusy() {
    if (busy) {
        QApplication::restoreOverrideCursor();
        busy = false;
    }
}
