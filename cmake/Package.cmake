# The Debian package of this build: `cpack -G DEB` (or the target `package`) in the build folder.
# It holds the program and the simulator, the installation data as a read-only template the program
# fills each user's program directory from, the desktop entry, AppStream metainfo, the icon and the
# manual pages. Its files form the install component `station`, left out of a plain `cmake --install`
# so that a source installation keeps its configured program directory.
include(GNUInstallDirs)

if(FIELDCONSOLE_TEXT_TRANSFER)
    set(FC_PACKAGE_NAME fieldconsole-text-transfer)
    set(FC_OTHER_PACKAGE fieldconsole)
    set(FC_APPSTREAM_VARIANT "This is the text-transfer build: the instrument sends calibrated values as text.")
    set(FC_DEBIAN_VARIANT "This is the text-transfer build: the instrument sends calibrated values\nas text.")
else()
    set(FC_PACKAGE_NAME fieldconsole)
    set(FC_OTHER_PACKAGE fieldconsole-text-transfer)
    set(FC_APPSTREAM_VARIANT "The instrument sends raw counts and calibration factors; the program computes the irradiance.")
    set(FC_DEBIAN_VARIANT "The instrument sends raw counts and calibration factors; the program\ncomputes the irradiance.")
endif()
set(FC_APPSTREAM_ID org.fieldconsole.fieldconsole)
set(FC_TEMPLATE_DESTINATION ${CMAKE_INSTALL_DATADIR}/fieldconsole)
set(FC_DIST_DIR ${CMAKE_BINARY_DIR}/generated/dist)
set(CPACK_PACKAGE_NAME ${FC_PACKAGE_NAME})
set(_station COMPONENT station EXCLUDE_FROM_ALL)

configure_file(${CMAKE_SOURCE_DIR}/dist/fieldconsole.metainfo.xml.in ${FC_DIST_DIR}/${FC_APPSTREAM_ID}.metainfo.xml @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/dist/changelog.in ${FC_DIST_DIR}/changelog @ONLY)

# Debian wants manual pages and the changelog compressed, reproducibly.
find_program(FC_GZIP gzip)
set(FC_COMPRESSED)
foreach(src dist/fieldconsole.1 dist/kx929sim.1 ${FC_DIST_DIR}/changelog)
    get_filename_component(name ${src} NAME)
    get_filename_component(abs ${src} ABSOLUTE BASE_DIR ${CMAKE_SOURCE_DIR})
    add_custom_command(OUTPUT ${FC_DIST_DIR}/${name}.gz
                       COMMAND sh -c "${FC_GZIP} -9nc '${abs}' > '${FC_DIST_DIR}/${name}.gz'"
                       DEPENDS ${abs} VERBATIM)
    list(APPEND FC_COMPRESSED ${FC_DIST_DIR}/${name}.gz)
endforeach()
add_custom_target(fc_dist ALL DEPENDS ${FC_COMPRESSED})

install(TARGETS fieldconsole kx929sim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} ${_station})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/programdir/ DESTINATION ${FC_TEMPLATE_DESTINATION} ${_station})
install(DIRECTORY ${FC_IMAGES_DIR}/ DESTINATION ${FC_TEMPLATE_DESTINATION}/Images ${_station}
        PATTERN ".stamp" EXCLUDE)
foreach(d IN LISTS FC_EMPTY_DIRS)
    install(DIRECTORY DESTINATION ${FC_TEMPLATE_DESTINATION}/${d} ${_station})
endforeach()
install(FILES dist/fieldconsole.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications ${_station})
install(FILES ${FC_DIST_DIR}/${FC_APPSTREAM_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo ${_station})
foreach(size 48 128 256)
    install(FILES ${FC_ICONS_DIR}/fieldconsole-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME fieldconsole.png ${_station})
endforeach()
install(FILES ${FC_ICONS_DIR}/fieldconsole.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        ${_station})
install(FILES ${FC_DIST_DIR}/fieldconsole.1.gz ${FC_DIST_DIR}/kx929sim.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 ${_station})
install(FILES dist/copyright ${FC_DIST_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${FC_PACKAGE_NAME} ${_station})

set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL station)
set(CPACK_DEBIAN_PACKAGE_NAME ${FC_PACKAGE_NAME})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_CONTACT "fieldconsole developers <fieldconsole@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "control and data program for a solar spectroradiometer station")
set(CPACK_PACKAGE_DESCRIPTION
    "fieldconsole drives a KX-929 field spectroradiometer and an optional rotating
shadow band on one serial line, measures spectral irradiance once or on a
daily schedule, writes every measurement as a tab-separated text file and
shows the measurements in its own graph tool.
${FC_DEBIAN_VARIANT}
The package also holds kx929sim, a simulated instrument for rehearsals.")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-open-sans)
# Both builds install the same program under the same name.
set(CPACK_DEBIAN_PACKAGE_CONFLICTS ${FC_OTHER_PACKAGE})
set(CPACK_DEBIAN_PACKAGE_REPLACES ${FC_OTHER_PACKAGE})
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
