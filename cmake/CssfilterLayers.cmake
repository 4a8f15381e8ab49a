# The layers of src/, bottom to top, and the layers each one may use. Every
# layer is one library, cssfilter_<folder>, that links exactly the layers
# listed for it; its include root (a directory in the build tree holding only
# a link named after the folder) makes "<folder>/file.h" of that layer
# visible to whoever links it. Links are public, since headers include the
# headers of the layers below, so a compiler sees more than a folder may use:
# the same table drives the include check, which fails the build when a file
# of src/<folder> includes a header of a layer it may not use ("cssfilter.h"
# stands for the public header in include/).
set(CSSFILTER_LAYERS
  "platform:cssfilter.h"
  "vocab:platform"
  "model:vocab"
  "cssread:model,vocab"
  "hostformats:platform,vocab,cssfilter.h"
  "export:model,vocab,hostformats,platform"
  "import:cssread,model,vocab,hostformats,platform"
  "filter:export,import,hostformats,platform"
  # Dumps and drivers for tests, the tool, fuzz targets and benchmarks; the
  # product never links it.
  "inspect:cssread,model,vocab,hostformats,platform")

set(CSSFILTER_LAYER_CHECK ${CMAKE_CURRENT_LIST_DIR}/check_layers.cmake)

# The layers a layer may use, as a list.
function(cssfilter_layer_uses layer out)
  foreach(row IN LISTS CSSFILTER_LAYERS)
    string(REPLACE ":" ";" fields "${row}")
    list(GET fields 0 name)
    if(name STREQUAL layer)
      string(REGEX REPLACE "^[^:]*:" "" uses "${row}")
      string(REPLACE "," ";" uses "${uses}")
      list(REMOVE_ITEM uses cssfilter.h)
      set(${out} "${uses}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "${layer} is not a layer of src/")
endfunction()

# cssfilter_layer(SOURCES...): the library of the folder this is called from,
# with its include root and links to the layers it may use. Without sources
# (the platform layer on Windows, where the system provides the calls) the
# library is an interface.
function(cssfilter_layer)
  get_filename_component(layer ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  set(target cssfilter_${layer})
  if(ARGN)
    add_library(${target} STATIC ${ARGN})
    set(scope PUBLIC)
    cssfilter_product_warnings(${target})
    add_dependencies(${target} cssfilter_layer_check)
  else()
    add_library(${target} INTERFACE)
    set(scope INTERFACE)
  endif()
  set(root ${CMAKE_BINARY_DIR}/layer-include/${layer})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${layer} SYMBOLIC)
  target_include_directories(${target} ${scope} ${root})
  cssfilter_layer_uses(${layer} uses)
  foreach(use IN LISTS uses)
    target_link_libraries(${target} ${scope} cssfilter_${use})
  endforeach()
endfunction()

# The include check: once per build over every file of src/ (it reruns when
# one changes), and as a test.
function(cssfilter_layer_check_target)
  file(GLOB_RECURSE layer_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/*)
  set(stamp ${CMAKE_BINARY_DIR}/layer-include/checked)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR}/src -DSTAMP=${stamp} -P ${CSSFILTER_LAYER_CHECK}
    DEPENDS ${layer_files} ${CSSFILTER_LAYER_CHECK} ${PROJECT_SOURCE_DIR}/cmake/CssfilterLayers.cmake
    COMMENT "Checking the includes of src/ against the layers" VERBATIM)
  add_custom_target(cssfilter_layer_check ALL DEPENDS ${stamp})
endfunction()
