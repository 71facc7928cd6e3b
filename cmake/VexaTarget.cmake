# Common compile settings for every target of the project.
#
# Several results (rescaling, gamma tables, dates) must be bit-exact on every machine, so
# floating-point contraction stays off and fast-math is never used.
function(vexa_target_settings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -ffp-contract=off -fno-fast-math)
    if(VEXA_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
    if(VEXA_SANITIZE)
        target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-sanitize-recover=undefined
                                                  -fno-omit-frame-pointer)
        target_link_options(${target} PRIVATE -fsanitize=address,undefined)
    endif()
endfunction()

# A project library: vexa_library(name [PRIVATE_INCLUDES] SOURCES ...)
# Every header is included by its path from the source root. A window floor passes
# PRIVATE_INCLUDES: it exports no folder of its own, its users see the root through the layers below.
function(vexa_library name)
    cmake_parse_arguments(ARG "PRIVATE_INCLUDES" "" "SOURCES" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    if(ARG_PRIVATE_INCLUDES)
        target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
    else()
        target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    endif()
    vexa_target_settings(${name})
endfunction()

# A command-line tool, built into build/bin/.
function(vexa_tool name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VEXA_BIN_DIR})
    vexa_target_settings(${name})
endfunction()

# A test program registered with CTest test by test.
#   vexa_test(name SOURCES ... LIBS ... [GUI])
# GUI tests link the QApplication main, the others the QCoreApplication main.
function(vexa_test name)
    cmake_parse_arguments(ARG "GUI" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    if(ARG_GUI)
        target_link_libraries(${name} PRIVATE vexa_test_main_gui)
    else()
        target_link_libraries(${name} PRIVATE vexa_test_main_core)
    endif()
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} vexa_test_support GTest::gtest GTest::gmock)
    vexa_target_settings(${name})
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                         PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
endfunction()

# Renders SVG drawings to PNG files of SIZE x SIZE pixels in OUTPUT_DIR at build time:
#   vexa_svg_pngs(out_var SIZE 16 OUTPUT_DIR dir SVGS a.svg b.svg [SUFFIX -16])
# out_var receives the PNG paths (dir/<name><suffix>.png), for qt_add_resources or a copy step.
# Call it in the folder whose target uses the PNGs, so the build knows how to make them.
function(vexa_svg_pngs out_var)
    cmake_parse_arguments(ARG "" "SIZE;OUTPUT_DIR;SUFFIX" "SVGS" ${ARGN})
    set(pngs)
    foreach(svg ${ARG_SVGS})
        get_filename_component(svg_abs ${svg} ABSOLUTE)
        get_filename_component(name ${svg} NAME_WE)
        set(png ${ARG_OUTPUT_DIR}/${name}${ARG_SUFFIX}.png)
        add_custom_command(
            OUTPUT ${png}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${ARG_OUTPUT_DIR}
            COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen $<TARGET_FILE:svg-render> ${ARG_SIZE} ${png} ${svg_abs}
            DEPENDS ${svg_abs} svg-render
            VERBATIM)
        list(APPEND pngs ${png})
    endforeach()
    set(${out_var} ${pngs} PARENT_SCOPE)
endfunction()
