# SPDX-License-Identifier: GPL-3.0-or-later
# Debian's hardening and path flags (dpkg-buildflags, every hardening feature on), as the
# package is built with. The optimisation and debug levels stay the build type's: dpkg's -O2
# would undo the show's -O3, and the package's programs are stripped anyway.
find_program(DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)
foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all ${DPKG_BUILDFLAGS} --get ${kind}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  separate_arguments(flags UNIX_COMMAND "${flags}")
  list(FILTER flags EXCLUDE REGEX "^-(O.*|g)$")
  set(debian_${kind} ${flags})
endforeach()
# No path of the machine in the programs, wherever the build directory is.
add_compile_options(${debian_CPPFLAGS} ${debian_CXXFLAGS} -ffile-prefix-map=${PROJECT_BINARY_DIR}=build)
add_link_options(${debian_LDFLAGS})
