# Optimised builds are hardened as Debian hardens its own packages (what dpkg-buildflags gives
# with DEB_BUILD_MAINT_OPTIONS=hardening=+all on Debian 12): checked string and memory functions,
# a canary on the stack, format strings that cannot be a hole, relocations resolved at start and
# then read-only, and position-independent executables. The flags are written out rather than
# read from dpkg-buildflags, whose output also holds the optimisation, debug information and
# paths of the folder it runs in, and which other systems lack.
#
# Left out: debug builds, where the checked functions need an optimisation they do not have, and
# the sanitizer and fuzz builds, whose own checks the checked functions would take over.
if(RUZEV4_SANITIZE OR RUZEV4_TSAN OR RUZEV4_FUZZ)
  return()
endif()

set(optimised "$<CONFIG:Release,RelWithDebInfo,MinSizeRel>")
add_compile_definitions("$<${optimised}:_FORTIFY_SOURCE=2>")
add_compile_options("$<${optimised}:-fstack-protector-strong;-Wformat;-Werror=format-security>")
add_link_options("$<${optimised}:LINKER:-z,relro;LINKER:-z,now>")

# Position-independent executables (the compiler's own default on Debian, asked for all the same).
include(CheckPIESupported)
check_pie_supported()
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
