// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once


#include <cstdint>
#include <exception>
#include <string>

// How the last open command that got past its dialog ended: the figures under a light source are made
// only from a table that the open filled completely.
struct OpenOutcome {
    enum class State {
        None,     // no open has got past its dialog yet
        Complete, // the last open read the whole file and filled the table
        Failed,   // the last open ended with an error: the table is not the file's
    };
    State state = State::None;
    std::string fileName;        // the file the last open read, as the open dialog gave it
    std::string failure;         // Failed: what went wrong, in English
    std::int32_t failingRow = 0; // Failed: the row of the file the open was at, 0 for none
};

// What an error means in English: an AppError's Meaning(), the out-of-memory error's for std::bad_alloc
// and std::length_error, any other exception's what(), "unknown error" for anything else.
//   IoError(106) -> "not a number"   std::bad_alloc -> "out of memory"
std::string ErrorMeaning(const std::exception_ptr& error);

// What a failed open left undone, in English, naming the file without its folder and the row the open was
// at; "" unless `outcome` is Failed.
//   Failed, "/data/b.txt", "zero divide", row 3
//     -> "the last open of b.txt did not complete at row 3: zero divide"
//   Failed, "b.txt", "file not found", row 0 -> "the last open of b.txt did not complete: file not found"
std::string IncompleteOpenText(const OpenOutcome& outcome);
