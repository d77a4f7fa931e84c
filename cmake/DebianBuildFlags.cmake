# The package build takes its compiler and linker flags from dpkg-buildflags,
# as every Debian package does: optimisation, the hardening that lintian looks
# for (fortified functions, stack protector, read-only relocations, binding at
# start) and file paths relative to the source. Configure with the build type
# None, as Debian does, so that no build type adds flags of its own.
option(MGIEDIT_DEBIAN_BUILD_FLAGS "Compile and link with the flags of dpkg-buildflags (the package build)" OFF)
if(MGIEDIT_DEBIAN_BUILD_FLAGS)
  find_program(MGIEDIT_DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)
  # Binding at start is part of the hardening a package asks for, not the default.
  function(mgiedit_debian_flags variable kind)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                            ${MGIEDIT_DPKG_BUILDFLAGS} --get ${kind}
                    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    set(${variable} "${flags}" PARENT_SCOPE)
  endfunction()
  mgiedit_debian_flags(debian_cppflags CPPFLAGS)
  mgiedit_debian_flags(debian_cxxflags CXXFLAGS)
  mgiedit_debian_flags(debian_ldflags LDFLAGS)
  # CMake has no preprocessor flags of its own: they go with the compiler's,
  # as debhelper passes them.
  string(APPEND CMAKE_CXX_FLAGS " ${debian_cppflags} ${debian_cxxflags}")
  string(APPEND CMAKE_EXE_LINKER_FLAGS " ${debian_ldflags}")
  string(APPEND CMAKE_SHARED_LINKER_FLAGS " ${debian_ldflags}")
  if(CMAKE_BUILD_TYPE AND NOT CMAKE_BUILD_TYPE STREQUAL "None")
    message(WARNING "The build type ${CMAKE_BUILD_TYPE} adds its own flags after Debian's; the package build is None")
  endif()
  message(STATUS "Debian build flags: ${debian_cppflags} ${debian_cxxflags} / ${debian_ldflags}")
endif()
