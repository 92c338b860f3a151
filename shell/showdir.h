// The directory window: the names of the files a mask matches, sorted, in
// pages of 65 that PgUp and PgDn turn.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The most names the window collects, and the most it can show (four pages).
constexpr int MAXDIRNAMES = 500;
constexpr int DIRPAGESIZE = 65;
constexpr int MAXDIRPAGES = 4;

// The names of the normal files (no hidden, system or directory entries)
// MASK matches, in the order the search finds them, at most MAXDIRNAMES.
// A mask naming a missing directory gives none.
std::vector<std::string> READDIRNAMES(std::string_view MASK);
// Sorts NAMES ascending by character codes: a Shell sort whose gap starts at
// the count and is halved down to 1, each gap passed over until no swap.
void SHELLSORT(std::vector<std::string>& NAMES);
// The names as the window's columns show them, at most SHOWNWIDTH
// characters each: a name that fits as it is; a longer one cut and marked
// with "~" and a number ("averyvery~1"), the first number that makes it
// unlike every other name shown, so two names never look the same.
constexpr size_t SHOWNWIDTH = 12;
std::vector<std::string> SHOWNNAMES(const std::vector<std::string>& NAMES);
// The number of pages the window has for COUNT names: 1 to MAXDIRPAGES.
int DIRPAGES(int COUNT);

// Shows the window for MASK: the total, then one page of names after
// another as PgDn and PgUp choose them (wrapping at both ends), until Esc.
// The display stays as the window left it; the caller puts it back.
void SHOWDIR(std::string_view MASK);
