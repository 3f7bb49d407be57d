# What `cmake --install` puts where (GNU layout), and the Debian packages `cpack -G DEB` makes
# from it: "tintora" (the game, its resources, desktop entry, icons, metainfo, manual page) and
# "tintora-tools" (the development server and the level tool).
include(GNUInstallDirs)

set(tintora_share ${CMAKE_INSTALL_DATADIR}/tintora)
set(tintora_desktop ${PROJECT_SOURCE_DIR}/assets/desktop)
set(tintora_app_bin ${PROJECT_BINARY_DIR}/app/tintora)

install(TARGETS tintora RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT game)
# The game looks for these beside itself first, then in ../share/tintora.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/Resources/ DESTINATION ${tintora_share}/Resources
  COMPONENT game)
install(DIRECTORY ${tintora_app_bin}/SpriteRasters/ DESTINATION ${tintora_share}/SpriteRasters
  COMPONENT game PATTERN ".stamp" EXCLUDE)

configure_file(${tintora_desktop}/${TINTORA_APP_ID}.metainfo.xml.in
  ${PROJECT_BINARY_DIR}/desktop/${TINTORA_APP_ID}.metainfo.xml @ONLY)
configure_file(${tintora_desktop}/tintora.6.in ${PROJECT_BINARY_DIR}/desktop/tintora.6 @ONLY)
install(FILES ${tintora_desktop}/${TINTORA_APP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT game)
install(FILES ${PROJECT_BINARY_DIR}/desktop/${TINTORA_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT game)
install(FILES ${PROJECT_BINARY_DIR}/desktop/tintora.6
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 COMPONENT game)
install(DIRECTORY ${tintora_app_bin}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons
  COMPONENT game PATTERN ".stamp" EXCLUDE)
install(FILES ${PROJECT_SOURCE_DIR}/assets/Resources/Sprites/UI/app_icon.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
  RENAME ${TINTORA_APP_ID}.svg COMPONENT game)

install(TARGETS tintora-devserver levelgen RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  COMPONENT tools)

# Debian packages. Besides what the programs link (found by dpkg-shlibdeps), the game opens
# these when it first needs them (engine/*/*OnDemand.cpp): SDL_image, SDL_ttf, SDL_mixer,
# fontconfig, libcurl and libcrypto; and it draws its text with these font families: DejaVu Sans,
# Droid Sans Fallback, NanumGothic, Noto Sans CJK (engine/backend/FontLibrary.cpp).
set(CPACK_PACKAGE_NAME tintora)
set(CPACK_PACKAGE_VENDOR "The Tintora developers")
set(CPACK_PACKAGE_CONTACT "The Tintora developers <developers@tintora.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "calm colour-sorting puzzle with tubes of liquid")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL game tools)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_GAME_PACKAGE_NAME tintora)
set(CPACK_DEBIAN_GAME_PACKAGE_SECTION games)
set(CPACK_DEBIAN_GAME_DESCRIPTION
  "calm colour-sorting puzzle with tubes of liquid\n Tap a tube to lift it, tap another to pour; sort every tube to one colour to win.\n 2,000 levels, every one proven solvable; plays offline.")
set(CPACK_DEBIAN_GAME_PACKAGE_DEPENDS
  "libsdl2-2.0-0, libsdl2-image-2.0-0, libsdl2-ttf-2.0-0, libsdl2-mixer-2.0-0, libfontconfig1, libcurl4, libssl3, libsqlite3-0, fonts-dejavu-core, fonts-droid-fallback, fonts-nanum, fonts-noto-cjk")
set(CPACK_DEBIAN_TOOLS_PACKAGE_NAME tintora-tools)
set(CPACK_DEBIAN_TOOLS_PACKAGE_SECTION games)
set(CPACK_DEBIAN_TOOLS_DESCRIPTION
  "Tintora's development server and level tool\n tintora-devserver plays the game's online services on one loopback address;\n levelgen generates, checks and publishes level sets.")
set(CPACK_DEBIAN_TOOLS_PACKAGE_DEPENDS "tintora (= ${PROJECT_VERSION})")
include(CPack)
