// Dates and times as QNT stores them: six digits mmddyy and four digits hhmm.
#pragma once

#include <string>
#include <string_view>

// Characters 1-2, 4-5 and the last two of a typed date: mm-dd-yyyy and
// mm-dd-yy both give mmddyy.
std::string PackDate(std::string_view text);
// mmddyy as mm-dd-yy; a blank date gives "  -  -  ".
std::string ExpandDate(std::string_view stored);
// Whether stored date a (mmddyy) lies before b, by year, month and day. Years
// 00-79 are 2000-2079 and 80-99 are 1980-1999.
bool DateBefore(std::string_view a, std::string_view b);
// Whether a typed date is mm-dd-yy or mm-dd-yyyy with a month 1-12 and a day
// of that month; and a typed time hh:mm with an hour 0-23 and minutes 0-59.
bool ValidDate(std::string_view typed);
bool ValidTime(std::string_view typed);
// hhmm as hh:mm.
std::string ExpandTime(std::string_view stored);

// The clock: today as mm-dd-yyyy, now as hh:mm:ss and as hhmm.
std::string TodayText();
std::string NowText();
std::string NowPacked();
