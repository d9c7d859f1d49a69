// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CommandRunner.h"

#include "analysis/Errors.h"
#include "analysis/FloatEnv.h"
#include "app/ErrorBox.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cfenv>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Every command starts the busy cursor and then ends as the case says. The box and the reload note what
// they saw, so the order and the cursor at each step can be checked.
TEST(CommandRunnerTest, ReportsErrorsAfterTheReloadEndsTheBusyCursorAndRestoresArithmetic) {
    CommandRunner runner;
    std::vector<std::string> order;
    const auto busy = [] { return QApplication::overrideCursor() != nullptr ? " (busy)" : ""; };
    runner.AfterCommand = [&] { order.push_back(std::string("reload") + busy()); };
    const ErrorBoxHook previousHook =
        SetErrorBoxHook([&](const std::string& message) { order.push_back("box: " + message + busy()); });

    struct Case {
        const char* name;
        std::function<void()> command;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"success", [] {}, {"reload"}},
        {"zero divide",
         [] {
             std::fesetround(FE_UPWARD); // as a fault might leave it
             throw ZeroDivideError();
         },
         {"reload", "box: 0 による浮動小数点数除算"}},
        {"out of memory", [] { throw std::bad_alloc(); }, {"reload", "box: メモリが足りません"}},
        {"conversion",
         [] { throw ConversionError(" 1,5"); },
         {"reload", "box: ' 1,5' は浮動小数点数ではありません"}},
        // Any other standard exception is still an error of the command, never one for the event loop.
        {"unexpected exception", [] { throw std::runtime_error("boom"); }, {"reload", "box: boom"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        order.clear();
        bool succeeded = true;
        EXPECT_NO_THROW(succeeded = runner.Run([&] {
            runner.StartBusy();
            c.command();
        }));
        EXPECT_EQ(succeeded, c.expected.size() == 1);
        EXPECT_EQ(order, c.expected);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(std::fegetround(), FE_TONEAREST);
    }
    SetErrorBoxHook(previousHook);
    SetupArithmetic();
}

} // namespace
