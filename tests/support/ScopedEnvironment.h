// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Environment variables set for a test and put back after it.

#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace testenvironment {

// Sets the variables `set` and unsets those in `unset` while it lives; Set() changes more. When it goes,
// every variable it touched is put back as it was before the first change: its old value, or unset.
class ScopedEnvironment {
  public:
    explicit ScopedEnvironment(std::initializer_list<std::pair<const char*, const char*>> set,
                               std::initializer_list<const char*> unset = {}) {
        for (const auto& [name, value] : set) {
            Set(name, value);
        }
        for (const char* name : unset) {
            Set(name, nullptr);
        }
    }
    ~ScopedEnvironment() {
        for (auto it = saved.rbegin(); it != saved.rend(); ++it) {
            if (it->second) {
                ::setenv(it->first.c_str(), it->second->c_str(), 1);
            } else {
                ::unsetenv(it->first.c_str());
            }
        }
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

    // Sets `name` to `value`, or unsets it when `value` is nullptr.
    void Set(const char* name, const char* value) {
        bool known = false;
        for (const auto& entry : saved) {
            known = known || entry.first == name;
        }
        if (!known) {
            const char* old = std::getenv(name);
            saved.emplace_back(name, old != nullptr ? std::optional<std::string>(old) : std::nullopt);
        }
        if (value != nullptr) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }

  private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

} // namespace testenvironment
