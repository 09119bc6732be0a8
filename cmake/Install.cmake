# What `cmake --install` puts where, and the Debian package made from it.
# The tree is relocatable: the programs find lib/quillomere and
# share/quillomere relative to themselves (their RUNPATH and reride's Paths).
# Tools that only make the shipped content (qm_art_*, qm_shapes) and the test
# plug-ins stay in the build tree.

set(QM_INSTALLED_PROGRAMS quillomere qmsetup qmdemo qmpak pakbuild qm_songc)
if(TARGET qmscene)
  list(APPEND QM_INSTALLED_PROGRAMS qmscene)
endif()
set(QM_INSTALLED_LIBRARIES reride reride_dialog vantor voDuzOR7 bass fmod Plenor sounddialogs)

install(TARGETS ${QM_INSTALLED_PROGRAMS}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT quillomere)
install(TARGETS ${QM_INSTALLED_LIBRARIES}
  LIBRARY DESTINATION ${QM_INSTALL_PLUGINDIR} COMPONENT quillomere
  NAMELINK_SKIP)
install(FILES ${QM_OUT}/res.pak DESTINATION ${QM_INSTALL_DATADIR} COMPONENT quillomere)

# The Debian package: `./build.sh package` or `cpack -G DEB` in the build tree.
set(CPACK_PACKAGE_NAME quillomere)
set(CPACK_PACKAGE_VENDOR "Quillomere")
set(CPACK_PACKAGE_CONTACT "Quillomere developers <quillomere@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "music disk: tracker songs in a skinned jukebox over 3D backgrounds")
set(CPACK_PACKAGE_DESCRIPTION
    "Quillomere plays a collection of tracker-module songs through a skinned jukebox\n"
    "panel drawn over animated 3D backgrounds, opened by an intro demo and closed by an\n"
    "outro. It comes with qmsetup, its settings dialog, and the tools to make a disk of\n"
    "one's own: qmdemo, qmscene, qm_songc, pakbuild and qmpak.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${QM_HOMEPAGE}")
# Dependencies come from the binaries (dpkg-shlibdeps); our own libraries are
# private to the package and resolved in its library directory.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS "${QM_OUT}")
# The OpenGL and EGL that SDL loads at run time, and llvmpipe or a GPU driver.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1, libegl1, libgl1-mesa-dri")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION_SUMMARY}\n${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)
include(CPack)
