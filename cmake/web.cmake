# The browser build (emcmake): the app on the web backend as an installable page in dist/.
# ./dev web sets both folders below.
set(DIALBEE_WEB_DEPS "" CACHE PATH "libraries built by tools/web/deps.sh")
set(DIALBEE_HOST_BUILD "" CACHE PATH "the desktop build: its sounds and picture tool")
if(NOT DIALBEE_WEB_DEPS OR NOT EXISTS ${DIALBEE_WEB_DEPS}/.done)
  message(FATAL_ERROR "DIALBEE_WEB_DEPS must name the folder made by tools/web/deps.sh")
endif()
if(NOT DIALBEE_HOST_BUILD OR NOT EXISTS ${DIALBEE_HOST_BUILD}/sounds/sounds.json)
  message(FATAL_ERROR "DIALBEE_HOST_BUILD must name a desktop build with its sounds made")
endif()

set(W ${DIALBEE_WEB_DEPS})
add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
target_include_directories(PkgConfig::SDL2 INTERFACE ${W}/include/SDL2)
target_link_libraries(PkgConfig::SDL2 INTERFACE ${W}/lib/libSDL2_ttf.a ${W}/lib/libharfbuzz.a
  ${W}/lib/libfreetype.a ${W}/lib/libSDL2_image.a ${W}/lib/libSDL2_mixer.a ${W}/lib/libSDL2.a)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE ${W}/include)

function(dialbee_web_app)
  set(WEB ${CMAKE_SOURCE_DIR}/src/platform/web)
  set(DIST ${CMAKE_BINARY_DIR}/dist)
  set(STAGE ${CMAKE_BINARY_DIR}/assets)

  file(GLOB WEB_SRC CONFIGURE_DEPENDS ${WEB}/*.cpp)
  add_library(db_web STATIC ${WEB_SRC})
  target_link_libraries(db_web PUBLIC db_sdl)

  # The preloaded data: pictures, the manifest, the font and the sounds as OGG Vorbis.
  file(GLOB_RECURSE SPRITE_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/sprites/*.svg)
  set(HOST_SOUNDS ${DIALBEE_HOST_BUILD}/sounds)
  add_custom_command(OUTPUT ${STAGE}/sounds/sounds.json
    COMMAND ${CMAKE_SOURCE_DIR}/tools/web/encode_sounds.sh ${HOST_SOUNDS} ${STAGE}/sounds
    DEPENDS ${HOST_SOUNDS}/sounds.json ${CMAKE_SOURCE_DIR}/tools/web/encode_sounds.sh
    COMMENT "web: sounds as OGG Vorbis"
    VERBATIM)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/pictures.stamp
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${STAGE}/sprites
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/assets/sprites ${STAGE}/sprites
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/assets/sprites.json ${STAGE}/sprites.json
    COMMAND ${CMAKE_COMMAND} -E copy /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
      ${STAGE}/DejaVuSans-Bold.ttf
    COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/pictures.stamp
    DEPENDS ${SPRITE_FILES} ${CMAKE_SOURCE_DIR}/assets/sprites.json
    VERBATIM)
  add_custom_target(web_assets DEPENDS ${STAGE}/sounds/sounds.json ${CMAKE_BINARY_DIR}/pictures.stamp)

  add_executable(dialbee-web ${CMAKE_SOURCE_DIR}/src/app/web_main.cpp)
  target_link_libraries(dialbee-web PRIVATE db_app db_web)
  add_dependencies(dialbee-web web_assets)
  set_target_properties(dialbee-web PROPERTIES OUTPUT_NAME index SUFFIX ".html"
    RUNTIME_OUTPUT_DIRECTORY ${DIST}
    LINK_DEPENDS "${WEB}/page/shell.html;${STAGE}/sounds/sounds.json;${CMAKE_BINARY_DIR}/pictures.stamp")
  # JS library functions the page needs: SDL's audio asks for the first two (its emscripten
  # port would add them), our EM_JS code for the others. A file, since "$" does not survive
  # the generator's quoting.
  file(WRITE ${CMAKE_BINARY_DIR}/library_funcs.json
    "[\"$autoResumeAudioContext\", \"$dynCall\", \"$stringToNewUTF8\"]\n")
  target_link_options(dialbee-web PRIVATE
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sENVIRONMENT=web -sFETCH=1 -lidbfs.js
    -sMAX_WEBGL_VERSION=1 -sMINIFY_HTML=0
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/library_funcs.json
    --shell-file ${WEB}/page/shell.html
    --preload-file ${STAGE}@/assets)

  # The page's other files, the icons (from the bee's face) and the offline cache's list.
  add_custom_command(TARGET dialbee-web POST_BUILD
    COMMAND ${CMAKE_SOURCE_DIR}/tools/web/finish_dist.sh ${DIST} ${WEB}/page
      ${DIALBEE_HOST_BUILD}/tools/servers/server_assets
      ${CMAKE_SOURCE_DIR}/assets/sprites/spr_big_face/0.svg
    VERBATIM)
endfunction()
