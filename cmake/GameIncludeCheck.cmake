# Game code reaches the system only through platform/: a stray SDL, POSIX or socket include in
# client/, netlib/ or server/ fails the build.
add_custom_target(game_include_check ALL
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -P ${CMAKE_SOURCE_DIR}/cmake/game_include_check.cmake
    COMMENT "Checking that game code includes no system headers"
    VERBATIM)
