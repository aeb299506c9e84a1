# Lays out the program directory: installation data from data/programdir, the empty data folders,
# and the pictures drawn by tools/make_images.
set(FC_EMPTY_DIRS Data/RawDataFromSensor Data/Summary Data/CORVANE_Spectra Data/CORVANE_Constants Logs graphs Images)
string(REPLACE ";" "|" FC_EMPTY_DIRS_PIPED "${FC_EMPTY_DIRS}")
set(FC_IMAGES_DIR ${CMAKE_BINARY_DIR}/generated/Images)
# The desktop icons of both programs (not part of the program directory) are drawn in the same run,
# into icons/standard and icons/text-transfer.
set(FC_ICONS_DIR ${CMAKE_BINARY_DIR}/generated/icons)

add_custom_command(
    OUTPUT ${FC_IMAGES_DIR}/.stamp
    COMMAND ${CMAKE_COMMAND} -E make_directory ${FC_IMAGES_DIR} ${FC_ICONS_DIR}/standard
            ${FC_ICONS_DIR}/text-transfer
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen $<TARGET_FILE:make_images> ${FC_IMAGES_DIR}
            ${FC_ICONS_DIR}/standard ${FC_ICONS_DIR}/text-transfer
    COMMAND ${CMAKE_COMMAND} -E touch ${FC_IMAGES_DIR}/.stamp
    DEPENDS make_images
    COMMENT "Drawing the program's pictures"
    VERBATIM)
add_custom_target(fc_images ALL DEPENDS ${FC_IMAGES_DIR}/.stamp)

# The build lays out a program directory only when it lives inside the build tree; a directory
# elsewhere is filled by `cmake --install`.
cmake_path(IS_PREFIX CMAKE_BINARY_DIR "${FIELDCONSOLE_PROGRAM_DIR}" NORMALIZE FC_DIR_IN_BUILD)
if(FC_DIR_IN_BUILD)
    file(GLOB_RECURSE FC_DATA_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/programdir/*)
    add_custom_command(
        OUTPUT ${CMAKE_BINARY_DIR}/generated/programdir.stamp
        COMMAND ${CMAKE_COMMAND} -DSRC=${CMAKE_SOURCE_DIR}/data/programdir -DIMAGES=${FC_IMAGES_DIR}
                -DDST=${FIELDCONSOLE_PROGRAM_DIR} "-DEMPTY_DIRS=${FC_EMPTY_DIRS_PIPED}"
                -P ${CMAKE_SOURCE_DIR}/cmake/LayoutProgramDir.cmake
        COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/generated/programdir.stamp
        DEPENDS ${FC_DATA_FILES} ${FC_IMAGES_DIR}/.stamp ${CMAKE_SOURCE_DIR}/cmake/LayoutProgramDir.cmake
        COMMENT "Laying out the program directory ${FIELDCONSOLE_PROGRAM_DIR}" VERBATIM)
    add_custom_target(fc_programdir ALL DEPENDS ${CMAKE_BINARY_DIR}/generated/programdir.stamp)
    add_dependencies(fieldconsole fc_programdir)
endif()

install(TARGETS fieldconsole RUNTIME DESTINATION bin)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/programdir/ DESTINATION ${FIELDCONSOLE_PROGRAM_DIR}
        PATTERN "settings.txt" EXCLUDE PATTERN "network.txt" EXCLUDE PATTERN "measurementStats.txt" EXCLUDE PATTERN "latestMeasurement.txt" EXCLUDE)
install(DIRECTORY ${FC_IMAGES_DIR}/ DESTINATION ${FIELDCONSOLE_PROGRAM_DIR}/Images PATTERN ".stamp" EXCLUDE)
install(CODE "
    foreach(d ${FC_EMPTY_DIRS})
        file(MAKE_DIRECTORY \"\$ENV{DESTDIR}${FIELDCONSOLE_PROGRAM_DIR}/\${d}\")
    endforeach()
    # The station's own state is never overwritten by a reinstall.
    foreach(f Settings/settings.txt Settings/network.txt Settings/measurementStats.txt Data/latestMeasurement.txt)
        if(NOT EXISTS \"\$ENV{DESTDIR}${FIELDCONSOLE_PROGRAM_DIR}/\${f}\")
            file(COPY_FILE \"${CMAKE_SOURCE_DIR}/data/programdir/\${f}\" \"\$ENV{DESTDIR}${FIELDCONSOLE_PROGRAM_DIR}/\${f}\")
        endif()
    endforeach()
")
