# Separate debug information for a Windows program of the product.
# cssfilter_split_debug(TARGET) moves the DWARF of TARGET's linked file into
# <file>.debug beside it and leaves the file stripped of every .debug_*
# section, with a .gnu_debuglink naming the debug file (gdb and
# llvm-symbolizer follow it). Only debug sections go: the code, data,
# exports, imports and resources keep their bytes and addresses, so the
# stripped file the tests run is the file that ships. The mingw-w64 compiler
# writes DWARF only; a PDB linked from it would hold public names without
# lines or local functions, so the symbols stay DWARF.
function(cssfilter_split_debug target)
  set(file $<TARGET_FILE:${target}>)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_OBJCOPY} --only-keep-debug ${file} ${file}.debug
    COMMAND ${CMAKE_OBJCOPY} --strip-all --add-gnu-debuglink=${file}.debug ${file}
    WORKING_DIRECTORY $<TARGET_FILE_DIR:${target}>
    COMMENT "Debug information of $<TARGET_FILE_NAME:${target}> into $<TARGET_FILE_NAME:${target}>.debug"
    VERBATIM)
endfunction()
