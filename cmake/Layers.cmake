# orvane_write_layer_targets(FILE): writes every target of the tree that
# links, one "name type folder" line each (the folder relative to the source
# root), for the check that the link graph runs down the layers of
# cmake/layers.txt.
function(orvane_layer_targets_of dir out)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${dir})
    set(lines "")
    foreach(target ${targets})
        get_target_property(type ${target} TYPE)
        # Custom targets link nothing.
        if(NOT type STREQUAL "UTILITY")
            string(APPEND lines "${target} ${type} ${folder}\n")
        endif()
    endforeach()
    get_property(subdirectories DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(subdirectory ${subdirectories})
        orvane_layer_targets_of(${subdirectory} more)
        string(APPEND lines "${more}")
    endforeach()
    set(${out} "${lines}" PARENT_SCOPE)
endfunction()

function(orvane_write_layer_targets file)
    orvane_layer_targets_of(${PROJECT_SOURCE_DIR} lines)
    file(WRITE ${file} "${lines}")
endfunction()
