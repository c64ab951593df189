# The game as a page: parcelhop.js + parcelhop.wasm + parcelhop.data, and web/ beside them.
file(GLOB_RECURSE WEB_BACKEND_SOURCES CONFIGURE_DEPENDS src/engine/backend/web/*.cpp)
add_library(parcelhop_backend_web STATIC ${WEB_BACKEND_SOURCES})
target_link_libraries(parcelhop_backend_web PUBLIC parcelhop_engine parcelhop_renderer_gl stb
                      PRIVATE parcelhop_warnings)

file(GLOB_RECURSE WEB_APP_SOURCES CONFIGURE_DEPENDS src/app/*.cpp)
list(FILTER WEB_APP_SOURCES EXCLUDE REGEX "src/app/(main|DesktopRun)\\.cpp$")
add_executable(parcelhop ${WEB_APP_SOURCES})
target_link_libraries(parcelhop PRIVATE parcelhop_game parcelhop_backend_web parcelhop_warnings)
set(PARCELHOP_WEB_FONT /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
# Workers made ahead: a thread asked for beyond them only starts once the main thread yields.
# At most seven run at once (the sound synthesis five in its first half second, the services
# and the save writer one each).
target_link_options(parcelhop PRIVATE
  -pthread "SHELL:-s PTHREAD_POOL_SIZE=10"
  "SHELL:-s USE_WEBGL2=1" "SHELL:-s MIN_WEBGL_VERSION=2" "SHELL:-s MAX_WEBGL_VERSION=2"
  "SHELL:-s ALLOW_MEMORY_GROWTH=0" "SHELL:-s INITIAL_MEMORY=268435456"
  "SHELL:-s EXPORTED_RUNTIME_METHODS=['FS','callMain','UTF8ToString']"
  "SHELL:-s INVOKE_RUN=0" "SHELL:-s EXIT_RUNTIME=0"
  "SHELL:-s ENVIRONMENT=web,worker"
  -lidbfs.js -lopenal
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets/levels/orders.json@/assets/levels/orders.json"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets/levels/game@/assets/levels/game"
  "SHELL:--preload-file ${PARCELHOP_WEB_FONT}@${PARCELHOP_WEB_FONT}")
# The page is served from site/: the shell, and what emscripten writes beside it.
set(PARCELHOP_WEB_SITE ${CMAKE_BINARY_DIR}/site)
set_target_properties(parcelhop PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PARCELHOP_WEB_SITE})
configure_file(${CMAKE_SOURCE_DIR}/src/app/web/index.html ${PARCELHOP_WEB_SITE}/index.html COPYONLY)
# Compressed copies beside the files, for servers that send them to browsers that take gzip
# (scripts/web_server.py does; so can any static host): the download shrinks about eightfold.
# The shell is written when CMake configures, the rest when the page links.
execute_process(COMMAND gzip -9 -n -k -f index.html WORKING_DIRECTORY ${PARCELHOP_WEB_SITE})
add_custom_command(TARGET parcelhop POST_BUILD
  COMMAND gzip -9 -n -k -f parcelhop.js parcelhop.worker.js parcelhop.wasm parcelhop.data
  WORKING_DIRECTORY ${PARCELHOP_WEB_SITE}
  COMMENT "Compressing the page's files"
  VERBATIM)
