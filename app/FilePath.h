#pragma once

#include <string>
#include <string_view>

// The folder part of a file name: up to the last "/", without it, except that a file at the root gives
// "/"; a name without "/" gives the empty text.
//   "/data/run1.txt" -> "/data"   "/run1.txt" -> "/"   "run1.txt" -> ""
std::string FileDirPart(std::string_view fileName);
