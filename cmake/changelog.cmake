# The package's changelog.gz, made at install time from CHANGELOG.md in the
# form Debian's tools read: for each "## VERSION (YYYY-MM-DD)" heading an
# entry "PACKAGE (VERSION) unstable; urgency=medium", its "- " items as
# "  * " lines (their continuation lines indented by four), and the closing
# line with the maintainer and the date.
# Set by the caller: VX_CHANGES (CHANGELOG.md), VX_PACKAGE, VX_MAINTAINER,
# VX_STAGE (a directory of the build), VX_DOCDIR (relative to the prefix).

# "Mon, 04 Jan 2027 00:00:00 +0000" for a date YYYY-MM-DD (Zeller's rule
# for the day of the week).
function(vx_changelog_date iso out)
  string(REGEX MATCH "^([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$" matched "${iso}")
  if(NOT matched)
    message(FATAL_ERROR "CHANGELOG.md: \"${iso}\" is not a date YYYY-MM-DD")
  endif()
  set(year ${CMAKE_MATCH_1})
  set(day ${CMAKE_MATCH_3})
  math(EXPR month "1${CMAKE_MATCH_2} - 100")
  set(y ${year})
  set(m ${month})
  if(m LESS 3)
    math(EXPR m "${m} + 12")
    math(EXPR y "${y} - 1")
  endif()
  math(EXPR d "1${day} - 100")
  math(EXPR weekday "(${d} + (13 * (${m} + 1)) / 5 + ${y} + ${y} / 4 - ${y} / 100 + ${y} / 400) % 7")
  set(names Sat Sun Mon Tue Wed Thu Fri)
  list(GET names ${weekday} name)
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  math(EXPR index "${month} - 1")
  list(GET months ${index} monthname)
  set(${out} "${name}, ${day} ${monthname} ${year} 00:00:00 +0000" PARENT_SCOPE)
endfunction()

file(STRINGS "${VX_CHANGES}" VX_LINES ENCODING UTF-8)
set(VX_OUT "")
set(VX_CLOSING "")
foreach(line IN LISTS VX_LINES)
  if(line MATCHES "^## ([^ ]+) \\(([0-9-]+)\\)$")
    string(APPEND VX_OUT "${VX_CLOSING}")
    vx_changelog_date("${CMAKE_MATCH_2}" date)
    string(APPEND VX_OUT "${VX_PACKAGE} (${CMAKE_MATCH_1}) unstable; urgency=medium\n\n")
    set(VX_CLOSING "\n -- ${VX_MAINTAINER}  ${date}\n\n")
  elseif(VX_CLOSING AND line MATCHES "^- (.*)$")
    string(APPEND VX_OUT "  * ${CMAKE_MATCH_1}\n")
  elseif(VX_CLOSING AND line MATCHES "^  ([^ ].*)$")
    string(APPEND VX_OUT "    ${CMAKE_MATCH_1}\n")
  endif()
endforeach()
if(NOT VX_CLOSING)
  message(FATAL_ERROR "CHANGELOG.md has no version heading \"## VERSION (YYYY-MM-DD)\"")
endif()
string(REGEX REPLACE "\n\n$" "\n" VX_CLOSING "${VX_CLOSING}")
string(APPEND VX_OUT "${VX_CLOSING}")

string(MD5 VX_PLACE "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
set(VX_STAGE "${VX_STAGE}/${VX_PLACE}")
file(MAKE_DIRECTORY "${VX_STAGE}")
file(WRITE "${VX_STAGE}/changelog" "${VX_OUT}")
execute_process(COMMAND gzip -9nf "${VX_STAGE}/changelog" RESULT_VARIABLE VX_GZIP)
if(NOT VX_GZIP EQUAL 0)
  message(FATAL_ERROR "gzip could not compress the changelog")
endif()
file(INSTALL "${VX_STAGE}/changelog.gz" DESTINATION "${CMAKE_INSTALL_PREFIX}/${VX_DOCDIR}")
