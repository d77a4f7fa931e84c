# The Debian package, made by CPack (tools/package). The dependencies are
# read from the programs' shared libraries by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${MGIEDIT_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${MGIEDIT_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# Debian's packages carry no compiler notes in their programs (dh_strip takes
# out .comment and .note), which the strip of an install leaves; a stripping
# install takes them out too.
foreach(program MgiEdit mgi)
  if(TARGET ${program})
    install(CODE "if(CMAKE_INSTALL_DO_STRIP)
  execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:${program}>\"
    COMMAND_ERROR_IS_FATAL ANY)
endif()")
  endif()
endforeach()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${MGIEDIT_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${MGIEDIT_WEB_ADDRESS})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The condensed face of the windows' stand-in font: of its faces, the one that
# is narrowed least so that the labels fit beside their boxes (ui/WindowSetup.cpp).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-extra")
# The synopsis is the project's description; CPack indents these lines.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY ${PROJECT_DESCRIPTION})
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "MgiEdit loads one item record, a file of exactly 400 bytes that an outside
tool exports from a role-playing game, shows its 44 properties in one
window, lets them be changed and saves the record again. The bytes that no
box shows are carried through untouched.

The names of the ten coded properties come from a name list; the package
holds the default one, which the menu entry uses.")
# The folders that the package shares with others belong to no package of ours.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
