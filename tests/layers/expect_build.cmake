# cmake -DBUILD_DIR=... -DTARGET=... [-DMISSING=header] -P expect_build.cmake
# Builds TARGET. With MISSING: passes only when the build fails because MISSING is not found; without: passes
# only when the build succeeds.
# The compiler's messages in English, whatever the desktop's language: the check reads them.
execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C LANGUAGE= ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${TARGET}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT DEFINED MISSING)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${TARGET} does not build:\n${out}")
  endif()
  return()
endif()
if(rc EQUAL 0)
  message(FATAL_ERROR "${TARGET} builds although it includes ${MISSING} against the layers")
endif()
string(FIND "${out}" "${MISSING}: No such file or directory" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${TARGET} fails for another reason than the missing ${MISSING}:\n${out}")
endif()
