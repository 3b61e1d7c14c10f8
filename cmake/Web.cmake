# The browser build (tools/web-build configures it with Debian's emscripten) and the one browser-only file
# the desktop build leaves out.
get_target_property(platform_sources platform SOURCES)
if(NOT EMSCRIPTEN)
  list(FILTER platform_sources EXCLUDE REGEX "/platform/web/WebPage\\.cpp$")
  set_target_properties(platform PROPERTIES SOURCES "${platform_sources}")
  return()
endif()

# No script runner or software renderer in the page.
list(FILTER platform_sources EXCLUDE REGEX "/platform/headless/")
set_target_properties(platform PROPERTIES SOURCES "${platform_sources}")

set(REBOUND_WEB_PREFIX "" CACHE PATH "Where tools/web-libs put the wasm libraries")
set(REBOUND_WEB_FONTS "" CACHE PATH "The folder of the fonts cut down to what the game draws")
set(REBOUND_WEB_OUT ${CMAKE_BINARY_DIR}/site)

add_executable(rebound-web browser/main.cpp app/CommandLine.cpp app/StateDump.cpp app/GameDigest.cpp app/Replay.cpp
               app/ReplayRunner.cpp)
# The command line, the dump and the recorded runs are compiled here: the app library carries the headless
# runner.
rebound_headers(rebound-web PRIVATE app)
target_link_libraries(rebound-web PRIVATE scenes nlohmann_json::nlohmann_json)
rebound_engine_part(rebound-web PRIVATE front-ends)
# pkg-config gave the libraries themselves; what they depend on statically comes from the same folder.
target_link_directories(rebound-web PRIVATE ${REBOUND_WEB_PREFIX}/lib)
target_link_libraries(rebound-web PRIVATE freetype pixman-1)
set_target_properties(rebound-web PROPERTIES OUTPUT_NAME rebound SUFFIX ".js"
                      RUNTIME_OUTPUT_DIRECTORY ${REBOUND_WEB_OUT})
set(web_fonts_in /usr/share/fonts/truetype/dejavu)
target_link_options(rebound-web PRIVATE
  -sUSE_SDL=0 -lidbfs.js -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=33554432
  -sMINIFY_HTML=0 -sEXIT_RUNTIME=0
  "SHELL:-s EXPORTED_FUNCTIONS=['_main','_malloc','_free']"
  "SHELL:--js-library ${CMAKE_SOURCE_DIR}/platform/web/page/library.js"
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/platform/web/page/store.js"
  # The levels and the fonts where the game already looks for them, so no resource code changes.
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/data/levels@/data/levels"
  "SHELL:--preload-file ${REBOUND_WEB_FONTS}/DejaVuSans.ttf@${web_fonts_in}/DejaVuSans.ttf"
  "SHELL:--preload-file ${REBOUND_WEB_FONTS}/DejaVuSans-Bold.ttf@${web_fonts_in}/DejaVuSans-Bold.ttf")
set_property(TARGET rebound-web APPEND PROPERTY LINK_DEPENDS
  ${CMAKE_SOURCE_DIR}/platform/web/page/library.js ${CMAKE_SOURCE_DIR}/platform/web/page/store.js)
