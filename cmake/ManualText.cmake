# SPDX-License-Identifier: GPL-2.0-or-later
# cmake -DGROFF=... -DPAGE=kuvo.6 -DHEAD=head.txt -DOUT=README.txt -P ManualText.cmake
# HEAD, then the manual page as plain ASCII text, with CR LF line ends.
execute_process(COMMAND ${GROFF} -man -Tascii -P-c -P-b -P-u -rLL=78n ${PAGE}
                OUTPUT_VARIABLE manual COMMAND_ERROR_IS_FATAL ANY)
file(READ ${HEAD} head)
string(REPLACE "\r" "" text "${head}\n${manual}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUT} "${text}")
