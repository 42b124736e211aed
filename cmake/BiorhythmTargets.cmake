# The project's warnings, linked by every target of its own rather than set globally.
add_library(biorhythm_warnings INTERFACE)
target_compile_options(biorhythm_warnings INTERFACE
    -Wall -Wextra $<$<BOOL:${BIORHYTHM_WERROR}>:-Werror>)
# What Qt 6.8 deprecates is left out of Qt's headers, so that a use of it fails to build
# on the older Qt as well, not only warns on the newer.
target_compile_definitions(biorhythm_warnings INTERFACE QT_DISABLE_DEPRECATED_UP_TO=0x060800)

# biorhythm_add_library(TARGET SOURCES ... [PUBLIC libs...] [PRIVATE libs...])
#
# One static library for the current folder. Its headers are included as
# "<folder>/Header.h", and the library exposes an include root that holds only its own
# folder (a link to it), so a target sees the headers of exactly the libraries it links:
# an include that crosses the layering fails to build.
function(biorhythm_add_library target)
    cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC;PRIVATE" ${ARGN})
    add_library(${target} STATIC ${ARG_SOURCES})
    get_filename_component(folder "${CMAKE_CURRENT_SOURCE_DIR}" NAME)
    set(include_root "${CMAKE_CURRENT_BINARY_DIR}/include")
    file(MAKE_DIRECTORY "${include_root}")
    file(CREATE_LINK "${CMAKE_CURRENT_SOURCE_DIR}" "${include_root}/${folder}" SYMBOLIC)
    target_include_directories(${target} PUBLIC "${include_root}")
    target_link_libraries(${target} PUBLIC ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE} biorhythm_warnings)
endfunction()
