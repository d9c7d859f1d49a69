// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "analysis/Errors.h"

#include <cstdint>
#include <string>
#include <string_view>

// A fault of an instrument file, or of what was asked of its reading: one English line naming the file,
// the line when the fault has one, and the problem. Message() and Meaning() give the same line.
//   ImportError("spectrum.jdx", 12, "Y check value 1234 differs from the previous point 1240")
//     -> "spectrum.jdx: line 12: Y check value 1234 differs from the previous point 1240"
//   ImportError("a.csv", 0, "no lines of numbers found") -> "a.csv: no lines of numbers found"
class ImportError : public AppError {
  public:
    ImportError(std::string_view fileName, std::int64_t line, std::string_view problem)
        : fileName(fileName), line(line), problem(problem) {}
    std::string Message() const override;
    std::string Meaning() const override;

    const std::string& FileName() const { return fileName; }
    std::int64_t Line() const { return line; } // 0 when the fault belongs to no one line
    const std::string& Problem() const { return problem; }

  private:
    std::string fileName;
    std::int64_t line;
    std::string problem;
};
