// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/Startup.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <string>

namespace {

// A path set by the build wins. Without one, the program is sought relative to the test
// executable's folder, not the working directory.
QString ProgramPath() {
#ifdef ABSINHIB_EXE
    return QStringLiteral(ABSINHIB_EXE);
#else
    return QCoreApplication::applicationDirPath() + "/../app/absinhib";
#endif
}

TEST(Startup, WithoutADisplayTheProgramSaysSoAndFails) {
    const QString program = ProgramPath();
    if (!QFileInfo::exists(program)) {
        GTEST_SKIP() << "the program is not built: " << program.toStdString();
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Qt picks its platform and display from these variables. The rest of the environment stays,
    // as the program may need it to start.
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
        environment.remove(name);
    }
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, {});
    // A program still running after 20 seconds ends the test, since its exit code would mean
    // nothing.
    ASSERT_TRUE(process.waitForFinished(20000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_NE(process.exitCode(), 0);
    EXPECT_EQ(process.readAllStandardError().toStdString(), std::string(NoDisplayMessage) + "\n");
}

} // namespace
