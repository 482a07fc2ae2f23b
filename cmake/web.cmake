# The browser build (emcmake): the app on the web backend as an installable page in dist/.
# ./dev web sets the folder below and DIALBEE_HOST_TOOLS (the tools' tree for this machine:
# its sounds and its picture tool).
set(DIALBEE_WEB_DEPS "" CACHE PATH "libraries built by tools/web/deps.sh")
if(NOT DIALBEE_WEB_DEPS OR NOT EXISTS ${DIALBEE_WEB_DEPS}/.done)
  message(FATAL_ERROR "DIALBEE_WEB_DEPS must name the folder made by tools/web/deps.sh")
endif()
if(NOT EXISTS ${DIALBEE_TOOLS}/assets/sounds/sounds.json)
  message(FATAL_ERROR "DIALBEE_HOST_TOOLS must name a build for this machine with its tools and assets made")
endif()

set(W ${DIALBEE_WEB_DEPS})
target_include_directories(db_sdl_libs INTERFACE ${W}/include/SDL2)
target_link_libraries(db_sdl_libs INTERFACE ${W}/lib/libSDL2_ttf.a ${W}/lib/libharfbuzz.a
  ${W}/lib/libfreetype.a ${W}/lib/libSDL2_image.a ${W}/lib/libSDL2_mixer.a ${W}/lib/libSDL2.a)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE ${W}/include)

# The sounds for the web: the tools' tree's WAVs as OGG Vorbis, in the asset folder.
function(dialbee_web_sounds)
  set(HOST_SOUNDS ${DIALBEE_TOOLS}/assets/sounds)
  add_custom_command(OUTPUT ${DIALBEE_SOUND_DIR}/sounds.json
    COMMAND ${CMAKE_SOURCE_DIR}/tools/web/encode_sounds.sh ${HOST_SOUNDS} ${DIALBEE_SOUND_DIR}
      ${DIALBEE_TOOLS}/tools/servers/server_assets
    DEPENDS ${HOST_SOUNDS}/sounds.json ${CMAKE_SOURCE_DIR}/tools/web/encode_sounds.sh
      ${DIALBEE_TOOLS}/tools/servers/server_assets
    COMMENT "web: sounds as OGG Vorbis"
    VERBATIM)
  add_custom_target(sounds DEPENDS ${DIALBEE_SOUND_DIR}/sounds.json)
endfunction()

function(dialbee_web_app)
  set(WEB ${CMAKE_SOURCE_DIR}/src/platform/web)
  set(DIST ${CMAKE_BINARY_DIR}/dist)

  file(GLOB WEB_SRC CONFIGURE_DEPENDS ${WEB}/*.cpp)
  add_library(db_web STATIC ${WEB_SRC})
  target_link_libraries(db_web PUBLIC db_sdl)

  # The page's shell with the bee's face in it, drawn from the first paint on.
  set(FACE ${CMAKE_SOURCE_DIR}/assets/sprites/spr_big_face/0.svg)
  file(READ ${WEB}/page/shell.html SHELL_TEXT)
  file(READ ${FACE} FACE_SVG)
  string(REPLACE "@FACE@" "${FACE_SVG}" SHELL_TEXT "${SHELL_TEXT}")
  file(WRITE ${CMAKE_BINARY_DIR}/shell.html.in "${SHELL_TEXT}")
  configure_file(${CMAKE_BINARY_DIR}/shell.html.in ${CMAKE_BINARY_DIR}/shell.html COPYONLY)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${WEB}/page/shell.html ${FACE})

  add_executable(dialbee-web ${CMAKE_SOURCE_DIR}/src/app/web_main.cpp)
  target_link_libraries(dialbee-web PRIVATE db_app db_web)
  add_dependencies(dialbee-web assets)
  set_target_properties(dialbee-web PROPERTIES OUTPUT_NAME index SUFFIX ".html"
    RUNTIME_OUTPUT_DIRECTORY ${DIST}
    LINK_DEPENDS "${CMAKE_BINARY_DIR}/shell.html;${WEB}/web_storage.js;${DIALBEE_SOUND_DIR}/sounds.json;${DIALBEE_ASSET_DIR}/sprites.json")
  # JS library functions the page needs: SDL's audio asks for the first two (its emscripten
  # port would add them), our EM_JS code for the other. A file, since "$" does not survive
  # the generator's quoting.
  file(WRITE ${CMAKE_BINARY_DIR}/library_funcs.json
    "[\"$autoResumeAudioContext\", \"$dynCall\", \"$stringToNewUTF8\"]\n")
  target_link_options(dialbee-web PRIVATE
    # No IndexedDB of the runtime's own (fetch's file cache, unused): a browser without it,
    # or whose open never answers, would hold the start for ever.
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sENVIRONMENT=web -sFETCH=1
    -sFETCH_SUPPORT_INDEXEDDB=0 --js-library ${WEB}/web_storage.js
    -sMAX_WEBGL_VERSION=1 -sMINIFY_HTML=0
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/library_funcs.json
    --shell-file ${CMAKE_BINARY_DIR}/shell.html
    # The asset folder as preloaded data: the app reads it through the platform by name.
    --preload-file ${DIALBEE_ASSET_DIR}@/assets)

  # The HTTP client alone, driven by the browser tests; not part of dist/.
  set(PROBE ${CMAKE_SOURCE_DIR}/tests/web/probe)
  add_executable(dialbee-fetch-probe ${PROBE}/fetch_probe.cpp ${WEB}/web_http.cpp)
  target_link_libraries(dialbee-fetch-probe PRIVATE db_platform)
  set_target_properties(dialbee-fetch-probe PROPERTIES OUTPUT_NAME fetch_probe SUFFIX ".js"
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/probe)
  target_link_options(dialbee-fetch-probe PRIVATE
    -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web -sFETCH=1 --no-entry
    -sEXPORTED_RUNTIME_METHODS=ccall
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/library_funcs.json)
  configure_file(${PROBE}/index.html ${CMAKE_BINARY_DIR}/probe/index.html COPYONLY)

  # The page's other files, the icons (from the bee's face) and the offline cache's list,
  # made again when any of them or the app changes.
  set(SVG_TOOL ${DIALBEE_TOOLS}/tools/servers/server_assets)
  set(PAGE_OUT ${DIST}/sw.js ${DIST}/page.js ${DIST}/manifest.webmanifest ${DIST}/icons/icon-192.png
    ${DIST}/icons/icon-512.png ${DIST}/icons/maskable-512.png ${DIST}/icons/apple-touch-icon.png)
  add_custom_command(OUTPUT ${PAGE_OUT}
    COMMAND ${CMAKE_SOURCE_DIR}/tools/web/finish_dist.sh ${DIST} ${WEB}/page ${SVG_TOOL} ${FACE}
    DEPENDS dialbee-web ${WEB}/page/page.js ${WEB}/page/manifest.webmanifest ${WEB}/page/sw.js
      ${CMAKE_SOURCE_DIR}/tools/web/finish_dist.sh ${CMAKE_SOURCE_DIR}/tools/web/offline_list.sh
      ${FACE} ${SVG_TOOL}
    COMMENT "web: the page's files, icons and offline list"
    VERBATIM)
  add_custom_target(web_dist ALL DEPENDS ${PAGE_OUT})
endfunction()
