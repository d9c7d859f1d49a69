// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

// One row of the program's tab-separated text, as the exports write it and the copy to the clipboard puts
// it: the cells as they stand, one TAB between two cells, then the line end the caller gives (CR LF in the
// files, LF on the clipboard). A cell is never quoted: the grid's texts hold no TAB or line end.

// The line end of the program's files.
inline constexpr std::string_view FileLineEnd = "\r\n";

// Writes the row to `sink`, which takes bytes through Write(std::string_view): a SafeFileWriter, or a
// string through AppendTabSeparatedRow. Allocates nothing itself; throws what sink.Write throws.
//   {"400", "0.5"}, "\r\n" -> "400\t0.5\r\n"   {"a", "", "c"}, "\n" -> "a\t\tc\n"   {}, "\r\n" -> "\r\n"
template <class Sink>
void WriteTabSeparatedRow(Sink& sink, std::span<const std::string_view> cells, std::string_view lineEnd) {
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i > 0) {
            sink.Write("\t");
        }
        sink.Write(cells[i]);
    }
    sink.Write(lineEnd);
}

// The same row appended to `text`: for lines made on other threads and written later in one piece.
//   "x\n" + {"1", "2"}, "\n" -> "x\n1\t2\n"
inline void AppendTabSeparatedRow(std::string& text, std::span<const std::string_view> cells,
                                  std::string_view lineEnd) {
    struct Appender {
        std::string& text;
        void Write(std::string_view bytes) { text.append(bytes); }
    } appender{text};
    WriteTabSeparatedRow(appender, cells, lineEnd);
}
