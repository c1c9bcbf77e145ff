# Run with -DSOURCE_DIR=<repo>. Fails when game code includes a system header directly, or opens
# files past the platform's file layer (which resolves letter case and '\\' paths).
set(forbidden
    "SDL" "unistd\\.h" "fcntl\\.h" "poll\\.h" "pthread\\.h" "dlfcn\\.h" "termios\\.h" "dirent\\.h"
    "netdb\\.h" "ifaddrs\\.h" "signal\\.h" "sys/" "netinet/" "arpa/" "net/" "linux/" "X11/"
    "fontconfig/" "fluidsynth" "windows\\.h" "winsock" "filesystem>" "fstream>")
list(JOIN forbidden "|" alternatives)
set(pattern "^[ \t]*#[ \t]*include[ \t]*[<\"](${alternatives})")
set(bad "")
foreach(dir client netlib server)
    file(GLOB_RECURSE files "${SOURCE_DIR}/${dir}/*.cpp" "${SOURCE_DIR}/${dir}/*.h")
    foreach(f ${files})
        file(STRINGS "${f}" lines REGEX "#[ \t]*include|fopen[ \t]*\\(")
        foreach(line ${lines})
            if(line MATCHES "${pattern}" OR line MATCHES "(^|std::|[^A-Za-z0-9_:])fopen[ \t]*\\(")
                file(RELATIVE_PATH rel "${SOURCE_DIR}" "${f}")
                string(APPEND bad "  ${rel}: ${line}\n")
            endif()
        endforeach()
    endforeach()
endforeach()
if(bad)
    message(FATAL_ERROR "Game code must include platform/ headers only and open files through platform/files.h:\n${bad}")
endif()
