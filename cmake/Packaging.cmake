# Packaging: what installing adds beside the programs (manual pages, the bash completion, the
# AppStream metadata, the icon in the desktop's sizes, the Debian copyright and changelog), made
# in the build folder, and the Debian package that CPack makes of an install (scripts/package).
# The version is the project's; the files below take it from here.

# The release of this version, and the AppStream id (reverse-DNS, as AppStream asks).
set (TARNOMBI_RELEASE_DATE "2026-12-13")
set (TARNOMBI_APPSTREAM_ID "org.example.tarnombi.librarian")
set (TARNOMBI_PACKAGE_MAINTAINER "The TarnOMBI Librarian authors <tarnombi@example.org>"
     CACHE STRING "The Debian package's maintainer, as \"Name <address>\"")

set (TARNOMBI_PACKAGING_DIR "${CMAKE_CURRENT_BINARY_DIR}/packaging")
set (TARNOMBI_MANUAL_PAGES tarnombi tarnombi-librarian tarnombi-emulator tarnombi-webview)

# The changelog's date, in the form Debian's changelogs have.
execute_process (COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C date -u -R -d "${TARNOMBI_RELEASE_DATE} 12:00"
                 OUTPUT_VARIABLE TARNOMBI_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE
                 COMMAND_ERROR_IS_FATAL ANY)

configure_file (desktop/tarnombi-librarian.metainfo.xml.in
                "${TARNOMBI_PACKAGING_DIR}/${TARNOMBI_APPSTREAM_ID}.metainfo.xml" @ONLY)
set (TARNOMBI_METAINFO_FILE "${TARNOMBI_PACKAGING_DIR}/${TARNOMBI_APPSTREAM_ID}.metainfo.xml")

# Manual pages and the changelog, compressed as Debian keeps them (gzip -9n: no name, no time, so
# that the same sources give the same bytes).
find_program (TARNOMBI_GZIP gzip REQUIRED)
set (TARNOMBI_PACKAGING_OUTPUTS)
foreach (page ${TARNOMBI_MANUAL_PAGES})
    configure_file ("desktop/man/${page}.1" "${TARNOMBI_PACKAGING_DIR}/man/${page}.1" @ONLY)
    list (APPEND TARNOMBI_MANUAL_PAGE_FILES "${TARNOMBI_PACKAGING_DIR}/man/${page}.1.gz")
endforeach()
configure_file (desktop/debian/changelog.in "${TARNOMBI_PACKAGING_DIR}/doc/changelog" @ONLY)
set (TARNOMBI_CHANGELOG_FILE "${TARNOMBI_PACKAGING_DIR}/doc/changelog.gz")
foreach (compressed ${TARNOMBI_MANUAL_PAGE_FILES} ${TARNOMBI_CHANGELOG_FILE})
    string (REGEX REPLACE "\\.gz$" "" plain "${compressed}")
    add_custom_command (OUTPUT "${compressed}"
                        COMMAND "${TARNOMBI_GZIP}" -9nkf "${plain}"
                        DEPENDS "${plain}"
                        VERBATIM)
    list (APPEND TARNOMBI_PACKAGING_OUTPUTS "${compressed}")
endforeach()

# The icon in the sizes a desktop asks for, scaled down from the 256-pixel one with ImageMagick
# (-strip leaves out the time stamps). Without ImageMagick only the 256-pixel and the scalable
# icon are installed.
set (TARNOMBI_ICON_SIZES 48 128)
find_program (TARNOMBI_IMAGEMAGICK_CONVERT NAMES convert convert-im6.q16)
set (TARNOMBI_ICON_FILES)
if (TARNOMBI_IMAGEMAGICK_CONVERT)
    foreach (size ${TARNOMBI_ICON_SIZES})
        set (icon "${TARNOMBI_PACKAGING_DIR}/icons/${size}x${size}/tarnombi-librarian.png")
        add_custom_command (OUTPUT "${icon}"
                            COMMAND ${CMAKE_COMMAND} -E make_directory "${TARNOMBI_PACKAGING_DIR}/icons/${size}x${size}"
                            COMMAND "${TARNOMBI_IMAGEMAGICK_CONVERT}" "${CMAKE_CURRENT_SOURCE_DIR}/resources/embedded/app_icon.png"
                                    -filter Lanczos -resize ${size}x${size} -strip "${icon}"
                            DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/resources/embedded/app_icon.png"
                            VERBATIM)
        list (APPEND TARNOMBI_ICON_FILES "${icon}")
        list (APPEND TARNOMBI_PACKAGING_OUTPUTS "${icon}")
    endforeach()
else()
    message (STATUS "ImageMagick not found: the icon is installed only at 256 pixels and scalable")
endif()

add_custom_target (tarnombi-packaging-files ALL DEPENDS ${TARNOMBI_PACKAGING_OUTPUTS})

#==============================================================================
# The Debian package: cpack -G DEB in the build folder, after building in Release.
set (CPACK_GENERATOR DEB)
set (CPACK_PACKAGE_NAME tarnombi)
set (CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set (CPACK_PACKAGE_VENDOR "The TarnOMBI Librarian authors")
set (CPACK_PACKAGE_DESCRIPTION_SUMMARY "sound librarian for the TarnOMBI synthesizer")
# Lines of at most 79 characters, as Debian's package descriptions have them.
set (CPACK_PACKAGE_DESCRIPTION [=[TarnOMBI Sound Librarian keeps the 300 programs and the favorite table of
the TarnOMBI synthesizer as a library on the computer. It arranges them,
moves them to and from the instrument over MIDI System Exclusive, keeps
libraries, programs and presets in files and shows a program's parameters
in plain text, in English and Japanese.

The package has the librarian window (tarnombi-librarian), the command-line
tool for scripts and backups (tarnombi) and an emulated instrument to try
them without the hardware (tarnombi-emulator).]=])
set (CPACK_PACKAGE_CONTACT "${TARNOMBI_PACKAGE_MAINTAINER}")
set (CPACK_DEBIAN_PACKAGE_MAINTAINER "${TARNOMBI_PACKAGE_MAINTAINER}")
set (CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set (CPACK_DEBIAN_PACKAGE_SECTION sound)
set (CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The shared libraries the programs link, found by dpkg-shlibdeps, and the fonts the window
# draws with.
set (CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set (CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation, fonts-noto-cjk")
# zenity: the desktop's file dialogs; xdg-utils: links open in the web browser.
set (CPACK_DEBIAN_PACKAGE_RECOMMENDS "zenity, xdg-utils")
# jackd2: MIDI through JACK where there is no ALSA sequencer, and the emulator's quick start.
set (CPACK_DEBIAN_PACKAGE_SUGGESTS "jackd2")
set (CPACK_DEBIAN_COMPRESSION_TYPE xz)
set (CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set (CPACK_PACKAGING_INSTALL_PREFIX /usr)
set (CPACK_STRIP_FILES ON)
set (CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
     OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set (CPACK_PACKAGE_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}/package")
# Installing (and so CPack) takes what is built and builds nothing: scripts/package builds the
# programs first, and a build folder with the tests need not build them all to make a package.
set (CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
include (CPack)
