# SPDX-License-Identifier: MIT
# horae::options: what every target of the project builds with (the warnings, and the sanitizers
# when HORAE_SANITIZE is on, the hardening otherwise). Each target links it PRIVATE itself, so
# that nothing reaches a target through another's link.
add_library(horae_options INTERFACE)
add_library(horae::options ALIAS horae_options)
target_link_libraries(horae_options INTERFACE horae::warnings horae::sanitizers horae::hardening)
