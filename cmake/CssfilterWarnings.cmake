# Warnings are errors with both compilers.
function(cssfilter_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror -Wno-unused-parameter)
endfunction()

# The product code (the layers of src/) meets a stricter set on top, which
# clang and g++ (mingw-w64) both know: no shadowed names, no implicit
# conversion that may change a value or its sign, no C casts, no 0 for a null
# pointer, no cast that drops const, no stray semicolons.
set(CSSFILTER_PRODUCT_WARNINGS
  -Wshadow -Wconversion -Wsign-conversion -Wold-style-cast -Wzero-as-null-pointer-constant
  -Wcast-qual -Wextra-semi)

function(cssfilter_product_warnings target)
  cssfilter_warnings(${target})
  target_compile_options(${target} PRIVATE ${CSSFILTER_PRODUCT_WARNINGS})
endfunction()

# Sources that re2c or bison generate keep the common set only: their code is
# the generator's, not ours.
function(cssfilter_generated_sources)
  set(relaxed "")
  foreach(flag IN LISTS CSSFILTER_PRODUCT_WARNINGS)
    string(REPLACE "-W" "-Wno-" flag "${flag}")
    list(APPEND relaxed ${flag})
  endforeach()
  set_source_files_properties(${ARGN} PROPERTIES COMPILE_OPTIONS "${relaxed}")
endfunction()
