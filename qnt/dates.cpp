// Date and time conversions and the clock readings of QNT.
#include "qnt/dates.h"

#include <cstdio>

#include "dos/dos.h"

namespace {

// The result has exactly `count` characters, blanks standing in for what the text lacks, so packed
// and expanded values keep their fixed widths.
std::string Part(std::string_view text, size_t from, size_t count) {
  if (from >= text.size()) return std::string(count, ' ');
  std::string part(text.substr(from, count));
  part.resize(count, ' ');
  return part;
}

// A date's value as yyyymmdd with the two-digit year placed in its century;
// characters that are not digits count as 0.
long SortKey(std::string_view stored) {
  auto digits = [&](size_t at) {
    long v = 0;
    for (size_t i = at; i < at + 2; ++i) {
      const char c = i < stored.size() ? stored[i] : '0';
      v = v * 10 + ((c >= '0' && c <= '9') ? c - '0' : 0);
    }
    return v;
  };
  // The stored order is mmddyy, so the year is at 4, the month at 0 and the day at 2. "031585"
  // becomes 19850315 and "010124" becomes 20240101, which compare correctly as plain numbers.
  const long year = digits(4);
  const long century = year < 80 ? 2000 : 1900;
  return (century + year) * 10000 + digits(0) * 100 + digits(2);
}

std::string Two(unsigned v) {
  char buffer[8];
  // The remainder keeps the value to two digits, so the joined times have a fixed length.
  std::snprintf(buffer, sizeof buffer, "%02u", v % 100);
  return buffer;
}

// The number of digits at [from, from + count), or -1 when one is no digit.
int Digits(std::string_view text, size_t from, size_t count) {
  int v = 0;
  for (size_t i = from; i < from + count; ++i) {
    // The -1 falls outside the ranges ValidDate and ValidTime test, so they need no separate check
    // for stray characters.
    if (i >= text.size() || text[i] < '0' || text[i] > '9') return -1;
    v = v * 10 + (text[i] - '0');
  }
  return v;
}

}  // namespace

std::string PackDate(std::string_view text) {
  // The year is taken from the end, which makes both typed forms work: "03-15-1985" and "03-15-85"
  // give "031585". A text under two characters gets a blank-padded year, keeping the result six
  // long.
  const std::string last = text.size() >= 2 ? std::string(text.substr(text.size() - 2))
                                            : Part(text, 0, 2);
  return Part(text, 0, 2) + Part(text, 3, 2) + last;
}

std::string ExpandDate(std::string_view stored) {
  return Part(stored, 0, 2) + "-" + Part(stored, 2, 2) + "-" + Part(stored, 4, 2);
}

bool ValidDate(std::string_view typed) {
  // The length is tested first, so the indexes 2 and 5 are in bounds when they are read.
  if ((typed.size() != 8 && typed.size() != 10) || typed[2] != '-' || typed[5] != '-') return false;
  const int month = Digits(typed, 0, 2), day = Digits(typed, 3, 2), year = Digits(typed, 6, typed.size() - 6);
  if (month < 1 || month > 12 || day < 1 || year < 0) return false;
  // Two-digit years use the same split at 80 as SortKey; change both together, or a date could be
  // checked in one century and sorted in another. "02-29-24" is tested against 2024 and accepted.
  const int fullYear = typed.size() == 10 ? year : (year < 80 ? 2000 : 1900) + year;
  const bool leap = (fullYear % 4 == 0 && fullYear % 100 != 0) || fullYear % 400 == 0;
  const int days[12] = {31, leap ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month was checked above, so the index stays within 0 to 11.
  return day <= days[month - 1];
}

bool ValidTime(std::string_view typed) {
  if (typed.size() != 5 || typed[2] != ':') return false;
  const int hour = Digits(typed, 0, 2), minute = Digits(typed, 3, 2);
  return hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59;
}

// The comparison is strict: two equal dates are not before one another.
bool DateBefore(std::string_view a, std::string_view b) { return SortKey(a) < SortKey(b); }

std::string ExpandTime(std::string_view stored) { return Part(stored, 0, 2) + ":" + Part(stored, 2, 2); }

std::string TodayText() {
  uint16_t year, month, day, dayOfWeek;
  GETDATE(year, month, day, dayOfWeek);
  char buffer[16];
  // The remainders bound each number, so the text is always ten characters and fits the buffer.
  std::snprintf(buffer, sizeof buffer, "%02u-%02u-%04u", unsigned(month) % 100, unsigned(day) % 100,
                unsigned(year) % 10000);
  return buffer;
}

std::string NowText() {
  uint16_t hour, minute, second, hundredths;
  GETTIME(hour, minute, second, hundredths);
  return Two(hour) + ":" + Two(minute) + ":" + Two(second);
}

// Gives the form ExpandTime takes: 9:05 is "0905" here and "09:05" there.
std::string NowPacked() {
  uint16_t hour, minute, second, hundredths;
  GETTIME(hour, minute, second, hundredths);
  return Two(hour) + Two(minute);
}
