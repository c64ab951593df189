# The browser build's stand-ins for what find_package gives the desktop build. Emscripten
# searches only its own sysroot, so Debian's header-only libraries are reached through a
# folder of links that holds nothing else (adding /usr/include itself would put the host's C
# library in front of emscripten's).
set(PARCELHOP_WEB_INCLUDE ${CMAKE_BINARY_DIR}/web-include)
file(MAKE_DIRECTORY ${PARCELHOP_WEB_INCLUDE})
foreach(lib glm nlohmann stb)
  if(NOT EXISTS /usr/include/${lib})
    message(FATAL_ERROR "The browser build needs Debian's headers in /usr/include/${lib}")
  endif()
  file(CREATE_LINK /usr/include/${lib} ${PARCELHOP_WEB_INCLUDE}/${lib} SYMBOLIC)
endforeach()

add_library(glm::glm INTERFACE IMPORTED)
target_include_directories(glm::glm SYSTEM INTERFACE ${PARCELHOP_WEB_INCLUDE})
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${PARCELHOP_WEB_INCLUDE})

# Debian ships stb's implementations compiled for the host only; the browser build compiles
# the two it uses from the same headers.
add_library(stb STATIC ${CMAKE_CURRENT_LIST_DIR}/web/StbImplementations.c)
target_include_directories(stb SYSTEM PUBLIC ${PARCELHOP_WEB_INCLUDE})

# Threads are browser workers; -pthread is set for every object by the preset.
add_library(Threads::Threads INTERFACE IMPORTED)

# Its compiler warns at every coroutine that the experimental header it has to use is going.
add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-deprecated-experimental-coroutine>)
