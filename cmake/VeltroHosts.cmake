# Per-host builds.
#
# Code that touches V8 or libuv must be compiled against the headers of the
# host that loads it: Node 8.17 (module ABI 57) bundles libuv 1.23 and V8 6.2,
# Node 20 (ABI 115) libuv 1.46 and V8 11.3, and the layouts of uv_rwlock_t,
# uv_async_t and friends differ between them.  Such code is therefore built
# once per host (target suffix _abi<N>) and, where it only needs libuv, once
# more against Debian's libuv for the GoogleTest suites (suffix _sysuv).
# Add-ons never link a libuv of their own: the host's symbols resolve them.

set(VELTRO_NODE_INCLUDE_DIRS "" CACHE STRING
    "Header directories (include/node) of the Node.js hosts to build add-ons for")

set(VELTRO_HOST_ABIS "")
foreach(inc IN LISTS VELTRO_NODE_INCLUDE_DIRS)
  if(NOT EXISTS ${inc}/node_version.h)
    message(FATAL_ERROR "No node_version.h in host header directory ${inc}")
  endif()
  file(STRINGS ${inc}/node_version.h abi_line REGEX "^#define NODE_MODULE_VERSION [0-9]+")
  string(REGEX MATCH "[0-9]+" abi "${abi_line}")
  list(APPEND VELTRO_HOST_ABIS ${abi})
  set(VELTRO_HOST_INCLUDE_${abi} ${inc})
  message(STATUS "Node host with module ABI ${abi}: ${inc}")
endforeach()

set(VELTRO_NAN_INCLUDE_DIR ${CMAKE_SOURCE_DIR}/node_modules/nan CACHE PATH
    "NAN's header directory (an installed package finds NAN where npm put it)")
set(VELTRO_SYSTEM_UV_FOUND OFF)
pkg_check_modules(SYSTEM_UV IMPORTED_TARGET libuv)
if(SYSTEM_UV_FOUND)
  set(VELTRO_SYSTEM_UV_FOUND ON)
endif()

# veltro_uv_library(<name> SOURCES ... [PUBLIC_INCLUDE ...] [LINK ...])
# A static library that uses libuv (never V8): one variant per host, and a
# <name>_sysuv variant linked with Debian's libuv for tests without Node.
# LINK names host-independent targets, or per-host targets written as
# <base>_@HOST@, which is replaced by each variant's suffix.
function(veltro_uv_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_INCLUDE;LINK" ${ARGN})
  set(variants ${VELTRO_HOST_ABIS})
  if(VELTRO_SYSTEM_UV_FOUND AND VELTRO_BUILD_TESTS)
    list(APPEND variants sysuv)
  endif()
  foreach(v IN LISTS variants)
    if(v STREQUAL "sysuv")
      set(suffix sysuv)
    else()
      set(suffix abi${v})
    endif()
    set(target ${name}_${suffix})
    add_library(${target} STATIC ${ARG_SOURCES})
    target_include_directories(${target} PUBLIC ${ARG_PUBLIC_INCLUDE})
    if(v STREQUAL "sysuv")
      target_link_libraries(${target} PUBLIC PkgConfig::SYSTEM_UV)
    else()
      target_include_directories(${target} SYSTEM PUBLIC ${VELTRO_HOST_INCLUDE_${v}})
    endif()
    foreach(dep IN LISTS ARG_LINK)
      string(REPLACE "@HOST@" "${suffix}" dep "${dep}")
      target_link_libraries(${target} PUBLIC ${dep})
    endforeach()
  endforeach()
endfunction()

# veltro_addon(<name> SOURCES ... [LINK ...] [NEEDED ...])
# One <name>.node per host, written to node-abi<N>/, compiled with NAN and the
# host's own V8 and libuv headers.  LINK as for veltro_uv_library.  NEEDED are
# shared libraries from lib/ that must be listed as needed even though no
# symbol of theirs is used.
function(veltro_addon name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINK;NEEDED" ${ARGN})
  foreach(abi IN LISTS VELTRO_HOST_ABIS)
    set(target ${name}_abi${abi})
    add_library(${target} MODULE ${ARG_SOURCES})
    set_target_properties(${target} PROPERTIES
        OUTPUT_NAME ${name} PREFIX "" SUFFIX ".node"
        LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/node-abi${abi}
        BUILD_WITH_INSTALL_RPATH TRUE INSTALL_RPATH "\$ORIGIN/../lib"
        CXX_VISIBILITY_PRESET hidden)
    target_include_directories(${target} SYSTEM PRIVATE
        ${VELTRO_HOST_INCLUDE_${abi}} ${VELTRO_NAN_INCLUDE_DIR})
    # V8's headers carry their own warnings on newer compilers.
    target_compile_options(${target} PRIVATE -Wno-cast-function-type -Wno-deprecated-declarations -Wno-unused-parameter)
    target_compile_definitions(${target} PRIVATE BUILDING_NODE_EXTENSION NODE_GYP_MODULE_NAME=${name})
    foreach(dep IN LISTS ARG_LINK)
      string(REPLACE "@HOST@" "abi${abi}" dep "${dep}")
      target_link_libraries(${target} PRIVATE ${dep})
    endforeach()
    if(ARG_NEEDED)
      target_link_libraries(${target} PRIVATE -Wl,--no-as-needed ${ARG_NEEDED} -Wl,--as-needed)
    endif()
  endforeach()
endfunction()
