# cmake --install and cpack: the programs with their skin, fonts, shipped documents and
# counter page in <prefix>/lib/ZavoTV, a link <prefix>/bin/ZavoTV, the desktop entry and the
# icons; a .deb whose dependencies dpkg-shlibdeps finds, plus the CJK fonts.
foreach(program ZavoTV ZavoVEZiRovozo)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${ZAVO_INSTALL_DIR})
  endif()
endforeach()
if(NOT TARGET ZavoTV)
  return()
endif()

install(FILES ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/ActiveCount.html DESTINATION ${ZAVO_INSTALL_DIR})
if(EXISTS ${CMAKE_SOURCE_DIR}/xml)
  install(DIRECTORY ${CMAKE_SOURCE_DIR}/xml/ DESTINATION ${ZAVO_INSTALL_DIR}/xml)
endif()
install(DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/icons/ DESTINATION ${ZAVO_INSTALL_DIR}/icons
        FILES_MATCHING PATTERN "ZavoTV_*.png" PATTERN hicolor EXCLUDE)
install(DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/icons/hicolor DESTINATION share/icons)
install(FILES ${CMAKE_SOURCE_DIR}/shell/ZavoTV.desktop DESTINATION share/applications)
install(CODE "
  set(_bin \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin\")
  file(MAKE_DIRECTORY \"\${_bin}\")
  file(REMOVE \"\${_bin}/ZavoTV\")
  file(CREATE_LINK ../${ZAVO_INSTALL_DIR}/ZavoTV \"\${_bin}/ZavoTV\" SYMBOLIC)
")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zavotv)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "ZavoTV maintainers <maintainers@zavotv.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Desktop client of the ZavoTV internet-TV service")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-noto-cjk")
include(CPack)
