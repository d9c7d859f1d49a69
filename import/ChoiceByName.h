// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "import/ImportOptions.h"

#include <cstddef>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

// Choosing one entry of a file (a column, a spectrum, a block, a row) by number or by name, as every reader
// does it. The reader phrases the refusals in its own words: a column is "named", a block "titled", a row
// "labelled", and what each message lists differs.

// The messages of a choice that picks nothing. Each gives one line, without the file's name.
struct ChoiceRefusals {
    // The number chosen is beyond the last entry.   "there is no row 4: the file holds 3 rows of spectra"
    std::function<std::string()> beyond;
    // No entry has the name.   "no block is titled \"during\""
    std::function<std::string()> none;
    // Several entries have it; given their indices, from 0, in the file's order.
    //   {0, 2} -> "more than one row is labelled \"Blank\" (rows 1 and 3): choose it by number"
    std::function<std::string(const std::vector<std::size_t>& matches)> several;
};

// The entry that `choice` picks among the entries named `names`, by its index from 0: by number (from 1),
// or the one entry whose name equals the choice's name exactly (case and blanks count). A choice that is
// not set picks the first. Throws ImportError(fileName, 0, message) with the message of `refusals` when
// the number is beyond the last entry, when no name equals the choice's, or when several do.
//   {2, ""} among {"a", "b"} -> 1   {0, "b"} among {"a", "b"} -> 1   {0, ""} -> 0
//   {3, ""} among {"a", "b"} -> refusals.beyond()   {0, "c"} -> refusals.none()
//   {0, "a"} among {"a", "b", "a"} -> refusals.several({0, 2})
std::size_t ChosenEntry(const Choice& choice, const std::vector<std::string_view>& names,
                        const ChoiceRefusals& refusals, std::string_view fileName);

// The entry that a choice by number picks among `count` entries, as ChosenEntry picks it, for a reader that
// need not list the names of a million entries to take one by its number. `choice` has no name.
//   {2, ""} among 3 -> 1   {0, ""} -> 0   {4, ""} among 3 -> refusals.beyond()
std::size_t ChosenNumber(const Choice& choice, std::size_t count, const ChoiceRefusals& refusals,
                         std::string_view fileName);

// The names for a message, each quoted, separated by ", ": the first `most` of them, then how many more.
//   {"a", "b"} -> "\"a\", \"b\""   {"a", "b", "c"} with most 2 -> "\"a\", \"b\" and 1 more"   {} -> ""
std::string QuotedNames(const std::vector<std::string_view>& names,
                        std::size_t most = std::numeric_limits<std::size_t>::max());

// The numbers, from 1, of entries given by their indices from 0, as AndList joins them.
//   {0, 2} -> "1 and 3"   {0, 2, 3} -> "1, 3 and 4"
std::string EntryNumbers(const std::vector<std::size_t>& indices);
