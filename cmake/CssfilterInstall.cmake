# What a host needs to integrate the filter, and how `cmake --install`
# lays it out:
#   Windows: bin/cssfilter.dll (with a VERSIONINFO resource),
#            lib/libcssfilter.dll.a (mingw-w64 import library),
#            lib/cssfilter.def (for `lib /def:cssfilter.def /machine:x86`,
#            or /machine:x64 for the 64-bit build),
#   Linux:   lib/libcssfilter.so,
#   both:    include/cssfilter.h, share/doc/cssfilter/ (docs and the example
#            host), lib/cmake/cssfilter/ (find_package(cssfilter) gives
#            cssfilter::cssfilter), lib/pkgconfig/cssfilter.pc.
# It also defines cssfilter_sdk, the in-build stand-in for that installed
# target, which the example host links, and adds the examples.
# Include it from the top-level directory after the filter's targets exist.

set(CSSFILTER_DESCRIPTION "CSS style sheet filter for host style records")
set(CSSFILTER_COPYRIGHT "Copyright (C) 2026 the cssfilter authors" CACHE STRING
  "Copyright text of the DLL's version resource")

# The exports with their ordinals and argument bytes on i686 (all arguments
# are 32 bits there). The stdcall names carry the byte count
# (VN_Ex_Export@20); the DLL exports them without it. x86-64 has one calling
# convention and no decoration: there the names are the plain ones.
set(CSSFILTER_EXPORTS
  "VN_Import 1 12"
  "VN_Export 2 12"
  "VN_Ex_Import 5 24"
  "VN_Ex_Export 6 20"
  "GetFilterInfo 7 4")

set(CSSFILTER_DOC_DIR share/doc/cssfilter)
file(GLOB CSSFILTER_DOCS ${PROJECT_SOURCE_DIR}/docs/*.md)

add_library(cssfilter_sdk INTERFACE)
target_include_directories(cssfilter_sdk INTERFACE ${PROJECT_SOURCE_DIR}/include)

if(WIN32)
  enable_language(RC)
  configure_file(${PROJECT_SOURCE_DIR}/src/filter/version.rc.in ${CMAKE_BINARY_DIR}/cssfilter_version.rc @ONLY)
  target_sources(cssfilter PRIVATE ${CMAKE_BINARY_DIR}/cssfilter_version.rc)

  # Import library and MSVC .def. On i686 from the decorated names: a caller
  # compiled with the header refers to _VN_Ex_Export@20, which the library
  # maps to the undecorated export (dlltool -k; lib.exe does the same for
  # x86). On x86-64 the caller refers to the plain name.
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(dlltool_kill_at -k)
  else()
    set(dlltool_kill_at "")
  endif()
  set(def_text "LIBRARY cssfilter.dll\nEXPORTS\n")
  foreach(row IN LISTS CSSFILTER_EXPORTS)
    separate_arguments(fields UNIX_COMMAND "${row}")
    list(GET fields 0 name)
    list(GET fields 1 ordinal)
    list(GET fields 2 bytes)
    if(CMAKE_SIZEOF_VOID_P EQUAL 4)
      string(APPEND def_text "    ${name}@${bytes} @${ordinal}\n")
    else()
      string(APPEND def_text "    ${name} @${ordinal}\n")
    endif()
  endforeach()
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/cssfilter.def CONTENT "${def_text}")
  set(CSSFILTER_IMPORT_LIBRARY ${CMAKE_BINARY_DIR}/libcssfilter.dll.a)
  add_custom_command(OUTPUT ${CSSFILTER_IMPORT_LIBRARY}
    COMMAND ${CMAKE_DLLTOOL} ${dlltool_kill_at} -d ${CMAKE_BINARY_DIR}/cssfilter.def -D cssfilter.dll -l ${CSSFILTER_IMPORT_LIBRARY}
    DEPENDS ${CMAKE_BINARY_DIR}/cssfilter.def
    COMMENT "Import library libcssfilter.dll.a")
  add_custom_target(cssfilter_import_library ALL DEPENDS ${CSSFILTER_IMPORT_LIBRARY} cssfilter)
  # The linker's own import library carries undecorated names that i686
  # stdcall callers cannot bind to; keep it out of the way (on x86-64 too, so
  # both machines install the library made above).
  set_target_properties(cssfilter PROPERTIES ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/linker-implib)

  target_link_libraries(cssfilter_sdk INTERFACE ${CSSFILTER_IMPORT_LIBRARY})
  add_dependencies(cssfilter_sdk cssfilter_import_library)

  install(PROGRAMS $<TARGET_FILE:cssfilter> DESTINATION bin)
  install(FILES ${CSSFILTER_IMPORT_LIBRARY} ${CMAKE_BINARY_DIR}/cssfilter.def DESTINATION lib)
  set(CSSFILTER_CONFIG_LOCATION bin/cssfilter.dll)
  set(CSSFILTER_CONFIG_IMPLIB lib/libcssfilter.dll.a)
else()
  target_link_libraries(cssfilter_sdk INTERFACE cssfilter)
  install(PROGRAMS $<TARGET_FILE:cssfilter> DESTINATION lib)
  set(CSSFILTER_CONFIG_LOCATION lib/${CMAKE_SHARED_LIBRARY_PREFIX}cssfilter${CMAKE_SHARED_LIBRARY_SUFFIX})
  set(CSSFILTER_CONFIG_IMPLIB "")
endif()

install(FILES ${PROJECT_SOURCE_DIR}/include/cssfilter.h DESTINATION include)
install(FILES ${CSSFILTER_DOCS} ${PROJECT_SOURCE_DIR}/examples/host.c ${PROJECT_SOURCE_DIR}/examples/load_by_ordinal.c
  DESTINATION ${CSSFILTER_DOC_DIR})

include(CMakePackageConfigHelpers)
configure_file(${PROJECT_SOURCE_DIR}/cmake/cssfilterConfig.cmake.in ${CMAKE_BINARY_DIR}/cssfilterConfig.cmake @ONLY)
write_basic_package_version_file(${CMAKE_BINARY_DIR}/cssfilterConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/cssfilterConfig.cmake ${CMAKE_BINARY_DIR}/cssfilterConfigVersion.cmake
  DESTINATION lib/cmake/cssfilter)
configure_file(${PROJECT_SOURCE_DIR}/cmake/cssfilter.pc.in ${CMAKE_BINARY_DIR}/cssfilter.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/cssfilter.pc DESTINATION lib/pkgconfig)

add_subdirectory(${PROJECT_SOURCE_DIR}/examples ${CMAKE_BINARY_DIR}/examples)
