# Makes the test builds' update key pair once: a pair already in KEY_DIR is kept, so builds signed for it stay
# valid across rebuilds.
if(NOT EXISTS "${KEY_DIR}/secret.key" OR NOT EXISTS "${KEY_DIR}/public.txt")
  file(REMOVE "${KEY_DIR}/secret.key" "${KEY_DIR}/public.txt")
  execute_process(COMMAND "${SIGN_TOOL}" keygen "${KEY_DIR}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "quilmora-sign-update keygen failed")
  endif()
endif()
