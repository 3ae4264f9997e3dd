# SPDX-License-Identifier: GPL-3.0-or-later
# The web preset's toolchain: the installed emscripten's own, wherever it lives.
find_program(VARNOK_EM_CONFIG em-config)
if(NOT VARNOK_EM_CONFIG)
  message(FATAL_ERROR "em-config not found: the web build needs emscripten (scripts/install-deps --web installs it)")
endif()
execute_process(COMMAND ${VARNOK_EM_CONFIG} EMSCRIPTEN_ROOT OUTPUT_VARIABLE VARNOK_EMSCRIPTEN_ROOT
                OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
include(${VARNOK_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake)
