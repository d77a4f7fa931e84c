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
# the working folder is.
set(MGIEDIT_INSTALLED_NAME_LIST ${CMAKE_INSTALL_FULL_DATADIR}/${MGIEDIT_PACKAGE_NAME}/Data.txt)
set(MGIEDIT_EXEC_NAME_LIST ${MGIEDIT_INSTALLED_NAME_LIST})
if(MGIEDIT_EXEC_NAME_LIST MATCHES "[ \t\"'\\\\><~|&;$*?#()`]")
  string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" MGIEDIT_EXEC_NAME_LIST "${MGIEDIT_EXEC_NAME_LIST}")
  set(MGIEDIT_EXEC_NAME_LIST "\"${MGIEDIT_EXEC_NAME_LIST}\"")
endif()

# The command-line program, when this tree has it.
set(MGIEDIT_PROVIDED_BINARIES "    <binary>MgiEdit</binary>\n")
set(MGIEDIT_SEE_ALSO "")
set(manual_pages MgiEdit.1)
if(TARGET mgi)
  string(APPEND MGIEDIT_PROVIDED_BINARIES "    <binary>mgi</binary>\n")
  set(MGIEDIT_SEE_ALSO ".SH SEE ALSO\n.BR mgi (1)\n")
endif()

configure_file(${desktop_source}/mgiedit.desktop.in ${desktop_build}/mgiedit.desktop @ONLY)
configure_file(${desktop_source}/mgiedit.metainfo.xml.in ${desktop_build}/${MGIEDIT_APP_ID}.metainfo.xml @ONLY)
configure_file(${desktop_source}/MgiEdit.1.in ${desktop_build}/MgiEdit.1 @ONLY)
configure_file(${desktop_source}/changelog.in ${desktop_build}/changelog @ONLY)

# Packages carry manual pages and the changelog compressed, and without a
# time stamp, so the same sources give the same package.
set(compressed)
foreach(document MgiEdit.1 changelog)
  add_custom_command(OUTPUT ${desktop_build}/${document}.gz
                     COMMAND gzip -9nc ${desktop_build}/${document} > ${desktop_build}/${document}.gz
                     DEPENDS ${desktop_build}/${document} VERBATIM)
  list(APPEND compressed ${desktop_build}/${document}.gz)
endforeach()
add_custom_target(mgiedit-documents ALL DEPENDS ${compressed})

install(FILES ${desktop_build}/mgiedit.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${desktop_source}/mgiedit-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME mgiedit.xml)
install(FILES ${desktop_build}/${MGIEDIT_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 16 22 24 32 48 64 128 256)
  install(FILES ${desktop_source}/icon/hicolor/${size}x${size}/apps/mgiedit.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${desktop_build}/MgiEdit.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${desktop_build}/changelog.gz ${desktop_source}/copyright
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${MGIEDIT_PACKAGE_NAME})
