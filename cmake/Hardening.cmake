# SPDX-License-Identifier: MIT
# horae::hardening: the hardening of Debian's packages (dpkg-buildflags with hardening=+all) for
# every build but a sanitized one, so that ./run's release and ./package's are hardened alike:
# stack protector, fortified functions (where optimised), format checks, stack clash and
# control-flow protection where the compiler has them, read-only relocations bound at start,
# position-independent executables.
include(CheckCXXCompilerFlag)
include(CheckPIESupported)

# The sanitizers check memory themselves, and the fortified functions get in their way.
if(HORAE_SANITIZE)
    set(horae_harden_default OFF)
else()
    set(horae_harden_default ON)
endif()
option(HORAE_HARDEN "Build with the hardening flags of Debian's packages" ${horae_harden_default})
if(HORAE_HARDEN AND HORAE_SANITIZE)
    message(FATAL_ERROR "HORAE_HARDEN and HORAE_SANITIZE do not go together; turn one OFF")
endif()

add_library(horae_hardening INTERFACE)
add_library(horae::hardening ALIAS horae_hardening)
if(HORAE_HARDEN)
    set(flags -fstack-protector-strong -Wformat -Werror=format-security)
    # Not every target has these (control-flow protection is x86's).
    foreach(flag -fstack-clash-protection -fcf-protection)
        string(MAKE_C_IDENTIFIER "HORAE_HAS${flag}" has)
        check_cxx_compiler_flag(${flag} ${has})
        if(${has})
            list(APPEND flags ${flag})
        endif()
    endforeach()
    target_compile_options(horae_hardening INTERFACE ${flags})
    # Fortified functions need the optimiser (at -O0 the C library warns and does without).
    target_compile_definitions(horae_hardening INTERFACE $<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
    target_link_options(horae_hardening INTERFACE LINKER:-z,relro LINKER:-z,now)
    check_pie_supported()
    set_target_properties(horae_hardening PROPERTIES INTERFACE_POSITION_INDEPENDENT_CODE ON)
endif()
