# SPDX-License-Identifier: MIT
# horae::warnings: the warning set of the project; every target gets it through horae::options.
add_library(horae_warnings INTERFACE)
add_library(horae::warnings ALIAS horae_warnings)
target_compile_options(horae_warnings INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
    -Wnon-virtual-dtor -Wold-style-cast -Woverloaded-virtual -Wnull-dereference
    $<$<BOOL:${HORAE_WERROR}>:-Werror>)
