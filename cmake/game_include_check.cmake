# Run with -DSOURCE_DIR=<repo>. Fails when game code includes a system header directly.
set(forbidden
    "SDL" "unistd\\.h" "fcntl\\.h" "poll\\.h" "pthread\\.h" "dlfcn\\.h" "termios\\.h" "dirent\\.h"
    "netdb\\.h" "ifaddrs\\.h" "signal\\.h" "sys/" "netinet/" "arpa/" "net/" "linux/" "X11/"
    "fontconfig/" "fluidsynth" "windows\\.h" "winsock")
list(JOIN forbidden "|" alternatives)
set(pattern "^[ \t]*#[ \t]*include[ \t]*[<\"](${alternatives})")
set(bad "")
foreach(dir client netlib server)
    file(GLOB_RECURSE files "${SOURCE_DIR}/${dir}/*.cpp" "${SOURCE_DIR}/${dir}/*.h")
    foreach(f ${files})
        file(STRINGS "${f}" lines REGEX "#[ \t]*include")
        foreach(line ${lines})
            if(line MATCHES "${pattern}")
                file(RELATIVE_PATH rel "${SOURCE_DIR}" "${f}")
                string(APPEND bad "  ${rel}: ${line}\n")
            endif()
        endforeach()
    endforeach()
endforeach()
if(bad)
    message(FATAL_ERROR "Game code must include platform/ headers only, not system headers:\n${bad}")
endif()
