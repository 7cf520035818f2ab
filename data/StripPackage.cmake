# Run by CPack between staging the files and packing them: strips the program and
# its screen readers' module as Debian strips its packages, symbols and the
# compilers' notes alike.
foreach(file ${CPACK_QUILLOCK_PROGRAM} ${CPACK_QUILLOCK_MODULE})
  set(path "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/${file}")
  if(NOT EXISTS "${path}")
    message(FATAL_ERROR "nothing to strip at ${path}")
  endif()
  execute_process(COMMAND "${CPACK_QUILLOCK_STRIP}" --remove-section=.comment --remove-section=.note --strip-unneeded
                          "${path}" COMMAND_ERROR_IS_FATAL ANY)
endforeach()
