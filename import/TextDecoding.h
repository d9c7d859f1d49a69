// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

// The character encoding of an instrument file, brought to the UTF-8 that the readers take.

// The text of an instrument file as UTF-8, for the readers. Takes the file's `bytes`; returns:
//   - for ASCII or UTF-8 text, and for anything that is not clearly UTF-16 (a Latin-1 or Shift-JIS header,
//     NUL bytes in a header line): a view of `bytes` itself, without a UTF-8 byte-order mark. This is the
//     common case and copies nothing; `decoded` is left as it was.
//   - for UTF-16 with its byte-order mark (FF FE little endian, FE FF big endian), or without one when the
//     first 4 KiB leave no doubt (at least four code units, nine in ten of them printable ASCII, a line end,
//     a tab, a form feed or a Ctrl-Z, and no NUL or other control character): the text decoded to UTF-8
//     into `decoded` (replacing what it held), and a view of it. An unpaired surrogate, and a last byte
//     without its partner, each become U+FFFD.
// Line ends are kept as they are (CR LF, LF, CR), so the readers' line numbers stay those of the file.
// Throws ImportError(fileName, 0, ...) for UTF-32 text (FF FE 00 00 or 00 00 FE FF), OutOfMemoryError when
// the decoded text does not fit in memory.
//   "400,0.5\n" -> "400,0.5\n" (the same bytes)   "\xEF\xBB\xBF" "400,0.5" -> "400,0.5"
//   "\xFF\xFE" "4\0" "0\0" "0\0" -> "400"   "\xFE\xFF" "\0\xB5" "\0m" -> "\xC2\xB5m" (µm)
//   "4\0" "0\0" "0\0" ",\0" "1\0" "\r\0" "\n\0" (no mark) -> "400,1\r\n"
//   "\xFF\xFE" "=\xD8" "1\0" (a high surrogate alone) -> "\xEF\xBF\xBD" "1"
//   "\xFF\xFE\0\0" "4\0\0\0" -> ImportError "a.txt: UTF-32 text is not read: save the file as UTF-8 or ..."
std::string_view DecodeInstrumentText(std::string_view bytes, std::string& decoded,
                                      std::string_view fileName);

// The encoding that DecodeInstrumentText reads `bytes` in, for the line that says how a file was read:
// "UTF-8" with its byte-order mark, "UTF-16LE" or "UTF-16BE" with theirs, "UTF-16LE, no byte-order mark" or
// "UTF-16BE, no byte-order mark" when recognised without one, "UTF-32LE" or "UTF-32BE" (which it refuses),
// and "" for text read as it stands (ASCII, UTF-8 without a mark, anything else).
//   "\xFF\xFE" "4\0" -> "UTF-16LE"   "400,0.5\n" -> ""   "\xEF\xBB\xBF" "400" -> "UTF-8"
std::string_view TextEncodingName(std::string_view bytes);
