# Run by CPack between staging the files and packing them: strips the program
# as Debian strips its packages, symbols and the compilers' notes alike.
file(GLOB_RECURSE programs LIST_DIRECTORIES false "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/games/quillock"
     "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/bin/quillock")
if(NOT programs)
  message(FATAL_ERROR "no program to strip under ${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
endif()
foreach(program ${programs})
  execute_process(COMMAND "${CPACK_QUILLOCK_STRIP}" --remove-section=.comment --remove-section=.note --strip-unneeded
                          "${program}" COMMAND_ERROR_IS_FATAL ANY)
endforeach()
