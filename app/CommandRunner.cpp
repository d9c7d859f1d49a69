// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CommandRunner.h"

#include "analysis/Errors.h"
#include "analysis/FloatEnv.h"
#include "app/ErrorBox.h"

#include <QApplication>

#include <exception>
#include <new>
#include <optional>
#include <string>

CommandRunner::~CommandRunner() {
    EndBusy();
}

bool CommandRunner::Run(const std::function<void()>& command) {
    std::optional<std::string> failure;
    std::string meaning;
    try {
        command();
    } catch (const AppError& error) {
        failure = error.Message();
        meaning = error.Meaning();
    } catch (const std::bad_alloc&) {
        failure = OutOfMemoryError().Message();
        meaning = OutOfMemoryError().Meaning();
    } catch (const std::exception& error) {
        failure = error.what();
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
    if (!busy) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        busy = true;
    }
}

std::function<void()> CommandRunner::BusyHook() {
    return [this] { StartBusy(); };
}

void CommandRunner::EndBusy() {
    if (busy) {
        QApplication::restoreOverrideCursor();
        busy = false;
    }
}
