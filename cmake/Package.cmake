# The Debian packages: `cpack -G DEB` in a build folder makes the package of the build's own program;
# `cpack -G DEB -D FC_PACKAGE_VARIANT=standard|text-transfer` makes either of the two from the same
# build (the other dialect's program is the target fieldconsole-<variant>, built only for its package;
# scripts/package.sh builds and checks both). A package holds the program and the simulator, the
# installation data as a read-only template the program fills each user's program directory from,
# the desktop entry, AppStream metainfo, the icon and the manual pages. Its files form the install
# component named after its variant, left out of a plain `cmake --install` so that a source
# installation keeps its configured program directory.
include(GNUInstallDirs)

set(FC_APPSTREAM_ID org.fieldconsole.fieldconsole)
set(FC_TEMPLATE_DESTINATION ${CMAKE_INSTALL_DATADIR}/fieldconsole)
set(FC_DIST_DIR ${CMAKE_BINARY_DIR}/generated/dist)
# Each program's package name, and the sentence that says which program it is: the Debian description
# breaks it where the line break stands, the AppStream metainfo joins it. Named by variant, with "_"
# for "-" (string(MAKE_C_IDENTIFIER)).
set(FC_PACKAGE_standard fieldconsole)
set(FC_PACKAGE_text_transfer fieldconsole-text-transfer)
set(FC_VARIANT_TEXT_standard
    "The instrument sends raw counts and calibration factors; the program\ncomputes the irradiance.")
set(FC_VARIANT_TEXT_text_transfer
    "This is the text-transfer build: the instrument sends calibrated values\nas text.")

# Debian wants manual pages and changelogs compressed, reproducibly.
find_program(FC_GZIP gzip)
function(fc_gzip src out)
    add_custom_command(OUTPUT ${out} COMMAND sh -c "${FC_GZIP} -9nc '${src}' > '${out}'" DEPENDS ${src} VERBATIM)
endfunction()
set(FC_COMPRESSED)
foreach(page fieldconsole.1 kx929sim.1)
    fc_gzip(${CMAKE_SOURCE_DIR}/dist/${page} ${FC_DIST_DIR}/${page}.gz)
    list(APPEND FC_COMPRESSED ${FC_DIST_DIR}/${page}.gz)
endforeach()

foreach(variant IN ITEMS standard text-transfer)
    string(MAKE_C_IDENTIFIER ${variant} id)
    set(name ${FC_PACKAGE_${id}})
    set(dir ${FC_DIST_DIR}/${variant})
    set(_station COMPONENT ${variant} EXCLUDE_FROM_ALL)
    # The templates read CPACK_PACKAGE_NAME and FC_APPSTREAM_VARIANT; cpack's variant file reads the
    # sentence with its line break written as "\n".
    set(CPACK_PACKAGE_NAME ${name})
    string(REPLACE "\n" " " FC_APPSTREAM_VARIANT "${FC_VARIANT_TEXT_${id}}")
    string(REPLACE "\n" "\\n" FC_DEBIAN_TEXT_${id} "${FC_VARIANT_TEXT_${id}}")
    configure_file(${CMAKE_SOURCE_DIR}/dist/fieldconsole.metainfo.xml.in ${dir}/${FC_APPSTREAM_ID}.metainfo.xml @ONLY)
    configure_file(${CMAKE_SOURCE_DIR}/dist/changelog.in ${dir}/changelog @ONLY)
    fc_gzip(${dir}/changelog ${dir}/changelog.gz)
    list(APPEND FC_COMPRESSED ${dir}/changelog.gz)

    if(variant STREQUAL FC_VARIANT)
        install(TARGETS fieldconsole RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} ${_station})
    else()
        install(TARGETS fieldconsole-${variant} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} ${_station})
    endif()
    install(TARGETS kx929sim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} ${_station})
    install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/programdir/ DESTINATION ${FC_TEMPLATE_DESTINATION} ${_station})
    install(DIRECTORY ${FC_IMAGES_DIR}/ DESTINATION ${FC_TEMPLATE_DESTINATION}/Images ${_station}
            PATTERN ".stamp" EXCLUDE)
    foreach(d IN LISTS FC_EMPTY_DIRS)
        install(DIRECTORY DESTINATION ${FC_TEMPLATE_DESTINATION}/${d} ${_station})
    endforeach()
    install(FILES dist/fieldconsole.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications ${_station})
    install(FILES ${dir}/${FC_APPSTREAM_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo ${_station})
    foreach(size 48 128 256)
        install(FILES ${FC_ICONS_DIR}/${variant}/fieldconsole-${size}.png
                DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
                RENAME fieldconsole.png ${_station})
    endforeach()
    install(FILES ${FC_ICONS_DIR}/${variant}/fieldconsole.svg
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps ${_station})
    install(FILES ${FC_DIST_DIR}/fieldconsole.1.gz ${FC_DIST_DIR}/kx929sim.1.gz
            DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 ${_station})
    install(FILES dist/copyright ${dir}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${name} ${_station})
endforeach()
add_custom_target(fc_dist ALL DEPENDS ${FC_COMPRESSED})

# What differs between the two packages is chosen when cpack runs (cmake/PackageVariant.cmake.in).
configure_file(${CMAKE_SOURCE_DIR}/cmake/PackageVariant.cmake.in ${CMAKE_BINARY_DIR}/PackageVariant.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/PackageVariant.cmake)
string(MAKE_C_IDENTIFIER ${FC_VARIANT} id)
set(CPACK_PACKAGE_NAME ${FC_PACKAGE_${id}})
set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL ${FC_VARIANT})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_CONTACT "fieldconsole developers <fieldconsole@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "control and data program for a solar spectroradiometer station")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-open-sans)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
