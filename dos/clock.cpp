// Date and time: the host clock, or the fixed start of DOS_CLOCK moved on by
// the back-end's elapsed time (virtual under the headless back-end), plus what
// SETDATE and SETTIME moved this program's clock by.
#include <time.h>

#include <cstdio>
#include <cstdlib>

#include "console/backend.h"
#include "dos/dos.h"

namespace dos {
namespace {

struct Now {
  struct tm tm;
  unsigned hundredths;
};

// How far SETDATE and SETTIME moved the clock from its source, in
// milliseconds.
int64_t gMovedMs = 0;
constexpr int64_t kMsPerSecond = 1000;

// DOS_CLOCK as seconds of a calendar that knows no time zones.
bool fixedClock(time_t& t) {
  const char* v = std::getenv("DOS_CLOCK");
  if (!v) return false;
  struct tm tm = {};
  char end;
  if (std::sscanf(v, "%4d-%2d-%2d %2d:%2d:%2d%c", &tm.tm_year, &tm.tm_mon, &tm.tm_mday, &tm.tm_hour,
                  &tm.tm_min, &tm.tm_sec, &end) != 6)
    return false;
  if (tm.tm_year < 1980 || tm.tm_year > 2099 || tm.tm_mon < 1 || tm.tm_mon > 12 || tm.tm_mday < 1 ||
      tm.tm_mday > 31 || tm.tm_hour > 23 || tm.tm_min > 59 || tm.tm_sec > 59)
    return false;
  tm.tm_year -= 1900;
  tm.tm_mon -= 1;
  t = timegm(&tm);
  return t != time_t(-1);
}

Now now() noexcept {
  Now n{};
  time_t fixed;
  if (fixedClock(fixed)) {
    const int64_t ms = int64_t(fixed) * kMsPerSecond +
                       int64_t(console::hasBackend() ? console::backend().elapsedMs() : 0) + gMovedMs;
    const time_t t = time_t(ms / kMsPerSecond);
    gmtime_r(&t, &n.tm);
    n.hundredths = unsigned(ms % kMsPerSecond / 10);
    return n;
  }
  timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  const int64_t ms = int64_t(ts.tv_sec) * kMsPerSecond + ts.tv_nsec / 1000000 + gMovedMs;
  const time_t t = time_t(ms / kMsPerSecond);
  localtime_r(&t, &n.tm);
  n.hundredths = unsigned(ms % kMsPerSecond / 10);
  return n;
}

// The seconds of a calendar time in the clock's own zone (UTC for DOS_CLOCK).
time_t secondsOf(struct tm tm) {
  time_t fixed;
  if (fixedClock(fixed)) return timegm(&tm);
  tm.tm_isdst = -1;
  return mktime(&tm);
}

// Moves the clock so that it now reads `wanted` (and `hundredths`).
void moveTo(const struct tm& wanted, unsigned hundredths) {
  const Now n = now();
  const int64_t nowMs = int64_t(secondsOf(n.tm)) * kMsPerSecond + n.hundredths * 10;
  const int64_t wantedMs = int64_t(secondsOf(wanted)) * kMsPerSecond + hundredths * 10;
  gMovedMs += wantedMs - nowMs;
}

}  // namespace

void resetClock() noexcept { gMovedMs = 0; }

namespace {

bool leap(unsigned year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

}  // namespace
}  // namespace dos

void GETDATE(uint16_t& year, uint16_t& month, uint16_t& day, uint16_t& dayOfWeek) noexcept {
  const dos::Now n = dos::now();
  year = uint16_t(n.tm.tm_year + 1900);
  month = uint16_t(n.tm.tm_mon + 1);
  day = uint16_t(n.tm.tm_mday);
  dayOfWeek = uint16_t(n.tm.tm_wday);
}

void GETTIME(uint16_t& hour, uint16_t& minute, uint16_t& second, uint16_t& hundredths) noexcept {
  const dos::Now n = dos::now();
  hour = uint16_t(n.tm.tm_hour);
  minute = uint16_t(n.tm.tm_min);
  second = uint16_t(n.tm.tm_sec);
  hundredths = uint16_t(n.hundredths);
}

bool SETDATE(uint16_t year, uint16_t month, uint16_t day) noexcept {
  static constexpr uint8_t kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (year < 1980 || year > 2099 || month < 1 || month > 12 || day < 1) return false;
  if (day > kDays[month - 1] + (month == 2 && dos::leap(year) ? 1 : 0)) return false;
  const dos::Now n = dos::now();
  struct tm wanted = n.tm;
  wanted.tm_year = year - 1900;
  wanted.tm_mon = month - 1;
  wanted.tm_mday = day;
  dos::moveTo(wanted, n.hundredths);
  return true;
}

bool SETTIME(uint16_t hour, uint16_t minute, uint16_t second, uint16_t hundredths) noexcept {
  if (hour > 23 || minute > 59 || second > 59 || hundredths > 99) return false;
  struct tm wanted = dos::now().tm;
  wanted.tm_hour = hour;
  wanted.tm_min = minute;
  wanted.tm_sec = second;
  dos::moveTo(wanted, hundredths);
  return true;
}
