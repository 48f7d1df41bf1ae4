# Writes a program's identity source at build time: VERSION, and the update key read from KEY_FILE (the "public.txt"
# of a key pair). configure_file rewrites OUTPUT only when its text changes.
file(READ "${KEY_FILE}" IDENTITY_KEY)
string(STRIP "${IDENTITY_KEY}" IDENTITY_KEY)
if(NOT IDENTITY_KEY MATCHES "^[A-Za-z0-9+/]+=*$")
  message(FATAL_ERROR "${KEY_FILE} holds no base64 key")
endif()
set(IDENTITY_VERSION "${VERSION}")
configure_file("${TEMPLATE}" "${OUTPUT}" @ONLY)
