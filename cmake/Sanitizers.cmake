# SPDX-License-Identifier: MIT
# horae::sanitizers: AddressSanitizer and UndefinedBehaviorSanitizer when HORAE_SANITIZE is on.
add_library(horae_sanitizers INTERFACE)
add_library(horae::sanitizers ALIAS horae_sanitizers)
if(HORAE_SANITIZE)
    target_compile_options(horae_sanitizers INTERFACE
        -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    target_link_options(horae_sanitizers INTERFACE -fsanitize=address,undefined)
endif()
