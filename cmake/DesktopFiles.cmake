# What a Linux desktop needs to know of the programs: the menu entry, the file
# type of the item records, the icons of the hicolor theme, the AppStream
# metainfo, the manual pages and the package's documents. Written at
# configure time, so that the installed paths are those of this build.
include(GNUInstallDirs)

set(MGIEDIT_APP_ID org.example.mgiedit)
set(MGIEDIT_MIME_TYPE application/x-mgi-item)
# The project has no web site yet: AppStream wants https addresses for the
# home page and the screenshots, so they are kept in one setting.
set(MGIEDIT_WEB_ADDRESS "https://mgiedit.example.org" CACHE STRING "Web address of the project (home page and screenshots)")

# Who answers for the package and its changelog; a placeholder address until
# the project has one of its own.
set(MGIEDIT_MAINTAINER "MgiEdit project <mgiedit@example.org>" CACHE STRING "Maintainer of the package: Name <address>")

set(desktop_source ${PROJECT_SOURCE_DIR}/app)
set(desktop_build ${PROJECT_BINARY_DIR}/desktop)

# The newest release of the metainfo must be this version; its date is the
# manual pages' date too.
file(STRINGS ${desktop_source}/mgiedit.metainfo.xml.in first_release REGEX "<release " LIMIT_COUNT 1)
if(NOT first_release MATCHES "version=\"([^\"]+)\" date=\"([^\"]+)\"")
  message(FATAL_ERROR "app/mgiedit.metainfo.xml.in lists no release")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "app/mgiedit.metainfo.xml.in: the newest release is ${CMAKE_MATCH_1}, "
                      "the project is ${PROJECT_VERSION}; add a release entry")
endif()
set(MGIEDIT_RELEASE_DATE ${CMAKE_MATCH_2})

# The menu entry starts the editor with the installed name list, wherever
# the working folder is. The copies in the build folder, which the tests
# check, name the configured prefix; the installed ones are written again
# with the prefix of the install (cmake/InstallWithPrefix.cmake.in).
include(${CMAKE_CURRENT_LIST_DIR}/DesktopExecPath.cmake)
set(MGIEDIT_INSTALLED_NAME_LIST ${CMAKE_INSTALL_FULL_DATADIR}/${MGIEDIT_PACKAGE_NAME}/Data.txt)
mgiedit_exec_argument(MGIEDIT_EXEC_NAME_LIST "${MGIEDIT_INSTALLED_NAME_LIST}")

# The command-line program, when this tree has it.
set(MGIEDIT_PROVIDED_BINARIES "    <binary>MgiEdit</binary>\n")
set(MGIEDIT_SEE_ALSO "")
if(TARGET mgi)
  string(APPEND MGIEDIT_PROVIDED_BINARIES "    <binary>mgi</binary>\n")
  set(MGIEDIT_SEE_ALSO ".SH SEE ALSO\n.BR mgi (1)\n")
endif()

configure_file(${desktop_source}/mgiedit.desktop.in ${desktop_build}/mgiedit.desktop @ONLY)
configure_file(${desktop_source}/mgiedit.metainfo.xml.in ${desktop_build}/${MGIEDIT_APP_ID}.metainfo.xml @ONLY)
configure_file(${desktop_source}/MgiEdit.1.in ${desktop_build}/MgiEdit.1 @ONLY)
configure_file(${desktop_source}/changelog.in ${desktop_build}/changelog @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/cmake/InstallWithPrefix.cmake.in ${desktop_build}/InstallWithPrefix.cmake @ONLY)

# Packages carry manual pages and the changelog compressed, and without a
# time stamp, so the same sources give the same package.
add_custom_command(OUTPUT ${desktop_build}/changelog.gz
                   COMMAND gzip -9nc ${desktop_build}/changelog > ${desktop_build}/changelog.gz
                   DEPENDS ${desktop_build}/changelog VERBATIM)
add_custom_target(mgiedit-changelog ALL DEPENDS ${desktop_build}/changelog.gz)

install(SCRIPT ${desktop_build}/InstallWithPrefix.cmake)
install(FILES ${desktop_source}/mgiedit-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME mgiedit.xml)
install(FILES ${desktop_build}/${MGIEDIT_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 16 22 24 32 48 64 128 256)
  install(FILES ${desktop_source}/icon/hicolor/${size}x${size}/apps/mgiedit.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${desktop_build}/changelog.gz ${desktop_source}/copyright
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${MGIEDIT_PACKAGE_NAME})
# What lintian is told of the package, where it looks for it.
if(TARGET mgi)
  install(FILES ${desktop_source}/mgiedit.lintian-overrides
          DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME ${MGIEDIT_PACKAGE_NAME})
endif()
