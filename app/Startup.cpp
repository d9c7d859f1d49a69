#include "app/Startup.h"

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
