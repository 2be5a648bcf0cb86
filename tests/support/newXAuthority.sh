#!/usr/bin/env bash
# Makes the authority file of one X server and prints its path: a folder of its own under
# $TMPDIR (mode 700) holding the file "Xauthority" (mode 600) with one fresh MIT-MAGIC-COOKIE-1.
#
#   auth=$(tests/support/newXAuthority.sh) || exit 1
#   Xvfb -auth "$auth" ... &            # the server lets in only the clients that hold the cookie
#   export XAUTHORITY=$auth             # ... which are the caller's own programs and tools
#   ... ; rm -rf "$(dirname "$auth")"   # once the server has ended (it reads the file again at
#                                       # each reset)
#
# Without it a test's server lets in every program of the machine that picks its display number
# (through the abstract socket, which the X library tries first), among them a program left over
# from an earlier test whose server had that number. The entry matches any host and any display
# number (family FamilyWild, empty address and number): a server started with -displayfd tells
# its number only once it runs, after it has read the file.
set -euo pipefail
umask 077
folder=$(mktemp -d "${TMPDIR:-/tmp}/drozzle-xauth.XXXXXXXX")
file=$folder/Xauthority
# The format of libXau: each field is a big-endian 16-bit length and its bytes; the family is a
# bare 16-bit number (0xffff, FamilyWild). Address and number are empty, the name is 18 bytes,
# the cookie 16 random bytes.
if ! { printf '\377\377\000\000\000\000\000\022MIT-MAGIC-COOKIE-1\000\020' \
  && head -c 16 /dev/urandom; } >"$file" || [ "$(stat -c %s "$file")" -ne 44 ]; then
  echo "newXAuthority.sh: could not write a cookie to $file" >&2
  rm -rf "$folder"
  exit 1
fi
echo "$file"
