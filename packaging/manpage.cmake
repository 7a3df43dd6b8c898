# SPDX-License-Identifier: GPL-3.0-or-later
# One language's page of a manual written in both (quelvaro.1.in): a line that begins with
# "it:" or "en:" is kept, without that mark, in that language's page alone; every other line
# goes into both; @QUELVARO_DATE@, @QUELVARO_VERSION@ and @QUELVARO_CONTENT@ are filled in.
#   cmake -DIN=SOURCE -DLANGUAGE=it|en -DOUT=PAGE -DQUELVARO_DATE=... -DQUELVARO_VERSION=...
#         -DQUELVARO_CONTENT=... -P manpage.cmake
if(NOT LANGUAGE MATCHES "^(it|en)$")
  message(FATAL_ERROR "manpage.cmake: LANGUAGE is it or en, not '${LANGUAGE}'")
endif()
file(READ "${IN}" text)
# Matched from a line's start: every line, the first too, follows a newline here.
set(text "\n${text}")
if(LANGUAGE STREQUAL it)
  set(other en)
else()
  set(other it)
endif()
string(REGEX REPLACE "\n${other}:[^\n]*" "" text "${text}")
string(REPLACE "\n${LANGUAGE}:" "\n" text "${text}")
string(REGEX REPLACE "^\n" "" text "${text}")
string(CONFIGURE "${text}" text @ONLY)
file(WRITE "${OUT}" "${text}")
