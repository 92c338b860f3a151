// Date and time conversions and the clock readings of QNT.
#include "qnt/dates.h"

#include <cstdio>

#include "dos/dos.h"

namespace {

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
  const long year = digits(4);
  const long century = year < 80 ? 2000 : 1900;
  return (century + year) * 10000 + digits(0) * 100 + digits(2);
}

std::string Two(unsigned v) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "%02u", v % 100);
  return buffer;
}

}  // namespace

std::string PackDate(std::string_view text) {
  const std::string last = text.size() >= 2 ? std::string(text.substr(text.size() - 2))
                                            : Part(text, 0, 2);
  return Part(text, 0, 2) + Part(text, 3, 2) + last;
}

std::string ExpandDate(std::string_view stored) {
  return Part(stored, 0, 2) + "-" + Part(stored, 2, 2) + "-" + Part(stored, 4, 2);
}

bool DateBefore(std::string_view a, std::string_view b) { return SortKey(a) < SortKey(b); }

std::string ExpandTime(std::string_view stored) { return Part(stored, 0, 2) + ":" + Part(stored, 2, 2); }

std::string TodayText() {
  uint16_t year, month, day, dayOfWeek;
  GETDATE(year, month, day, dayOfWeek);
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02u-%02u-%04u", unsigned(month) % 100, unsigned(day) % 100,
                unsigned(year) % 10000);
  return buffer;
}

std::string NowText() {
  uint16_t hour, minute, second, hundredths;
  GETTIME(hour, minute, second, hundredths);
  return Two(hour) + ":" + Two(minute) + ":" + Two(second);
}

std::string NowPacked() {
  uint16_t hour, minute, second, hundredths;
  GETTIME(hour, minute, second, hundredths);
  return Two(hour) + Two(minute);
}
