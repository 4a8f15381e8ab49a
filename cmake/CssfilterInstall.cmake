# What a host needs to integrate the filter, and how `cmake --install`
# lays it out (the release ZIPs hold the Windows layout, scripts/release):
#   Windows: bin/cssfilter.dll (stripped, with a VERSIONINFO resource),
#            bin/cssfilter.exe (the tool),
#            lib/libcssfilter.dll.a (mingw-w64 import library),
#            lib/cssfilter.lib (MSVC import library),
#            lib/cssfilter.def (the exports as `lib /def` reads them: the
#            stdcall names on i686, the plain names on x86-64),
#            debug/ (the DWARF of the DLL),
#            share/cmake/cssfilter/, docs/, examples/, LICENSE, CHANGELOG.md,
#   Linux:   lib/libcssfilter.so, bin/cssfilter, lib/cmake/cssfilter/,
#            share/doc/cssfilter/ (docs, the example host, LICENSE, CHANGELOG.md),
#   both:    include/cssfilter.h, lib/pkgconfig/cssfilter.pc; the CMake
#            package (find_package(cssfilter) gives cssfilter::cssfilter)
#            and the pkg-config file find the prefix from where they lie.
# It also defines cssfilter_sdk, the in-build stand-in for that installed
# target, which the example host links, adds the examples, and on Windows
# sets up the ZIP package (the `package` target, cpack).
# Include it from the top-level directory after the filter's targets exist.

set(CSSFILTER_DESCRIPTION "CSS style sheet filter for host style records")
set(CSSFILTER_COPYRIGHT "Copyright (C) 2027 The cssfilter authors" CACHE STRING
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

file(GLOB CSSFILTER_DOCS ${PROJECT_SOURCE_DIR}/docs/*.md)
file(GLOB CSSFILTER_EXAMPLES ${PROJECT_SOURCE_DIR}/examples/*.c)
set(CSSFILTER_RELEASE_NOTES ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/CHANGELOG.md)
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(CSSFILTER_MACHINE_BITS 32)
else()
  set(CSSFILTER_MACHINE_BITS 64)
endif()
if(WIN32)
  set(CSSFILTER_MACHINE win${CSSFILTER_MACHINE_BITS})
  set(CSSFILTER_MACHINE_TEXT "${CSSFILTER_MACHINE_BITS}-bit Windows")
  set(CSSFILTER_CMAKE_DIR share/cmake/cssfilter)
  set(CSSFILTER_DOC_DIR docs)
  set(CSSFILTER_EXAMPLE_DIR examples)
  set(CSSFILTER_NOTES_DIR .)
else()
  set(CSSFILTER_MACHINE linux${CSSFILTER_MACHINE_BITS})
  set(CSSFILTER_MACHINE_TEXT "${CSSFILTER_MACHINE_BITS}-bit Linux")
  set(CSSFILTER_CMAKE_DIR lib/cmake/cssfilter)
  set(CSSFILTER_DOC_DIR share/doc/cssfilter)
  set(CSSFILTER_EXAMPLE_DIR share/doc/cssfilter)
  set(CSSFILTER_NOTES_DIR share/doc/cssfilter)
endif()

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
    set(llvm_dlltool_machine -m i386 -k)
    set(lib_machine x86)
  else()
    set(dlltool_kill_at "")
    set(llvm_dlltool_machine -m i386:x86-64)
    set(lib_machine x64)
  endif()
  string(CONCAT def_text "; cssfilter ${PROJECT_VERSION}, ${CSSFILTER_MACHINE_TEXT}: the exports as a caller of this machine links\n"
    "; them, for `lib /def:cssfilter.def /machine:${lib_machine}` (lib/cssfilter.lib is made from it)\n"
    "LIBRARY cssfilter.dll\nEXPORTS\n")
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
  # The MSVC import library, from the same .def: llvm-dlltool writes the
  # short import format that link.exe and lld read; with -k on i686 the
  # caller's _VN_Ex_Export@20 imports the DLL's name VN_Ex_Export, as
  # `lib /def` makes it.
  find_program(CSSFILTER_LLVM_DLLTOOL NAMES llvm-dlltool llvm-dlltool-14 REQUIRED)
  set(CSSFILTER_MSVC_IMPORT_LIBRARY ${CMAKE_BINARY_DIR}/cssfilter.lib)
  add_custom_command(OUTPUT ${CSSFILTER_MSVC_IMPORT_LIBRARY}
    COMMAND ${CSSFILTER_LLVM_DLLTOOL} ${llvm_dlltool_machine} -d ${CMAKE_BINARY_DIR}/cssfilter.def -D cssfilter.dll
      -l ${CSSFILTER_MSVC_IMPORT_LIBRARY}
    DEPENDS ${CMAKE_BINARY_DIR}/cssfilter.def
    COMMENT "MSVC import library cssfilter.lib")
  add_custom_target(cssfilter_import_library ALL DEPENDS ${CSSFILTER_IMPORT_LIBRARY} ${CSSFILTER_MSVC_IMPORT_LIBRARY}
    cssfilter)
  # The linker's own import library carries undecorated names that i686
  # stdcall callers cannot bind to; keep it out of the way (on x86-64 too, so
  # both machines install the library made above).
  set_target_properties(cssfilter PROPERTIES ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/linker-implib)

  target_link_libraries(cssfilter_sdk INTERFACE ${CSSFILTER_IMPORT_LIBRARY})
  add_dependencies(cssfilter_sdk cssfilter_import_library)

  # The DLL and the tool are stripped when linked (cssfilter_split_debug in
  # src/filter and tools).
  install(PROGRAMS $<TARGET_FILE:cssfilter> $<TARGET_FILE:cssfilter_tool> DESTINATION bin)
  install(FILES ${CSSFILTER_IMPORT_LIBRARY} ${CSSFILTER_MSVC_IMPORT_LIBRARY} ${CMAKE_BINARY_DIR}/cssfilter.def
    DESTINATION lib)
  # The DLL's symbols ship; the tool's (14 MB, mostly its JSON and command
  # line libraries) stay in the build tree.
  install(FILES $<TARGET_FILE:cssfilter>.debug DESTINATION debug)
  set(CSSFILTER_CONFIG_LOCATION bin/cssfilter.dll)
  set(CSSFILTER_CONFIG_IMPLIB lib/libcssfilter.dll.a)
  set(CSSFILTER_CONFIG_MSVC_IMPLIB lib/cssfilter.lib)
else()
  target_link_libraries(cssfilter_sdk INTERFACE cssfilter)
  install(PROGRAMS $<TARGET_FILE:cssfilter> DESTINATION lib)
  install(PROGRAMS $<TARGET_FILE:cssfilter_tool> DESTINATION bin)
  set(CSSFILTER_CONFIG_LOCATION lib/${CMAKE_SHARED_LIBRARY_PREFIX}cssfilter${CMAKE_SHARED_LIBRARY_SUFFIX})
  set(CSSFILTER_CONFIG_IMPLIB "")
  set(CSSFILTER_CONFIG_MSVC_IMPLIB "")
endif()

install(FILES ${PROJECT_SOURCE_DIR}/include/cssfilter.h DESTINATION include)
install(FILES ${CSSFILTER_DOCS} DESTINATION ${CSSFILTER_DOC_DIR})
install(FILES ${CSSFILTER_EXAMPLES} DESTINATION ${CSSFILTER_EXAMPLE_DIR})
install(FILES ${CSSFILTER_RELEASE_NOTES} DESTINATION ${CSSFILTER_NOTES_DIR})

# The package checks the project's machine itself (cssfilterConfig.cmake),
# so the version file must not pass over a prefix of the other machine
# silently.
include(CMakePackageConfigHelpers)
configure_file(${PROJECT_SOURCE_DIR}/cmake/cssfilterConfig.cmake.in ${CMAKE_BINARY_DIR}/cssfilterConfig.cmake @ONLY)
write_basic_package_version_file(${CMAKE_BINARY_DIR}/cssfilterConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion ARCH_INDEPENDENT)
install(FILES ${CMAKE_BINARY_DIR}/cssfilterConfig.cmake ${CMAKE_BINARY_DIR}/cssfilterConfigVersion.cmake
  DESTINATION ${CSSFILTER_CMAKE_DIR})
configure_file(${PROJECT_SOURCE_DIR}/cmake/cssfilter.pc.in ${CMAKE_BINARY_DIR}/cssfilter.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/cssfilter.pc DESTINATION lib/pkgconfig)

add_subdirectory(${PROJECT_SOURCE_DIR}/examples ${CMAKE_BINARY_DIR}/examples)

# The release ZIP of this machine, cssfilter-VERSION-win32.zip or -win64.zip,
# is the installed layout under one top folder of the same name.
if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SOURCE_GENERATOR "")
  set(CPACK_PACKAGE_NAME cssfilter)
  set(CPACK_PACKAGE_VENDOR "The cssfilter authors")
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${CSSFILTER_DESCRIPTION}")
  set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
  set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
  set(CPACK_PACKAGE_FILE_NAME cssfilter-${PROJECT_VERSION}-${CSSFILTER_MACHINE})
  set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
  set(CPACK_VERBATIM_VARIABLES ON)
  include(CPack)
endif()
