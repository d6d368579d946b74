# What the programs know about themselves: the version and where their installed files lie
# relative to their own executable. Only relative paths go in, so any install prefix and an
# unpacked folder work. Targets link `ruzev4buildinfo` and include "BuildInfo.h".
include(GNUInstallDirs)

set(RUZEV4_DATA_INSTALL_DIR ${CMAKE_INSTALL_DATADIR}/ruzev4)
set(RUZEV4_HELPER_INSTALL_DIR ${CMAKE_INSTALL_LIBEXECDIR}/ruzev4)
# The data folder seen from the folder of the executables, e.g. "../share/ruzev4".
file(RELATIVE_PATH RUZEV4_DATA_FROM_BINDIR /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${RUZEV4_DATA_INSTALL_DIR})

configure_file(${CMAKE_CURRENT_LIST_DIR}/BuildInfo.h.in ${PROJECT_BINARY_DIR}/generated/BuildInfo.h @ONLY)
add_library(ruzev4buildinfo INTERFACE)
target_include_directories(ruzev4buildinfo INTERFACE ${PROJECT_BINARY_DIR}/generated)
