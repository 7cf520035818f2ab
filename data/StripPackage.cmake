# Run by CPack between staging the files and packing them: strips the program
# as Debian strips its packages, symbols and the compilers' notes alike.
set(program "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/${CPACK_QUILLOCK_PROGRAM}")
if(NOT EXISTS "${program}")
  message(FATAL_ERROR "no program to strip at ${program}")
endif()
execute_process(COMMAND "${CPACK_QUILLOCK_STRIP}" --remove-section=.comment --remove-section=.note --strip-unneeded
                        "${program}" COMMAND_ERROR_IS_FATAL ANY)
