# One library per source folder, named after it. Each links only the folders below it, so a file that
# includes upwards fails to link instead of quietly growing a cycle:
#
#   base <- logic <- instrument
#   base <- widgets
#   logic, widgets <- canvas
#   canvas, instrument, widgets <- dashboard, graph;  instrument, widgets <- settings
#   dashboard, graph, settings (and what they use) <- app
#
# fc_layer_library(<folder> SOURCES <files> LAYERS <folders below> QT <Qt modules> PCH <core|widgets>)
# makes the library fieldconsole_<folder> from the folder's own files.
function(fc_layer_library folder)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "PCH" "SOURCES;LAYERS;QT")
    set(name fieldconsole_${folder})
    add_library(${name} STATIC ${arg_SOURCES})
    fc_unity(${name})
    set(below)
    foreach(layer IN LISTS arg_LAYERS)
        list(APPEND below fieldconsole_${layer})
    endforeach()
    list(TRANSFORM arg_QT PREPEND Qt5:: OUTPUT_VARIABLE qt)
    target_link_libraries(${name} PUBLIC ${below} ${qt})
    set_property(TARGET ${name} PROPERTY FC_LAYERS_BELOW ${below})
    fc_precompile(${name} ${arg_PCH})
    set_property(GLOBAL APPEND PROPERTY FC_LAYER_LIBRARIES ${name})
endfunction()

# The library and every library below it, the library first.
function(fc_layer_closure out name)
    set(result ${name})
    get_property(below TARGET ${name} PROPERTY FC_LAYERS_BELOW)
    foreach(lib IN LISTS below)
        fc_layer_closure(sub ${lib})
        list(APPEND result ${sub})
    endforeach()
    list(REMOVE_DUPLICATES result)
    set(${out} ${result} PARENT_SCOPE)
endfunction()

# For every library a program linked with every object of it and of the libraries below it, and with
# only what their link lines name: a symbol taken from a higher layer, or from a Qt module the layer
# does not link (Gui or Widgets in the lower layers), fails the build here rather than in some later
# program. The configure step prints the graph the checks enforce.
function(fc_layer_checks)
    get_property(libraries GLOBAL PROPERTY FC_LAYER_LIBRARIES)
    foreach(name IN LISTS libraries)
        fc_layer_closure(closure ${name})
        get_property(below TARGET ${name} PROPERTY FC_LAYERS_BELOW)
        get_target_property(links ${name} LINK_LIBRARIES)
        list(REMOVE_ITEM links ${below})
        string(REPLACE "fieldconsole_" "" layer ${name})
        string(REPLACE "fieldconsole_" "" shown "${below}")
        list(APPEND shown ${links})
        string(REPLACE ";" " " shown "${shown}")
        message(STATUS "Layer ${layer} links ${shown}")
        set(check ${name}_check)
        add_executable(${check} ${CMAKE_SOURCE_DIR}/cmake/layercheck.cpp)
        target_link_libraries(${check} PRIVATE ${name})
        target_link_options(${check} PRIVATE ${FC_QUICK_LINK_OPTIONS})
        string(REPLACE ";" "," whole "${closure}")
        set_property(TARGET ${check} PROPERTY LINK_LIBRARY_OVERRIDE "WHOLE_ARCHIVE,${whole}")
    endforeach()
endfunction()
