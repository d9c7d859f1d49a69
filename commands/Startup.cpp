// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/Startup.h"

#include "analysis/AsciiText.h"
#include "files/FilePath.h"

#include <cstdlib>
#include <utility>

namespace {
std::string applicationTitle;

bool IsSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}
} // namespace

const char* const NoDisplayMessage = "absinhib: no display found; run it under a desktop session or xvfb-run";

const std::string& ApplicationTitle() {
    return applicationTitle;
}

void SetApplicationTitle(std::string title) {
    applicationTitle = std::move(title);
}

bool DisplayAvailable() {
    return IsSet("QT_QPA_PLATFORM") || IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY");
}

std::string ApplicationTitleFromPath(std::string_view executablePath) {
    std::string_view name = SplitPath(executablePath).name;
    name = name.substr(0, name.find('.'));
    std::string title(name);
    // Linux programs are named in lower case; the title is the name with a capital first letter
    // ("absinhib" -> "Absinhib").
    for (std::size_t i = 0; i < title.size(); ++i) {
        title[i] = i == 0 ? AsciiUpper(title[i]) : AsciiLower(title[i]);
    }
    return title;
}
