// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Files that are not text: an instrument program's own binary format, an archive, an image or a document
// chosen in place of the spectrum's text export. The import refuses them by name, before it reads a line,
// instead of reporting the bytes of one as a line that holds no numbers.

// The kind of binary file whose first bytes `bytes` are, for the message that refuses it; nothing when they
// are not those of a format known here (the text readers then have the file). Takes the file's bytes as
// they are, before their text is decoded. Never throws.
//   - "a ZIP archive": a local file header (PK 03 04), an empty archive (PK 05 06) or the first part of a
//     spanned or split one (PK 07 08, or PK 30 30 before a local file header); the spreadsheets and
//     documents of today's office programs (.xlsx, .ods, .docx) are such archives
//   - "a PNG image", "a JPEG image", "a GIF image", "a PDF document"
//   - "an OLE2 compound file (.xls)": the container of the older office files (.xls, .doc)
//   - "an HDF5 file": its signature at the start, or after a user block of 512 bytes, 1024, 2048 and so on
//   - "an SPC spectrum file (GRAMS)": the version byte 4B, 4C or 4D second; a fixed header (512 bytes, 256
//     for the old form 4D) that the file holds whole, with NUL bytes in the midst of a line of it as no text
//     has them (the rule of BinaryNulLine); and bytes that the decoder does not take for UTF-16. The version
//     byte alone would take a text that starts "OK" or "AM" for one.
//   - "an OMNIC SPA spectrum file": "Spectral Data File" first, and NUL bytes in the midst of the first KiB,
//     which holds its fixed header and the list of its parts
//   "PK\x03\x04..." -> "a ZIP archive"   "%PDF-1.7\n..." -> "a PDF document"   "400,0.5\n" -> nothing
//   "OK 400 0.5\n..." -> nothing   "PK001,0.5\n" -> nothing (the spanning marker with no local header)
std::optional<std::string_view> BinaryFormatOf(std::string_view bytes) noexcept;

// The number of the first line of a decoded text that holds NUL bytes as only binary data does: a NUL with
// a byte after it, later on the same line, that is neither NUL nor a blank or tab. A line of NULs only, and a
// field padded at the end of its line by NULs (and blanks), are text, and the readers take them as such: a
// field spectroradiometer writes a header line of 156 NULs, other programs pad their header fields. Lines
// are counted as LineCursor counts them (CR LF, LF or CR ends one). Nothing when no line holds such NULs.
// Never throws.
//   "400,0.5\n" -> nothing   "Comment: \0\0\0\0\r\n400,0.5\r\n" -> nothing   "\0\0\0\n400,1\n" -> nothing
//   "Name\0\0 \0\n4\0" "00,1\n" -> 2   "a\r\n\0x" -> 2
std::optional<std::uint32_t> BinaryNulLine(std::string_view text) noexcept;

// The refusal of a file that is not text, for the import's message: what the file is, then what to do.
// Takes a kind that BinaryFormatOf gave, or the line that BinaryNulLine gave. Throws std::bad_alloc only.
//   "a ZIP archive"
//     -> "a ZIP archive, not text: export the spectrum as text (CSV or TXT) from the instrument's program"
//   7 -> "binary data (NUL bytes on line 7), not text: export the spectrum as text (CSV or TXT) from the
//         instrument's program"
std::string NotTextRefusal(std::string_view kind);
std::string NotTextRefusal(std::uint32_t nulLine);
