// Date and time: the host clock, or the fixed start of DOS_CLOCK moved on by
// the back-end's elapsed time (virtual under the headless back-end).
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
    const uint64_t ms = console::hasBackend() ? console::backend().elapsedMs() : 0;
    const time_t t = fixed + time_t(ms / 1000);
    gmtime_r(&t, &n.tm);
    n.hundredths = unsigned(ms % 1000 / 10);
    return n;
  }
  timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  localtime_r(&ts.tv_sec, &n.tm);
  n.hundredths = unsigned(ts.tv_nsec / 10000000);
  return n;
}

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
